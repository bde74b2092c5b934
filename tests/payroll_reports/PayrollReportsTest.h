#pragma once
// Fixture of the payroll report tests: the real start-up (HrTest's code lists)
// and a small payroll year to print, every row calculated by the payroll
// engine as a run posts it:
// - April: one part (St "1") for three employees: 001 Ana Anic (work unit
//   001, coefficient 10), 002 Bora Boric (work unit 002, invalid,
//   coefficient 12), 003 Vesna Vesic (work unit 002, a part-time work place
//   of 4 hours a day, coefficient 8);
// - May, paid in two parts (St "2") for 001: the advance (1-16 May,
//   "Akontacija") and the second part (16 May - 1 June).
// Every employee has 10 years of service in the calculation, the constants of
// April and May are those of the payroll tests' worked month.
#include "payroll/PayrollDM.h"
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "tests/hr/HrTest.h"

class PayrollReportsTest : public HrTest {
protected:
    void SetUp() override
    {
        HrTest::SetUp();
        TPodaciF& p = data();
        dm = payroll::PayrollDM();
        ASSERT_NE(dm, nullptr);
        dm->employeeOverride = [](const QString&, payroll::Values& e) { e.set(QStringLiteral("radgod"), 10); };
        p.SetOption(QStringLiteral("NajnizaOsnovica"), 25000.0);
        p.SetOption(QStringLiteral("NajvisaOsnovica"), 200000.0);
        p.SetOption(QStringLiteral("blnKorBrutoNeto"), true);
        p.SetOption(QStringLiteral("Naknade_prosek"), false);
        p.SetOption(QStringLiteral("Footer"), QStringLiteral("Podnozje izvestaja"));
        firma().exec(QStringLiteral(
            "insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
            "\"Cet\", \"Pet\", \"Sub\", \"Ned\", \"Koeficijent r.m.\") values "
            "('Radna mesta', 2, '002', 'Pola radnog vremena', 4, 4, 4, 4, 4, 0, 0, 1)"));
        firma().exec(QStringLiteral("insert into RadJed (\"Sifra\", \"Naziv\") values ('002', 'Skola')"));
        for (const char* n : {"RadMesta", "RadJed"})
            ds(n).refresh();
        addEmployee("001", "Ana", "Anic", "001", "001", 10, false);
        addEmployee("002", "Bora", "Boric", "002", "001", 12, true);
        addEmployee("003", "Vesna", "Vesic", "002", "002", 8, false);
        addKonst(4);
        addKonst(5);
        for (const char* c : {"001", "002", "003"})
            newRow(c, 4, QDate(kYear, 4, 1), QDate(kYear, 5, 1), 1, QStringLiteral("1"));
        newRow("001", 5, QDate(kYear, 5, 1), QDate(kYear, 5, 16), 1, QStringLiteral("2"), QStringLiteral("Akontacija"));
        newRow("001", 5, QDate(kYear, 5, 16), QDate(kYear, 6, 1), 2, QStringLiteral("2"));
    }
    db::Database& firma() { return *data().Firma; }
    void addEmployee(const char* code, const char* ime, const char* prezime, const char* unit, const char* place,
                     double coefficient, bool invalid)
    {
        firma().exec(QStringLiteral(
                         "insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                         "\"Kucna adresa\", \"Sifra radno mesto\", \"Sifra radne jedinice\", \"Sifra banke\", "
                         "\"Tekuci racun\", \"Nacin isplate\", \"Invalid\", \"Pocetak radnog odnosa\", "
                         "\"OsnKoef_flt\", \"UkDod_flt\") values ('stalno zaposlen', :s, :i, :p, :j, 'Glavna 1', "
                         ":rm, :rj, '001', :r, 'preko tekuceg racuna', :inv, '2010-03-01', :c, 0)"),
                     {{QStringLiteral("s"), QString::fromLatin1(code)},
                      {QStringLiteral("i"), QString::fromUtf8(ime)},
                      {QStringLiteral("p"), QString::fromUtf8(prezime)},
                      {QStringLiteral("j"), QStringLiteral("01019907100") + QString::fromLatin1(code).right(2)},
                      {QStringLiteral("rm"), QString::fromLatin1(place)},
                      {QStringLiteral("rj"), QString::fromLatin1(unit)},
                      {QStringLiteral("r"), QStringLiteral("160-0000000") + QString::fromLatin1(code)},
                      {QStringLiteral("inv"), invalid},
                      {QStringLiteral("c"), coefficient}});
        stal().refresh();
    }
    // The month's constants row of the payroll tests' worked month.
    void addKonst(int month)
    {
        firma().exec(QStringLiteral(
                         "insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Mesec\", \"Godina\", "
                         "\"Cena rada za nejjedn rad\", \"NetoCenaRada\", \"DblNetoStari\", \"DblBrutoStari\", "
                         "\"DblNetoGranica\", \"DblMinNetoCas\", \"Dod minuli\", \"Porez na dohodak\", \"PIO\", "
                         "\"Zdravstvo\", \"Zaposljavanje\", \"PIO_Posl\", \"Zaposljavanje_Posl\", "
                         "\"HR_NeoporeziviIznos\", \"Korektivni faktor\", \"ProcAkontacije\", \"Bolovanje\", "
                         "\"Sindikat\", \"Rad nocu\") values "
                         "('Konstante', :n, :sif, :m, :g, 3000, 2100, 2100, 3000, 0, 0, 0.4, 10, 14, 5.15, 0.75, 10, "
                         "0, 15000, 0, 50, 65, 1, 26)"),
                     {{QStringLiteral("n"), 100 + month}, {QStringLiteral("sif"), QString::number(100 + month)},
                      {QStringLiteral("m"), month}, {QStringLiteral("g"), kYear}});
        ds("Konst").refresh();
    }
    // Inserts and posts the payroll row of an employee for a period, as a run does.
    void newRow(const char* code, int month, const QDate& od, const QDate& doo, int deo, const QString& st,
                const QString& kind = QStringLiteral("Obracun zarada"))
    {
        ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QString::fromLatin1(code)));
        db::Table& r = *dm->ObracStal;
        r.append();
        r[QStringLiteral("Mesec")].setAsInteger(month);
        r[QStringLiteral("Od")].setAsDate(od);
        r[QStringLiteral("Do")].setAsDate(doo);
        r[QStringLiteral("Deo")].setAsInteger(deo);
        r[QStringLiteral("St")].setValue(st);
        r[QStringLiteral("StrVrsta")].setValue(kind);
        r[QStringLiteral("Datum isplate")].setAsDate(doo);
        r[QStringLiteral("Int1DeoAkontacija")].setAsInteger(doo.day() == 1 ? 1 : 0);
        dm->PostPayroll();
    }
    // A stored column of a payroll row, read back as the forms print it.
    double column(const char* code, int month, int deo, const char* c)
    {
        return firma()
            .scalar(QStringLiteral("select \"%1\" from ObraunStal where \"Sif zaposlenog\" = :s and \"Mesec\" = :m "
                                   "and \"Deo\" = :d").arg(QString::fromLatin1(c)),
                    {{QStringLiteral("s"), QString::fromLatin1(code)}, {QStringLiteral("m"), month},
                     {QStringLiteral("d"), deo}})
            .toDouble();
    }
    qint64 record(const char* code, int month, int deo)
    {
        return firma()
            .scalar(QStringLiteral("select \"Record\" from ObraunStal where \"Sif zaposlenog\" = :s and "
                                   "\"Mesec\" = :m and \"Deo\" = :d"),
                    {{QStringLiteral("s"), QString::fromLatin1(code)}, {QStringLiteral("m"), month},
                     {QStringLiteral("d"), deo}})
            .toLongLong();
    }
    // Opens a menu item's report window and chooses the run of the month and part.
    ledger::TIzvestaji1F* openRun(const char* item, int month, int deo)
    {
        auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem(item));
        db::Dataset* od = ledger::TIzvestaji1F::Shared(QStringLiteral("OD"));
        EXPECT_TRUE(w && od && od->active());
        if (!w || !od)
            return nullptr;
        for (od->first(); !od->eof(); od->next())
            if (od->fieldByName(QStringLiteral("mesec")).asInteger() == month
                && od->fieldByName(QStringLiteral("deo")).asInteger() == deo)
                return w;
        ADD_FAILURE() << "no run " << month << "/" << deo;
        return nullptr;
    }
    QString printed(ledger::TIzvestaji1F* w, const char* button)
    {
        const int before = int(ask().asked().size());
        EXPECT_TRUE(ui::testing::click(w, QString::fromLatin1(button)));
        return int(ask().asked().size()) == before + 1 ? ask().asked().last().text : QString();
    }
    payroll::TPayrollDM* dm = nullptr;
};
