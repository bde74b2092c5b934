/*
 * Runs export requests in a test without a user: context() gives the exporter a callback that
 * records every question in asked and answers it from values. SetUp declares the tables before the
 * base class prepares its data, then fills in the accounts, the firm's codes and the default
 * answers. A test adjusts values, cancelDialog or today, takes a context and runs a writer with
 * it. The outcome is checked in the written file, through read, fixture and parsed, and in the
 * year's tables through scalar.
 */
#pragma once
// A fresh data root with the payroll, employee, invoice, contract and export modules
// declared (with the incoming invoices), the demo firm's year activated, the payroll posting accounts
// filled (Konto<n> is "41<n>"), and an export context whose dialog answers
// from the test's values and whose day is fixed.
#include <QDir>
#include <QFile>
#include <pugixml.hpp>
#include "budget_export/BudgetExportSubsystem.h"
#include "budget_export/IsibExport.h"
#include "commerce/CommerceSubsystem.h"
#include "contracts/ContractsSubsystem.h"
#include "hr/HrSubsystem.h"
#include "ledger/LedgerSubsystem.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/IsibRegister.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"

class IsibTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        // The declarations must be in place before the base set-up runs, and the firm and year can
        // be activated only after it.
        m_ledger.declareTables();
        m_hr.declareTables();
        m_payroll.declareTables();
        m_commerce.declareTables();
        m_contracts.declareTables();
        m_isib.declareTables();
        ShellDataTest::SetUp();
        TPodaciF& p = activated();
        // The number is simply appended, so the accounts differ in length: Konto1 is 411 and
        // Konto39 is 4139.
        for (int i = 1; i <= 39; ++i)
            p.SetOption(QStringLiteral("Konto%1").arg(i), QStringLiteral("41%1").arg(i));
        // The quotes and non-ASCII letters in the name make the exporter prove its escaping and
        // encoding; 12345 turns up again in the proposed file names.
        p.Stalni->exec(QStringLiteral("update Firme set \"Sifra_org_klas\" = '12345', \"Sifra_funkc_klas\" = '912', "
                                      "\"Naziv firme\" = 'Škola \"Đura\"' where \"Broj\" = 1"));
        // The update went straight to the table, so the dataset is read again to show the new
        // codes and name.
        p.AktFirma->refresh();
        // One day before today, so a test can tell the date typed in the dialog from the day of
        // the run.
        values.date = QDate(2024, 3, 15);
        values.program = QStringLiteral("0101");
        values.project = QStringLiteral("4001");
        values.bop = QStringLiteral("97-BOP");
        values.source = QStringLiteral("01");
    }
    db::Database& firma() { return *podaci().Firma; }
    db::Database& godina() { return *podaci().Godina; }
    db::Database& stalni() { return *podaci().Stalni; }

    budget_export::ExportContext context()
    {
        // The callback captures this and reads the members when it is called: values changed after
        // context() still count, and the context must not outlive the fixture.
        budget_export::ExportContext c = budget_export::ContextOf(podaci(), [this](const budget_export::BatchRequest& r)
                                                                      -> std::optional<budget_export::BatchValues> {
            // Recorded before the cancel check, so a cancelled dialog still shows up in asked.
            asked.append(r);
            if (cancelDialog)
                return std::nullopt;
            // A copy, so the presets applied below do not leak into the next question.
            budget_export::BatchValues v = values;
            // The proposed number is taken only if the test typed none, whereas a proposed evid
            // replaces the test's value.
            if (r.batch && v.batch.isEmpty())
                v.batch = *r.batch;
            if (r.evid)
                v.evid = *r.evid;
            if (r.presetFinancing) {
                v.source = QStringLiteral("01");
                v.subSource.clear();
            }
            return v;
        });
        // Copied here, unlike values: a later change of today needs a new context.
        c.today = today;
        return c;
    }
    qint64 scalar(const QString& sql) { return godina().scalar(sql).toLongLong(); }
    // The bytes of a file of tests/fixtures/budget_export.
    static QByteArray fixture(const QString& name)
    {
        QFile f(QStringLiteral(RULENDO_TEST_FIXTURES "/budget_export/") + name);
        // Throwing keeps a missing fixture from being compared as an empty file.
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("no fixture " + name.toStdString());
        return f.readAll();
    }
    // The file as a real parser reads it: its elements' paths and texts, one a line.
    static QString parsed(const QByteArray& bytes)
    {
        pugi::xml_document doc;
        const pugi::xml_parse_result r = doc.load_buffer(bytes.constData(), size_t(bytes.size()));
        // The parse error becomes the text itself, so a comparison with a good file fails and
        // shows the reason.
        if (!r)
            return QStringLiteral("not XML: ") + QString::fromUtf8(r.description());
        QString out;
        // A std::function, because the lambda has to call itself by name.
        const std::function<void(const pugi::xml_node&, const QString&)> walk = [&](const pugi::xml_node& n,
                                                                                     const QString& path) {
            for (const pugi::xml_node& c : n.children()) {
                // Text nodes are skipped here because child_value() below already brings in their
                // content. An element NAME holding x inside BATCH gives the line /BATCH/NAME=x;
                // attributes do not appear.
                if (c.type() != pugi::node_element)
                    continue;
                const QString p = path + QLatin1Char('/') + QString::fromUtf8(c.name());
                out += p + QLatin1Char('=') + QString::fromUtf8(c.child_value()) + QLatin1Char('\n');
                walk(c, p);
            }
        };
        walk(doc, QString());
        return out;
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // An unreadable file comes back empty, so tests check for emptiness before comparing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString out(const QString& name) const { return QDir(base()).filePath(name); }

    budget_export::BatchValues values;
    QList<budget_export::BatchRequest> asked;
    bool cancelDialog = false;
    QDate today{2024, 3, 16};

private:
    ledger::LedgerSubsystem m_ledger;
    hr::HrSubsystem m_hr;
    payroll::PayrollSubsystem m_payroll;
    commerce::CommerceSubsystem m_commerce;
    contracts::ContractsSubsystem m_contracts;
    budget_export::BudgetExportSubsystem m_isib;
};
