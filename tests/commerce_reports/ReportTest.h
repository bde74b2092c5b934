#pragma once
// The running program with its partners and invoices, for the commercial
// report pages: "P1" a domestic public body, "P2" a domestic firm, "P3" a
// foreign one, "P4" one in Kosovo (tests/invoicing/InvoiceTest.h); rows are
// written straight into the year's tables, and the preview's text is read back.
#include <QFile>
#include "platform/core/Paths.h"
#include "tests/invoicing/InvoiceTest.h"

class ReportTest : public InvoiceTest {
protected:
    static QString u(const char* s) { return QString::fromUtf8(s); }
    // A saved query file of the year folder.
    void savedQuery(const char* name, const QByteArray& text)
    {
        QFile f(core::joinPath(godina().folder(), QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // The text of the last preview, and how many were shown since the last clear.
    QString lastPreview()
    {
        for (auto it = ask().asked().crbegin(); it != ask().asked().crend(); ++it)
            if (it->kind == ui::AskKind::Preview)
                return it->text;
        return {};
    }
    int previews()
    {
        int n = 0;
        for (const auto& a : ask().asked())
            n += a.kind == ui::AskKind::Preview;
        return n;
    }
    db::Dataset& ds(const char* name) { return *p().DataSet(QString::fromLatin1(name)); }
    bool clickIn(QWidget* w, const char* name) { return ui::testing::click(w, QString::fromLatin1(name)); }
    // Clicks a print button: the text of the one preview it showed, empty without one.
    QString print(QWidget* w, const char* button)
    {
        const int before = previews();
        EXPECT_TRUE(clickIn(w, button));
        return previews() == before + 1 ? lastPreview() : QString();
    }
};
