// The rules of outgoing invoices and advance invoices: numbering shared by both
// kinds, dates, the VAT pair of a line and the header totals, foreign buyers,
// deducted advances, payments received with the overpayment guard, booked
// documents, the deletion cascade, and two workstations on one year.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/Workstations.h"
#include "tests/invoicing/InvoiceTest.h"

using core::Currency;

TEST_F(InvoiceTest, InvoicesAndAdvancesShareOneNumberSequenceAndGetTheirDefaults)
{
    // RacD and ProfD are two views of the one table RacGlava. An advance invoice is marked by
    // "avans" in Vrsta_racuna, and the numbers run across both kinds.
    db::Table& r = *d->RacD;
    invoice(QStringLiteral("P2"));
    EXPECT_EQ(r[QStringLiteral("Broj")].asInteger(), 1);
    EXPECT_EQ(r[QStringLiteral("Datum")].asDate(), QDate::currentDate());
    EXPECT_EQ(r[QStringLiteral("Datum_dospeca")].asDate(), QDate::currentDate());
    EXPECT_EQ(r[QStringLiteral("Kurs")].asFloat(), 1.0);
    // The code was not keyed. It is the default, and the fixture adds it to the classifications,
    // so the check for unknown codes further down lets it stand.
    EXPECT_EQ(r[QStringLiteral("Sifra_podekonomske_klas")].asString(), QStringLiteral("91"));
    EXPECT_EQ(r[QStringLiteral("Podvrsta_racuna")].asString(), QStringLiteral("domaca"));
    EXPECT_EQ(r[QStringLiteral("knji")].asString(), QStringLiteral("Ne"));

    advance(QStringLiteral("P2"));
    db::Table& a = *d->ProfD;
    EXPECT_EQ(a[QStringLiteral("Broj")].asInteger(), 2);
    EXPECT_EQ(a[QStringLiteral("Vrsta_racuna")].asString(), QStringLiteral("avans"));
    EXPECT_EQ(a[QStringLiteral("Datum_dospeca")].asDate(), QDate::currentDate());   // an empty due date takes the date
    a.edit();
    a[QStringLiteral("Broj")].setValue(7);
    ASSERT_TRUE(d->Store(a));
    invoice(QStringLiteral("P2"));
    // The next number is the highest stored one plus 1, not the number of documents plus 1: with 1
    // and 7 stored it is 8, where counting would give 3.
    EXPECT_EQ(r[QStringLiteral("Broj")].asInteger(), 8);

    // The due date never ends before the date; a new date moves it on invoices.
    r.edit();
    // Moving the date to 10 March takes the due date along. A later due date, 25 March, is kept,
    // and an earlier one, 1 March, is pulled back to the 10th.
    r[QStringLiteral("Datum")].setValue(day(3, 10));
    EXPECT_EQ(r[QStringLiteral("Datum_dospeca")].asDate(), day(3, 10));
    r[QStringLiteral("Datum_dospeca")].setValue(day(3, 25));
    EXPECT_EQ(r[QStringLiteral("Datum_dospeca")].asDate(), day(3, 25));
    r[QStringLiteral("Datum_dospeca")].setValue(day(3, 1));
    EXPECT_EQ(r[QStringLiteral("Datum_dospeca")].asDate(), day(3, 10));
    r.cancel();
    a.edit();
    // 1 January lies before the advance's own date, so the due date falls back to that date. The
    // rule is the same as for invoices.
    a[QStringLiteral("Datum_dospeca")].setValue(day(1, 1));
    EXPECT_EQ(a[QStringLiteral("Datum_dospeca")].asDate(), a[QStringLiteral("Datum")].asDate());
    a.cancel();
    // A partner or classification that names nothing is cleared.
    r.edit();
    // The field is cleared at the moment it is set, before any post, so a user sees at once that
    // the code names nothing.
    r[QStringLiteral("Sifra partnera")] = QStringLiteral("NEMA");
    EXPECT_TRUE(r[QStringLiteral("Sifra partnera")].isNull());
    r[QStringLiteral("Sifra_podekonomske_klas")] = QStringLiteral("999");
    EXPECT_TRUE(r[QStringLiteral("Sifra_podekonomske_klas")].isNull());
    r.cancel();
}

TEST_F(InvoiceTest, LinePricesKeepTheirVatPairAndTheHeaderSumsThem)
{
    invoice(QStringLiteral("P1"));
    // The lines always belong to the header that is current in RacD. Moving or adding a header
    // therefore changes which invoice a new line goes to.
    db::Table& s = *d->RacS;
    db::Table& r = *d->RacD;
    // Only services on an invoice without a dispatch; raw material never.
    for (const char* code : {"G10", "R1", "NEMA"}) {
        // G10 is a product, R1 a raw material, and NEMA does not exist. Each code is cleared as
        // soon as it is set, and the cancel drops the open row before the next one is tried.
        s.append();
        s[QStringLiteral("Sifra artikla")] = QString::fromLatin1(code);
        EXPECT_TRUE(s[QStringLiteral("Sifra artikla")].isNull()) << code;
        s.cancel();
    }
    // The rate comes from the article's class; 100.00 net at 20 % is 120.00.
    s.append();
    s[QStringLiteral("Sifra artikla")] = QStringLiteral("U20");
    // The rate is found through the article's class: U20 is in K1, K1 names the tax T20, and T20
    // is 20 %.
    EXPECT_EQ(s[QStringLiteral("PDV_stopa")].asFloat(), 20.0);
    EXPECT_EQ(s[QStringLiteral("Clan25")].asInteger(), 0);
    EXPECT_EQ(s[QStringLiteral("Naziv artikla")].asString(), QStringLiteral("Servis"));
    s[QStringLiteral("Kolicina")].setValue(3);
    s[QStringLiteral("Prodajna cena")].setValue(100);
    // Setting the net price fills in the price with VAT: 100 at 20 % is 120. For 3 pieces the
    // amount is 3 x 120 = 360, of which 3 x 20 = 60 is VAT.
    EXPECT_EQ(cur(s, "Prodajna_cena_sa_PDV"), Currency::fromUnits(120));
    EXPECT_EQ(cur(s, "Iznos2"), Currency::fromUnits(360));
    EXPECT_EQ(cur(s, "Iznos PDV"), Currency::fromUnits(60));
    // A new rate alone keeps both prices; 100.00 with VAT at 18 % is 84.75 net.
    s[QStringLiteral("PDV_stopa")].setValue(18);
    EXPECT_EQ(cur(s, "Prodajna cena"), Currency::fromUnits(100));
    // Setting either price works out the other from the rate in force at that moment. 100 / 1.18 =
    // 84.7457, rounded to 84.75; setting the net price to 100 again gives 118.
    s[QStringLiteral("Prodajna_cena_sa_PDV")].setValue(100);
    EXPECT_EQ(cur(s, "Prodajna cena"), amount(84.75));
    s[QStringLiteral("Prodajna cena")].setValue(100);
    EXPECT_EQ(cur(s, "Prodajna_cena_sa_PDV"), Currency::fromUnits(118));
    ASSERT_TRUE(d->Store(s));
    // A zero-rate line: both prices equal, no VAT.
    line(s, QStringLiteral("U0"), 2, 45.5);
    EXPECT_EQ(s[QStringLiteral("PDV_stopa")].asFloat(), 0.0);
    EXPECT_EQ(cur(s, "Prodajna_cena_sa_PDV"), amount(45.5));

    // The header is already up to date because line() refreshes it after storing the second line.
    // The first line, stored directly, is picked up by the same refresh.
    EXPECT_EQ(cur(r, "Poreska osnovica"), amount(391));         // 3 x 100 + 2 x 45.50
    EXPECT_EQ(cur(r, "PDV"), Currency::fromUnits(54));           // 3 x 18
    EXPECT_EQ(cur(r, "Ranije placeno"), Currency());
    EXPECT_EQ(cur(r, "Za uplatu"), amount(445));
    // The query is closed and opened to make it run again for the stored lines. It gives one row
    // per rate, here 0 and 18, with the highest last.
    d->RacPorSQL->close();
    d->RacPorSQL->open();
    ASSERT_EQ(d->RacPorSQL->recordCount(), 2);
    d->RacPorSQL->last();
    EXPECT_EQ((*d->RacPorSQL)[QStringLiteral("KomNaz")].asString(),
              QStringLiteral("Porez na dodatu vrednost po stopi od 18%:"));
    EXPECT_EQ(cur(*d->RacPorSQL, "Iznos PDV"), Currency::fromUnits(54));

    // An empty rate is refused, never taken as some rate.
    s.append();
    s[QStringLiteral("Sifra artikla")] = QStringLiteral("U20");
    // The rate is cleared after the article, because setting the article fills it in again.
    s[QStringLiteral("PDV_stopa")].clear();
    ask().button(1);
    // A broken rule is shown to the user and Store returns false. The row stays open, so it has to
    // be cancelled before the next one is added.
    EXPECT_FALSE(d->Store(s));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2015)"));
    s.cancel();
    // A quantity and price beyond the money range are refused where keyed.
    s.append();
    s[QStringLiteral("Sifra artikla")] = QStringLiteral("U20");
    // Each value is acceptable by itself, but 1e9 x 1e6 = 1e15 is more than an amount can hold.
    s[QStringLiteral("Kolicina")].setValue(1e9);
    s[QStringLiteral("Prodajna cena")].setValue(1e6);
    ask().button(1);
    EXPECT_FALSE(d->Store(s));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("izvan opsega")));
    s.cancel();

    // An invoice without lines shows zeros; a firm outside VAT gets rate 0.
    invoice(QStringLiteral("P2"));
    EXPECT_EQ(cur(r, "Poreska osnovica"), Currency());
    EXPECT_EQ(cur(r, "Za uplatu"), Currency());
    // The firm's VAT status is read when the article is keyed, so it has to be posted before the
    // line. It outranks the 20 % of the article's class.
    p().AktFirma->edit();
    p().AktFirma->fieldByName(QStringLiteral("PDV_obveznik")).setAsBoolean(false);
    p().AktFirma->post();
    s.append();
    s[QStringLiteral("Sifra artikla")] = QStringLiteral("U20");
    EXPECT_EQ(s[QStringLiteral("PDV_stopa")].asFloat(), 0.0);
    s.cancel();
}

TEST_F(InvoiceTest, ForeignBuyersPayNoVatAndGetTheExemptionText)
{
    // P3 is of the type "strana", while P4 is in "Kosovo i M" and has Srbija as its country. Both
    // must be treated as exempt, so the country alone cannot decide it.
    for (const char* partner : {"P3", "P4"}) {
        invoice(QString::fromLatin1(partner));
        db::Table& r = *d->RacD;
        EXPECT_EQ(r[QStringLiteral("Tekst posle stavki")].asString(), commerce::kExemptionText) << partner;
        line(*d->RacS, QStringLiteral("U20"), 2, 50);
        // U20 normally carries 20 %, yet the price with VAT stays at 50. The buyer decides here,
        // not the article, and 2 x 50 leaves 100 to pay.
        EXPECT_EQ(cur(*d->RacS, "Prodajna_cena_sa_PDV"), Currency::fromUnits(50));
        EXPECT_EQ(cur(r, "PDV"), Currency());
        EXPECT_EQ(cur(r, "Za uplatu"), Currency::fromUnits(100));
        // Changed by hand, the text comes back at the next post.
        r.edit();
        r[QStringLiteral("Tekst posle stavki")] = QStringLiteral("drugo");
        // The text is written again by the post itself, so a hand-made change lasts only until the
        // row is stored.
        ASSERT_TRUE(d->Store(r));
        EXPECT_EQ(r[QStringLiteral("Tekst posle stavki")].asString(), commerce::kExemptionText);
    }
    // The advance invoice of a foreign buyer has no VAT either.
    advance(QStringLiteral("P3"));
    line(*d->ProfS, QStringLiteral("U20"), 1, 80);
    EXPECT_EQ(cur(*d->ProfD, "PDV"), Currency());
    EXPECT_EQ(cur(*d->ProfD, "Ukupna naknada"), Currency::fromUnits(80));
}

TEST_F(InvoiceTest, AnAdvanceIsDeductedOnceFromTheSameBuyersLaterInvoice)
{
    const qint64 adv = advance(QStringLiteral("P1"), day(2, 1));
    // The number has to be read now, because the next advance that is added becomes the current
    // row of ProfD.
    const qint64 advBroj = (*d->ProfD)[QStringLiteral("Broj")].asInteger();
    line(*d->ProfS, QStringLiteral("U20"), 1, 0);   // no stock card: price 0, the rate from the class
    EXPECT_EQ(cur(*d->ProfS, "Prodajna cena"), Currency());
    EXPECT_EQ((*d->ProfS)[QStringLiteral("PDV_stopa")].asFloat(), 20.0);
    // line() leaves the stored line current, so it can be edited at once. The refresh made by the
    // next line() then brings this change into the header too.
    d->ProfS->edit();
    (*d->ProfS)[QStringLiteral("Prodajna cena")].setValue(1000);
    ASSERT_TRUE(d->Store(*d->ProfS));
    line(*d->ProfS, QStringLiteral("U0"), 1, 250);
    // 1000 at 20 % and 250 at 0 % give a base of 1250, VAT of 200 and a total of 1450.
    EXPECT_EQ(cur(*d->ProfD, "Poreska osnovica"), Currency::fromUnits(1250));
    EXPECT_EQ(cur(*d->ProfD, "PDV"), Currency::fromUnits(200));
    EXPECT_EQ(cur(*d->ProfD, "Ukupna naknada"), Currency::fromUnits(1450));
    // Two advances that must not be accepted: one of another buyer with a suitable date, and one
    // of the right buyer dated June, after the invoice of 1 March.
    const qint64 otherBuyer = advance(QStringLiteral("P2"), day(2, 1));
    const qint64 otherBroj = (*d->ProfD)[QStringLiteral("Broj")].asInteger();
    const qint64 late = advance(QStringLiteral("P1"), day(6, 1));
    const qint64 lateBroj = (*d->ProfD)[QStringLiteral("Broj")].asInteger();
    (void)otherBuyer;
    (void)late;

    // The invoice comes to 2 x 1000 net, 2400 with VAT. It is the current header for the
    // deductions that follow.
    const qint64 fin = invoice(QStringLiteral("P1"), day(3, 1));
    line(*d->RacS, QStringLiteral("U20"), 2, 1000);
    // Another buyer's advance, a later one, or none: the number is cleared, amounts 0.
    for (qint64 n : {otherBroj, lateBroj, qint64(999)}) {
        // 999 names no document. As with partners, the number is cleared when it is set, so the
        // row never reaches the post.
        d->RacAvans->append();
        (*d->RacAvans)[QStringLiteral("Broj_avansnog_racun")].setValue(n);
        EXPECT_TRUE((*d->RacAvans)[QStringLiteral("Broj_avansnog_racun")].isNull()) << n;
        EXPECT_EQ(cur(*d->RacAvans, "Ukupna_naknada"), Currency());
        d->RacAvans->cancel();
    }
    // Only the number of the advance is given. The base, the VAT and the total are filled in from
    // the lines of that advance.
    deduct(advBroj);
    EXPECT_EQ(cur(*d->RacAvans, "Avans_bez_PDV"), Currency::fromUnits(1250));
    EXPECT_EQ(cur(*d->RacAvans, "PDV"), Currency::fromUnits(200));
    EXPECT_EQ(cur(*d->RacAvans, "Ukupna_naknada"), Currency::fromUnits(1450));
    db::Table& r = *d->RacD;
    // Unlike line(), deduct() does not refresh the header, so its totals have to follow the stored
    // deduction by themselves.
    EXPECT_EQ(cur(r, "Ranije placeno"), Currency::fromUnits(1450));
    EXPECT_EQ(cur(r, "Za uplatu"), Currency::fromUnits(950));   // 2 400 - 1 450
    // For the final invoice the register gets what is left after the advances, 950. For the
    // advance invoice it gets the full 1450.
    EXPECT_EQ(d->RegisterAmount(fin), Currency::fromUnits(950));
    EXPECT_EQ(d->RegisterAmount(adv), Currency::fromUnits(1450));

    // Deducted again, here or on another invoice, it would count twice.
    d->RacAvans->append();
    (*d->RacAvans)[QStringLiteral("Broj_avansnog_racun")].setValue(advBroj);
    ask().button(1);
    EXPECT_FALSE(d->Store(*d->RacAvans));
    d->RacAvans->cancel();
    // The second attempt is made from another invoice of the same buyer with a suitable date, so
    // only the earlier deduction can be the reason for the refusal.
    invoice(QStringLiteral("P1"), day(3, 2));
    d->RacAvans->append();
    (*d->RacAvans)[QStringLiteral("Broj_avansnog_racun")].setValue(advBroj);
    ask().button(1);
    EXPECT_FALSE(d->Store(*d->RacAvans));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("vec odbijen")));
    d->RacAvans->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacAvans")), 1);

    // An advance still deducted stays; once its final invoice goes, so does the link.
    ASSERT_TRUE(d->ProfD->locate(QStringLiteral("Record"), adv));
    // The final invoice still refers to this advance, and deleting it would leave that deduction
    // without its source. DeleteCurrent gives the message, returns false and leaves the row.
    ask().button(1);
    EXPECT_FALSE(d->DeleteCurrent(*d->ProfD));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"Record\" = :r"), {{QStringLiteral("r"), adv}}),
              1);
    ASSERT_TRUE(r.locate(QStringLiteral("Record"), fin));
    ASSERT_TRUE(d->DeleteCurrent(r));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacAvans")), 0);
    // A line without a header would drop out of the join, so equal counts show that the deletion
    // left no orphaned lines.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke s JOIN RacGlava g ON g.\"Record\" = s.\"RecGla\"")),
              count(QStringLiteral("SELECT COUNT(*) FROM RacStavke")));
    // Now that the final invoice is gone, nothing refers to the advance. It can be deleted, and
    // its own lines go with it.
    ASSERT_TRUE(d->ProfD->locate(QStringLiteral("Record"), adv));
    EXPECT_TRUE(d->DeleteCurrent(*d->ProfD));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), adv}}),
              0);
}

TEST_F(InvoiceTest, PaymentsNeverExceedWhatIsStillToBePaid)
{
    const qint64 rec = invoice(QStringLiteral("P2"));
    line(*d->RacS, QStringLiteral("U20"), 1, 1000);   // 1 200,00 with VAT
    // This selects the document in EvidPlacRac, and new rows in EvidPlacRacSta are then payments
    // of that document. It has to be called before a payment is added. It takes the Record, not
    // the number.
    ASSERT_TRUE(d->LocatePayments(rec));
    db::Table& pay = *d->EvidPlacRacSta;
    EXPECT_EQ(cur(*d->EvidPlacRac, "UkupnoZaUplatu"), Currency::fromUnits(1200));
    pay.append();
    EXPECT_EQ(pay[QStringLiteral("Datum")].asDate(), QDate::currentDate());
    EXPECT_EQ(cur(pay, "Iznos"), Currency::fromUnits(1200));   // the rest is proposed
    // The proposed 1200 may be lowered. After a payment of 700 the rest is 500.
    pay[QStringLiteral("Iznos")].setValue(700);
    ASSERT_TRUE(d->Store(pay));
    EXPECT_EQ(cur(*d->EvidPlacRac, "UkupnoZaUplatu"), Currency::fromUnits(500));
    EXPECT_EQ(pay[QStringLiteral("KP")].asString(), QStringLiteral("Ne"));

    // Too much: the three-line message, the largest amount put in, a second post stores it.
    pay.append();
    pay[QStringLiteral("Iznos")].setValue(800);
    ask().button(1);
    EXPECT_FALSE(d->Store(pay));
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("Iznos koji ste uneli prelazi")));
    // The refused row is not thrown away: it stays open with the 500 that can still be paid, and
    // storing it again succeeds.
    EXPECT_EQ(cur(pay, "Iznos"), Currency::fromUnits(500));
    ASSERT_TRUE(d->Store(pay));
    EXPECT_EQ(cur(*d->EvidPlacRac, "UkupnoZaUplatu"), Currency());
    // Paid in full: 0 is proposed and any positive amount is refused down to 0.
    pay.append();
    EXPECT_EQ(cur(pay, "Iznos"), Currency());
    pay[QStringLiteral("Iznos")].setValue(1);
    ask().button(1);
    EXPECT_FALSE(d->Store(pay));
    EXPECT_EQ(cur(pay, "Iznos"), Currency());
    pay.cancel();
    // An edit may go up to the rest plus its own amount; a negative one is taken.
    pay.first();
    pay.edit();
    // The first payment is 700 and nothing is left to pay, so the limit is 0 + 700. One hundredth
    // more is refused and set back to 700.
    pay[QStringLiteral("Iznos")].setValue(700.01);
    ask().button(1);
    EXPECT_FALSE(d->Store(pay));
    EXPECT_EQ(cur(pay, "Iznos"), Currency::fromUnits(700));
    pay[QStringLiteral("Iznos")].setValue(-50);
    ASSERT_TRUE(d->Store(pay));
    // The payments are now -50 and 500, together 450, and 1200 - 450 leaves 750.
    EXPECT_EQ(cur(*d->EvidPlacRac, "UkupnoZaUplatu"), Currency::fromUnits(750));

    // An advance invoice: its total with VAT less its payments.
    const qint64 adv = advance(QStringLiteral("P2"));
    line(*d->ProfS, QStringLiteral("U20"), 2, 100);
    ASSERT_TRUE(d->LocatePayments(adv));
    // 2 x 100 at 20 % is 240. Advance invoices go through the same payments dataset as ordinary
    // ones.
    EXPECT_EQ(cur(*d->EvidPlacRac, "UkupnoZaUplatu"), Currency::fromUnits(240));

    // A payment recorded meanwhile on another workstation is counted inside the write.
    ASSERT_TRUE(d->LocatePayments(rec));
    db::testing::OtherWorkstation other(godina());
    pay.append();
    pay[QStringLiteral("Iznos")].setValue(750);
    // The function runs when this workstation starts its next write. It stores a payment of 100,
    // so of the 750 seen on the screen only 650 is left. The check therefore has to read the rest
    // within the write and not trust the value shown before.
    other.atNextWriteOf(godina(), [rec](db::Database& g) {
        g.exec(QStringLiteral("INSERT INTO RacPlacanja (\"RecRac\", \"Iznos\") VALUES (:r, 100)"),
               {{QStringLiteral("r"), rec}});
    });
    EXPECT_THROW(pay.post(), db::Refused);
    pay.cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacPlacanja WHERE \"Iznos\" = 750")), 0);
}

TEST_F(InvoiceTest, ABookedInvoiceIsNeitherChangedNorDeletedAlsoWhenBookedElsewhere)
{
    const qint64 rec = invoice(QStringLiteral("P2"));
    line(*d->RacS, QStringLiteral("U20"), 1, 10);
    db::Table& r = *d->RacD;
    // A value in RecFin marks the invoice as booked. It is written by SQL, so the dataset has to
    // be refreshed and placed on the row again before it can show this.
    godina().exec(QStringLiteral("UPDATE RacGlava SET \"RecFin\" = 5 WHERE \"Record\" = :r"), {{QStringLiteral("r"), rec}});
    r.refresh();
    ASSERT_TRUE(r.locate(QStringLiteral("Record"), rec));
    EXPECT_EQ(r[QStringLiteral("knji")].asString(), QStringLiteral("Da"));
    // KnjiRac is a dataset of its own over the invoices. Refreshing RacD does not reach it.
    d->KnjiRac->refresh();
    ASSERT_TRUE(d->KnjiRac->locate(QStringLiteral("Record"), rec));
    EXPECT_EQ((*d->KnjiRac)[QStringLiteral("K.R.")].asString(), QStringLiteral("Da"));
    ask().button(1);
    // Starting an edit of a booked invoice shows a message and then throws Abort, so the row never
    // enters the edit state. The same holds for its lines.
    EXPECT_THROW(r.edit(), db::Abort);
    ask().button(1);
    EXPECT_FALSE(d->DeleteCurrent(r));
    ask().button(1);
    EXPECT_THROW(d->RacS->edit(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2042)"));

    // Two workstations: booked there while this one deletes or edits it.
    const qint64 second = invoice(QStringLiteral("P2"));
    line(*d->RacS, QStringLiteral("U20"), 1, 10);
    db::testing::OtherWorkstation other(godina());
    // The row is changed only in the database. This workstation still shows the invoice as
    // unbooked, so the deletion must check the stored state and not the one on the screen.
    other.changeRowOf(r, {{QStringLiteral("RecFin"), 9}});
    EXPECT_THROW(d->DeleteCurrent(r), db::Refused);
    // The deletion is refused as a whole, so the line is still there with its invoice.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), second}}),
              1);
    // The booking is taken back so that the edit can begin. The next case needs an invoice that is
    // free when the edit starts and booked by the time it is written.
    other.exec(QStringLiteral("UPDATE RacGlava SET \"RecFin\" = NULL WHERE \"Record\" = :r"),
               {{QStringLiteral("r"), second}});
    r.refresh();
    ASSERT_TRUE(r.locate(QStringLiteral("Record"), second));
    r.edit();
    r[QStringLiteral("Opis")] = QStringLiteral("izmena");
    other.atNextWriteOf(godina(), [second](db::Database& g) {
        g.exec(QStringLiteral("UPDATE RacGlava SET \"RecFin\" = 9 WHERE \"Record\" = :r"), {{QStringLiteral("r"), second}});
    });
    // Unlike a broken rule, for which Store returns false, a conflict with another workstation
    // comes out as an exception. The row stays open, so what was typed is not lost.
    EXPECT_THROW(d->Store(r), db::Refused);
    EXPECT_TRUE(r.isEditing());
    r.cancel();
    // Opis was empty when the invoice was made and must still be null, which shows that the
    // refused write left nothing behind.
    EXPECT_TRUE(godina().scalar(QStringLiteral("SELECT \"Opis\" FROM RacGlava WHERE \"Record\" = :r"),
                                {{QStringLiteral("r"), second}})
                    .isNull());
    // A line keyed here goes nowhere once the header is booked there.
    other.exec(QStringLiteral("UPDATE RacGlava SET \"RecFin\" = NULL WHERE \"Record\" = :r"),
               {{QStringLiteral("r"), second}});
    r.refresh();
    ASSERT_TRUE(r.locate(QStringLiteral("Record"), second));
    d->RacS->append();
    (*d->RacS)[QStringLiteral("Sifra artikla")] = QStringLiteral("U20");
    (*d->RacS)[QStringLiteral("Prodajna cena")].setValue(5);
    // The line itself is valid. Its write has to look at the header again, because the booking
    // arrives after the line was started.
    other.atNextWriteOf(godina(), [second](db::Database& g) {
        g.exec(QStringLiteral("UPDATE RacGlava SET \"RecFin\" = 9 WHERE \"Record\" = :r"), {{QStringLiteral("r"), second}});
    });
    EXPECT_THROW(d->Store(*d->RacS), db::Refused);
    d->RacS->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), second}}),
              1);

    // Deleted there while this workstation adds a line: refused, nothing orphaned.
    const qint64 third = invoice(QStringLiteral("P2"));
    d->RacS->append();
    (*d->RacS)[QStringLiteral("Sifra artikla")] = QStringLiteral("U20");
    (*d->RacS)[QStringLiteral("Prodajna cena")].setValue(5);
    // The line is stored first and then edited, so the write that follows is a change to a row
    // that has just been deleted, together with its header, on the other workstation.
    d->RacS->post();
    d->RacS->edit();
    (*d->RacS)[QStringLiteral("Kolicina")].setValue(4);
    other.atNextWriteOf(godina(), [third](db::Database& g) {
        g.exec(QStringLiteral("DELETE FROM RacStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), third}});
        g.exec(QStringLiteral("DELETE FROM RacGlava WHERE \"Record\" = :r"), {{QStringLiteral("r"), third}});
    });
    // Any exception will do here. What matters is that the write fails and that no line is left
    // without an invoice.
    EXPECT_ANY_THROW(d->Store(*d->RacS));
    d->RacS->cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), third}}),
              0);
}

TEST_F(InvoiceTest, DeletingAnInvoiceTakesItsRowsWithItAllOrNothing)
{
    const qint64 adv = advance(QStringLiteral("P2"), day(1, 5));
    const qint64 advBroj = (*d->ProfD)[QStringLiteral("Broj")].asInteger();
    line(*d->ProfS, QStringLiteral("U20"), 1, 100);
    const qint64 rec = invoice(QStringLiteral("P2"), day(2, 1));
    line(*d->RacS, QStringLiteral("U20"), 1, 500);
    line(*d->RacS, QStringLiteral("U0"), 1, 50);
    deduct(advBroj);
    godina().exec(QStringLiteral("INSERT INTO RacPlacanja (\"RecRac\", \"Iznos\") VALUES (:r, 10), (:a, 20)"),
                  {{QStringLiteral("r"), rec}, {QStringLiteral("a"), adv}});
    // Four counts in one number, one digit for each table: headers, lines, deductions, payments.
    // This works while each count stays below 10. 2312 means 2 headers, 3 lines, 1 deduction and 2
    // payments.
    const auto rows = [&] {
        return count(QStringLiteral("SELECT (SELECT COUNT(*) FROM RacGlava) * 1000 + (SELECT COUNT(*) FROM RacStavke) * "
                                    "100 + (SELECT COUNT(*) FROM RacAvans) * 10 + (SELECT COUNT(*) FROM RacPlacanja)"));
    };
    EXPECT_EQ(rows(), 2312);
    // Failed half-way (after the dependent rows went): nothing changed.
    d->afterCascadeForTests = [] { throw db::EngineError(QStringLiteral("disk I/O error")); };
    ASSERT_TRUE(d->RacD->locate(QStringLiteral("Record"), rec));
    EXPECT_THROW(d->DeleteCurrent(*d->RacD), db::EngineError);
    EXPECT_EQ(rows(), 2312);
    // The function has to be taken out, or the second attempt would fail in the same way.
    d->afterCascadeForTests = nullptr;
    ASSERT_TRUE(d->RacD->locate(QStringLiteral("Record"), rec));
    ASSERT_TRUE(d->DeleteCurrent(*d->RacD));
    EXPECT_EQ(rows(), 1101);   // the advance, its line and its payment stay
    // A booked payment keeps its invoice.
    godina().exec(QStringLiteral("UPDATE RacPlacanja SET \"FinRec\" = 3"));
    ASSERT_TRUE(d->ProfD->locate(QStringLiteral("Record"), adv));
    // The payment left over belongs to the advance and is now booked through FinRec. That stops
    // the deletion although the advance itself is not booked.
    EXPECT_THROW(d->DeleteCurrent(*d->ProfD), db::Refused);
    EXPECT_EQ(rows(), 1101);
}

TEST_F(InvoiceTest, LinesAddedAsABatchGoInTogetherOrNotAtAll)
{
    const qint64 rec = invoice(QStringLiteral("P2"));
    using L = commerce::TRacuniDM::NewLine;
    // Each entry holds the article, the quantity and the net price, and goes to the current
    // invoice. 2 x 50 + 7 makes the base of 107, and 20 % of 100 the VAT of 20.
    d->AddLines({L{QStringLiteral("U20"), 2, Currency::fromUnits(50)}, L{QStringLiteral("U0"), 1, Currency::fromUnits(7)}});
    // AddLines is called directly here, without the refresh that line() makes, so the header has
    // to be read again before its totals are checked.
    d->RacD->refreshRecord(false);
    EXPECT_EQ(cur(*d->RacD, "Poreska osnovica"), Currency::fromUnits(107));
    EXPECT_EQ(cur(*d->RacD, "PDV"), Currency::fromUnits(20));
    // The third line is refused (its amount is beyond the money range): none of the batch stays.
    ask().button(1);
    // The first two lines are valid and the third comes to 1e12 x 1000 = 1e15. All three have to
    // go in one transaction, or the valid two would remain.
    EXPECT_THROW(d->AddLines({L{QStringLiteral("U20"), 1, Currency::fromUnits(1)}, L{QStringLiteral("U20"), 2, Currency::fromUnits(1)},
                              L{QStringLiteral("U20"), 1e12, Currency::fromUnits(1000)}}),
                 db::Abort);
    // The failed line must not leave the dataset in the edit state. The 2 rows counted next are
    // those of the first batch.
    EXPECT_FALSE(d->RacS->isEditing());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}}), 2);
}

TEST_F(InvoiceTest, AnInvoiceMadeFromADispatchTakesItsBuyerAndLinesOnce)
{
    // Both dispatches have number 5 but are in different warehouses and for different buyers, so a
    // dispatch is only identified by warehouse and number together.
    godina().exec(QStringLiteral(
        "INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"Datum\", \"Sifra magacina\", "
        "\"Sifra partnera\", \"Vrsta promene\") VALUES ('Otpremnica kupcu', 5, 1, '2024-02-03', 'M1', 'P2', 'Izlaz'), "
        "('Otpremnica kupcu', 5, 2, '2024-02-04', 'M2', 'P1', 'Izlaz')"));
    const qint64 m1 = godina().scalar(QStringLiteral("SELECT min(\"Record\") FROM MatRobGlava")).toLongLong();
    godina().exec(QStringLiteral("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                                 "\"Prodajna cena\") VALUES (:g, 'G10', 2, 5, 10), (:g, 'G10', 3, 5, 10), "
                                 "(:g, 'U20', 1, 0, 50)"),
                  {{QStringLiteral("g"), m1}});
    db::Table& r = *d->RacD;
    // The warehouse is set before the number, because the number is looked up within that
    // warehouse.
    const auto link = [&](const char* warehouse, int number) {
        r[QStringLiteral("Optremnica_magacin")] = QString::fromLatin1(warehouse);
        r[QStringLiteral("Otpremnica_broj")].setValue(number);
    };
    r.append();
    r[QStringLiteral("Sifra partnera")] = QStringLiteral("P1");
    link("M1", 77);   // no such dispatch in that warehouse: cleared
    EXPECT_TRUE(r[QStringLiteral("Otpremnica_broj")].isNull());
    EXPECT_TRUE(r[QStringLiteral("Optremnica_magacin")].isNull());
    link("M1", 5);   // another buyer's dispatch: the invoice takes its buyer
    EXPECT_EQ(r[QStringLiteral("Sifra partnera")].asString(), QStringLiteral("P2"));
    // While a dispatch is linked, its buyer decides: the hand-set P1 is turned back to P2 at once.
    r[QStringLiteral("Sifra partnera")] = QStringLiteral("P1");   // and keeps it
    EXPECT_EQ(r[QStringLiteral("Sifra partnera")].asString(), QStringLiteral("P2"));
    ASSERT_TRUE(d->Store(r));
    EXPECT_EQ(r[QStringLiteral("KomNaz Otp")].asString(), QStringLiteral("Otpremnica broj: 5 [03.02.2024]"));
    EXPECT_EQ(r[QStringLiteral("KnjiOtp")].asString(), QStringLiteral("Ne"));

    // Its lines come from the dispatch, grouped by article and price; taken
    // again they replace what the invoice had.
    for (int pass = 0; pass < 2; ++pass) {
        // The invoice has to be stored first, since the lines refer to it. Lines that were added
        // and not replaced would give 4 rows and a base of 200 on the second pass.
        d->CopyDispatchLines();
        r.refreshRecord(false);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke")), 2);
        EXPECT_EQ(count(QStringLiteral("SELECT \"Kolicina\" FROM RacStavke WHERE \"Sifra artikla\" = 'G10'")), 5);
        EXPECT_EQ(cur(r, "Poreska osnovica"), Currency::fromUnits(100));   // 5 x 10 + 50
        EXPECT_EQ(cur(r, "PDV"), Currency::fromUnits(15));                 // 10 % of 50 and 20 % of 50
    }
    // G10 belongs to K2, the excise class, and gets 1 here. A line of U20, whose class is not
    // excise, gets 0.
    EXPECT_EQ(count(QStringLiteral("SELECT \"Clan25\" FROM RacStavke WHERE \"Sifra artikla\" = 'G10'")), 1);

    // A second invoice for the same dispatch is refused; the same number in another warehouse is not.
    r.append();
    r[QStringLiteral("Sifra partnera")] = QStringLiteral("P2");
    link("M1", 5);
    ask().button(1);
    EXPECT_FALSE(d->Store(r));
    EXPECT_EQ(ask().asked().last().text, commerce::kDispatchInvoiced);
    EXPECT_TRUE(r.isEditing());
    // The refused row is still open, so linking it to the other warehouse is enough. It also
    // changes the buyer to P1, the one on that dispatch.
    link("M2", 5);
    ASSERT_TRUE(d->Store(r));
    EXPECT_EQ(r[QStringLiteral("Sifra partnera")].asString(), QStringLiteral("P1"));
}

TEST_F(InvoiceTest, ASaleOfFixedAssetsPricesTheAssetAtItsPresentValue)
{
    p().Firma->exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Naziv\", \"SifraJM\", \"ProcNabVr\", \"ProcOtpVr\") VALUES "
                                   "('OS1', 'Kombi', 'kom', 1000, 400)"));
    db::Table& r = *d->RacD;
    r.append();
    r[QStringLiteral("Sifra partnera")] = QStringLiteral("P2");
    // The purpose makes the lines look for their codes among the fixed assets in OS and not among
    // the services. It belongs to the header and is stored before the lines are added.
    r[QStringLiteral("Namena")] = commerce::kFixedAssetSale;
    ASSERT_TRUE(d->Store(r));
    db::Table& s = *d->RacS;
    s.append();
    s[QStringLiteral("Sifra artikla")] = QStringLiteral("NEMA");   // no such asset
    EXPECT_TRUE(s[QStringLiteral("Sifra artikla")].isNull());
    s[QStringLiteral("Sifra artikla")] = QStringLiteral("OS1");   // an asset, though no service
    ASSERT_EQ(s[QStringLiteral("Sifra artikla")].asString(), QStringLiteral("OS1"));
    s[QStringLiteral("PDV_stopa")].setValue(20);
    // The present value is the purchase value less the depreciation, 1000 - 400 = 600. With the
    // rate of 20 set by hand the price with VAT is 720.
    EXPECT_EQ(cur(s, "Prodajna cena"), Currency::fromUnits(600));
    EXPECT_EQ(cur(s, "Prodajna_cena_sa_PDV"), Currency::fromUnits(720));
    s[QStringLiteral("Prodajna cena")].setValue(650);   // the prices do not follow each other here
    EXPECT_EQ(cur(s, "Prodajna_cena_sa_PDV"), Currency::fromUnits(720));
    EXPECT_EQ(s[QStringLiteral("Naziv artikla")].asString(), QStringLiteral("Kombi proc. nab. vr: 1000.00 proc.otp.vr.: 400.00"));
    EXPECT_EQ(s[QStringLiteral("Skr naz jed mere")].asString(), QStringLiteral("kom"));
    s.cancel();
}

// Lines each within the money range whose total is not: the line that would
// pass it is refused inside its write, also when another workstation stored a
// line of the invoice meanwhile, and the invoice stays readable.
TEST_F(InvoiceTest, ALineTakingTheInvoicesTotalPastTheMoneyRangeIsRefused)
{
    const qint64 rec = invoice(QStringLiteral("P1"));
    db::Table& s = *d->RacS;
    db::Table& r = *d->RacD;
    line(s, QStringLiteral("U20"), 1, 300000000000.0);
    db::testing::OtherWorkstation other(godina());
    // The other workstation adds 100 billion just before this write. With the 300 billion already
    // stored and the 2 x 80 billion being keyed, the base would be 560 billion, while this
    // workstation counts only 460. The total has to be summed inside the write.
    other.atNextWriteOf(godina(), [rec](db::Database& g) {
        g.exec(QStringLiteral("INSERT INTO RacStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\", "
                              "\"Prodajna_cena_sa_PDV\", \"PDV_stopa\") VALUES (:r, 'U20', 1, 100000000000, "
                              "120000000000, 20)"),
               {{QStringLiteral("r"), rec}});
    });
    s.append();
    s[QStringLiteral("Sifra artikla")] = QStringLiteral("U20");
    s[QStringLiteral("Kolicina")].setValue(2);
    s[QStringLiteral("Prodajna cena")].setValue(80000000000.0);
    // A try block is used and not EXPECT_THROW because the message is checked too: it must name
    // both fields the user can correct. The failure line is reached only if Store returns.
    try {
        d->Store(s);
        ADD_FAILURE() << "a line past the invoice's money range was stored";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Kolicina\"")) &&
                    e.message().contains(QStringLiteral("\"Prodajna cena\"")))
            << e.message().toStdString();
    }
    s.cancel();
    // The two rows are the first line and the one from the other workstation. Their sum of 400
    // billion must still be read without an error.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacStavke")), 2);
    r.refresh();
    EXPECT_EQ(cur(r, "Poreska osnovica"), Currency::fromUnits(400000000000));
}
