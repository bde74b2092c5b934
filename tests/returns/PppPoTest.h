#pragma once
// Fixture of the PPP-PO tests: a year of salaries, benefits, other payments and
// contracts with figures worked out by hand (below), filled by FillPppPo.
#include "returns/PppPoFill.h"
#include "tests/returns/ReturnsTest.h"

inline const returns::ContractElements kElements{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("303")};


// Ana (001) of the staff: salaries paid in January (December of the year
// before), in June and, not counted, in January of the next year; a maternity
// run, a sick-leave run of the city and one paid the next year; another
// payment in July. Petar (A01) under contract: an author fee paid on
// 31 December, a service contract with its own element and no gross, an
// author fee paid the next year, two lines of kind "ppp" of another year.
// 002 is paid a salary but is no longer on the staff.
class PppPoTest : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("001", "0101990715011", "Ana", "Anić");
        person("A01", "1111111111111", "Petar", "Perić", {{"StrPPP_VrstaPrimaocaSifra", "02"}}, "autor");
        person("002", "2222222222222", "Bivši", "Radnik", {}, "autor");
        salary("001", 0, QDate(kYear, 1, 10), 1000, 900, 90, 140, 51.5, 7.5, 110);
        salary("001", 5, QDate(kYear, 6, 10), 2000, 1800, 180, 280, 103, 15, 220);
        salary("001", 12, QDate(kYear + 1, 1, 10), 5000, 4500, 450, 700, 257.5, 37.5, 550);
        salary("002", 5, QDate(kYear, 6, 10), 400, 400, 40, 56, 20.6, 3, 44);
        benefit("Porodiljsko bolovanja", QDate(kYear, 3, 15), "001", 500, 450, 45, 70, 25.75, 3.75, 55, 3.75);
        benefit("Bolovanja preko 30 dana (grad)", QDate(kYear, 4, 15), "001", 300, 270, 27, 42, 15.45, 2.25, 33, 2.25);
        benefit("Bolovanja preko 30 dana", QDate(kYear + 1, 1, 15), "001", 999, 999, 99, 99, 99, 99, 99, 99);
        insert(firma(), "OstalaPrimanjaStalnoZaposlenih",
               {{"StrSifra_Zaposlenog", "001"}, {"DatDatum_isplate", QDate(kYear, 7, 20)}, {"CurBruto_prihod", 1200},
                {"CurPriznati_troskovi", 200}, {"CurBruto", 1000}, {"CurPorez", 100}, {"CurPIO", 140}, {"CurZdr", 51.5},
                {"CurZapo", 7.5}, {"CurPIOPosl", 110}, {"CurZdrPosl", 51.5}, {"CurZapoPosl", 7.5}, {"StrSVP", "101110000"}});
        contract("autor", 1, QDate(kYear, 12, 31));
        contract("delo", 2, QDate(kYear, 6, 1), "203");
        contract("autor", 3, QDate(kYear + 1, 1, 1));
        contract("ppp", 1, QDate(kYear - 1, 5, 5));
        contractLine("autor", 1, "A01", 10000, {}, 8000, 1600, 2000, 824);
        contractLine("delo", 2, "A01", 0, 500, 400, 80, 100, 41.2);
        contractLine("autor", 3, "A01", 7000, {}, 5600, 1120, 1400, 576.8);
        contractLine("ppp", 1, "A01", 700, {}, 560, 112, 140, 57.68, "104999000");
        contractLine("ppp", 1, "A01", 0, 500, 0, 0, 0, 0, "104999000");
        constants(2014, 1, "905", "906");
        constants(kYear, 2, "115", "116");
        constants(kYear, 1, "105", "106");
    }

    void salary(const char* code, int month, const QDate& paid, double base, double taxBase, double tax, double pio,
                double zdrav, double zapo, double pioPosl)
    {
        insert(firma(), "ObraunStal",
               {{"Sif zaposlenog", QString::fromUtf8(code)}, {"Godina", kYear}, {"Mesec", month},
                {"Deo", 1}, {"St", "1"}, {"Datum isplate", paid}, {"OsnovicaDoprinosi", base}, {"OsnovicaPorez", taxBase},
                {"23", tax}, {"PIO", pio}, {"Zdrav", zdrav}, {"Zapo", zapo}, {"DblPIOPosl", pioPosl}});
    }
    void benefit(const char* kind, const QDate& paid, const char* code, double base, double taxBase, double tax, double pio,
                 double zdrav, double zapo, double pioPosl, double zapoPosl)
    {
        insert(firma(), "ObracunPrimanjaNaknadeGlavna",
               {{"StrVrsta", QString::fromUtf8(kind)}, {"IntMesec", paid.month()}, {"IntGodina", paid.year()},
                {"DatDatum_Isplate", paid}});
        benefitLine(firma().lastInsertRowId(), code,
                    {{"OsnovicaDoprinosi", base}, {"OsnovicaPorez", taxBase}, {"Porez", tax}, {"PIO", pio},
                     {"Zdrav", zdrav}, {"Zapo", zapo}, {"PIOPoslo", pioPosl}, {"ZapoPoslo", zapoPosl}});
    }
    void contract(const char* kind, int number, const QDate& paid, const char* ovp = nullptr)
    {
        QVariantMap v{{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Datum isplate", paid}};
        if (ovp)
            v.insert(QStringLiteral("StrPPP_OVP"), QString::fromUtf8(ovp));
        insert(godina(), "ugovoriGl", v);
    }
    void contractLine(const char* kind, int number, const char* code, double bruto, const QVariant& brutoDelo,
                      double taxable, double tax, double pio, double health, const char* svp = nullptr)
    {
        insert(godina(), "ugovoriStavke",
               {{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Broj Dokumenta", 1},
                {"Broj ugovora", "U-1"}, {"Iznos", bruto}, {"Sifra zaposlenog", QString::fromUtf8(code)},
                {"Bruto", bruto}, {"BrutoDelo", brutoDelo}, {"Oporezivi prihod", taxable}, {"Porez dohodak", tax},
                {"Doprinos PIO", pio}, {"PorezUsluge", health}, {"StrSVP", svp ? QVariant(QString::fromUtf8(svp)) : QVariant()}});
    }
    void constants(int year, int month, const char* maternity, const char* sick)
    {
        insert(firma(), "Sifrarnici",
               {{"Sifrarnik", "Konstante"}, {"Sifra Gla", year % 1000 * 100 + month}, {"Mesec", month}, {"Godina", year},
                {"StrOVPPor", QString::fromUtf8(maternity)}, {"StrOVPBolPeko30", QString::fromUtf8(sick)}});
    }
    returns::PppPoCounts fill() { return returns::FillPppPo(data(), kYear, kElements); }
    QVariantMap row(int set, int i) { return pppPd(set).value(i); }
    // The whole table, row by row, for comparing two fills.
    QList<db::Row> table() { return godina().select(QStringLiteral("select * from PPP_PD order by rowid")); }
};
