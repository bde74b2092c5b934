/*
 * Fills a demo data root with a small set of personnel records that refer to one another by code.
 * Banks, qualifications and a municipality go into the permanent lists, work places and an
 * organisational unit into the firm's data, and then come the employees, one loan and one absence
 * that use those codes. The rows are handed to DemoFill as pairs of column name and value. A code
 * changed in one row has to be changed in the rows that name it, or their looked-up names stay
 * empty.
 */
#include "hr/DemoData.h"

#include <QDate>
#include "shell/DemoFill.h"

namespace hr {

namespace {
// For texts with letters such as č and š, which Latin-1 does not have; l() reads one byte as one
// character and would break them up.
QString u(const char* s) { return QString::fromUtf8(s); }
QString l(const char* s) { return QString::fromLatin1(s); }
} // namespace

void FillDemoData(shell::DemoFill& d)
{
    using shell::DemoFill;
    // The code is stored as text, so "001" keeps its leading zeros; the rows that also carry
    // "Sifra Gla" hold the same code there as a number, 1.
    const auto code = [](const char* c) { return std::pair{QStringLiteral("Sifra"), QVariant(l(c))}; };
    const auto col = [](const char* c, const QVariant& v) { return std::pair{l(c), v}; };

    // Permanent lists: banks, qualifications, municipalities.
    DemoFill::codeListRow(d.stalni(), l("Banke"),
                          {code("160"), col("Sifra Gla", 160), col("Naziv", u("Prva demo banka a.d.")),
                           col("Racun1", l("160-0000000012345-67"))});
    DemoFill::codeListRow(d.stalni(), l("Banke"),
                          {code("205"), col("Sifra Gla", 205), col("Naziv", u("Druga demo banka a.d.")),
                           col("Racun1", l("205-0000000054321-89"))});
    DemoFill::codeListRow(d.stalni(), l("Strucne spreme"),
                          {code("001"), col("Sifra Gla", 1), col("Naziv", u("Visoka stručna sprema")),
                           col("Srk naziv", l("VSS"))});
    DemoFill::codeListRow(d.stalni(), l("Strucne spreme"),
                          {code("002"), col("Sifra Gla", 2), col("Naziv", u("Srednja stručna sprema")),
                           col("Srk naziv", l("SSS"))});
    DemoFill::codeListRow(d.stalni(), l("Opstine"), {code("001"), col("Sifra Gla", 1), col("Naziv", u("Stari grad"))});

    // The firm's work places (hours Monday to Sunday) and its organisational unit.
    struct Place {
        const char* sifra;
        const char* naziv;
        // Hours of one day from Monday to Friday; the weekend gets 0. With 8 the week has 40 hours
        // and the register shows a Norma of 100, with 4 it has 20 hours and a Norma of 50.
        int hours;
        double koeficijent;
        // Code of a row in "Strucne spreme" above.
        const char* sprema;
    };
    for (const Place& p : {Place{"001", "Rukovodilac", 8, 1.0, "001"}, Place{"002", "Referent", 8, 1.0, "002"},
                           Place{"003", "Spremačica (pola radnog vremena)", 4, 1.0, "002"}})
        DemoFill::codeListRow(d.firma(), l("Radna mesta"),
                              {code(p.sifra), col("Sifra Gla", l(p.sifra).toInt()), col("Naziv", u(p.naziv)),
                               col("Pon", p.hours), col("Uto", p.hours), col("Sre", p.hours), col("Cet", p.hours),
                               col("Pet", p.hours), col("Sub", 0), col("Ned", 0), col("Koeficijent r.m.", p.koeficijent),
                               col("Sifra struc spreme", l(p.sprema))});
    DemoFill::insertMissing(d.firma(), l("RadJed"), {code("001"), col("Naziv", u("Uprava"))});

    // Three permanent employees with every value the register asks for.
    struct Employee {
        const char* sifra;
        const char* ime;
        const char* prezime;
        const char* jmbg;
        // Code of one of the work places above; the employee's daily hours come from it, so the
        // third employee is part-time through place "003".
        const char* mesto;
        const char* sprema;
        double koeficijent;
        QDate pocetak;
        // The first three characters must be the code of a bank in the list, because the
        // employee's bank code is cut from them.
        const char* racun;
    };
    const Employee staff[] = {
        {"001", "Marko", "Marković", "1503985710010", "001", "001", 22.5, QDate(2012, 3, 1), "160-0000000100001-11"},
        {"002", "Jelena", "Jovanović", "2207985710024", "002", "002", 15.4, QDate(2018, 9, 1), "160-0000000100002-08"},
        {"003", "Milica", "Petrović", "0305965710030", "003", "002", 8.2, QDate(2020, 2, 1), "205-0000000100003-05"},
    };
    for (const Employee& e : staff) {
        const int n = l(e.sifra).toInt();
        // "205-0000000100003-05" gives the bank code "205". A bank has to be named here because
        // these employees are not paid in cash, and the register refuses to post such a row
        // without one.
        DemoFill::insertMissing(
            d.firma(), l("Zaposleni"),
            {col("Status", l("stalno zaposlen")), code(e.sifra), col("Sifra Gla", n), col("Ime", u(e.ime)),
             col("Prezime", u(e.prezime)), col("JMBG", l(e.jmbg)), col("Sifra struc spreme", l(e.sprema)),
             col("Sifra radno mesto", l(e.mesto)), col("Sifra opstine", l("001")),
             col("Sifra radne jedinice", l("001")), col("Sifra banke", l(e.racun).left(3)),
             col("Nacin isplate", u("preko tekuceg racuna")), col("Tekuci racun", l(e.racun)),
             col("Pocetak radnog odnosa", e.pocetak), col("OsnKoef_flt", e.koeficijent), col("UkDod_flt", 0.0),
             col("Rezident", true), col("BlnNijeAktivan", false)},
            2);
    }

    // A loan of the first employee, repaid from the net salary in 24 instalments.
    DemoFill::insertMissing(
        d.firma(), l("Kadr_Zapo_Kred"),
        {col("Zaposleni_Sifra", l("001")), col("Broj_kredita_str", l("K-2041-17")), col("Sifra", l("160")),
         col("Banka_Sifra_str", l("160")), col("Uplatni_racun_kred_str", l("160-0000000012345-67")),
         col("Ukupan_iznos_kred_cur", 120000.0), col("Ostalo_za_naplatu_cur", 120000.0),
         col("Trenutni_kurs_cur", 1.0), col("Dinamika_uplata_str", l("mesecno")), col("Ukupan_broj_rata_int", 24),
         col("Preostali_broj_rata", 24), col("Deo_zarade", l("oba dela")), col("Od_datuma_dat", QDate(d.year(), 1, 1)),
         col("Obracun_iz", l("Neto zarada"))},
        2);

    // Three days of annual leave of the second employee in the current month,
    // from its second Monday.
    const int month = QDate::currentDate().month();
    // The second Monday of a month falls between the 8th and the 14th, so the search starts on the
    // 8th and moves at most six days. In a month that begins on a Wednesday the 8th is a Wednesday
    // too, and the loop stops on the 13th.
    QDate start(d.year(), month, 8);
    while (start.dayOfWeek() != Qt::Monday)
        start = start.addDays(1);
    // The end is the day after the last day of leave: a start on the 13th with three days ends on
    // the 16th. The 24 hours are three days of 8, as work place "002" has them, and stay as given
    // because the row is not marked as taken from the schedule.
    DemoFill::insertMissing(d.godina(), l("Prisustvo"),
                            {col("Sifra Zaposlenog", l("002")), col("Mesec", month), col("Vrsta", u("Godišnji odmor")),
                             col("Pocetak", start), col("Kraj", start.addDays(3)), col("Broj radnih sati U", 24.0),
                             col("Broj radnih dana U", 3.0), col("Br radnih iz rv", false),
                             col("IsplataUzDeo", l("1. deo"))},
                            2);
}

} // namespace hr
