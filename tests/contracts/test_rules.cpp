// The contract rules on the running program: numbering per kind, defaults,
// request rows, the line calculation on post, the header totals, two kinds at
// once, the delete refusals and cascade, two workstations numbering at once,
// and the persons under contract with their code lists.
#include <gtest/gtest.h>
#include "platform/db/testing/Workstations.h"
#include "tests/contracts/ContractTest.h"

using core::Currency;



TEST_F(ContractRules, HeadersAreNumberedPerKindWithTheirDefaultsAndRequests)
{
    db::Table& h = *d->ugovoriGlTable;
    EXPECT_EQ(header("autor", "stvarni"), 1);
    EXPECT_TRUE(h[s("Proc norm troskova")].isNull());
    EXPECT_EQ(h[s("StrPPP_OVP")].asString(), s("101"));
    const qint64 autor = h[s("Record")].asInteger();
    EXPECT_EQ(h[s("IntMesePlacanja")].asInteger(), 3);
    EXPECT_EQ(header("delo"), 1);
    EXPECT_EQ(h[s("Proc norm troskova")].asInteger(), 20);
    EXPECT_EQ(h[s("StrPPP_OVP")].asString(), s("102"));
    main->State<contracts::ChosenContractKind>().kind = s("angazovanje");
    h.append();
    EXPECT_EQ(h[s("Vrsta obracuna")].asString(), s("normirani"));
    EXPECT_EQ(h[s("Proc norm troskova")].asInteger(), 20);
    h.cancel();
    EXPECT_EQ(header("autor"), 2);
    EXPECT_EQ(header("ppp"), 1);
    const qint64 ppp = h[s("Record")].asInteger();

    // Two request rows for each new header, the payment pointing to the commitment.
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib")), 8);
    const QList<db::Row> req = godina().select(
        s("select \"DocType\", \"ModuleType\", \"ModuleSubType\", \"Description\", \"ComId\", \"Id\" from "
          "XmlExportIsib where \"RefId\" = :r order by \"Id\""),
        {{s("r"), autor}});
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].value(0).toInt(), 1);
    EXPECT_EQ(req[0].value(1).toInt(), 20);
    EXPECT_EQ(req[0].value(2).toInt(), 1);
    EXPECT_EQ(req[0].value(3).toString(), s("Autorski honorar broj: 1"));
    EXPECT_EQ(req[1].value(0).toInt(), 2);
    EXPECT_EQ(req[1].value(4).toLongLong(), req[0].value(5).toLongLong());
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib where \"RefId\" = :r and \"ModuleSubType\" is null and "
                      "\"Description\" is null"),
                    {{s("r"), ppp}}),
              2);
    // Later posts add none; clearing the payment date clears its month.
    h.edit();
    h[s("Opis")].setValue(s("izmena"));
    h[s("Datum isplate")].clear();
    EXPECT_EQ(h[s("IntMesePlacanja")].asInteger(), 0);
    h[s("Datum isplate")].setValue(QDate(kYear, 1, 2));
    h.post();
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib")), 8);
    // The unique key refuses a number of a kind twice.
    EXPECT_THROW(godina().exec(s("insert into ugovoriGl (\"VrstaUgovora\", \"Broj obracuna\") values ('autor', 2)")),
                 db::Error);
}

TEST_F(ContractRules, LinesAreCalculatedAndTotalled)
{
    header("autor", "normirani", 20);
    db::Table& l = line("001", 10000, contracts::kModeGross);
    EXPECT_EQ(l[s("Broj Dokumenta")].asInteger(), 1);
    EXPECT_EQ(l[s("Bruto")].asCurrency(), c(10000));
    EXPECT_EQ(l[s("Iznos norm troskova")].asCurrency(), c(2000));
    EXPECT_EQ(l[s("Porez dohodak")].asCurrency(), c(1600));
    EXPECT_EQ(l[s("Doprinos PIO")].asCurrency(), c(800));
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(7600));
    EXPECT_TRUE(l[s("BrutoDelo")].isNull());   // only service contracts write it
    EXPECT_EQ(l[s("Zaposleni")].asString(), s("Petar (Marko) Petrović"));
    line("002", 7600, contracts::kModeNetWithPio);
    EXPECT_EQ(l[s("Broj Dokumenta")].asInteger(), 2);
    EXPECT_EQ(l[s("Bruto")].asCurrency(), c(9047.62));
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(6876.19));
    EXPECT_EQ(hdr("Bruto"), c(19047.62));
    EXPECT_EQ(hdr("Neto"), c(14476.19));
    EXPECT_EQ(hdr("Porez dohodak"), c(3047.62));
    EXPECT_EQ(hdr("Iznos norm troskova"), c(3809.52));
    EXPECT_EQ(hdr("Oporezivi prihod"), c(15238.10));
    EXPECT_EQ(hdr("Doprinos PIO"), c(1523.81));
    EXPECT_TRUE((*d->ugovoriGlTable)[s("Troskovi")].isNull());   // no line has actual costs
    // An edit is calculated again; posting it twice changes nothing.
    l.edit();
    l[s("Vrsta isplate")].setValue(s(contracts::kModeNetWithoutPio));
    l[s("PIO fond")].setValue(false);
    l.post();
    EXPECT_EQ(l[s("Bruto")].asCurrency(), c(10000));
    l.edit();
    l.post();
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(8400));
    EXPECT_EQ(l[s("Doprinos PIO")].asCurrency(), Currency());
    EXPECT_EQ(hdr("Neto"), c(7600 + 8400));
    // Deleting lines: the totals follow, zero (costs included) when none is left.
    l.deleteRecord();
    EXPECT_EQ(hdr("Bruto"), c(10000));
    l.first();
    l.deleteRecord();
    EXPECT_EQ(l.recordCount(), 0);
    for (const char* f : {"Bruto", "Neto", "Porez dohodak", "Troskovi", "Doprinos PIO", "BrutoDelo"})
        EXPECT_EQ(hdr(f), Currency()) << f;
}

TEST_F(ContractRules, ALineAndItsHeadersTotalsAreStoredTogether)
{
    header("autor", "normirani", 20);
    line("001", 10000, contracts::kModeGross);
    db::Table& l = *d->UgovoriStavkeTable;
    // The header's totals cannot be written: the line is not stored either.
    godina().exec(s("create temp trigger stop_totals before update on ugovoriGl begin "
                    "select raise(abort, 'totals refused'); end"));
    l.append();
    l[s("Sifra zaposlenog")].setValue(s("002"));
    l[s("Broj ugovora")].setValue(s("U-2"));
    l[s("Iznos")].setAsCurrency(c(5000));
    l[s("Vrsta isplate")].setValue(s(contracts::kModeGross));
    l[s("SifraPodekonomKlas")].setValue(s("01"));
    EXPECT_THROW(l.post(), db::Error);
    EXPECT_EQ(l.state(), db::DataSetState::Insert);     // the user's values kept
    EXPECT_EQ(l[s("Iznos")].asCurrency(), c(5000));
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 1);
    l.cancel();
    l.first();
    EXPECT_THROW(l.deleteRecord(), db::Error);          // nor is a delete
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 1);
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"Bruto\" = 10000")), 1);
    godina().exec(s("drop trigger stop_totals"));
    // Stored, the header shows the totals at once: added, changed, deleted.
    line("002", 5000, contracts::kModeGross);
    EXPECT_EQ(hdr("Bruto"), c(15000));
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"Bruto\" = 15000 and \"Neto\" = 11400")), 1);
    l.first();
    l.edit();
    l[s("Troskovi")].setAsCurrency(c(100));   // the normalized method ignores them; the header sums them
    l.post();
    EXPECT_EQ(hdr("Troskovi"), c(100));
    l.first();
    l.deleteRecord();
    EXPECT_EQ(hdr("Bruto"), c(5000));
    EXPECT_EQ(hdr("Troskovi"), c(100));   // no line left has costs: the header's stay as they were
    l.first();
    l.deleteRecord();
    EXPECT_EQ(hdr("Bruto"), c(0));
    EXPECT_EQ(hdr("Troskovi"), c(0));     // the last line gone: everything 0
}

TEST_F(ContractRules, MeasuresReduceTheNetOnce)
{
    p().Firma->exec(s("UPDATE Sifrarnici SET \"BlnMV\" = 1 WHERE \"Sifrarnik\" = 'Konstante'"));
    p().DataSet(s("KonstAutori"))->refresh();
    header("autor", "normirani", 0);
    db::Table& l = line("001", 150000, contracts::kModeNetWithoutPio);
    EXPECT_EQ(l[s("DblOdbitak")].asCurrency(), c(20500));
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(129500));
    for (int i = 0; i < 3; ++i) {
        l.edit();
        l.post();
    }
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(129500));
    // A mode the rules do not know: nothing is calculated, the net stays.
    l.edit();
    l[s("Vrsta isplate")].setValue(s("drugo"));
    l.post();
    l.edit();
    l.post();
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(129500));
    EXPECT_EQ(l[s("DblOdbitak")].asCurrency(), c(20500));
    // The person exempt from the measures.
    EXPECT_EQ(p().Firma->scalar(s("select \"BlnMereVladeIzuzetak\" from Zaposleni where \"Sifra\" = '002'")).toInt(), 1);
    line("002", 150000, contracts::kModeNetWithoutPio);
    EXPECT_EQ(l[s("Sifra zaposlenog")].asString(), s("002"));
    EXPECT_EQ(l[s("DblOdbitak")].asCurrency(), Currency());
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(150000));
}

// Headers of two kinds with the same number: each line is calculated and
// totalled by its own header's kind, whatever the window's kind is.
TEST_F(ContractRules, TwoKindsNeverMixLines)
{
    header("autor", "normirani", 20);
    const qint64 autor = (*d->ugovoriGlTable)[s("Record")].asInteger();
    line("001", 10000, contracts::kModeGross);
    header("delo", "normirani", 20);
    main->State<contracts::ChosenContractKind>().kind = s("autor");   // another window chose the author fees meanwhile
    db::Table& l = line("001", 20000, contracts::kModeGross);
    EXPECT_EQ(l[s("VrstaUgovora")].asString(), s("delo"));
    EXPECT_EQ(l[s("BrutoDelo")].asCurrency(), c(20000));
    EXPECT_EQ(l[s("Broj Dokumenta")].asInteger(), 1);
    EXPECT_EQ(hdr("Bruto"), c(20000));
    EXPECT_EQ(hdr("BrutoDelo"), c(20000));
    ASSERT_TRUE(d->ugovoriGlTable->locate(s("Record"), autor));
    EXPECT_EQ(hdr("Bruto"), c(10000));
    EXPECT_EQ(d->UgovoriStavkeTable->recordCount(), 1);
}

TEST_F(ContractRules, DeleteRefusalsAndTheCascade)
{
    db::Table& h = *d->ugovoriGlTable;
    header("autor", "normirani", 20);
    const qint64 rec = h[s("Record")].asInteger();
    line("001", 10000, contracts::kModeGross);
    line("002", 5000, contracts::kModeGross);
    header("delo", "normirani", 20);   // number 1 of another kind keeps its lines
    line("001", 3000, contracts::kModeGross);
    ASSERT_TRUE(h.locate(s("Record"), rec));

    // Payment orders first, then the voucher draft; a line only by the draft.
    godina().exec(s("update ugovoriGl set \"Virmani\" = 1, \"RecFin\" = 5 where \"Record\" = :r"), {{s("r"), rec}});
    h.refresh();
    ASSERT_TRUE(h.locate(s("Record"), rec));
    ask().button(1);
    EXPECT_THROW(h.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, s("Greska (kod: 2066)"));
    godina().exec(s("update ugovoriGl set \"Virmani\" = 0 where \"Record\" = :r"), {{s("r"), rec}});
    h.refresh();
    ASSERT_TRUE(h.locate(s("Record"), rec));
    ask().button(1);
    EXPECT_THROW(h.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, s("Greska (kod: 2064)"));
    ask().button(1);
    EXPECT_THROW(d->UgovoriStavkeTable->deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, s("Greska (kod: 2042)"));
    godina().exec(s("update ugovoriGl set \"RecFin\" = null where \"Record\" = :r"), {{s("r"), rec}});
    h.refresh();
    ASSERT_TRUE(h.locate(s("Record"), rec));

    // The cascade failing half-way (the request register refuses) leaves the whole contract.
    const qint64 firstReq = godina().scalar(s("select min(\"Id\") from XmlExportIsib where \"RefId\" = :r"),
                                            {{s("r"), rec}}).toLongLong();
    godina().exec(s("insert into XmlExportIsibExternalIds (\"XmlExportIsibId\", \"ExternalId\") values (:i, 'X')"),
                  {{s("i"), firstReq}});
    godina().exec(s("create trigger fail_isib before delete on XmlExportIsib begin select raise(abort, 'pukao disk'); end"));
    EXPECT_THROW(h.deleteRecord(), db::Error);
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"Record\" = :r"), {{s("r"), rec}}), 1);
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 3);
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib where \"RefId\" = :r"), {{s("r"), rec}}), 2);
    EXPECT_EQ(count(s("select count(*) from XmlExportIsibExternalIds")), 1);
    godina().exec(s("drop trigger fail_isib"));

    ASSERT_TRUE(h.locate(s("Record"), rec));
    h.deleteRecord();
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"Record\" = :r"), {{s("r"), rec}}), 0);
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke where \"VrstaUgovora\" = 'autor'")), 0);
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke where \"VrstaUgovora\" = 'delo'")), 1);
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib where \"RefId\" = :r"), {{s("r"), rec}}), 0);
    EXPECT_EQ(count(s("select count(*) from XmlExportIsibExternalIds")), 0);
}

// Another workstation stores number 1 of the kind while this one posts its
// own new header numbered 1: this one takes 2, inside its write.
TEST_F(ContractRules, TwoWorkstationsNumberAtOnce)
{
    db::testing::OtherWorkstation other(godina());
    main->State<contracts::ChosenContractKind>().kind = s("delo");
    db::Table& h = *d->ugovoriGlTable;
    h.append();
    EXPECT_EQ(h[s("Broj obracuna")].asInteger(), 1);
    h[s("Vrsta obracuna")].setValue(s("normirani"));
    h[s("Datum isplate")].setValue(QDate(kYear, 3, 1));
    other.atNextWriteOf(godina(), [](db::Database& g) {
        g.exec(QStringLiteral("insert into ugovoriGl (\"VrstaUgovora\", \"Broj obracuna\") values ('delo', 1)"));
    });
    h.post();
    EXPECT_EQ(h[s("Broj obracuna")].asInteger(), 2);
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"VrstaUgovora\" = 'delo'")), 2);

    // The lines of the header too.
    db::Table& l = *d->UgovoriStavkeTable;
    l.append();
    l[s("Sifra zaposlenog")].setValue(s("001"));
    l[s("Broj ugovora")].setValue(s("U"));
    l[s("Iznos")].setAsCurrency(c(100));
    l[s("Vrsta isplate")].setValue(s(contracts::kModeGross));
    l[s("SifraPodekonomKlas")].setValue(s("01"));
    other.atNextWriteOf(godina(), [](db::Database& g) {
        g.exec(QStringLiteral("insert into ugovoriStavke (\"VrstaUgovora\", \"Broj obracuna\", \"Broj Dokumenta\", "
                              "\"Sifra zaposlenog\", \"Broj ugovora\", \"Iznos\") values ('delo', 2, 1, '002', 'X', 1)"));
    });
    l.post();
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 2);
    EXPECT_EQ(l[s("Broj Dokumenta")].asInteger(), 2);
}

TEST_F(ContractRules, PersonsUnderContractAndTheirLists)
{
    p().Firma->exec(s("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\") VALUES "
                      "('stalno', 40, '040', 'Stalni')"));
    db::Dataset& z = *p().DataSet(s("ZaposleniAutori"));
    z.refresh();
    z.append();
    EXPECT_EQ(z[s("Status")].asString(), s("autor"));
    EXPECT_EQ(z[s("Sifra Gla")].asInteger(), 3);   // after the two persons under contract, not after 40
    EXPECT_EQ(z[s("Nacin isplate")].asString(), s("keš na ruke"));
    EXPECT_EQ(z[s("Pocetak radnog odnosa")].asDate(), QDate::currentDate());
    EXPECT_TRUE(z[s("Rezident")].asBoolean());
    EXPECT_FALSE(z[s("Invalid")].asBoolean());
    EXPECT_FALSE(z[s("Invalid")].isNull());
    z[s("Ime")].setValue(s("Mila"));
    z[s("Ime oca")].setValue(s("Ivan"));
    z[s("Prezime")].setValue(s("Milić"));
    z[s("Sifra Gla")].setValue(1234);
    z.post();
    EXPECT_EQ(z[s("Sifra")].asString(), s("1234"));
    EXPECT_EQ(z[s("sifraUk")].asString(), s("1234"));
    EXPECT_EQ(z[s("zaposleni")].asString(), s("1234   Mila (Ivan) Milić"));
    EXPECT_EQ(z[s("KomNaz")].asString(), s("Mila (Ivan) Milić"));

    db::Dataset& st = *p().DataSet(s("Status"));
    for (int i = 0; i < 6; ++i) {
        st.append();
        st[s("Naziv")].setValue(QStringLiteral("Status %1").arg(i + 1));
        st.post();
    }
    st.append();
    EXPECT_EQ(st[s("Sifrarnik")].asString(), s("Status PIO"));
    EXPECT_EQ(st[s("Sifra Gla")].asInteger(), 7);
    st[s("Naziv")].setValue(s("Osiguranik"));
    st.post();
    EXPECT_EQ(st[s("komNaz")].asString(), s("007 Osiguranik"));

    db::Dataset& v = *p().DataSet(s("tabPPP_VrstePrimaoca"));
    v.append();
    v[s("Sifra Gla")].setValue(5);
    v[s("Naziv")].setValue(s("Lice"));
    EXPECT_EQ(v[s("Sifra")].asString(), s("05"));
    v[s("Sifra Suf")].setValue(s("A"));
    EXPECT_EQ(v[s("Sifra")].asString(), s("05A"));
    v.post();
    EXPECT_EQ(v[s("KomNaz")].asString(), s("05A Lice"));
}

// The travel-cost runs are numbered per kind, their lines follow their run.
TEST_F(ContractRules, TravelCostRunsPerKind)
{
    db::Dataset& posao = *p().DataSet(s("NakanadaGlPosao"));
    db::Dataset& ishrana = *p().DataSet(s("NakanadeGlIshrana"));
    db::Dataset& lines = *p().DataSet(s("Naknadesposao"));
    ASSERT_TRUE(posao.active() && ishrana.active() && lines.active());
    posao.append();
    posao.post();
    ishrana.append();
    ishrana.post();
    EXPECT_EQ(ishrana[s("BrojObracuna")].asInteger(), 1);
    posao.append();
    posao.post();
    EXPECT_EQ(posao[s("BrojObracuna")].asInteger(), 2);
    lines.append();
    lines[s("Sifrazaposlenog")].setValue(s("001"));
    lines[s("Iznnak")].setAsCurrency(c(1500));
    lines.post();
    EXPECT_EQ(lines[s("VrstaNaknade")].asString(), s("posao"));
    EXPECT_EQ(lines[s("BrojObracuna")].asInteger(), 2);
    EXPECT_EQ(p().DataSet(s("Naknadesishrana"))->recordCount(), 0);
}
