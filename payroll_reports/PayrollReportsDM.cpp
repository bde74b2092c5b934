/*
 * Supplies the payroll report pages with two registered datasets, the list of runs and the chooser
 * of bank and payment mode, and fills their calculated columns. The constructor builds both
 * queries and registers them by name with the data module; the destructor takes the names back.
 * Calculated columns reach through `m_podaci` to the year database and the bank dataset at
 * calculation time, so either may be absent and the columns then show "Ne" or blanks. The
 * chooser's first SQL line is swapped to narrow it to one work unit or widen it again.
 */
#include "payroll_reports/PayrollReportsDM.h"

#include "hr/HrData.h"
#include "payroll_reports/PaymentRecaps.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace payroll_reports {

QString MonthName(int month)
{
    // Thirteen entries, so the month number is the index without any shift.
    static const char* const names[] = {"decembar", "januar", "februar", "mart",      "april",   "maj",     "jun",
                                        "jul",      "avgust", "septembar", "oktobar", "novembar", "decembar"};
    // The range check guards the array; -1, for instance, gives an empty text.
    return month >= 0 && month <= 12 ? QString::fromLatin1(names[month]) : QString();
}

bool RunHasDraft(db::Database& godina, const QString& kind, int month, int part, int year)
{
    // A year database without the voucher table counts as having no draft. The connection is
    // tested first, so the table is not looked for on a closed database.
    if (!godina.isConnected() || !godina.tableExists(QStringLiteral("temglava")))
        return false;
    return godina
               .scalar(QStringLiteral("select count(\"Record\") from temglava where \"Vrsta\" = :v and "
                                      "\"Mesec\" = :m and \"Deo\" = :d and \"Godina\" = :g"),
                       {{QStringLiteral("v"), kind},
                        {QStringLiteral("m"), month},
                        {QStringLiteral("d"), part},
                        {QStringLiteral("g"), year}})
               .toLongLong()
           > 0;
}

TPayrollReportsDM* PayrollReportsDM()
{
    // The cast is unchecked and relies on this name being registered by the constructor of
    // `TPayrollReportsDM`.
    return static_cast<TPayrollReportsDM*>(shell::CurrentProgram().Module(QStringLiteral("PayrollReportsDM")));
}

TPayrollReportsDM::TPayrollReportsDM(TPodaciF& podaci) : m_podaci(podaci)
{
    setObjectName(QStringLiteral("PayrollReportsDM"));
    podaci.Program().SetModule(QStringLiteral("PayrollReportsDM"), this);
    // One row per run. Line 1 is left for a caller's condition ("and ..."); the
    // rows of month -1 hold other data of the M4 form, not a run.
    OD = new db::Query(podaci.Firma, this);
    OD->setObjectName(QStringLiteral("OD"));
    // Every selected column is also grouped, so the GROUP BY acts as DISTINCT over the employees'
    // rows. Rows of one run that differ in payment date, `"virmani"` or `"St"` therefore appear as
    // separate entries.
    OD->setSql({QStringLiteral("select \"StrVrsta\" as \"strVrsta\", \"Mesec\" as \"mesec\", \"Deo\" as \"deo\", "
                               "\"Godina\" as \"godina\", \"Datum isplate\" as \"datum isplate\", "
                               "\"virmani\" as \"Virmani\", \"St\" as \"ST\" from ObraunStal where \"Mesec\" >= 0"),
                QString(),
                QStringLiteral("group by \"StrVrsta\", \"Mesec\", \"Deo\", \"Godina\", \"Datum isplate\", "
                               "\"virmani\", \"St\" order by \"Godina\", \"Mesec\", \"Deo\"")});
    OD->addCalculated(QStringLiteral("komnazmesec"), db::FieldType::Alpha, 20);
    // Two characters are enough for "Da" and "Ne".
    for (const char* n : {"Raz", "Raz1", "Raz2", "Raz3", "knj"})
        OD->addCalculated(QString::fromLatin1(n), db::FieldType::Alpha, 2);
    // Reads the columns by their SQL aliases, so renaming an alias in the select above breaks this
    // callback.
    OD->onCalcFields = [this](db::Dataset& ds) {
        const int month = int(ds[QStringLiteral("mesec")].asInteger());
        const int part = int(ds[QStringLiteral("deo")].asInteger());
        const int year = int(ds[QStringLiteral("godina")].asInteger());
        ds[QStringLiteral("komnazmesec")].setValue(MonthName(month));
        const auto yesNo = [](bool b) { return b ? QStringLiteral("Da") : QStringLiteral("Ne"); };
        const std::pair<const char*, const char*> kinds[] = {{"Raz", "Obracun zarada"},
                                                             {"Raz1", "Isplata zarada"},
                                                             {"Raz2", "Obracun naknada"},
                                                             {"Raz3", "Isplata naknada"}};
        // Up to four count queries for each calculated row, one per voucher kind. `Godina` is read
        // through `m_podaci` on each call, so a year opened or changed later is picked up, and
        // without one all four marks are "Ne".
        for (const auto& [field, kind] : kinds)
            ds[QString::fromLatin1(field)].setValue(
                yesNo(m_podaci.Godina && RunHasDraft(*m_podaci.Godina, QString::fromLatin1(kind), month, part, year)));
        ds[QStringLiteral("knj")].setValue(yesNo(ds[QStringLiteral("Virmani")].asBoolean()));
    };
    podaci.RegisterDataset(QStringLiteral("OD"), OD, TPodaciF::Opening::ByOwner);

    novrekap2p = new db::Query(podaci.Firma, this);
    novrekap2p->setObjectName(QStringLiteral("novrekap2p"));
    // Needs `novrekap2p` to exist already, and gives it the two SQL lines that `RestrictBankModes`
    // later relies on.
    UnrestrictBankModes();
    for (const char* n : {"KomNaz", "NazBanke", "Racun"})
        novrekap2p->addCalculated(QString::fromLatin1(n), db::FieldType::Alpha, 230);
    novrekap2p->onCalcFields = [this](db::Dataset& ds) {
        const QString bank = QString(ds[QStringLiteral("Sifra banke")].asString());
        QString name, account;
        // With the bank dataset missing or closed, or no bank code on the row, name and account
        // stay blank; the row itself remains in the list.
        if (db::Dataset* banke = m_podaci.DataSet(QStringLiteral("Banke")); banke && banke->active() && !bank.isEmpty()) {
            name = banke->lookup(QStringLiteral("Sifra"), bank, QStringLiteral("KomNaz")).toString();
            account = banke->lookup(QStringLiteral("Sifra"), bank, QStringLiteral("Racun1")).toString();
        }
        ds[QStringLiteral("NazBanke")].setValue(name);
        ds[QStringLiteral("Racun")].setValue(account);
        // Comes after the lookup because it needs `name`. A cash row still reads "Blagajna" when
        // no bank was found.
        ds[QStringLiteral("KomNaz")].setValue(PaymentWayName(QString(ds[QStringLiteral("Nacin isplate")].asString()), name));
    };
    podaci.RegisterDataset(QStringLiteral("novrekap2p"), novrekap2p, TPodaciF::Opening::ByOwner);
}

void TPayrollReportsDM::UnrestrictBankModes()
{
    // Noted before the SQL is replaced, so an open chooser is opened again with the new statement
    // and a closed one stays closed.
    const bool open = novrekap2p->active();
    novrekap2p->setSql({QStringLiteral("select z.\"Sifra banke\", z.\"Nacin isplate\" from Zaposleni z where "
                                       "z.\"Status\"='stalno zaposlen'"),
                        QStringLiteral("group by z.\"Sifra banke\", z.\"Nacin isplate\"")});
    // The new text no longer contains `:rj`, so a value left by an earlier restriction has to go.
    novrekap2p->clearParams();
    if (open)
        novrekap2p->open();
}

void TPayrollReportsDM::RestrictBankModes(const QString& unit)
{
    const bool open = novrekap2p->active();
    novrekap2p->setSqlLine(0, QStringLiteral("select z.\"Sifra banke\", z.\"Nacin isplate\" from Zaposleni z where "
                                             "z.\"Status\"='stalno zaposlen' and z.\"Sifra radne jedinice\" = :rj"));
    novrekap2p->setParam(QStringLiteral("rj"), unit);
    if (open)
        novrekap2p->open();
}

TPayrollReportsDM::~TPayrollReportsDM()
{
    shell::Program::Forget(this);
    // The data module may already be gone at shutdown, which the reference `m_podaci` could not
    // tell; hence the pointer from `PodaciF()`. Clearing both names here, before the QObject base
    // deletes its children, keeps later lookups from finding destroyed queries.
    if (TPodaciF* p = PodaciF()) {
        p->RegisterDataset(QStringLiteral("OD"), nullptr);
        p->RegisterDataset(QStringLiteral("novrekap2p"), nullptr);
    }
}

} // namespace payroll_reports
