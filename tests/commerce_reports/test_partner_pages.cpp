// The partner pages: open items with their running balance, the balances per
// partner, the card of a customer and a supplier, read back from the preview
// against hand figures; an error of a saved query file shown, never a preview.
#include <QAction>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include "commerce_reports/windows/PartnerPages.h"
#include <QRegularExpression>
#include "ledger/windows/StavkeF.h"
#include "platform/core/Locale.h"
#include "platform/ui/Components.h"
#include "platform/ui/Grid.h"
#include "platform/ui/DataAware.h"
#include "tests/commerce_reports/ReportTest.h"

namespace {

using ledger::TIzvestaji1F;

// Helpers that write rows straight into the tables of the business year, so each test knows every
// figure its print is made of.
class PartnerPages : public ReportTest {
protected:
    // The button group is looked up by the radio group's name with "Group" added. In these tests
    // id 0 stands for domestic suppliers, 2 for domestic customers and 3 for foreign customers. A
    // failed assert leaves only this helper, not the calling test.
    void chooseKind(TIzvestaji1F* w, const char* group, int id)
    {
        auto* g = w->findChild<QButtonGroup*>(QString::fromLatin1(group) + QStringLiteral("Group"));
        ASSERT_NE(g, nullptr);
        g->button(id)->setChecked(true);
    }
    // A journal entry of a partner's payment: credit for customers, debit for suppliers.
    void payment(const char* datum, const char* partner, const char* kind, double dug, double pot, const char* vezni)
    {
        // The entry number is one more than the highest so far; coalesce makes the first one 1
        // where the table is empty.
        godina().exec(QStringLiteral("insert into finglava (Datum, Broj, \"Sifra dokumenta\") "
                                     "values (:d, (select coalesce(max(Broj), 0) + 1 from finglava), '01')"),
                      {{QStringLiteral("d"), u(datum)}});
        // The header just written has the highest Record, which holds as long as nothing else
        // writes between the two statements. The line below hangs on it through RecGla.
        const qint64 rec = godina().scalar(QStringLiteral("select max(Record) from finglava")).toLongLong();
        // The kind tells the side of the partner: the tests pass 006X3 for a customer and 007X3
        // for a supplier. VezniDokument carries the number of the invoice being paid, which the
        // card prints in its description.
        godina().exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Tabela, "
                                     "SifVrstaAnalitike, SifProj, VezniDokument) "
                                     "values (:g, '241111', :dug, :pot, 'ImenikFirme', :k, :p, :v)"),
                      {{QStringLiteral("g"), rec}, {QStringLiteral("dug"), dug}, {QStringLiteral("pot"), pot},
                       {QStringLiteral("k"), u(kind)}, {QStringLiteral("p"), u(partner)}, {QStringLiteral("v"), u(vezni)}});
    }
    // An invoice with a single line of article U20; rabat is a percentage, so 2 x 50 with 10 comes
    // to 90.
    void rawInvoice(qint64 broj, const char* partner, const char* datum, double kol, double cena, double rabat = 0)
    {
        godina().exec(QStringLiteral("insert into RacGlava (Vrsta_racuna, Broj, Datum, \"Sifra partnera\") "
                                     "values ('racun', :b, :d, :p)"),
                      {{QStringLiteral("b"), broj}, {QStringLiteral("d"), u(datum)}, {QStringLiteral("p"), u(partner)}});
        // Read back right after the insert, while the highest Record is still this invoice's
        // header.
        const qint64 rec = godina().scalar(QStringLiteral("select max(Record) from RacGlava")).toLongLong();
        godina().exec(QStringLiteral("insert into RacStavke (RecGla, \"Sifra artikla\", Kolicina, \"Prodajna cena\", "
                                     "Rabat, PDV_stopa) values (:g, 'U20', :k, :c, :r, 20)"),
                      {{QStringLiteral("g"), rec}, {QStringLiteral("k"), kol}, {QStringLiteral("c"), cena},
                       {QStringLiteral("r"), rabat}});
    }
};

} // namespace

TEST_F(PartnerPages, OpenItemsShowEachInvoiceWithItsPaymentsAndTheBalanceAfterThem)
{
    // P1: #1 120,00 paid 50,00 and 70,00 (closed); #2 80,00 paid 30,00 (open), a payment of
    // #1 beside it blanked; P2: #7 45,50 without a payment.
    savedQuery("dugKupDom.sql",
               "select 'P1' as \"Sifra partnera\", 1 as brIF, '2024-02-01' as datumIF, 120 as iznosIF\n"
               "union all select 'P1', 2, '2024-02-10', 80\n"
               "union all select 'P2', 7, '2024-03-01', 45.5");
    // The file ends in a line comment without a line break, so a statement that had anything added
    // on its last line would lose it.
    savedQuery("uplKupDom.sql",
               "select 'P1' as sifproj, '1' as brKnj, '2024-02-05' as datumKnj, 50 as iznosKnj\n"
               "union all select 'P1', '1', '2024-02-20', 70\n"
               "union all select 'P1', '2', '2024-02-25', 30 -- the payments");
    TIzvestaji1F* w = commerce_reports::OpenOpenItems(*main);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("4"));
    chooseKind(w, "RadioGroup1", 2);   // domaci kupci
    // Each invoice is printed with every payment of its partner, so P1 has 2 x 3 payment lines.
    // The balance is paid less invoiced: 50 - 120 = -70, then + 70 = 0 and closed; the second
    // stays at -80 through two blanked payments and ends at -80 + 30 = -50.
    const QString t = print(w, "BitBtn4");
    ASSERT_FALSE(t.isEmpty());
    // A payment that belongs to another invoice is printed with the current date, so the expected
    // lines need it in the print's own format.
    const QString today = core::formatDate(QDate::currentDate());
    // The order of lines: partner block and captions, then per invoice its lines.
    const QStringList want = {
        u("za: | domaće kupce"),
        u("Partner: | P1 Dom zdravlja, Beograd"),
        u("Glavna 1"),
        u("11000 Beograd"),
        u("Žiro-račun:"),
        u("Datum: | Tip: | Opis: | Duguje | Uplatio"),
        u("01.02.2024 | Dug | Dug po izlaznoj fakturi br. 1 | 120,00"),
        u("05.02.2024 | Upl | Uplata po izlaznoj fakturi br. 1 | 50,00"),
        u("-70,00  Otvoreno"),
        u("20.02.2024 | Upl | Uplata po izlaznoj fakturi br. 1 | 70,00"),
        u("Zatvoreno"),
        // the payment of #2 beside #1: empty number, 0, dated today, balance unchanged
        today + u(" | Upl | Uplata po izlaznoj fakturi br. | 0,00"),
        u("Zatvoreno"),
        u("10.02.2024 | Dug | Dug po izlaznoj fakturi br. 2 | 80,00"),
        today + u(" | Upl | Uplata po izlaznoj fakturi br. | 0,00"),
        u("-80,00  Otvoreno"),
        today + u(" | Upl | Uplata po izlaznoj fakturi br. | 0,00"),
        u("-80,00  Otvoreno"),
        u("25.02.2024 | Upl | Uplata po izlaznoj fakturi br. 2 | 30,00"),
        u("-50,00  Otvoreno"),
        u("Partner: | P2 Preduzece doo"),
        u("01.03.2024 | Dug | Dug po izlaznoj fakturi br. 7 | 45,50"),
        u("\n | Upl | Uplata po izlaznoj fakturi br. | 0,00"),   // no payment at all: no date
        u("-45,50  Otvoreno"),
    };
    // Each search starts where the last hit ended. That checks the order and makes repeated lines
    // such as "Zatvoreno" or "-80,00  Otvoreno" each find a place of their own; other text may
    // stand between them.
    qsizetype at = 0;
    for (const QString& line : want) {
        const qsizetype found = t.indexOf(line, at);
        // Has to stop at the first miss, since the next search would otherwise start from a
        // position that means nothing.
        ASSERT_GE(found, 0) << line.toStdString() << "\n" << t.toStdString();
        at = found + line.size();
    }
    // Suppliers: the invoice in the second column, its payment in the first.
    savedQuery("dugDobDom.sql", "select 'P2' as \"Sifra partnera\", 5 as brIF, '2024-04-01' as datumIF, 10 as iznosIF");
    // Both files are written while the window is already open, so the next print has to work from
    // files that were not there when it opened.
    savedQuery("uplDobDom.sql", "select 'P2' as sifproj, '5' as brKnj, '2024-04-02' as datumKnj, 10 as iznosKnj");
    chooseKind(w, "RadioGroup1", 0);
    const QString s = print(w, "BitBtn4");
    EXPECT_TRUE(s.contains(u("za: | domaće dobavljače"))) << s.toStdString();
    EXPECT_TRUE(s.contains(u("Datum: | Tip: | Opis: | Uplaćeno | Potražuje"))) << s.toStdString();
    EXPECT_TRUE(s.contains(u("01.04.2024 | Dug | Dug po ulaznoj fakturi dobavljaca br. 5 | 10,00"))) << s.toStdString();
    // The line break in the expected text ties the closing mark to this payment: 10 - 10 leaves 0.
    EXPECT_TRUE(s.contains(u("02.04.2024 | Upl | Uplata po ulaznoj fakturi dobavljaca br. 5 | 10,00\nZatvoreno")))
        << s.toStdString();
}

TEST_F(PartnerPages, AnErrorOfTheSavedFilesIsShownAndNothingIsPreviewed)
{
    TIzvestaji1F* w = commerce_reports::OpenOpenItems(*main);
    ASSERT_NE(w, nullptr);
    chooseKind(w, "RadioGroup1", 3);   // strani kupci: no files
    // Drops what was asked before, so the count below is of this click alone; the answer is set
    // before the click because the message comes up during it.
    ask().clear();
    ask().button(1);
    EXPECT_TRUE(clickIn(w, "BitBtn4"));
    EXPECT_EQ(previews(), 0);
    // Asserted, not just expected, because the next line takes the first message of the list.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().first().text.contains(QStringLiteral("dugKupStr.sql"))) << ask().asked().first().text.toStdString();
    // A file that writes is refused; nothing changed.
    savedQuery("dugKupStr.sql", "delete from RacGlava");
    // A valid second file, so that the refusal can only be due to the delete in the first.
    savedQuery("uplKupStr.sql", "select 'P3' as sifproj, '' as brKnj, null as datumKnj, 0 as iznosKnj");
    // Gives the delete something to remove: had it run, the count below would be 0 instead of 1.
    rawInvoice(1, "P3", "2024-01-10", 1, 10);
    ask().clear();
    ask().button(1);
    EXPECT_TRUE(clickIn(w, "BitBtn4"));
    EXPECT_EQ(previews(), 0);
    EXPECT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from RacGlava")), 1);
    // The balances page alike.
    TIzvestaji1F* b = commerce_reports::OpenBalances(*main);
    ASSERT_NE(b, nullptr);
    ask().clear();
    ask().button(1);
    // This test has written none of the files for the balances, so pressing the print button must
    // end in one message as well.
    EXPECT_TRUE(clickIn(b, "BitBtn5"));
    EXPECT_EQ(previews(), 0);
    EXPECT_EQ(ask().asked().size(), 1);
}

TEST_F(PartnerPages, BalancesOfSuppliersShowPaidFirstAndASaldoOfWhatIsStillOwed)
{
    savedQuery("saldodugDobdom.sql",
               "select 'P1' as \"Sifra partnera\", 1000.005 as iznosIF union all select 'P2', 250.25");
    // P2 has no row among the payments; it must still be printed, with 0,00 paid.
    savedQuery("saldouplDobdom.sql", "select 'P1' as sifproj, 400.004 as iznosKnj");
    TIzvestaji1F* w = commerce_reports::OpenBalances(*main);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("6"));
    // The period offered at first runs from the first day of the year to tomorrow.
    EXPECT_EQ(w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker8"))->date(), QDate(kYear, 1, 1));
    EXPECT_EQ(w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker9"))->date(), QDate::currentDate().addDays(1));
    // No kind is chosen before this print, so it also shows that domestic suppliers are what the
    // page starts with.
    const QString t = print(w, "BitBtn5");
    // 1000,005 prints 1.000,01 and 400,004 prints 400,00: the saldo and the totals are of the printed figures.
    EXPECT_TRUE(t.contains(u("Partner: | Uplaćeno: | Potražuje: | Saldo:"))) << t.toStdString();
    // 1000,01 - 400,00 = 600,01. The unrounded figures would give 600,001 and print 600,00, a
    // saldo that does not match the two columns beside it.
    EXPECT_TRUE(t.contains(u("Dom zdravlja | 400,00 | 1.000,01 | 600,01"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Preduzece doo | 0,00 | 250,25 | 250,25"))) << t.toStdString();
    // 1000,01 + 250,25 = 1250,26, less 400,00 is 850,26; summing the raw values would give 850,251
    // and print 850,25.
    EXPECT_TRUE(t.contains(u("Ukupno: | 400,00 | 1.250,26 | 850,26"))) << t.toStdString();
    // Customers: invoiced first, paid second, the saldo paid less invoiced; printed twice, the same.
    savedQuery("saldodugkupdom.sql", "select 'P2' as \"Sifra partnera\", 300 as iznosIF");
    savedQuery("saldouplkupdom.sql", "select 'P2' as sifproj, 120.5 as iznosKnj");
    chooseKind(w, "RadioGroup2", 2);
    const QString c = print(w, "BitBtn5");
    EXPECT_TRUE(c.contains(u("Partner: | Duguje: | Uplatio: | Saldo:"))) << c.toStdString();
    // 120,50 - 300,00 = -179,50: the sign is turned round against the suppliers, where the saldo
    // is invoiced less paid.
    EXPECT_TRUE(c.contains(u("Preduzece doo | 300,00 | 120,50 | -179,50\n"))) << c.toStdString();
    EXPECT_TRUE(c.contains(u("Ukupno: | 300,00 | 120,50 | -179,50"))) << c.toStdString();
    // Text in brackets is cut from both prints before they are compared; the dot does not match a
    // line break, so a cut stays within its line. Totals carried over from the first print would
    // show as 600,00 here.
    EXPECT_EQ(print(w, "BitBtn5").remove(QRegularExpression(QStringLiteral("\\(.*\\)"))),
              QString(c).remove(QRegularExpression(QStringLiteral("\\(.*\\)"))));
}

TEST_F(PartnerPages, TheCardOfACustomerAndOfASupplierSumsBothColumnsAndTheirSaldo)
{
    // P2 as a customer: invoices 2 x 50 less 10 % = 90 (10.02.) and 30 (20.03.), paid 100 (15.02.);
    // a payment after the period is left out.
    rawInvoice(11, "P2", "2024-02-10", 2, 50, 10);
    rawInvoice(12, "P2", "2024-03-20", 3, 10);
    // The last argument is the number of the first invoice, and comes back in the printed
    // description.
    payment("2024-02-15", "P2", "006X3", 0, 100, "11");
    // 30 December lies after the end date of 1 December set below; 999 occurs nowhere else, so
    // finding it anywhere would mean the payment slipped in.
    payment("2024-12-30", "P2", "006X3", 0, 999, "12");
    TIzvestaji1F* w = commerce_reports::OpenPartnerCard(*main, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartica kupaca"));
    // The card is printed for the partner the ImeFirme dataset stands on, so the record is chosen
    // before the print.
    ASSERT_TRUE(ds("ImeFirme").locate(QStringLiteral("Sifra"), QStringLiteral("P2")));
    w->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker19"))->setDate(QDate(kYear, 12, 1));
    const QString t = print(w, "BitBtn11");
    EXPECT_TRUE(t.contains(u("Datum: | Tip: | Opis: | Duguje: | Uplatio:"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("10.02.2024 | dug | Dug po racunu br. 11 | 90,00 | 0,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("15.02.2024 | upl | Uplata po racunu br. 11 | 0,00 | 100,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("20.03.2024 | dug | Dug po racunu br. 12 | 30,00 | 0,00"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("999"))) << t.toStdString();
    // 90 + 30 = 120 invoiced against 100 paid; with the December payment the second sum would be
    // 1099.
    EXPECT_TRUE(t.contains(u("Ukupno: | 120,00 | 100,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Saldo: | -20,00"))) << t.toStdString();   // payments less invoices

    // P1 as a supplier: old incoming invoice 4 x 50 = 200, paid 150; saldo invoices less payments.
    godina().exec(QStringLiteral("insert into ufkglava (Broj, BrFaktDob, Datum, \"Sifra partnera\") "
                                 "values (1, 'F-1', '2024-03-01', 'P1')"));
    // Written right after its header, so the highest Record in ufkglava is the invoice F-1.
    godina().exec(QStringLiteral("insert into ufkstavke (RecGla, Kolicina, \"Fakturisana cena dev\") "
                                 "values ((select max(Record) from ufkglava), 4, 50)"));
    // Linked by the supplier's own invoice number F-1, not by the internal number 1; the card
    // prints F-1 for both lines.
    payment("2024-03-10", "P1", "007X3", 150, 0, "F-1");
    // With a partner code given, the window itself moves ImeFirme to that partner, so no locate is
    // needed as it was for the customer.
    TIzvestaji1F* s = commerce_reports::OpenPartnerCard(*main, true, QStringLiteral("P1"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ds("ImeFirme").fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("P1"));
    // Opened for a given partner the period ends today, while the card opened from the menu ends
    // tomorrow.
    EXPECT_EQ(s->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker19"))->date(), QDate::currentDate());
    s->findChild<ui::DatePicker*>(QStringLiteral("DateTimePicker19"))->setDate(QDate(kYear, 12, 1));
    const QString d = print(s, "BitBtn11");
    EXPECT_TRUE(d.contains(u("Datum: | Tip: | Opis: | Uplaćeno: | Potražuje:"))) << d.toStdString();
    EXPECT_TRUE(d.contains(u("01.03.2024 | dug | Dug po racunu br. F-1 | 0,00 | 200,00"))) << d.toStdString();
    EXPECT_TRUE(d.contains(u("10.03.2024 | upl | Uplata po racunu br. F-1 | 150,00 | 0,00"))) << d.toStdString();
    EXPECT_TRUE(d.contains(u("Ukupno: | 150,00 | 200,00"))) << d.toStdString();
    // 200 - 150 = 50, invoices less payments, the opposite sign to the customer's card.
    EXPECT_TRUE(d.contains(u("Saldo: | 50,00"))) << d.toStdString();
}

TEST_F(PartnerPages, F10OfTheOpenItemsWindowOpensTheCardOfItsPartnerAndTheMenuPrintsThePartnerList)
{
    // A payment without any invoice is enough to give the open items window a row of P2 for the
    // key to act on.
    payment("2024-02-15", "P2", "006X3", 0, 100, "11");
    main->OpenChildForm<TStavkeF>(QStringLiteral("Prikaz otvorenih stavki"));
    auto* items = qobject_cast<TStavkeF*>(main->ActiveChild());
    ASSERT_NE(items, nullptr);
    // Lets the window finish opening before the key is sent to its grid.
    ui::testing::processEvents();
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    // sendEvent delivers the key at once and returns after it has been handled, so the card can be
    // looked for in the next line.
    QApplication::sendEvent(items->DBGrid1, &f10);
    TIzvestaji1F* w = reportWindow();
    ASSERT_NE(w, nullptr);
    // The customer's card and not the supplier's, as the payment was written with the customer
    // kind 006X3.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartica kupaca"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("11"));
    EXPECT_EQ(ds("ImeFirme").fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("P2"));

    TIzvestaji1F* l = open("Popisposlovnihpartnera1");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->ActivePage(), QStringLiteral("19"));
    const QString t = print(l, "BitBtn19");
    EXPECT_TRUE(t.contains(QStringLiteral("Popis poslovnih partnera"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Foreign Ltd"))) << t.toStdString();
}

TEST_F(PartnerPages, TheMenuStavkeOpensTheOpenItemsBalancesAndCardsButNotTheStatementThatPrintsNothing)
{
    // The two cards share page 11, so only the window title tells them apart.
    struct Case { const char* item; const char* caption; const char* page; };
    const Case cases[] = {{"Pregledotvorenihstavki1", "Pregled otvorenih stavki", "4"},
                          {"Saldakupacadobavljaca2", "Salda kupaca/dobavaljaca", "6"},
                          {"Karticakupaca1", "Kartica kupaca", "11"},
                          {"Karticadobavljaca1", "Kartica dobavaljaca", "11"}};
    for (const Case& c : cases) {
        auto* a = ui::findComponent<QAction>(main, QString::fromLatin1(c.item));
        ASSERT_NE(a, nullptr) << c.item;
        EXPECT_TRUE(a->isEnabled()) << c.item;
        a->trigger();
        // The new window must have become the active child before it is read, otherwise the one
        // from the previous item would be checked.
        ui::testing::processEvents();
        auto* w = qobject_cast<TIzvestaji1F*>(main->ActiveChild());
        ASSERT_NE(w, nullptr) << c.item;
        EXPECT_EQ(w->windowTitle(), u(c.caption));
        EXPECT_EQ(w->ActivePage(), QString::fromLatin1(c.page));
    }
    // From the menu the card runs to tomorrow.
    EXPECT_EQ(qobject_cast<TIzvestaji1F*>(main->ActiveChild())->findChild<ui::DatePicker*>(u("DateTimePicker19"))->date(),
              QDate::currentDate().addDays(1));
    // The menu item has to exist and be disabled: a missing one fails the assert and does not pass
    // as disabled.
    auto* statement = ui::findComponent<QAction>(main, u("Izvodotvorenihstavkikupaca1"));
    ASSERT_NE(statement, nullptr);
    EXPECT_FALSE(statement->isEnabled());
    bool listed = false;
    // Name and module must match in the same entry; one such entry is enough.
    for (const ComponentInfo& c : main->Components())
        listed |= c.name == u("Karticakupaca1") && c.modul == u("Stavke");
    EXPECT_TRUE(listed) << "the rights of the module \"Kupci i dobavljaci\" name its items";
}
