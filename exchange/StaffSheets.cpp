// The staff workbook "kadrovsko.xls" (permanent and contract staff, the twelve-month
// averages, the staff code lists) and the deductions workbook "obustave.xls".
#include <QDate>
#include <QHash>
#include "exchange/AreaExport.h"
#include "exchange/Sheets.h"
#include "hr/HrData.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace exchange {

namespace {

constexpr int W = 30;

// These 44 titles are filled by several separate appends in permanentStaffSheet: 21 texts, 6
// service numbers, 7 texts, 1 number, 3 texts, 3 numbers and 3 texts. A new column needs its value
// at the same position in that sequence. Where the width is 0, it stands there just to reach the
// third member.
const ExportColumn kPermanentStaff[] = {
    {"Šifra", W, true}, {"Nija Aktivan", W, true}, {"Ime", W}, {"Ime oca (majke)"}, {"Prezime"},
    {"Jmbg", 0, true}, {"Broj lične karte", 0, true}, {"Datum rođenja"}, {"Mesto rođenja"},
    {"Invalid rada II ili III kategorija"}, {"Adresa"}, {"Šifra opštine", 0, true},
    {"Samodoprinos za mesnu zajednicu"}, {"Šifra mesne zajednice", 0, true}, {"Telefon"}, {"Mobilni telefon"},
    {"Elektronska pošta"}, {"Rezident"}, {"Šifra radnog mesta", 0, true}, {"Šifra radne jedinice", 0, true},
    {"Šifra stručne spreme", 0, true}, {"Radni staž godine"}, {"Radni staž meseci"}, {"Radni staž dani"},
    {"Penzioni staž godine"}, {"Penzioni staž meseci"}, {"Penzioni staž dani"}, {"Početak radnog odnosa"},
    {"Kraj radnog odnosa"}, {"Ugovorena plata"}, {"Način isplate"}, {"Broj tekućeg računa"},
    {"Šifra banke", 0, true}, {"Broj partije"}, {"Cena rada kod porodiljskog odsustva"},
    {"Radna knjižica (serijski broj)"}, {"Brojn ugovora"}, {"Radna knjižica (registarski broj)"},
    {"Osnovni koeficijent"}, {"Ukupni dodatak"}, {"Starešinstvo dodatak"}, {"Prevoz račun"},
    {"Prevoz naziv računa"}, {"Ostali podaci"},
};

const ExportColumn kContractStaff[] = {
    {"Šifra", W, true}, {"Ime", W, true}, {"Ime oca (majke)", W}, {"Prezime"}, {"Jmbg", 0, true},
    {"Broj lične karte", 0, true}, {"Datum rođenja"}, {"Mesto rođenja"}, {"Izuzetak iz mera Vlade"}, {"Adresa"},
    {"Šifra opštine", 0, true}, {"Telefon"}, {"Mobilni telefon"}, {"Elektronska pošta"}, {"Rezident"},
    {"Način isplate"}, {"Broj tekućeg računa"}, {"Šifra banke", 0, true}, {"Broj partije"},
    {"Šifra Status osiguranika za PIO", 0, true}, {"Šifra PPP-PD vrste primaoca", 0, true}, {"Ostali podaci"},
};

// The third column holds the combined text built in Active::name, which starts with the employee
// code, so the code appears in two columns.
const ExportColumn kAverages[] = {
    {"Šifra", W, true}, {"Jmbg", W, true}, {"Šifra, Ime i prezime", W, true},
    {"Prosek Budžet (ukl. MR)", W}, {"Prosek Sopstveni izvori", W},
};

// 27 titles, several of which have no source here and get an empty text in
// ExportDeductionsToExcel. Those empty values hold the place of their column and cannot be
// dropped.
const ExportColumn kDeductions[] = {
    {"id"}, {"kompanija", 0, true}, {"godina"}, {"radnik", 0, true}, {"datumod", 0, true}, {"datumdo", 0, true},
    {"iznos"}, {"analitika", 0, true}, {"pozivnabroj", 0, true}, {"analitikaziro", 0, true}, {"brojrata"},
    {"ukupno"}, {"konto", 0, true}, {"sifraplacanja", 0, true}, {"akontacija"}, {"procenatunos"},
    {"procenatiznos"}, {"procenattip"}, {"Sifra kredita", 0, true}, {"Broj kredita", 0, true},
    {"Sifra banke", 0, true}, {"Naziv banke", 0, true}, {"Zaposleni", 0, true}, {"Sifra valute", 0, true},
    {"Kurs"}, {"Deo zarade", 0, true}, {"Uplate se vrse iz:"},
};

const ExportColumn kCodeName[] = {{"Šifra", 50, true}, {"Naziv", 50, true}};
// Serves two sheets, "Stručne spreme" and "PPP-PD Vrste primaoca"; a changed title shows up in
// both.
const ExportColumn kQualifications[] = {{"Šifra", W, true}, {"Naziv", W, true}, {"Skraćeni naziv", W, true}};
const ExportColumn kWorkPlaces[] = {
    {"Šifra", W, true}, {"Naziv", W, true}, {"Šifra stručne spreme", W, true}, {"Ponedeljak", W}, {"Utorak", W},
    {"Sreda", W}, {"Četvrtak", W}, {"Petak", W}, {"Subota", W}, {"Nedelja", W}, {"Koeficijent radnog mesta", W},
    {"Beneficirani radni staž", W}, {"Procenat rada na ovom radnom mestu", W},
};
const ExportColumn kLocalCommunities[] = {
    {"Šifra", W, true}, {"Naziv", W, true}, {"Procenat", W, true}, {"Račun za uplatu doprinosa", W}};
const ExportColumn kWorkUnits[] = {
    {"Šifra", W, true}, {"Naziv", W, true}, {"Adresa", W}, {"Mesto", W}, {"PTT broj", W}, {"Telefoni", W},
    {"Šifra opštine", W, true}, {"Vrsta radne jedinice", W}, {"Šifra vrste magacina", W, true},
    {"Konto za materijal u upotrebi", W, true}, {"Konto za ispravku za razliku u ceni", W, true},
    {"Konto za ispravku za porez", W, true},
};
const ExportColumn kWarehouseKinds[] = {
    {"Šifra", W, true}, {"Naziv", W, true}, {"Skraćeni naziv", W, true},
    {"Konto povraćaj/smanjenje zaliha (klasa 3)", W, true}, {"Konto troška (klasa 4)", W, true},
    {"Konto izdatka (klasa 5)", W, true}, {"Konto prihoda (klasa 3)", W, true}, {"Konto primanja (klasa 8)", W, true},
};
const ExportColumn kBanks[] = {
    {"Šifra", W, true}, {"Naziv", W, true}, {"Osnovni račun", W, true}, {"Poziv na broj odobrenja", W}};
const ExportColumn kPioStatuses[] = {
    {"Šifra", W, true}, {"Naziv", W, true}, {"Kategorija", W, true}, {"Osnovni račun", W}};

QString u(const char* s) { return QString::fromUtf8(s); }

// Gives the field as a number, so that the cell value is numeric instead of the text that texts()
// would append.
double real(const db::Dataset& ds, const char* f) { return ds.fieldByName(u(f)).asFloat(); }

// A value of a column the sheet fills: the text form of the field.
void texts(std::vector<ExportValue>& v, const db::Dataset& ds, std::initializer_list<const char*> fields)
{
    // Appends in the order of the list, so the order of the names decides the columns.
    for (const char* f : fields)
        v.emplace_back(TextForm(ds.fieldByName(u(f))));
}

// An active employee of "Stalno zaposleni", for the averages that follow.
struct Active {
    // All three are text: the code is also the key under which averagesSheet finds the sums, and
    // the name already begins with that code.
    QString code, jmbg, name;
};

// The permanent staff as the register's dataset holds them (its population, in its
// order), read in one statement; the values the register calculates (the service
// totals, the total coefficient, the combined name) by the register's own rules. The
// register's look-ups, which no column shows, are not made for every row.
const QString kPermanentStaffSql = QStringLiteral(
    "select Sifra, BlnNijeAktivan, Ime, \"Ime oca\", Prezime, JMBG, \"Broj licne karte\", \"Datum rodjenja\", "
    "\"Mesto rodjenja\", Invalid, \"Kucna adresa\", \"Sifra opstine\", Samodorpinos, \"Sifra mesne zajednice\", "
    "\"Kucni telefon\", \"Mob. telefon\", \"E-mail\", Rezident, \"Sifra radno mesto\", \"Sifra radne jedinice\", "
    "\"Sifra struc spreme\", \"Pocetak radnog odnosa\", \"Kraj radnog odnosa\", \"Ugovorena plata\", \"Nacin isplate\", "
    "\"Tekuci racun\", \"Sifra banke\", Partija, Cena_Rada_Por, BrojRadKnj_str, BrojUg_str, RegBrojKnj_str, OsnKoef_flt, "
    "UkDod_flt, Staresinstvo_flt, Racun_prevoz, Racun_naziv_prevoz, Ostalo "
    "from Zaposleni where sr_lower(Status) = sr_lower(:st) order by Record");

// "Stalno zaposleni", every record; the active ones are kept for the averages.
std::vector<Active> permanentStaffSheet(AreaRun& run, ExcelExport& x)
{
    std::vector<Active> active;
    run.sheet(x, u("Stalno zaposleni"), kPermanentStaff);
    // The register supplies the service totals, so the sheet cannot be written without it. When it
    // is absent the export ends with a refusal instead of leaving these columns blank.
    const hr::TZaposleniDM* register_ = hr::ZaposleniDM();
    if (!register_)
        throw db::Refused(u("Kadrovska evidencija nije deo ovog programa."));
    // Fetched once for all employees and looked up by code in the walk, which avoids a separate
    // calculation for each row.
    const QHash<QString, hr::TZaposleniDM::Totals> service = register_->AllServiceTotals();
    // Staff are read from Firma, not from the year's database that the goods statements use.
    db::Query q(run.podaci().Firma);
    q.setSqlText(kPermanentStaffSql);
    // The statement lowers both this value and the Status column, so the comparison ignores letter
    // case.
    q.setParam(QStringLiteral("st"), u(hr::kPermanent));
    q.open();
    // Looked up once by name; the reference belongs to q and is read again for each record as the
    // walk moves on. It therefore must not outlive the query.
    const db::Field& inactive = q.fieldByName(u("BlnNijeAktivan"));
    run.walk(x, q, [&](db::Dataset& ds, std::vector<ExportValue>& v) {
        texts(v, ds, {"Sifra", "BlnNijeAktivan", "Ime", "Ime oca", "Prezime", "JMBG", "Broj licne karte",
                      "Datum rodjenja", "Mesto rodjenja", "Invalid", "Kucna adresa", "Sifra opstine", "Samodorpinos",
                      "Sifra mesne zajednice", "Kucni telefon", "Mob. telefon", "E-mail", "Rezident",
                      "Sifra radno mesto", "Sifra radne jedinice", "Sifra struc spreme"});
        // The fixed positions used in this function depend on the texts call above: 0 is the code,
        // 2 to 4 are the first name, parent's name and surname, and 5 is the JMBG. Inserting a
        // field before them breaks the averages as well as this sheet.
        const QString code = std::get<QString>(v[0]);   // a copy: the row grows below
        // An employee without an entry in the hash gets a default Totals, and the row is still
        // written.
        const hr::TZaposleniDM::Totals t = service.value(code);
        // Years, months and days of work come first, then the same three for the pension, as the
        // titles have them.
        for (int n : {t.work.years, t.work.months, t.work.days, t.pension.years, t.pension.months, t.pension.days})
            v.emplace_back(qint32(n));
        texts(v, ds, {"Pocetak radnog odnosa", "Kraj radnog odnosa", "Ugovorena plata", "Nacin isplate", "Tekuci racun",
                      "Sifra banke", "Partija"});
        v.emplace_back(real(ds, "Cena_Rada_Por"));
        texts(v, ds, {"BrojRadKnj_str", "BrojUg_str", "RegBrojKnj_str"});
        v.emplace_back(real(ds, "OsnKoef_flt"));
        // "Ukupni dodatak" carries the total coefficient, basic plus supplements
        v.emplace_back(real(ds, "OsnKoef_flt") + real(ds, "UkDod_flt"));
        v.emplace_back(real(ds, "Staresinstvo_flt"));
        texts(v, ds, {"Racun_prevoz", "Racun_naziv_prevoz", "Ostalo"});
        // The flag filters just the list for the averages. Inactive employees have had their
        // values appended above and stay in this sheet.
        if (!inactive.asBoolean())
            active.push_back({code, std::get<QString>(v[5]),
                              code + QLatin1Char(' ') +
                                  hr::EmployeeDisplayName(std::get<QString>(v[2]), std::get<QString>(v[3]),
                                                          std::get<QString>(v[4]))});
        return true;
    });
    return active;
}

void contractStaffSheet(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Zaposleni ugovor"), kContractStaff);
    // The 22 field names follow the 22 titles of kContractStaff. All of them go out as text, so no
    // row function is needed.
    run.walkTexts(x, run.dataset(u("ZaposleniAutori")),
                  {"Sifra", "Ime", "Ime oca", "Prezime", "JMBG", "Broj licne karte", "Datum rodjenja", "Mesto rodjenja",
                   "BlnMereVladeIzuzetak", "Kucna adresa", "Sifra opstine", "Kucni telefon", "Mob. telefon", "E-mail",
                   "Rezident", "Nacin isplate", "Tekuci racun", "Sifra banke", "Partija", "SifraStatusPIO",
                   "StrPPP_VrstaPrimaocaSifra", "Ostalo"});
}

// A whole number typed into the window, refused with its caption when it is none.
int periodValue(const QString& typed, const char* caption, int lowest, int highest)
{
    // Surrounding blanks are dropped first, so " 12 " counts as 12.
    const std::optional<qint64> n = core::parseInteger(typed.trimmed());
    // The range is checked on the 64-bit value, before it is narrowed to int, so a huge number
    // cannot wrap into the range. For the month, 1 and 12 pass while 0 and 13 are refused. All
    // four texts go into one arg call, so a "%2" typed by the user is shown as typed and not
    // replaced.
    if (!n || *n < lowest || *n > highest)
        throw db::Refused(QStringLiteral("\"%1\" u polju \"%2\" nije ceo broj od %3 do %4; izvoz nije počeo.")
                              .arg(typed.trimmed(), u(caption).trimmed(), QString::number(lowest),
                                   QString::number(highest)));
    return int(*n);
}

// The pay of each employee's last twelve qualifying months up to the year and month
// (that month left out, the later months of the year counted), per hour: from the
// budget and from own sources.
void averagesSheet(AreaRun& run, ExcelExport& x, const std::vector<Active>& active, int year, int month)
{
    // The statement returns one row per employee, year and month. With 2024 and 5 given, May 2024
    // is left out, while April 2024 and December 2023 qualify, as does June 2024 if it has rows.
    run.sheet(x, u("Dvanaestomesecni prosek"), kAverages);
    // Every employee's months in one statement, the latest first. The sums follow
    // SQL's rules: a row with an empty amount drops out of the first sum but its
    // hours still count.
    static const QString sql = QStringLiteral(
        "select \"Sif zaposlenog\", sum(\"8\" + \"16\" + \"12\" - \"6a\"), "
        "sum(\"11s\" + \"2s\" + \"2as\" + \"2bs\" + \"2cs\"), sum(\"6a\") from ObraunStal "
        "where godina <= :y and not (godina = :y and mesec = :m) and \"Int1DeoAkontacija\" <> 0 "
        "group by \"Sif zaposlenog\", godina, mesec order by \"Sif zaposlenog\", godina desc, mesec desc");
    // Running totals for one employee: a is the pay without the "6a" part, h the hours and b the
    // "6a" part. The count of months decides when to stop adding.
    struct Sums {
        double a = 0, h = 0, b = 0;
        int months = 0;
    };
    QHash<QString, Sums> sums;
    // Sums are collected for all employees the statement returns, including those absent from the
    // active list; these are simply never looked up.
    run.podaci().Firma->forEachRow(sql, {{QStringLiteral("y"), year}, {QStringLiteral("m"), month}},
                                   [&](const db::Row& r) {
                                       Sums& s = sums[r.at(0).toString()];
                                       // The count works because the rows of an employee arrive
                                       // latest first: rows 1 to 12 are added and row 13 onward is
                                       // ignored. Without the descending order, other months would
                                       // be averaged. A month with zero hours also uses up one of
                                       // the twelve.
                                       if (++s.months > 12)
                                           return;
                                       s.a += r.at(1).toDouble();
                                       s.h += r.at(2).toDouble();
                                       s.b += r.at(3).toDouble();
                                   });
    // Going through the active list, not the hash, keeps the order of the first sheet and gives a
    // row to employees without any qualifying month.
    for (const Active& e : active) {
        const Sums s = sums.value(e.code);
        // Totals are divided by total hours, so months with more hours weigh more than in a mean
        // of monthly rates. With a = 960000, b = 96000 and h = 1920 the row shows 500 and 50. Zero
        // hours give 0.0 in both columns and avoid the division. When row() returns false, the
        // loop ends.
        if (!run.row(x, {e.code, e.jmbg, e.name, s.h != 0 ? RoundToCents(s.a / s.h) : 0.0,
                         s.h != 0 ? RoundToCents(s.b / s.h) : 0.0}))
            break;
    }
}

} // namespace

// Both names are decoded as UTF-8, so sheet titles may carry Serbian letters. The dataset must
// have the fields "Sifra" and "Naziv".
void WriteCodeNameSheet(AreaRun& run, ExcelExport& x, const char* sheet, const char* dataset)
{
    run.sheet(x, u(sheet), kCodeName);
    run.walkTexts(x, run.dataset(u(dataset)), {"Sifra", "Naziv"});
}

// Writes eleven sheets that land at 4 to 14 in the staff workbook and at 2 to 12 in the code
// lists. The order here is therefore part of both layouts.
void WriteStaffCodeListSheets(AreaRun& run, ExcelExport& x)
{
    WriteCodeNameSheet(run, x, "Opštine", "Opstina");
    run.sheet(x, u("Mesne zajednice"), kLocalCommunities);
    run.walkTexts(x, run.dataset(u("MesZajed")), {"Sifra", "Naziv", "Procenat", "Racun1"});
    run.sheet(x, u("Radne (organizacione) jedinice"), kWorkUnits);
    run.walkTexts(x, run.dataset(u("RadJed")),
                  {"Sifra", "Naziv", "Adresa", "Mesto", "Ptt broj", "Telefoni", "Sifra_opstine", "Vrsta red jed",
                   "SifraVrsteMagacina", "Konto0", "Konto0ispr1", "Konto0ispr2"});
    run.sheet(x, u("Vrste magacina"), kWarehouseKinds);
    run.walkTexts(x, run.dataset(u("VrsteMagacina")),
                  {"Sifra", "Naziv", "Srk naziv", "Racun1", "Racun2", "Racun3", "Racun4", "Racun5"});
    run.sheet(x, u("Banke"), kBanks);
    run.walkTexts(x, run.dataset(u("Banke")), {"Sifra", "Naziv", "Racun1", "Racun2"});
    run.sheet(x, u("Stručne spreme"), kQualifications);
    run.walkTexts(x, run.dataset(u("StrucSprem")), {"Sifra", "Naziv", "Srk naziv"});
    run.sheet(x, u("Radna mesta"), kWorkPlaces);
    run.walk(x, run.dataset(u("RadMesta")), [](db::Dataset& ds, std::vector<ExportValue>& v) {
        texts(v, ds, {"Sifra", "Naziv", "Sifra struc spreme"});
        // The seven days match the titles from "Ponedeljak" to "Nedelja". Their values go through
        // WholeOf but are stored as double, unlike "Beneficirani staz" below, which keeps the type
        // WholeOf returns.
        for (const char* day : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"})
            v.emplace_back(double(WholeOf(ds.fieldByName(u(day)))));
        v.emplace_back(real(ds, "Koeficijent r.m."));
        v.emplace_back(WholeOf(ds.fieldByName(u("Beneficirani staz"))));
        v.emplace_back(real(ds, "Norma"));
        return true;
    });
    WriteCodeNameSheet(run, x, "Status zaposlenja", "HR_StatusiZap");
    WriteCodeNameSheet(run, x, "Zanimanja", "HR_Zanimanja");
    run.sheet(x, u("Status osiguranika na PIO"), kPioStatuses);
    // The title "Kategorija" is filled from the field "Srk naziv".
    run.walkTexts(x, run.dataset(u("Status")), {"Sifra", "Naziv", "Srk naziv", "Racun1"});
    run.sheet(x, u("PPP-PD Vrste primaoca"), kQualifications);
    run.walkTexts(x, run.dataset(u("tabPPP_VrstePrimaoca")), {"Sifra", "Naziv", "Srk naziv"});
}

void ExportPayrollToExcel(AreaRun& run, const QString& year, const QString& month)
{
    // Both values are checked before the workbook is started, so a refusal leaves no partly
    // written export and its text, which says the export has not begun, holds true.
    const int y = periodValue(year, "Zarade zakljucno sa godinom: ", 1, 9999);
    const int m = periodValue(month, "Zarade zakljucno sa mesecom: ", 1, 12);
    run.workbook(QStringLiteral("kadrovsko.xls"), [&](ExcelExport& x) {
        // Has to run before averagesSheet, which needs the list returned here. The contract staff
        // sheet between them does not use it; it stands there for the sheet order.
        const std::vector<Active> active = permanentStaffSheet(run, x);
        contractStaffSheet(run, x);
        averagesSheet(run, x, active, y, m);
        WriteStaffCodeListSheets(run, x);
    });
}

void ExportDeductionsToExcel(AreaRun& run)
{
    TPodaciF& p = run.podaci();
    // Firm and year are the same in all rows, so they are read once from the current records of
    // AktFirma and AktGodina and captured by the row function.
    const QString firm(p.AktFirma->fieldByName(u("Sifra_org_klas")).asString());
    const qint32 businessYear = p.AktGodina->fieldByName(u("Godina")).asInteger();
    run.workbook(QStringLiteral("obustave.xls"), [&](ExcelExport& x) {
        run.sheet(x, u("Obustave"), {});   // named only, without titles
        run.sheet(x, u("Popis obustava"), kDeductions);
        // the narrowing the deductions window left on the shared dataset applies too
        run.walk(x, run.dataset(u("Kadr_Zapo_Kred")), [&](db::Dataset& ds, std::vector<ExportValue>& v) {
            const QString debtor(ds.fieldByName(u("Zaposleni_Sifra")).asString());
            // Written as a negated "greater than", so zero and negative remainders drop out alike.
            // The check comes before the first append, so a loan that is passed over leaves no
            // values behind.
            if (!(real(ds, "Ostalo_za_naplatu_cur") > 0) || debtor.isEmpty())
                return false;
            // The total number of instalments, used for the amount of one instalment. The
            // remaining number goes into "brojrata" further down. A loan of 120000 in 24
            // instalments gives 5000, however many are already paid.
            const int instalments = ds.fieldByName(u("Ukupan_broj_rata_int")).asInteger();
            v.emplace_back(QString());
            v.emplace_back(firm);
            v.emplace_back(businessYear);
            v.emplace_back(debtor);
            texts(v, ds, {"Od_datuma_dat"});
            v.emplace_back(QString());
            // a loan without instalments has no instalment: an empty cell, never a division by zero
            if (instalments != 0)
                v.emplace_back(real(ds, "Ukupan_iznos_kred_cur") / instalments);
            else
                v.emplace_back(QString());
            // The employee's code appears a second time, now under "analitika"; the first is under
            // "radnik".
            v.emplace_back(debtor);
            v.emplace_back(QString());
            texts(v, ds, {"Uplatni_racun_kred_str"});
            v.emplace_back(WholeOf(ds.fieldByName(u("Preostali_broj_rata"))));
            v.emplace_back(real(ds, "Ostalo_za_naplatu_cur"));
            // Six empty cells for the columns from "konto" to "procenattip". They keep "Sifra
            // kredita" in column 19.
            for (int i = 0; i < 6; ++i)
                v.emplace_back(QString());
            // "Sifra valute" carries the currency's code, which the lists of other programs key on
            texts(v, ds, {"Sifra", "Broj_kredita_str", "Banka_Sifra_str", "Banka_Naziv_str", "Zaposleni_Naziv",
                          "Valuta_Sifra_str"});
            v.emplace_back(real(ds, "Trenutni_kurs_cur"));
            texts(v, ds, {"Deo_zarade", "Obracun_iz"});
            return true;
        });
    });
}

} // namespace exchange
