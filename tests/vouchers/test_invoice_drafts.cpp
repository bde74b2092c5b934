// The incoming-invoice drafts and the daily order: hand figures of a final
// invoice with VAT, its payment, an advance paid and settled, a range of
// payment dates, a daily order of two invoices, two workstations, a failure
// half-way, the ledger's release and the trial balance.
#include <gtest/gtest.h>
#include "commerce/CommerceSubsystem.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/InvoiceDrafts.h"

using namespace vouchers;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
}

// Fixture that seeds three databases: tax codes in podaci().Stalni, invoice purposes in firma(),
// and the accounts, invoices and drafts in godina(). The codes are chosen so that the account on a
// line shows which column it came from. Tax "20" has a different account in Racun1 and Racun2, and
// purpose "01" has three different ones.
class InvoiceDrafts : public VoucherTest {
protected:
    void SetUp() override
    {
        commerce::RegisterDocumentLinkTables();
        VoucherTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts below would run against a half-built fixture.
        if (HasFatalFailure())
            return;
        // tax "20" with its accounts, "10" without; purposes "01" and "02"
        podaci().Stalni->exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Racun2\") values "
                                "('Porezi', '20', 'PDV 20', '270111', '270211'), ('Porezi', '10', 'PDV 10', '270112', null)"));
        // Purpose "02" leaves Konto and Racun1 null and has only Racun2, so its invoices show what
        // a draft does with a partly filled purpose.
        firma().exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Konto\", \"Racun1\", \"Racun2\") values "
                       "('NamUlFakt', '01', 'Materijal', '123200', '291200', '541111'), "
                       "('NamUlFakt', '02', 'Usluge', null, null, '542111')"));
        for (const char* k : {"252111", "270111", "270112", "270211", "123200", "291200", "541111", "542111", "431111"})
            godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Konto', 'analiticki')"), {{s("k"), s(k)}});
    }
    // Stores one invoice and returns its Record. The base goes in without VAT; the VAT rows come
    // from vat() and the drafts add the two, so 1000 with 200 of VAT is owed as 1200. Leaving out
    // paid binds an invalid QDate, which stands for an invoice not paid yet.
    qint64 invoice(const char* kind, int broj, const char* number, double base, const char* purpose,
                   const QDate& paid = {}, const char* supplier = "P1")
    {
        godina().exec(s("insert into UlazRacGla (\"Broj\", \"Vrsta\", \"Broj_ulaznog_racuna\", \"Datum_racuna\", \"Datum_dospeca\", "
                        "\"Datum_placanja\", \"Sifra_dobavljaca\", \"Sifra_namene_fakture\", \"Iznos_za_uplatu\", "
                        "\"Sifra_izvora_finansiranja\", \"Sifra_podizvora_finan\") values (:b, :v, :n, '2024-04-01', "
                        "'2024-04-30', :p, :s, :nam, :i, '01', '03')"),
                      {{s("b"), broj}, {s("v"), s(kind)}, {s("n"), s(number)}, {s("p"), paid}, {s("s"), s(supplier)},
                       {s("nam"), s(purpose)}, {s("i"), base}});
        // Must directly follow the insert on the same connection, as any further insert would
        // change the value.
        return godina().lastInsertRowId();
    }
    // Adds one VAT row to an invoice. Several rows may carry the same tax code, and klas is
    // expected back on the VAT line of the draft.
    void vat(qint64 inv, const char* tax, double amount, bool deductible = true, const char* klas = "")
    {
        godina().exec(s("insert into UlazRacPor (\"RecGla\", \"Sifra_poreza\", \"Iznos\", \"Moze_se_odbiti\", "
                        "\"Sifra_ekonomske_klas\") values (:r, :t, :i, :m, :k)"),
                      {{s("r"), inv}, {s("t"), s(tax)}, {s("i"), amount}, {s("m"), deductible}, {s("k"), s(klas)}});
    }
    // Renders a draft as "account debit credit partner-kind partner" in the order the lines were
    // stored, so the expectations check order as well as amounts. Trimming drops the blanks left
    // by a line without a partner, giving for example "270111 200.00 0.00".
    QStringList linesOf(qint64 header)
    {
        QStringList out;
        for (const db::Row& r : godina().select(
                 s("select coalesce(\"Sifra konta\", ''), \"Dug\", \"Potrazivanje\", coalesce(\"SifVrstaAnalitike\", ''), "
                   "coalesce(\"SifProj\", '') from temstavke where \"RecGla\" = :g order by \"Record\""),
                 {{s("g"), header}}))
            out << s("%1 %2 %3 %4 %5")
                       .arg(r.value(0).toString(), QString::number(r.value(1).toDouble(), 'f', 2),
                            QString::number(r.value(2).toDouble(), 'f', 2), r.value(3).toString(), r.value(4).toString())
                       .trimmed();
        return out;
    }
    // Reads a link column of an invoice, with null turned into 0, so 0 means not linked. The
    // column name is pasted into the SQL text because a name cannot be bound as a parameter.
    qint64 link(qint64 inv, const char* field)
    {
        return godina().scalar(s("select coalesce(\"%1\", 0) from UlazRacGla where \"Record\" = :r").arg(QLatin1String(field)),
                               {{s("r"), inv}}).toLongLong();
    }
    // Stands in for the account dialog and answers with the given account plus the fixed partner
    // "005X3" "07", which must reappear on the payment line. An empty optional would mean that the
    // dialog was cancelled.
    static AskAccount chosen(const char* konto)
    {
        return [k = s(konto)] { return std::optional<AccountChoice>(AccountChoice{k, s("005X3"), s("07")}); };
    }
};

// 1000 with 200 of deductible VAT under one code, a zero total under another
TEST_F(InvoiceDrafts, AFinalInvoiceAndItsPaymentBalanceAndPost)
{
    const qint64 inv = invoice("konacan", 7, "F-77", 1000, "01");
    vat(inv, "20", 200, true, "4261");
    // The two rows under code "10" cancel out, 50 - 50 = 0, so no line on 270112 is expected.
    vat(inv, "10", 50, true);
    vat(inv, "10", -50, true);
    // The callback is left empty, since booking the invoice itself needs no account from the user.
    const DraftResult made = MakeIncomingInvoiceDraft(podaci(), inv, {});
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(made.record, "Vrsta").toString(), kIncomingInvoice);
    EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s("009X3"));
    EXPECT_EQ(header(made.record, "Opis").toString(), s("Ulazni racun br. 7"));
    EXPECT_EQ(link(inv, "RecFin_rac"), made.record);
    // The supplier is credited with 1000 + 200 = 1200, against debits of 200 for VAT and 1000 for
    // the purpose's Racun2 account.
    EXPECT_EQ(linesOf(made.record), (QStringList{s("252111 0.00 1200.00 006X3 P1"), s("270111 200.00 0.00"),
                                                 s("541111 1000.00 0.00")}));
    EXPECT_EQ(godina().scalar(s("select \"Sifra_podekonomske_klas\" from temstavke where \"Sifra konta\" = '270111'")).toString(),
              s("4261"));
    // no payment date: nothing more is due
    EXPECT_EQ(MakeIncomingInvoiceDraft(podaci(), inv, chosen("431111")).outcome, DraftOutcome::NothingDue);
    // The payment date is what makes the second draft due; the invoice draft already exists
    // through RecFin_rac.
    godina().exec(s("update UlazRacGla set \"Datum_placanja\" = '2024-05-02' where \"Record\" = :r"), {{s("r"), inv}});
    // the account dialog cancelled: nothing
    EXPECT_EQ(MakeIncomingInvoiceDraft(podaci(), inv, [] { return std::optional<AccountChoice>(); }).outcome,
              DraftOutcome::Declined);
    // The same call as for the invoice now yields the payment draft, because the function picks
    // the next step from the links and the payment date.
    const DraftResult paid = MakeIncomingInvoiceDraft(podaci(), inv, chosen("431111"));
    ASSERT_EQ(paid.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(paid.record, "Opis").toString(), s("Ulazni racun br. 7 - knjizenje placanja"));
    // The payment draft carries the base of 1000, not the 1200 owed, and puts the chosen partner
    // on the chosen account.
    EXPECT_EQ(linesOf(paid.record), (QStringList{s("541111 0.00 1000.00"), s("431111 1000.00 0.00 005X3 07")}));
    EXPECT_EQ(link(inv, "RecFin_pla"), paid.record);
    EXPECT_GT(post(made.record), 0);
    EXPECT_GT(post(paid.record), 0);
    // Account 541111 shows 1000 on both sides, the debit from the invoice and the credit from its
    // payment. Both columns add up to 2200.
    EXPECT_EQ(trialBalance(), (QStringList{s("252111 0.00 1200.00"), s("270111 200.00 0.00"), s("431111 1000.00 0.00"),
                               s("541111 1000.00 1000.00")}));
}

// An advance of 500 with 100 of VAT paid, then settled by a final invoice of
// 2000 with 400 of VAT: the advance lines balance among themselves.
TEST_F(InvoiceDrafts, AnAdvancePaidAndSettled)
{
    // The advance has a payment date from the start, so the first call already gives its payment
    // draft and needs the account choice.
    const qint64 adv = invoice("avans", 3, "A-3", 500, "01", QDate(2024, 4, 3));
    vat(adv, "20", 100);
    const DraftResult a = MakeIncomingInvoiceDraft(podaci(), adv, chosen("431111"));
    ASSERT_EQ(a.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(a.record, "Vrsta").toString(), kAdvancePayment);
    EXPECT_EQ(header(a.record, "Opis").toString(), s("Ulazni avansi racun br. 3 - knjizenje placanja"));
    // VAT of an advance goes to the tax code's Racun2, 270211, where a final invoice uses Racun1.
    // Debits 100 + 500 equal credits 100 + 500.
    EXPECT_EQ(linesOf(a.record), (QStringList{s("270211 100.00 0.00"), s("123200 0.00 100.00 006X3 P1"),
                                              s("291200 0.00 500.00"), s("431111 500.00 0.00 005X3 07")}));
    const qint64 fin = invoice("konacan", 8, "F-88", 2000, "01");
    vat(fin, "20", 400);
    // The final invoice names its advance by the supplier's invoice number, so 'A-3' must match
    // the text given to invoice() above.
    godina().exec(s("insert into UlazRacAvs (\"RecGla\", \"Broj_avansnog_racuna\") values (:r, 'A-3')"), {{s("r"), fin}});
    const DraftResult f = MakeIncomingInvoiceDraft(podaci(), fin, {});
    ASSERT_EQ(f.outcome, DraftOutcome::Made);
    // The first three lines book the invoice, 2000 + 400 = 2400. The other six settle the advance:
    // debits -100 + 600 + 500 and credits -100 + 600 + 500, 1000 on each side. The supplier is
    // left with 2400 - 600 = 1800, and the 500 credited on 291200 by the advance is cleared.
    EXPECT_EQ(linesOf(f.record),
              (QStringList{s("252111 0.00 2400.00 006X3 P1"), s("270111 400.00 0.00"), s("541111 2000.00 0.00"),
                           s("270111 -100.00 0.00"), s("123200 0.00 -100.00 006X3 P1"), s("123200 0.00 600.00 006X3 P1"),
                           s("252111 600.00 0.00 006X3 P1"), s("541111 0.00 500.00"), s("291200 500.00 0.00")}));
}

// Two invoices of two purposes paid within the range, one after it: one draft
// of both, each pointing to it; the purpose without accounts takes the
// defaults; an empty range writes nothing and says so.
TEST_F(InvoiceDrafts, ARangeOfPaymentDatesMakesOneDraftOrNone)
{
    const qint64 first = invoice("konacan", 1, "R-1", 300, "02", QDate(2024, 5, 3));
    const qint64 second = invoice("konacan", 2, "R-2", 100, "01", QDate(2024, 5, 1));
    const qint64 later = invoice("konacan", 3, "R-3", 50, "01", QDate(2024, 6, 1));
    vat(first, "20", 60);
    const DraftResult r = MakeIncomingRangeDraft(podaci(), QDate(2024, 5, 1), QDate(2024, 5, 31));
    ASSERT_EQ(r.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(r.record, "Opis").toString(), s("Ulazni racun koji su placeni od 01.05.2024 do 31.05.2024"));
    // R-2 comes first although it was stored second; it has both the earlier payment date and the
    // lower purpose code. R-1 owes 300 + 60 = 360.
    EXPECT_EQ(linesOf(r.record), (QStringList{s("252111 0.00 100.00 006X3 P1"), s("541111 100.00 0.00"),
                                              s("252111 0.00 360.00 006X3 P1"), s("270111 60.00 0.00"),
                                              s("542111 300.00 0.00")}));
    EXPECT_EQ(link(first, "RecFin_rac"), r.record);
    EXPECT_EQ(link(second, "RecFin_rac"), r.record);
    EXPECT_EQ(link(later, "RecFin_rac"), 0);
    // Both invoices in the range are linked by now, so a repeat finds nothing to book and is
    // refused instead of making an empty draft.
    EXPECT_THROW(MakeIncomingRangeDraft(podaci(), QDate(2024, 5, 1), QDate(2024, 5, 31)), db::Refused);
    EXPECT_EQ(count(s("select count(*) from temglava")), 1);
    // deleting the range draft frees every invoice of it
    tem->TemG->refresh();
    // DeleteCurrentDraft acts on the row TemG stands on, so the new draft must first be loaded by
    // the refresh and then located.
    ASSERT_TRUE(tem->TemG->locate(s("Record"), r.record));
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(link(first, "RecFin_rac"), 0);
    EXPECT_EQ(link(second, "RecFin_rac"), 0);
}

// Svega 1200 with 200 of VAT, and 500 without VAT.
TEST_F(InvoiceDrafts, ADailyOrderOfTwoInvoices)
{
    // Both totals are 1700, the 1200 and 500 of the two invoices.
    godina().exec(s("insert into DnNal (\"Broj\", \"Datum\", \"Dug\", \"Potr\") values (4, '2024-05-06', 1700, 1700)"));
    const qint64 order = godina().lastInsertRowId();
    const qint64 a = invoice("konacan", 11, "D-1", 1000, "01", QDate(2024, 5, 6));
    vat(a, "20", 200);
    const qint64 b = invoice("konacan", 12, "D-2", 500, "02", QDate(2024, 5, 6), "P2");
    // No where clause is needed, as the two invoices above are the only rows in the table.
    godina().exec(s("update UlazRacGla set \"DnNal\" = :o"), {{s("o"), order}});
    // a failure half-way leaves neither the draft nor a link
    DraftHooks hooks;
    // The finished draft has five lines, so a throw at index 3 strikes when some of them are
    // already written.
    hooks.afterLine = [](int i) {
        if (i == 3)
            throw db::EngineError(s("disk I/O error"));
    };
    EXPECT_THROW(MakeDailyOrderDraft(podaci(), order, hooks), db::EngineError);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    EXPECT_EQ(count(s("select count(*) from DnNal where \"RecFin\" is not null")), 0);
    EXPECT_EQ(link(a, "RecFin_rac"), 0);

    // The retry on the same order succeeds, which also shows that the failed attempt left nothing
    // behind to block it.
    const DraftResult d = MakeDailyOrderDraft(podaci(), order);
    ASSERT_EQ(d.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(d.record, "Sifra dokumenta").toString(), s("030X3"));
    EXPECT_EQ(header(d.record, "Opis").toString(), s("Dnevni nalog za ulazni racun. 4"));
    // The second invoice has no VAT rows and so gets no VAT line. Debits 200 + 1000 + 500 match
    // the order's 1700.
    EXPECT_EQ(linesOf(d.record), (QStringList{s("252111 0.00 1200.00 006X3 P1"), s("270111 200.00 0.00"),
                                              s("541111 1000.00 0.00"), s("252111 0.00 500.00 006X3 P2"),
                                              s("542111 500.00 0.00")}));
    // The last stored line belongs to the second invoice, so its text must end with that invoice's
    // own number, D-2.
    EXPECT_EQ(godina().scalar(s("select \"Opis\" from temstavke where \"RecGla\" = :g order by \"Record\" desc limit 1"),
                              {{s("g"), d.record}}).toString(),
              s("Dnevni nalog za ulazni racun. 4 Rn.broj: D-2"));
    EXPECT_EQ(link(a, "RecFin_rac"), d.record);
    EXPECT_EQ(link(b, "RecFin_rac"), d.record);
    EXPECT_FALSE(DeleteDailyOrder(podaci(), order));   // it has a draft
    // A booked order answers NothingDue, unlike a repeated date range, which throws.
    EXPECT_EQ(MakeDailyOrderDraft(podaci(), order).outcome, DraftOutcome::NothingDue);
    // the draft deleted: the order and its invoices are free again; the order deleted releases them
    tem->TemG->refresh();
    ASSERT_TRUE(tem->TemG->locate(s("Record"), d.record));
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(link(a, "RecFin_rac"), 0);
    EXPECT_TRUE(DeleteDailyOrder(podaci(), order));
    // Deleting the order must clear DnNal on its invoices, or they would point to an order that no
    // longer exists.
    EXPECT_EQ(link(a, "DnNal"), 0);
    EXPECT_EQ(count(s("select count(*) from DnNal")), 0);
}

TEST_F(InvoiceDrafts, AnOrderWithoutUnbookedInvoicesOrTakenMeanwhileWritesNothing)
{
    godina().exec(s("insert into DnNal (\"Broj\", \"Datum\") values (1, '2024-05-06')"));
    const qint64 order = godina().lastInsertRowId();
    const qint64 a = invoice("konacan", 11, "D-1", 1000, "01", QDate(2024, 5, 6));
    // No draft 99 exists; a filled RecFin_rac alone makes the invoice count as booked. The order's
    // own RecFin stays null, so the refusal comes from its having no unbooked invoice.
    godina().exec(s("update UlazRacGla set \"DnNal\" = :o, \"RecFin_rac\" = 99"), {{s("o"), order}});
    EXPECT_THROW(MakeDailyOrderDraft(podaci(), order), db::Refused);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);

    // an invoice booked by another workstation the moment this one writes
    godina().exec(s("update UlazRacGla set \"RecFin_rac\" = null"));
    db::testing::OtherWorkstation other(godina());
    // The callback runs when this workstation next writes to godina(), after it has already seen
    // the invoice as free. Only a second check inside the write can catch the change.
    other.atNextWriteOf(godina(), [a](db::Database& g) {
        g.exec(s("update UlazRacGla set \"RecFin_rac\" = 55 where \"Record\" = :r"), {{s("r"), a}});
    });
    // Queues the answer to the message that reports the other workstation's booking.
    ask().button(1);
    EXPECT_EQ(MakeIncomingInvoiceDraft(podaci(), a, {}).outcome, DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    // The other workstation's link must survive; writing over it would leave its draft without an
    // invoice.
    EXPECT_EQ(link(a, "RecFin_rac"), 55);
}
