/*
 * Ties the personnel module to the program: it declares the tables, creates the data modules,
 * names the datasets to be opened and sets the filters that depend on the year. Tables go either
 * to the firm's database or to that of the business year. Those of the year have no year column,
 * while two tables of the firm carry IntGodina and are filtered by the option "Tren akt god". One
 * of these filters is set in firmYearActivated, the other by a callback in the dataset list, and
 * both pass over a closed dataset.
 */
#include "hr/HrSubsystem.h"

#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "hr/BenefitDM.h"
#include "shell/windows/HelperUnosF.h"
#include "hr/HrData.h"
#include "hr/PrevozDM.h"
#include "shell/PodaciF.h"

namespace hr {

// Builds each definition as a chain of columns and indexes and registers it under its database
// kind. Rows of different tables are tied only by ordinary columns such as RecGla or
// IntRecord_Glava; no constraint is declared for them here. Columns are known by their text, so a
// renamed column has to be changed in its index as well, and in filters such as the one on
// IntGodina below.
void HrSubsystem::declareTables()
{
    using db::TableDef;
    // The employees of all populations share this table, and Status tells them apart. Only the
    // pair of Sifra and Status is unique: code 7 may stand once under each Status, but not twice
    // under one. The index on Sifra alone is not unique, so a search by code alone can meet more
    // than one employee.
    TableDef t = TableDef::named(QStringLiteral("Zaposleni"));
    // The chained calls change t itself; their result is not kept, and t is what gets registered
    // at the end. Sifra is 20 characters wide here, and the tables that refer to an employee hold
    // the code in columns of 20 or 25, so a wider code would concern them too, Prisustvo, Staz and
    // Kadr_Zapo_Kred among them.
    t.autoInc()
        .alpha(QStringLiteral("Status"), 50)
        .alpha(QStringLiteral("Sifra"), 20)
        .integer(QStringLiteral("Sifra Gla"))
        .alpha(QStringLiteral("Sifra Suf"), 5)
        .alpha(QStringLiteral("Ime"), 50)
        .alpha(QStringLiteral("Ime oca"), 50)
        .alpha(QStringLiteral("Prezime"), 100)
        .alpha(QStringLiteral("JMBG"), 20)
        .alpha(QStringLiteral("Broj licne karte"), 20)
        .alpha(QStringLiteral("Sifra struc spreme"), 20)
        .alpha(QStringLiteral("Sifra radno mesto"), 20)
        .alpha(QStringLiteral("Tekuci racun"), 50)
        .alpha(QStringLiteral("Ziro racun"), 50)
        .alpha(QStringLiteral("Nacin isplate"), 20)
        .alpha(QStringLiteral("Kucna adresa"), 200)
        .alpha(QStringLiteral("Kucni telefon"), 100)
        .alpha(QStringLiteral("Mob. telefon"), 50)
        .alpha(QStringLiteral("E-mail"), 200)
        .date(QStringLiteral("Datum rodjenja"))
        .alpha(QStringLiteral("Mesto rodjenja"), 200)
        .memo(QStringLiteral("Ostalo"))
        .alpha(QStringLiteral("Priv i povr status"), 50)
        .money(QStringLiteral("Priv i povr iznos"))
        .alpha(QStringLiteral("Priv i povr NetoBruto"), 50)
        .date(QStringLiteral("Pocetak radnog odnosa"))
        .date(QStringLiteral("Kraj radnog odnosa"))
        .money(QStringLiteral("Ugovorena plata"))
        .logical(QStringLiteral("Invalid"))
        .alpha(QStringLiteral("Sifra banke"), 25)
        .alpha(QStringLiteral("Sifra radne jedinice"), 25)
        .alpha(QStringLiteral("Sifra opstine"), 25)
        .alpha(QStringLiteral("Partija"), 100)
        .logical(QStringLiteral("Sindikat"))
        .alpha(QStringLiteral("SifraStatusPIO"), 20)
        .logical(QStringLiteral("Samodorpinos"))
        .alpha(QStringLiteral("Sifra mesne zajednice"), 20)
        .money(QStringLiteral("Cena_Rada_Por"))
        .alpha(QStringLiteral("BrojRadKnj_str"), 50)
        .alpha(QStringLiteral("BrojUg_str"), 50)
        .alpha(QStringLiteral("RegBrojKnj_str"), 50)
        .alpha(QStringLiteral("SifraStatus_str"), 20)
        .alpha(QStringLiteral("SifraZanimanja_str"), 20)
        .number(QStringLiteral("OsnKoef_flt"))
        .number(QStringLiteral("UkDod_flt"))
        .number(QStringLiteral("Staresinstvo_flt"))
        .number(QStringLiteral("UkKoefStari"))
        .alpha(QStringLiteral("PB"), 6)
        .alpha(QStringLiteral("MestoST"), 80)
        .logical(QStringLiteral("Rezident"))
        .integer(QStringLiteral("IntVrstaIdentifikatora"))
        .logical(QStringLiteral("BlnMereVladeIzuzetak"))
        .alpha(QStringLiteral("StrPPP_VrstaPrimaocaSifra"), 20)
        .logical(QStringLiteral("BlnNijeAktivan"))
        .alpha(QStringLiteral("Racun_prevoz"), 30)
        .alpha(QStringLiteral("Racun_naziv_prevoz"), 100)
        .money(QStringLiteral("PrevozNeto"))
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")})
        // One code once in each population: two workstations numbering at once
        // can never both store it.
        .index(QStringLiteral("Kontrola1"), {QStringLiteral("Sifra"), QStringLiteral("Status")}, true);
    // Employees belong to the firm and so serve all of its years, whereas the attendance
    // registered next goes to the year's database. Attendance therefore stores just a month: its
    // index finds employee and month, and the year follows from the database that is open.
    db::registerTable(db::DatabaseKind::Firma, t);

    // Attendance of the business year.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(QStringLiteral("Prisustvo"))
                          .autoInc()
                          .alpha(QStringLiteral("Sifra Zaposlenog"), 20)
                          .integer(QStringLiteral("Mesec"))
                          .alpha(QStringLiteral("Vrsta"), 200, true)
                          .date(QStringLiteral("Pocetak"), true)
                          .date(QStringLiteral("Kraj"), true)
                          .number(QStringLiteral("Broj radnih sati U"), true)
                          .number(QStringLiteral("Broj radnih dana U"), true)
                          .logical(QStringLiteral("Br radnih iz rv"))
                          .alpha(QStringLiteral("IsplataUzDeo"), 50)
                          .index(QStringLiteral("SifZap"), {QStringLiteral("Sifra Zaposlenog"), QStringLiteral("Mesec")}));
    // Earlier employments.
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("Staz"))
                          .autoInc()
                          .alpha(QStringLiteral("Sifra zaposlenog"), 20)
                          .alpha(QStringLiteral("Radna organizacija"), 200, true)
                          .date(QStringLiteral("Pocetak"), true)
                          .date(QStringLiteral("Kraj"), true)
                          .number(QStringLiteral("Beneficirani staz"), true)
                          .number(QStringLiteral("Procenat"))
                          .logical(QStringLiteral("BlnPovezan"))
                          .index(QStringLiteral("SifZap"), {QStringLiteral("Sifra zaposlenog")}));
    // Loans repaid by deductions from pay.
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("Kadr_Zapo_Kred"))
                          .autoInc()
                          .integer(QStringLiteral("Sifra Gla"))
                          .alpha(QStringLiteral("Sifra Suf"), 5)
                          .alpha(QStringLiteral("Sifra"), 20)
                          .alpha(QStringLiteral("Zaposleni_Sifra"), 20)
                          .alpha(QStringLiteral("Banka_Sifra_str"), 20, true)
                          .alpha(QStringLiteral("Uplatni_racun_kred_str"), 50, true)
                          .alpha(QStringLiteral("Broj_kredita_str"), 50, true)
                          .alpha(QStringLiteral("Valuta_Sifra_str"), 20)
                          .money(QStringLiteral("Ukupan_iznos_kred_cur"), true)
                          .money(QStringLiteral("Ostalo_za_naplatu_cur"), true)
                          .money(QStringLiteral("Trenutni_kurs_cur"), true)
                          .alpha(QStringLiteral("Dinamika_uplata_str"), 20)
                          .integer(QStringLiteral("Ukupan_broj_rata_int"))
                          .integer(QStringLiteral("Preostali_broj_rata"), true)
                          .alpha(QStringLiteral("Deo_zarade"), 20)
                          .date(QStringLiteral("Od_datuma_dat"), true)
                          .alpha(QStringLiteral("Obracun_iz"), 100)
                          .index(QStringLiteral("Zap"), {QStringLiteral("Zaposleni_Sifra")}));
    // Payments to permanent staff outside the payroll (the yearly PPP return).
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("OstalaPrimanjaStalnoZaposlenih"))
                          .autoInc()
                          .integer(QStringLiteral("IntGodina"))
                          .alpha(QStringLiteral("StrSifra_Zaposlenog"), 25, true)
                          .date(QStringLiteral("DatDatum_isplate"), true)
                          .alpha(QStringLiteral("StrOsnov_isplate"), 150)
                          .integer(QStringLiteral("IntBrojOsnova_isplate"))
                          .money(QStringLiteral("CurBruto_prihod"), true)
                          .money(QStringLiteral("CurPriznati_troskovi"))
                          .money(QStringLiteral("CurBruto"), true)
                          .money(QStringLiteral("CurPorez"), true)
                          .money(QStringLiteral("CurPIO"), true)
                          .money(QStringLiteral("CurZdr"), true)
                          .money(QStringLiteral("CurZapo"), true)
                          .money(QStringLiteral("CurPIOPosl"))
                          .money(QStringLiteral("CurZdrPosl"))
                          .money(QStringLiteral("CurZapoPosl"))
                          .alpha(QStringLiteral("StrSVP"), 20)
                          .index(QStringLiteral("Zap"), {QStringLiteral("StrSifra_Zaposlenog")}));
    // Benefit runs paid on behalf of other payers: one header per kind, month and
    // period, one line per employee, the deductions of a line.
    // Transport allowance of the business year: its constants, the calculations
    // and their lines.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(QStringLiteral("prevozKonst"))
                          .autoInc()
                          .alpha(QStringLiteral("Konto4Bruto"), 20)
                          .alpha(QStringLiteral("Konto2Neto"), 20)
                          .alpha(QStringLiteral("Konto2Porez"), 20)
                          .alpha(QStringLiteral("Racun"), 50)
                          .money(QStringLiteral("NeoporIznos"))
                          .number(QStringLiteral("PorezProc")));
    // Header of a transport calculation. It has a date and a month but no year column, because it
    // lies in the database of the business year; moved to the firm's database it would need a year
    // and a filter, as the benefit runs have.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(QStringLiteral("prevozGla"))
                          .autoInc()
                          .integer(QStringLiteral("BrojObracuna"))
                          .date(QStringLiteral("Datum"))
                          .integer(QStringLiteral("Mesec")));
    // Each line points to its header through RecGla, and the index on that column serves to
    // collect the lines of one calculation. Gross, net and tax are all stored, so a later change
    // of the tax rate in prevozKonst does not by itself alter lines already written.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(QStringLiteral("prevozStavke"))
                          .autoInc()
                          .integer(QStringLiteral("RecGla"))
                          .alpha(QStringLiteral("ZaposleniSifra"), 20)
                          .money(QStringLiteral("Bruto"))
                          .money(QStringLiteral("Neto"))
                          .money(QStringLiteral("Porez"))
                          .index(QStringLiteral("IdxRecGla"), {QStringLiteral("RecGla")}));
    // Header of a benefit run. Unlike the transport tables it lies in the firm's database, where
    // the runs of all years stand together, so IntGodina has to be filled: the filter in
    // datasets() compares it with the active year, and a run stored with another year, or with
    // none, does not show. The lines point here through IntRecord_Glava, and the deductions point
    // to the lines through IntRecord_Stavke.
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("ObracunPrimanjaNaknadeGlavna"))
                          .autoInc()
                          .integer(QStringLiteral("IntGodina"))
                          .integer(QStringLiteral("IntMesec"))
                          .integer(QStringLiteral("IntDeo"))
                          .integer(QStringLiteral("IntBrojDelova"))
                          .alpha(QStringLiteral("StrVrsta"), 50)
                          .date(QStringLiteral("DatOd"))
                          .date(QStringLiteral("DatDo"))
                          .date(QStringLiteral("DatDatum_Isplate"))
                          .date(QStringLiteral("DatDatum_Obracuna"))
                          .logical(QStringLiteral("BlnRefundirano"))
                          .logical(QStringLiteral("BlnVirmani"))
                          .integer(QStringLiteral("RecTem"))
                          .integer(QStringLiteral("RecTemIsp")));
    // One line for an employee in a run, found through the index on IntRecord_Glava. It has no
    // year of its own; that is known only from the header. Hours and amounts go in pairs, such as
    // FltSati_Bolovanje_65 with Cur_Bolovanje_65. The prefix of a name is no guide to its type:
    // DblMereVladeOdbitak is a money column, while dblPIOKOnst is a plain number, and
    // OsnovicaPorez is a number although Porez is money.
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("ObracunPrimanjaNaknadeStavke"))
                          .autoInc()
                          .alpha(QStringLiteral("StrSifra_RJ"), 25)
                          .integer(QStringLiteral("IntRecord_Glava"))
                          .alpha(QStringLiteral("StrSifra_Zaposlenog"), 25)
                          .number(QStringLiteral("FltMoguci_Broj_Sati"))
                          .number(QStringLiteral("FltSati_Porodiljsko"))
                          .number(QStringLiteral("FltSati_Bolovanje_65"))
                          .number(QStringLiteral("FltSati_Bolovanje_100"))
                          .money(QStringLiteral("CurCena_Rada"))
                          .money(QStringLiteral("CurCena_Rada_Po_Casu"))
                          .money(QStringLiteral("Cur_Porodiljsko"))
                          .money(QStringLiteral("Cur_Bolovanje_65"))
                          .money(QStringLiteral("Cur_Bolovanje_100"))
                          .money(QStringLiteral("Porez"))
                          .money(QStringLiteral("PIO"))
                          .money(QStringLiteral("Zdrav"))
                          .money(QStringLiteral("Zapo"))
                          .money(QStringLiteral("Doprinosi"))
                          .money(QStringLiteral("Sindikat"))
                          .money(QStringLiteral("Samodoprinos"))
                          .money(QStringLiteral("Neto_bez_odbitaka"))
                          .money(QStringLiteral("Sum_odbitci"))
                          .money(QStringLiteral("Neto"))
                          .money(QStringLiteral("Bruto"))
                          .money(QStringLiteral("CurNajniza_osnovica"))
                          .money(QStringLiteral("CurDodatak_za_minuli_rad"))
                          .integer(QStringLiteral("IntRecKoeficijent"))
                          .money(QStringLiteral("SopsVal_cur"))
                          .number(QStringLiteral("SopsProc_flt"))
                          .number(QStringLiteral("OsnovicaDoprinosi"))
                          .number(QStringLiteral("OsnovicaPorez"))
                          .number(QStringLiteral("KorOsn"))
                          .number(QStringLiteral("BrojSatiMaxMax"))
                          .number(QStringLiteral("dblPIOKOnst"))
                          .money(QStringLiteral("PIOPoslo"))
                          .money(QStringLiteral("DblMereVladeOdbitak"))
                          .money(QStringLiteral("ZapoPoslo"))
                          .index(QStringLiteral("IRG"), {QStringLiteral("IntRecord_Glava")}));
    // Deductions of one line, found through IntRecord_Stavke. Besides the id of a loan the row
    // holds bank, account and loan number itself, in widths of 20, 50 and 50 like the matching
    // columns of Kadr_Zapo_Kred. A change of those widths there concerns this table too. The two
    // logical columns mark deductions of other kinds.
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("ObracunPrimanjaNaknadeOdbitci"))
                          .autoInc()
                          .integer(QStringLiteral("IntRecord_Stavke"))
                          .alpha(QStringLiteral("StrOpis"), 255)
                          .money(QStringLiteral("CurIznos"))
                          .integer(QStringLiteral("IntKadr_Zapo_Kred_Id"))
                          .alpha(QStringLiteral("StrBanka_Sifra"), 20)
                          .alpha(QStringLiteral("StrBanka_Uplatni_Racun"), 50)
                          .alpha(QStringLiteral("StrBanka_Broj_Kredita"), 50)
                          .logical(QStringLiteral("BlnSindikat"))
                          .logical(QStringLiteral("BlnMereVlade"))
                          .index(QStringLiteral("RG"), {QStringLiteral("IntRecord_Stavke")}));
    DeclareSharedColumns();
}

// Creates the three data modules and hands them to the caller, who owns them from then on. The
// vector keeps the order of creation, with the employees' module first.
std::vector<std::unique_ptr<QObject>> HrSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    // The pointer is converted to one of QObject, whose virtual destructor lets the vector delete
    // each module as its real type.
    modules.push_back(std::make_unique<TZaposleniDM>(podaci));
    modules.push_back(std::make_unique<TBenefitDM>(podaci));
    modules.push_back(std::make_unique<TPrevozDM>(podaci));
    return modules;
}

// Neither argument is needed here; the casts only keep the compiler from warning about them.
void HrSubsystem::started(TGlavnaF& main, TPodaciF& podaci)
{
    (void)main;
    (void)podaci;
    // The helper dialog lives from the start to the end.
    frmHelperUnos();
}

// Brings the year-bound parts of the module in line with a newly activated firm or year. The
// filter holds the year as a value, so after a change from 2023 to 2024 it would go on showing
// 2023 if it were not set again here.
void HrSubsystem::firmYearActivated(TPodaciF& podaci)
{
    // The dataset is looked up by the same full name as in datasets(), prefix included. If it is
    // not found or not open, only the filter is skipped.
    if (db::Dataset* t = podaci.DataSet(QStringLiteral("TdmDorvDataModule.tabOstalaPrimanjaStalnoZaposlenih"));
        t && t->active()) {
        // The year is passed as the parameter g and read from the options at this moment, not
        // remembered from an earlier activation.
        t->setFilter(QStringLiteral("([IntGodina]=:g)"), {{QStringLiteral("g"), podaci.Option(QStringLiteral("Tren akt god"))}});
        t->setFiltered(true);
    }
    // Runs whether or not the filter above was set, since the service sums do not depend on that
    // dataset. Without the personnel module there is nothing to reload.
    if (TZaposleniDM* dm = ZaposleniDM())
        dm->ReloadServiceSums();
}

// Its datasets opened with every firm and year, at their places.
QList<shell::ActivatedDataset> HrSubsystem::datasets() const
{
    // The numbers are the places in the opening order. The employees at 140 stand ahead of their
    // earlier employments at 170, and the benefit runs go from header at 210 through lines at 220
    // to deductions at 230, each after the rows it refers to. A new entry needs a number that
    // keeps such an order; the gaps leave room for it.
    return {{QStringLiteral("ZaposleniStal"), 140},
            {QStringLiteral("StazSQL"), 150},
            {QStringLiteral("EvidPris"), 160},
            {QStringLiteral("Staz"), 170},
            {QStringLiteral("TdmDorvDataModule.tabOstalaPrimanjaStalnoZaposlenih"), 200},
            {QStringLiteral("TdmDorvDataModule.tabObracunNaknadaGlavna"), 210,
             [](TPodaciF& p, db::Dataset& ds) {
                 // This callback captures nothing and takes the year from p on each call, so it
                 // can be run again for another year. A dataset that did not open is left without
                 // a filter.
                 if (!ds.active())
                     return;
                 // the runs of the active year
                 ds.setFilter(QStringLiteral("([IntGodina]=:g)"), {{QStringLiteral("g"), p.Option(QStringLiteral("Tren akt god"))}});
                 // Only the headers are filtered. Lines and deductions have no year column, so
                 // their entries carry no callback and they are tied to a year through their
                 // header alone.
                 ds.setFiltered(true);
             }},
            {QStringLiteral("TdmDorvDataModule.tabObracunNaknadaStavke"), 220},
            {QStringLiteral("TdmDorvDataModule.tabObracunNaknadaOdb"), 230},
            {QStringLiteral("ZaposleniPP"), 250},
            {QStringLiteral("ZaposleniAutori"), 1450}};
}

} // namespace hr
