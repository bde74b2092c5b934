#pragma once
// The running program with the partners, taxes and outlets of the invoicing
// fixture, the suppliers and buyers marked domestic (D1, D2) or foreign (D4,
// and D3 with no country type).
#include <QDate>
#include "tests/commerce/InvoicingTest.h"

class VatBooksTest : public InvoicingTest {
protected:
    void SetUp() override
    {
        InvoicingTest::SetUp();
        if (HasFatalFailure())
            return;
        db::Database& s = *p().Stalni;
        s.exec(QStringLiteral("UPDATE ImenikFirme SET \"Tip\" = 'domaca' WHERE \"Sifra\" IN ('D1', 'D2')"));
        s.exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\", \"Kon Grad\", \"PIB\", \"PDV\", "
                              "\"Tip\") VALUES ('D4', 'Inostrani Partner', 'Austrija', 'Beč', '999', 1, 'strana')"));
    }
    static QString u(const char* s) { return QString::fromUtf8(s); }
};
