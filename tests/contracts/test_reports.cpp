// The report queries of the contracts and the context commands: the date
// changes of a locked contract and the copy of a contract with its lines.
#include <gtest/gtest.h>
#include "tests/contracts/ContractTest.h"

using core::Currency;

TEST_F(ContractRules, ReportQueriesSelectOneCalculationOfOneKind)
{
    // Turns the measures on in the constants. This has to come before the lines are entered,
    // because the reduction of the first one depends on it.
    p().Firma->exec(s("UPDATE Sifrarnici SET \"BlnMV\" = 1 WHERE \"Sifrarnik\" = 'Konstante'"));
    p().DataSet(s("KonstAutori"))->refresh();
    p().Stalni->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Srk naziv\", \"Racun1\") VALUES "
                       "('Status PIO', '01', 'Osiguranik', 'OS', '840-1'), ('Opstine', '70', 'Novi Sad', NULL, NULL)"));
    p().Firma->exec(s("UPDATE Zaposleni SET \"SifraStatusPIO\" = '01', \"Sifra opstine\" = '70', \"JMBG\" = '123' "
                      "WHERE \"Sifra\" = '001'"));
    // The lookups were changed by direct statements, so those already open would still show the
    // old rows. One that does not exist or is closed is skipped.
    for (const char* n : {"Status", "Opstina"})
        if (db::Dataset* ds = p().DataSet(s(n)); ds && ds->active())
            ds->refresh();
    header("autor", "normirani", 0);
    line("001", 150000, contracts::kModeNetWithoutPio);   // reduced by 20500
    line("001", 10000, contracts::kModeGross);
    line("002", 10000, contracts::kModeGross);
    // Numbers run separately within each kind, so both calculations are number 1 and a query that
    // filtered by number alone would mix them.
    header("delo", "normirani", 20);   // number 1 of another kind
    line("001", 99999, contracts::kModeGross);

    // Closes the query first so that it runs again with the new parameters. The reference returned
    // is to the module's own dataset: opening the same name again also changes what an earlier
    // reference shows.
    auto open = [&](const char* name, const db::Params& params) -> db::Query& {
        auto* q = static_cast<db::Query*>(p().DataSet(s(name)));
        EXPECT_NE(q, nullptr) << name;
        q->close();
        for (auto it = params.begin(); it != params.end(); ++it)
            q->setParam(it.key(), it.value());
        q->open();
        return *q;
    };
    const db::Params one{{s("broj"), 1}, {s("vrsta"), s("autor")}};
    db::Query& a = open("UgovoriAutori", one);
    // One row for each person: the two lines of 001 are added together.
    ASSERT_EQ(a.recordCount(), 2);
    a.first();
    EXPECT_EQ(a[s("zaposleni")].asString(), s("Petar (Marko) Petrović"));
    EXPECT_EQ(a[s("sumOdbitak")].asCurrency(), c(20500));
    // The first line gives 150000 - 20500 = 129500, the second 10000 - 2000 - 1000 = 7000. The
    // field without the reduction adds the 20500 back.
    EXPECT_EQ(a[s("sumNeto")].asCurrency(), c(129500 + 7000));
    EXPECT_EQ(a[s("SumNetoBezOdbitka")].asCurrency(), c(150000 + 7000));
    a.next();
    EXPECT_EQ(a[s("SumNetoBezOdbitka")].asCurrency(), a[s("sumNeto")].asCurrency());   // never reduced

    db::Query& poj = open("UgovoriAutoriPoj", one);
    // This query keeps the lines apart, so three lines give three rows.
    ASSERT_EQ(poj.recordCount(), 3);
    poj.first();
    EXPECT_EQ(poj[s("BrDokumenta")].asInteger(), 1);
    EXPECT_EQ(poj[s("NetoBezOdbitka")].asCurrency(), c(150000));

    db::Query& dun = open("UgovoriAutoriDUN", one);
    dun.first();
    EXPECT_EQ(dun[s("status")].asString(), s("OS"));
    EXPECT_EQ(dun[s("statusRacun")].asString(), s("840-1"));

    db::Query& opj = open("OPJ6PIO", {{s("broj"), 1}, {s("vrsta"), s("delo")}});
    ASSERT_EQ(opj.recordCount(), 1);
    // Only the service contract's gross, although the same person also has author lines under the
    // same number.
    EXPECT_EQ(opj[s("sumBruto")].asCurrency(), c(99999));
    EXPECT_EQ(opj[s("racunPIO")].asString(), s("840-1"));
    EXPECT_EQ(open("OPJ6", one).recordCount(), 1);

    // Only 001 was given the status 01 and a municipality, so 002 adds no row.
    db::Query& perMunicipality = open("Specifikacija", {{s("broj"), 1}, {s("vrsta"), s("autor")}, {s("status"), s("01")}});
    ASSERT_EQ(perMunicipality.recordCount(), 1);
    EXPECT_EQ(perMunicipality[s("naziv")].asString(), s("Novi Sad"));

    db::Query& ppp = open("PPPUgovori", {{s("DatumDo"), QDate(kYear, 12, 31)}});
    ASSERT_EQ(ppp.recordCount(), 2);
    ppp.first();
    EXPECT_EQ(ppp[s("KomNaz")].asString(), s("Anić Ana"));   // ordered by first name, surname first
    ppp.next();
    EXPECT_EQ(ppp[s("Opstina")].asString(), s("Novi Sad"));
    // This report spans the kinds: two author lines and the service line. The first gross is
    // 150000 / 0.7 = 214285.71, as the header has no normalized costs.
    EXPECT_EQ(ppp[s("brutosum")].asCurrency(), c(214285.71 + 10000 + 99999));

    db::Query& per = open("ugovoriAutoriPeriod",
                          {{s("vrsta"), s("delo")}, {s("od"), QDate(kYear, 3, 1)}, {s("do"), QDate(kYear, 3, 31)}});
    ASSERT_EQ(per.recordCount(), 1);
    EXPECT_EQ(per[s("brutosum")].asCurrency(), c(99999));
    db::Query& sum = open("UgovoriAutoriSum", {{s("DatumDo"), QDate::currentDate()}});
    ASSERT_EQ(sum.recordCount(), 2);
    sum.first();
    EXPECT_EQ(sum[s("komAdresa")].asString(), s(" - Novi Sad"));
}

TEST_F(ContractRules, DateChangesAndTheCopyOfAContract)
{
    db::Table& h = *d->ugovoriGlTable;
    // Eleven contracts first, so that the source is number 12 and its copy 13. Numbers compared as
    // text would put 9 above 12 and give a wrong next number.
    for (int i = 0; i < 11; ++i)
        header("autor");
    header("autor", "normirani", 20);   // number 12
    const qint64 source = h[s("Record")].asInteger();
    line("001", 10000, contracts::kModeGross);
    line("002", 7600, contracts::kModeNetWithPio);
    line("001", 5000, contracts::kModeGross);
    // The lock is set directly in the database, so the table is refreshed and the cursor put back
    // on the source by its record.
    godina().exec(s("update ugovoriGl set \"RecFin\" = 9, \"Virmani\" = 1 where \"Record\" = :r"), {{s("r"), source}});
    h.refresh();
    ASSERT_TRUE(h.locate(s("Record"), source));

    // A locked contract still takes a new payment date, and its month.
    EXPECT_TRUE(d->ChangeHeaderDate(s("Datum isplate"), QDate(kYear, 5, 20)));
    // The permission to edit a locked contract must end with the date change; left on, the rest of
    // the contract would stay open to edits.
    EXPECT_FALSE(d->AllowLockedEdit);
    EXPECT_EQ(h[s("IntMesePlacanja")].asInteger(), 5);
    EXPECT_TRUE(d->ChangeHeaderDate(s("DatumObracuna"), QDate(kYear, 5, 19)));

    const qint64 requests = count(s("select count(*) from XmlExportIsib"));
    // Returns the number of the copy and leaves the cursor on it, which the checks below rely on.
    EXPECT_EQ(d->Duplicate(), 13);
    EXPECT_EQ(h[s("Broj obracuna")].asInteger(), 13);
    // The copy starts without the booking record and the orders mark, so it does not inherit the
    // lock, but it keeps the changed payment date.
    EXPECT_TRUE(h[s("RecFin")].isNull());
    EXPECT_FALSE(h[s("Virmani")].asBoolean());
    EXPECT_EQ(h[s("Datum isplate")].asDate(), QDate(kYear, 5, 20));
    // The middle line was entered as a net with PIO: 7600 / 0.84 = 9047.62.
    EXPECT_EQ(hdr("Bruto"), c(10000 + 9047.62 + 5000));
    // Three lines add two requests, as many as there are different persons.
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib")), requests + 2);
    const QList<db::Row> lines = godina().select(
        s("select \"Broj Dokumenta\", \"Sifra zaposlenog\", \"Neto\" from ugovoriStavke where \"Broj obracuna\" = 13 "
          "order by \"Broj Dokumenta\""));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].value(0).toInt(), 2);
    EXPECT_EQ(lines[1].value(1).toString(), s("002"));
    // 7600 less the contribution of 723.81: the copied line holds the calculated net, not the
    // amount entered.
    EXPECT_DOUBLE_EQ(lines[1].value(2).toDouble(), 6876.19);
    EXPECT_EQ(d->UgovoriStavkeTable->recordCount(), 3);

    // A contract without lines is copied as a header alone; the copy failing
    // half-way leaves nothing.
    header("autor");
    // Makes the insert into the export table fail during the copy. The header count must then be
    // as before, so the header and whatever else was written have to be undone together.
    godina().exec(s("create trigger fail_copy before insert on XmlExportIsib begin select raise(abort, 'x'); end"));
    const qint64 headers = count(s("select count(*) from ugovoriGl"));
    EXPECT_THROW(d->Duplicate(), db::Error);
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), headers);
    godina().exec(s("drop trigger fail_copy"));
    // The contract made above is 14, so 15 shows that the failed attempt used up no number.
    EXPECT_EQ(d->Duplicate(), 15);
    EXPECT_EQ(d->UgovoriStavkeTable->recordCount(), 0);

    // An empty list: refused with the message, nothing written.
    d->SetKind(s("angazovanje"));
    ASSERT_TRUE(h.isEmpty());
    ask().button(1);
    // Zero stands for a refused copy.
    EXPECT_EQ(d->Duplicate(), 0);
    EXPECT_EQ(ask().asked().last().text, s("Morate izabrati neki ugovor."));
    ask().button(1);
    EXPECT_FALSE(d->ChangeHeaderDate(s("Datum isplate"), QDate(kYear, 1, 1)));
    // The one added since the count is copy 15; neither refusal wrote anything.
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), headers + 1);
}

// The search of the list: the column equal to the number typed, within the
// kind; letters or a quote in a number column select nothing of another kind
// and change no statement.
TEST_F(ContractRules, SearchIsBoundAndNumeric)
{
    // With numbers 1 to 12, a search for 1 tells equality from a match on the beginning, which
    // would also find 10, 11 and 12. The service contract below has number 1 too and must stay
    // out.
    for (int i = 0; i < 12; ++i)
        header("autor");
    header("delo");
    d->SetKind(s("autor"));
    db::Table& h = *d->ugovoriGlTable;
    EXPECT_EQ(h.recordCount(), 12);
    EXPECT_TRUE(d->SearchHeaders(s("Broj obracuna"), s("12")));
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h[s("Broj obracuna")].asInteger(), 12);
    EXPECT_TRUE(d->SearchHeaders(s("Broj obracuna"), s("1")));
    EXPECT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h[s("VrstaUgovora")].asString(), s("autor"));
    // A quoted condition, a letter after digits, a decimal comma, and a number too large for 64
    // bits. Each is refused with false, and the list shows the whole kind again instead of the
    // last result.
    for (const char* bad : {"1' or '1'='1", "12a", "1,5", "99999999999999999999"}) {
        EXPECT_FALSE(d->SearchHeaders(s("Broj obracuna"), s(bad))) << bad;
        EXPECT_EQ(h.recordCount(), 12) << bad;
    }
    EXPECT_FALSE(d->SearchHeaders(s("VrstaUgovora] or [Opis"), s("1")));   // not a search column
    EXPECT_EQ(h.recordCount(), 12);
    // An empty text counts as a valid search and lifts the filter.
    EXPECT_TRUE(d->SearchHeaders(s("Broj obracuna"), QString()));
    EXPECT_EQ(h.recordCount(), 12);
}
