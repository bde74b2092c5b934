// The demo data root as scripts/run lays it out: the program starts on it, its
// reports show figures at once, a first voucher can be booked, a first month
// runs in payroll, the cash desk and contracts, and a new firm's chart chooser
// offers the demo chart.
#include <QDate>
#include <QDir>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include "app/Subsystems.h"
#include "contracts/ContractsDM.h"
#include "contracts/LineCalc.h"
#include "ledger/VoucherDrafts.h"
#include "payments/CashDesk.h"
#include "payments/windows/BlagF.h"
#include "payroll/windows/Frame15.h"
#include "payroll/windows/KonstanteF.h"
#include "payroll/windows/NovObraF.h"
#include "payroll/windows/ObracunF.h"
#include "ledger/windows/BalancePage.h"
#include "ledger/DemoData.h"
#include "ledger/windows/FinanF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/testing/WindowTest.h"
#include "shell/Program.h"
#include "shell/windows/FirIGodF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/windows/Startup.h"

namespace {

// Gives each test a fresh demo data root in its own temporary folder, made by the external tool,
// with the whole program started on it. A test can therefore book and store freely without
// changing the figures another test expects. The questions and previews the program would show are
// collected by ask(), and the tests read or answer them there.
class Demo : public ui::testing::WindowTest {
protected:
    // A failed ASSERT here keeps the test body from running, but TearDown still runs, so it has to
    // cope with a program that was started only in part.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        QProcess tool;
        // The tool runs as a separate process and must finish within 60 seconds. Its exit code is
        // checked next, with its error output as the failure message.
        tool.start(QStringLiteral(RULENDO_MAKE_DATA_ROOT),
                   {QStringLiteral("--program"), program(), QStringLiteral("--demo"), root()});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        // This setting is process-wide and has to be in place before Startup runs. TearDown sets
        // it back to an empty path so that it does not reach the next test.
        core::setProgramFolder(program());
        startup = std::make_unique<shell::Startup>(app::Subsystems());
        // Signing in is answered by the test, as nobody is there to fill in a sign-in window.
        startup->signIn = [] { return true; };
        ASSERT_TRUE(startup->Run());
        main = startup->MainWindow();
        main->resize(1200, 900);
        main->show();
        main->SwitchModule(nullptr, QStringLiteral("Finans"));
        // Drops whatever was asked during startup, so that later checks of asked() cover just what
        // the test itself caused.
        ask().clear();
    }
    void TearDown() override
    {
        // main is still null if SetUp stopped early. The windows are closed and pending events
        // handled while startup is alive, since main comes from it and must not be used after the
        // reset.
        if (main)
            main->mdiArea()->closeAllSubWindows();
        ui::testing::processEvents();
        startup.reset();
        shell::SetCurrentUser({});
        WindowTest::TearDown();
        core::setProgramFolder(QString());
    }
    QString program() const { return m_dir.filePath(QStringLiteral("Rulendo3")); }
    QString root() const { return m_dir.filePath(QStringLiteral("demo-data")); }
    db::Database& godina() { return *startup->Podaci()->Godina; }
    // Triggers a main window action by its component name and returns the child window active
    // afterwards. A missing or disabled action is recorded as a failure and gives nullptr. The
    // caller casts the result, so a window of another type shows up as nullptr too.
    QWidget* run(const char* item)
    {
        auto* a = qobject_cast<QAction*>(main->OwnComponent(QString::fromLatin1(item)));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        ui::testing::processEvents();
        return main->ActiveChild();
    }
    // The trial balance on 31 December: the lines of its preview.
    QStringList trialBalance()
    {
        // Opens the report window through its action, sets the closing date, and takes the lines
        // from the preview text recorded by ask(). Any failure on the way gives an empty list,
        // which the caller has to check.
        auto* w = qobject_cast<ledger::TIzvestaji1F*>(run("BrutobilansDrelk1"));
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        ledger::Page10(*w)->DateTimePicker10->setValue(QDate(year(), 12, 31));
        // Cleared before the click so that the last entry read below can only come from this
        // report. The preview stays in the list afterwards, so a caller that expects no questions
        // must clear it again.
        ask().clear();
        EXPECT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn11")));
        w->parentWidget()->close();
        ui::testing::processEvents();
        if (ask().asked().isEmpty() || ask().asked().back().kind != ui::AskKind::Preview)
            return {};
        return ask().asked().back().text.split(u'\n');
    }
    // Returns the first line with the given beginning, or an empty string if there is none, so a
    // missing account fails the comparison with the expected line.
    static QString starting(const QStringList& lines, const QString& start)
    {
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l;
        return {};
    }
    static int year() { return QDate::currentDate().year(); }
    std::unique_ptr<shell::Startup> startup;
    // Taken from startup and not deleted here.
    TGlavnaF* main = nullptr;

private:
    QTemporaryDir m_dir;
};

} // namespace

// Compares the trial balance before and after one voucher of 1.250,00 is booked through the
// journal window. Both totals must grow by exactly that amount, from 1.439.055,40 to 1.440.305,40.
TEST_F(Demo, TheReportsShowTheMonthAndAFirstVoucherIsBooked)
{
    // The month of vouchers balances, and the trial balance shows it at once.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT money_sum(\"Dug\") - money_sum(\"Potrazivanje\") FROM finstavke")).toDouble(), 0.0);
    QStringList lines = trialBalance();
    ASSERT_FALSE(lines.isEmpty());
    // The last figure is the balance of the two before it: 522.000,00 - 341.100,20 = 180.899,80.
    // In the totals line debit and credit are equal, so it is 0,00 there.
    EXPECT_EQ(starting(lines, "121111"),
              QString::fromUtf8("121111 Tekući račun (podračun) | 0,00 | 0,00 | 522.000,00 | 341.100,20 | 522.000,00 | "
                                "341.100,20 | 180.899,80"))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 0,00 | 1.439.055,40 | 1.439.055,40 | "
                                                         "1.439.055,40 | 1.439.055,40 | 0,00"));
    const QString before = starting(lines, "Ukupno:");
    // The preview of the trial balance is still in the list, and the loop below expects the list
    // to be empty.
    ask().clear();

    // A first voucher keyed in the journal: a header, then an expense on source 01 and its payment.
    auto* w = qobject_cast<TFinanF*>(run("Glavnaknjiga1"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    db::Dataset& h = *w->GoreS->dataset();
    h[QStringLiteral("Datum")].setValue(QDate(year(), 2, 3));
    h[QStringLiteral("Sifra dokumenta")].setValue(QStringLiteral("002"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn7")));
    // Leaving the edit state is the sign that the header was stored; the lines are keyed after
    // that.
    ASSERT_FALSE(h.isEditing());
    struct L { const char* konto; const char* dug; const char* pot; bool source; };
    // The same 1.250,00 stands once as debit and once as credit, so the voucher balances. Only the
    // expense line carries the source and subsource codes.
    for (const L& l : {L{"426111", "1.250,00", "", true}, L{"121111", "", "1.250,00", false}}) {
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn11")));
        db::Dataset& s = *w->DoleS->dataset();
        s[QStringLiteral("Sifra konta")].setValue(QString::fromLatin1(l.konto));
        // Just the side that has an amount is keyed; the other field is left as the new row gave
        // it. Amounts go in as text, with a point for thousands and a comma for decimals.
        if (*l.dug)
            s[QStringLiteral("Dug")].setAsString(QString::fromLatin1(l.dug));
        if (*l.pot)
            s[QStringLiteral("Potrazivanje")].setAsString(QString::fromLatin1(l.pot));
        if (l.source) {
            s[QStringLiteral("Sifra_izvora_finan")].setValue(QStringLiteral("01"));
            s[QStringLiteral("Sifra_podizvora_finan")].setValue(QStringLiteral("01"));
        }
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn13")));
        // The failure text is built only when the check fails, so first() is not called on an
        // empty list.
        EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().first().title.toStdString() << ": "
                                             << ask().asked().first().text.toStdString();
        ASSERT_FALSE(s.isEditing()) << l.konto;
    }
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn15")));
    // back on the list of entries, the new one under the cursor
    EXPECT_EQ(w->PageControl1->activePage(), QStringLiteral("Tabelarni prikaz"));
    EXPECT_EQ(h[QStringLiteral("Sifra dokumenta")].asString(), QStringLiteral("002"));
    // The variable holds the path of the picture to write. It is taken before the window is
    // closed.
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT"))   // for a look at the demo journal
        main->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT"));
    w->parentWidget()->close();
    ui::testing::processEvents();
    // The new header is the eleventh, so the demo data brings ten.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 11);

    lines = trialBalance();
    // The 1.250,00 just booked is part of this figure: the demo vouchers alone give 9.874,80 on
    // this account.
    EXPECT_EQ(starting(lines, "426111"), QStringLiteral("426111 Kancelarijski materijal | 0,00 | 0,00 | 11.124,80 | "
                                                        "0,00 | 11.124,80 | 0,00 | 11.124,80"));
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 0,00 | 1.440.305,40 | 1.440.305,40 | "
                                                         "1.440.305,40 | 1.440.305,40 | 0,00"));
    EXPECT_NE(starting(lines, "Ukupno:"), before);
}

// Runs payroll, the cash desk and contracts one after another in a single started program, all in
// the current month. The question list is not cleared between the stages, so each check that it is
// empty covers everything since SetUp. The demo data must therefore already hold the setup that
// all three need.
TEST_F(Demo, AFirstMonthRunsInPayrollCashDeskAndContractsWithoutAskingForSetup)
{
    const QDate today = QDate::currentDate();
    const int month = today.month();

    // The month's constants are there, in a window that shows them whole.
    main->SwitchModule(nullptr, QStringLiteral("Kadrovska"));
    payroll::OpenKonstanteZarada(*main);
    QWidget* konst = main->ActiveChild();
    ASSERT_NE(konst, nullptr);
    // The full preferred width is required, but for the height the minimum is enough.
    EXPECT_GE(konst->width(), konst->sizeHint().width());
    EXPECT_GE(konst->height(), konst->minimumSizeHint().height());
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT_CONSTANTS"))
        main->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT_CONSTANTS"));
    main->mdiArea()->closeAllSubWindows();
    ui::testing::processEvents();

    // The month's payroll from "Novi" of the payroll window, to the 1st of the next month.
    payroll::OpenObracunZarada(*main);
    auto* pw = qobject_cast<payroll::TObracunF*>(main->ActiveChild());
    ASSERT_NE(pw, nullptr);
    // The first function opens the dialog and the second works in it while it is open. An ASSERT
    // inside either one leaves just that function, so the result is checked again afterwards.
    const bool shown = ui::testing::runModal([&] { ASSERT_TRUE(ui::testing::click(pw, "BitBtn1")); }, [&](QWidget* m) {
        auto* d = qobject_cast<TNovObraF*>(m);
        ASSERT_NE(d, nullptr);
        // The month number is used directly as a zero-based index: March selects index 3, the
        // fourth entry. The queries below look for the same number in Mesec.
        d->ComboBox1->setCurrentIndex(month);
        // Run by hand between the two choices, so that the entries of ComboBox2 are counted after
        // it.
        d->ComboBox1Change();
        d->ComboBox2->setCurrentIndex(d->ComboBox2->count() - 1);
        d->BitBtn1->click();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().first().title.toStdString() << ": "
                                         << ask().asked().first().text.toStdString();
    db::Database& firma = *startup->Podaci()->Firma;
    // Reads one figure from an employee's row for the month. The column name is put into the SQL
    // text because a name cannot be bound as a parameter; the code and the month are bound.
    const auto rowOf = [&](const char* code, const char* column) {
        return firma
            .scalar(QStringLiteral("SELECT \"%1\" FROM ObraunStal WHERE \"Sif zaposlenog\" = :c AND \"Mesec\" = :m")
                        .arg(QString::fromLatin1(column)),
                    {{QStringLiteral("c"), QString::fromLatin1(code)}, {QStringLiteral("m"), month}})
            .toDouble();
    };
    EXPECT_EQ(firma.scalar(QStringLiteral("SELECT COUNT(*) FROM ObraunStal WHERE \"Mesec\" = :m"),
                           {{QStringLiteral("m"), month}})
                  .toInt(),
              3);
    for (const char* code : {"001", "002", "003"})
        EXPECT_GT(rowOf(code, "25"), 0.0) << code;   // every one has a net salary
    // Compared as a ratio because the month is whichever one the test runs in: 84 against 168
    // would pass, and so would 88 against 176.
    EXPECT_EQ(rowOf("003", "1s") * 2, rowOf("001", "1s"));   // half a working day, all month
    EXPECT_EQ(rowOf("002", "124s"), 24.0);                       // the annual leave
    // The loan's instalment is deducted, 120.000,00 in 24.
    EXPECT_EQ(firma.scalar(QStringLiteral("SELECT money_sum(o.\"Iznos\") FROM ObraunStalOdb o JOIN ObraunStal s ON "
                                          "s.\"Record\" = o.\"RecGla\" WHERE s.\"Sif zaposlenog\" = '001' AND "
                                          "o.\"Kadr_Zapo_Kred_Id_int\" > 0"))
                  .toDouble(),
              5000.0);
    // An employee's sheet: the part-time employee's row on the payroll sheet, with her name and net pay.
    ASSERT_TRUE(pw->Employees()->locate(QStringLiteral("Sifra"), QStringLiteral("003")));
    ui::testing::processEvents();
    EXPECT_TRUE(pw->Frame151->LabelZaposleni->text().contains(QString::fromUtf8("Petrović")))
        << pw->Frame151->LabelZaposleni->text().toStdString();
    ASSERT_NE(pw->Frame151->editOf(QStringLiteral("25")), nullptr);
    EXPECT_EQ(pw->Frame151->editOf(QStringLiteral("25"))->text(),
              pw->Rows()->fieldByName(QStringLiteral("25")).displayText());
    // The comparison above would also hold if both places showed zero, so the amount is checked on
    // its own.
    EXPECT_GT(pw->Rows()->fieldByName(QStringLiteral("25")).asFloat(), 0.0);
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT_PAYROLL"))   // for a look at the sheet
        main->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT_PAYROLL"));
    main->mdiArea()->closeAllSubWindows();
    ui::testing::processEvents();

    // A cash sheet with a receipt and a payout, booked into a voucher draft, and the draft posted.
    main->SwitchModule(nullptr, QStringLiteral("Blaga"));
    payments::TBlagajnaDM& cash = *payments::BlagajnaDM();
    payments::OpenCashDesk(*main, false);
    db::Table& g = *cash.BlagGlava;
    g.append();
    g[QStringLiteral("Sif dokumenta")] = QStringLiteral("B01");
    // The sheet's header has to be stored before its items are added, so a refusal ends the test
    // here.
    ASSERT_TRUE(cash.Store(g));
    struct Item { QString kind; double amount; const char* change; };
    for (const Item& i : {Item{payments::kReceipt, 6000.00, "001"}, Item{payments::kPayout, 2450.50, "002"}}) {
        db::Table& s = *cash.BlagStavke;
        s.append();
        s[QStringLiteral("Vrsta dokumenta")] = i.kind;
        s[QStringLiteral("Iznos")].setValue(i.amount);
        s[QStringLiteral("SifraPromene")] = QString::fromLatin1(i.change);
        ASSERT_TRUE(cash.Store(s)) << i.change;
    }
    qint64 draft = 0;
    // Hands back the Record of the new draft through the pointer, which is used next to find that
    // draft.
    ASSERT_EQ(cash.MakeVoucher(QStringLiteral("01"), QStringLiteral("01"), &draft), payments::TBlagajnaDM::Voucher::Made);
    ledger::TTemDM& drafts = *ledger::TemDM();
    // PostCurrentDraft is given a date but no draft id, so the cursor must stand on this draft
    // first.
    ASSERT_TRUE(drafts.TemG->locate(QStringLiteral("Record"), draft));
    EXPECT_TRUE(drafts.AccountsMissingFromChart(draft).isEmpty());
    const qint64 entry = drafts.PostCurrentDraft(today);
    ASSERT_GT(entry, 0);
    // The code keyed on the cash sheet must arrive in the journal by way of the draft.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Sifra dokumenta\" FROM finglava WHERE \"Record\" = :r"),
                              {{QStringLiteral("r"), entry}})
                  .toString(),
              QStringLiteral("B01"));
    // The receipt must stand in full as debit. Set off against the payout it would be 3.549,50.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT money_sum(\"Dug\") FROM finstavke WHERE \"RecGla\" = :r AND "
                                             "\"Sifra konta\" = '121311'"),
                              {{QStringLiteral("r"), entry}})
                  .toDouble(),
              6000.00);
    EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().first().text.toStdString();
    main->mdiArea()->closeAllSubWindows();
    ui::testing::processEvents();

    // A contract of a person under contract, calculated as its line is stored.
    contracts::TUgovoriDM& con = *contracts::UgovoriDM();
    // The contract kind is state kept with the main window. It is set here directly, before the
    // tables are opened and a header is added.
    main->State<contracts::ChosenContractKind>().kind = QStringLiteral("delo");
    // Either table may already be open, so each is opened only if needed. The casts give the list
    // one common element type.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(con.ugovoriGlTable), static_cast<db::Dataset*>(con.UgovoriStavkeTable)})
        if (!ds->active())
            ds->open();
    db::Table& h = *con.ugovoriGlTable;
    h.append();
    // A calculation kind already filled in by append is kept.
    if (h[QStringLiteral("Vrsta obracuna")].isNull())
        h[QStringLiteral("Vrsta obracuna")].setValue(QStringLiteral("normirani"));
    h[QStringLiteral("Datum isplate")].setValue(today);
    h.post();
    db::Table& l = *con.UgovoriStavkeTable;
    l.append();
    l[QStringLiteral("Sifra zaposlenog")].setValue(QStringLiteral("001"));
    l[QStringLiteral("Broj ugovora")].setValue(QStringLiteral("U-1"));
    l[QStringLiteral("Iznos")].setAsCurrency(core::Currency::fromDouble(10000));
    l[QStringLiteral("Vrsta isplate")].setValue(QString::fromUtf8(contracts::kModeGross));
    l[QStringLiteral("SifraPodekonomKlas")].setValue(QStringLiteral("01"));
    l.post();
    // Bruto and Neto are not keyed above. The amount was entered as gross, so Bruto must equal it,
    // while Neto is held only between zero and the gross, which does not tie the test to
    // particular rates.
    EXPECT_EQ(l[QStringLiteral("Bruto")].asCurrency(), core::Currency::fromDouble(10000));
    EXPECT_GT(l[QStringLiteral("Neto")].asCurrency(), core::Currency());
    EXPECT_LT(l[QStringLiteral("Neto")].asCurrency(), core::Currency::fromDouble(10000));
    EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().first().text.toStdString();
}

// Creates a firm through the firm window with scripted answers, then opens the new firm's year
// database to see which chart it received.
TEST_F(Demo, ANewFirmIsOfferedTheDemoChartAndGetsIt)
{
    // The hook belongs to the whole program, so it is saved and put back after the firm is stored.
    // No ASSERT stands in between that could skip putting it back.
    const auto savedAsk = shell::CurrentProgram().askNewYear;
    shell::CurrentProgram().askNewYear = [](int) -> std::optional<shell::NewYear> { return shell::NewYear{year(), QString()}; };
    TFirIGodF w;
    db::Dataset& firms = *w.FirmaS->dataset();
    // The answer must be ready before the clicks that lead to the question. Choices count from
    // zero, so 1 takes the second.
    ask().then([](const ui::ScriptedInteraction::Asked& q) {
        EXPECT_TRUE(q.text.contains(QStringLiteral("Prazan kontni plan"))) << q.text.toStdString();
        EXPECT_TRUE(q.text.contains(ledger::DemoChartName())) << q.text.toStdString();
        return QStringLiteral("1");   // the demo chart, after the empty one
    });
    w.NovaFirmaClick();
    firms.fieldByName(QStringLiteral("Naziv firme")).setValue(QStringLiteral("Dom zdravlja"));
    w.PrihvatiClick();
    shell::CurrentProgram().askNewYear = savedAsk;
    // Broj is not keyed here; it is read after the firm is accepted, and the folder opened below
    // is named after it.
    const int broj = int(firms.fieldByName(QStringLiteral("Broj")).asInteger());
    ASSERT_GT(broj, 1);
    // A separate connection opened by path reads what was stored on disk, not what the window's
    // datasets hold.
    db::Database d(QStringLiteral("Nova"), db::DatabaseKind::Godina);
    d.setFolder(core::joinPath(root(), core::firmFolderName(broj), core::yearFolderName(year())));
    ASSERT_TRUE(d.connect());
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT \"Tip konta\" FROM Konta WHERE \"Konto\" = '321111'")).toString(),
              QStringLiteral("analiticki"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Konta WHERE \"Konto\" = '32111'")).toInt(), 1);
    // The chart is taken over without the demo vouchers, so the new firm starts with no entries.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 0);
}
