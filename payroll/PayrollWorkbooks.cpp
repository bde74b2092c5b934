/*
 * Writes payroll results and employee data into xlsx workbooks, some filled into a template and
 * some built from a blank one. The usual path is to read the figures of the whole staff in a few
 * statements, index them by employee code, walk the employees in the order of the register window,
 * and pass the workbook to hand, which saves and opens it. Employees supplies the register's
 * fields, Num carries the arithmetic and Steps reports progress. ExportCoefficients differs in
 * taking its rows straight from the payroll table. An empty WorkbookResult means that nothing was
 * saved and the user has had a message.
 */
#include "payroll/PayrollWorkbooks.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <optional>
#include "hr/HrData.h"
#include "payroll/Exact.h"
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "shell/PodaciF.h"

namespace payroll {

namespace {

using workbook::Edge;
using workbook::Range;
using workbook::Sheet;
using workbook::Workbook;

// The literals here are UTF-8 and contain letters such as š and ž, which a Latin-1 conversion
// would garble.
QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kFileMissing = "Potreban excel fajl nije pronadjen.\nObratite se službi za podršku.";
const char* const kCopyFailed = "Neuspešno kreiranje privremenog fajla.\nObratite se službi za podršku.";

void tell(const QString& text) { ui::interaction().information(text); }
void refuse(const QString& text) { ui::interaction().error(text); }

// Throws instead of returning null, so callers use the reference without a test of their own. The
// exports catch workbook::Error alone, so this exception passes through them to their caller.
TPodaciF& podaci()
{
    TPodaciF* p = PodaciF();
    if (!p)
        throw std::logic_error("payroll workbooks without the central data module");
    return *p;
}

db::Database& firma() { return *podaci().Firma; }

// A statement value as an exact number (null: 0).
Num num(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }

// Accepts a date, a date with time, or ISO text, whose first ten characters are the date:
// "2024-03-15 08:00" gives 15 March 2024. Null and unreadable text give an invalid QDate, so
// callers test isValid before they write a cell.
QDate dateOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QString trimmedText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// The rows of the register dataset as the window lists them (order and search
// filter), read without moving its cursor. The register computes every lookup
// and calculated field of a row at once; an export of all employees reads the
// few it writes instead: a lookup from a table of its list made once, the
// names and the norm as the register composes them, the service lengths from
// the register's statement of all employees.
class Employees {
public:
    // A closed register is treated like a missing one: m_ds becomes null and the count 0. The
    // other methods use m_ds without a test, so a row passed to them must lie between 0 and
    // count() - 1.
    Employees()
    {
        m_ds = podaci().DataSet(QStringLiteral("ZaposleniStal"));
        if (m_ds && !m_ds->active())
            m_ds = nullptr;
        m_count = m_ds ? m_ds->recordCount() : 0;
    }
    int count() const { return m_count; }
    // Picks the cheapest source for one field: a lookup goes through a cached table, a stored
    // field is read from its row, and the calculated names known here are composed on the spot.
    // Other calculated fields, and service lengths for which there are no totals, fall through to
    // the register's own value at the end. An unknown field name gives an invalid QVariant, which
    // reads as null.
    QVariant value(int row, const char* name) const
    {
        const QString n = u(name);
        db::Field* f = m_ds->findField(n);
        if (!f)
            return {};
        if (f->isLookup())
            return lookup(row, *f);
        if (!f->isCalculated())
            return m_ds->rowValue(row, f->index());
        if (n == QLatin1String("KomNaz"))
            return code(row) + u' ' + hr::EmployeeDisplayName(text(row, "Ime"), text(row, "Ime oca"), text(row, "Prezime"));
        if (n == QLatin1String("KomNaz2"))
            return text(row, "Prezime") + u' ' + text(row, "Ime");
        // The seven weekdays' hours against a 40-hour week, as a percentage: 40 hours give 100, 30
        // give 75 and 37.5 give 93.75. A day without a value counts 0.
        if (n == QLatin1String("Norma")) {
            Num week;
            for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"})
                week = week + num(value(row, d));
            return (week / Num(40) * Num(100)).round2().toDouble();
        }
        if (const std::optional<int> v = service(row, n))
            return *v;
        return m_ds->rowValue(row, f->index());
    }
    QString text(int row, const char* name) const { return trimmedText(value(row, name)); }
    // Reads Sifra directly and not through value(), since value() itself needs the code for KomNaz
    // and for the service lengths. The exports use this trimmed text as the key into their maps of
    // payroll rows.
    QString code(int row) const { return trimmedText(m_ds->rowValue(row, m_ds->fieldByName(QStringLiteral("Sifra")).index())); }

private:
    // Resolves a lookup field through a map from key text to result, built at the first request
    // for that field and then kept. Without an open list, or with a compound key, whose field
    // names are joined by a semicolon, the value is left to the dataset. A key that the list does
    // not have gives an invalid QVariant.
    QVariant lookup(int row, const db::Field& f) const
    {
        db::Dataset* list = f.lookupDataset();
        if (!list || !list->active() || f.keyFields().contains(u';') || f.lookupKeyFields().contains(u';'))
            return m_ds->rowValue(row, f.index());
        auto it = m_lookups.find(f.fieldName());
        if (it == m_lookups.end()) {
            QHash<QString, QVariant> byKey;
            const int key = list->fieldByName(f.lookupKeyFields()).index();
            const int result = list->fieldByName(f.lookupResultField()).index();
            for (int r = 0; r < list->recordCount(); ++r) {
                const QVariant k = list->rowValue(r, key);
                // The first row of a key wins and later duplicates are ignored. Keys are compared
                // as text, so a number 5 on one side meets the text "5" on the other.
                if (!k.isNull() && !byKey.contains(k.toString()))
                    byKey.insert(k.toString(), list->rowValue(r, result));
            }
            it = m_lookups.insert(f.fieldName(), byKey);
        }
        const QVariant k = m_ds->rowValue(row, m_ds->fieldByName(f.keyFields()).index());
        // A null key has to stop here: turned into text it would be empty and could meet a list
        // row whose key is an empty string.
        return k.isNull() ? QVariant() : it->value(k.toString());
    }
    // Gives one part of an employee's length of service, or nothing when the name is not one of
    // the nine or the employee has no totals; value() then falls back on the register.
    std::optional<int> service(int row, const QString& name) const
    {
        // The order carries meaning: the position modulo 3 picks days, months or years, and the
        // first six names read work, the last three workAll. So radgod_stari, at 8, gives
        // workAll.years, and radmes_novi, at 4, gives work.months. A name put in between would
        // shift the ones after it to wrong parts.
        static const QStringList names{QStringLiteral("raddan"),       QStringLiteral("radmes"),       QStringLiteral("radgod"),
                                       QStringLiteral("raddan_novi"),  QStringLiteral("radmes_novi"),  QStringLiteral("radgod_novi"),
                                       QStringLiteral("raddan_stari"), QStringLiteral("radmes_stari"), QStringLiteral("radgod_stari")};
        const int i = int(names.indexOf(name));
        if (i < 0)
            return std::nullopt;
        // The totals of the whole staff are fetched once, at the first request. Without the staff
        // module an empty map is stored, so the question is not put again for each employee.
        if (!m_service) {
            hr::TZaposleniDM* z = hr::ZaposleniDM();
            m_service = z ? z->AllServiceTotals() : QHash<QString, hr::TZaposleniDM::Totals>();
        }
        const auto t = m_service->constFind(code(row));
        if (t == m_service->cend())
            return std::nullopt;
        const hr::Service& s = i < 6 ? t->work : t->workAll;   // the new rules count the linked periods
        return i % 3 == 0 ? s.days : i % 3 == 1 ? s.months : s.years;
    }

    db::Dataset* m_ds = nullptr;
    int m_count = 0;
    // Both caches are filled from const methods, hence mutable. They hold the state at first use
    // and are not refreshed; each export makes its own Employees object and so starts with empty
    // ones.
    mutable QHash<QString, QHash<QString, QVariant>> m_lookups;
    mutable std::optional<QHash<QString, hr::TZaposleniDM::Totals>> m_service;
};

// Steps the caller's progress once per record of all passes.
class Steps {
public:
    // Reports 0 at once. The total has to equal the number of step() calls to come, employees
    // times passes, or the progress ends early or late. The callback is held by reference and must
    // outlive this object.
    Steps(const WorkbookProgress& p, int total) : m_p(p), m_total(total) { report(); }
    void step()
    {
        ++m_done;
        // Reports at every 16th record and at the last one, so a long list does not call back for
        // each row. With 40 records the calls come at 16, 32 and 40.
        if ((m_done & 15) == 0 || m_done == m_total)
            report();
    }
    // Brings the progress to its end also when an exception leaves the export early. In a normal
    // run this comes after the file is saved, as the object lives until the export returns.
    ~Steps()
    {
        if (m_p)
            m_p(m_total, m_total);
    }

private:
    void report()
    {
        if (m_p)
            m_p(m_done, m_total);
    }
    const WorkbookProgress& m_p;
    int m_total;
    int m_done = 0;
};

// An empty text writes no cell, so whatever a template holds there stays.
void putText(Sheet& s, int r, int c, const QString& t)
{
    if (!t.isEmpty())
        s.setText(r, c, t);
}

// A status code as a whole number (leading zeros dropped); a code that is no
// whole number stays text.
void putStatus(Sheet& s, int r, int c, const QString& code)
{
    if (code.isEmpty())
        return;
    bool ok = false;
    const qint64 n = code.toLongLong(&ok);
    if (ok)
        s.setInteger(r, c, n);
    else
        s.setText(r, c, code);
}

// Null leaves the cell alone, while a stored 0 is written. putAmount differs: it leaves out zeros
// as well.
void putNumberIfAny(Sheet& s, int r, int c, const QVariant& v)
{
    if (!v.isNull())
        s.setNumber(r, c, v.toDouble());
}

// Zero is not written, so the cell keeps what the template or the chosen workbook had in it. A
// negative amount is written like any other.
void putAmount(Sheet& s, int r, int c, const Num& v)
{
    if (!v.isZero())
        s.setCurrency(r, c, v.toCurrency());
}

// Saves into the user's folder and opens it; a failure to save is told.
WorkbookResult hand(Workbook& wb, const QString& folder, const QString& name)
{
    // Failing to open is not failing to save: the path is still returned, and the user is told
    // where the file lies. A workbook::Error gives the empty result.
    try {
        const workbook::Handed h = workbook::saveForUser(wb, folder, name);
        if (h.opened == workbook::Opened::Failed)
            tell(QStringLiteral("Radna sveska je sačuvana, ali je nijedan program nije otvorio: ") + h.path);
        return {h.path};
    } catch (const workbook::Error& e) {
        refuse(e.message());
        return {};
    }
}

// The firm's own values of the active firm.
QString firmText(const char* column)
{
    // A closed or empty table and an unknown column give an empty text, which putText then skips,
    // so a missing detail of the firm does not stop an export.
    db::Table* a = podaci().AktFirma;
    if (!a || !a->active() || a->isEmpty())
        return {};
    db::Field* f = a->findField(u(column));
    return f ? QString(f->asString()).trimmed() : QString();
}

// The rows of a statement whose first column is the employee's code, by code, in their order.
QHash<QString, QList<db::Row>> byEmployee(const QString& sql, const db::Params& params)
{
    QHash<QString, QList<db::Row>> out;
    for (db::Row& r : firma().select(sql, params)) {
        // takeFirst removes the code from the row, so positions in the stored rows are one lower
        // than in the select list: its second column is at(0).
        const QString code = r.takeFirst().toString();
        out[code] << r;
    }
    return out;
}

// ---- the run's workbook ----

// The 13 kinds of pay of sheet 3 in their order, each a sum of columns with suffix B or SO.
const QStringList& payKinds()
{
    // A plus sign joins columns that end up in one cell. The sums are later addressed by position
    // (0 is kind 8, 4 the four kinds of 9, 12 is kind 15), so a change of order or number here
    // must be followed in sheet3Values and in the code that fills sheet 3.
    static const QStringList k{QStringLiteral("8"),     QStringLiteral("11"), QStringLiteral("10"),
                               QStringLiteral("10a"),   QStringLiteral("9+9a+9b+9c"),
                               QStringLiteral("18"),    QStringLiteral("17"), QStringLiteral("20"),
                               QStringLiteral("19"),    QStringLiteral("PrekoNorme"),
                               QStringLiteral("Staresinstvo"), QStringLiteral("12"), QStringLiteral("15")};
    return k;
}

// The expression of one kind with a suffix, every column counted 0 when null.
QString kindExpr(const QString& kind, const QString& suffix, const QString& weight)
{
    // For the kind 9+9a+9b+9c and the suffix B the parts are 9B, 9aB, 9bB and 9cB. Without
    // coalesce a single null column would make the sum of its row null. The weight multiplies the
    // whole bracket, row by row, before the rows are summed.
    QStringList parts;
    for (const QString& c : kind.split(u'+'))
        parts << QStringLiteral("coalesce(s.\"%1%2\", 0)").arg(c, suffix);
    return QStringLiteral("money_sum((%1)%2)").arg(parts.join(u'+'), weight);
}

// Gives two select columns in one string, first tax and then contributions, each with the budget
// and own-source shares added together. Placed after the 13 budget kinds, they take positions 13
// and 14 of the sheet 3 values.
QString taxExpr(const QString& weight)
{
    return QStringLiteral("money_sum((coalesce(s.\"Budzet_Porez_cur\", 0)+coalesce(s.\"Sopst_Porez_cur\", 0))%1), "
                          "money_sum((coalesce(s.\"Budzet_Dopr_cur\", 0)+coalesce(s.\"Sopst_Dopr_cur\", 0))%1)")
        .arg(weight);
}

// Sheet 3 values of every employee: the 13 budget amounts, tax, contributions and
// the 13 own-source amounts (28 values).
QHash<QString, QList<Num>> sheet3Values(const WorkbookRun& run, bool secondPart)
{
    // The factor is 1 for a row whose Int1DeoAkontacija is 1 and -1 for a row where it is 0, so
    // the sum is the rows marked 1 less the rows marked 0: 50000 and 20000 give 30000.
    const QString weight = secondPart ? QStringLiteral(" * (2 * s.\"Int1DeoAkontacija\" - 1)") : QString();
    QStringList cols;
    for (const QString& k : payKinds())
        cols << kindExpr(k, QStringLiteral("B"), weight);
    cols << taxExpr(weight);
    for (const QString& k : payKinds())
        cols << kindExpr(k, QStringLiteral("SO"), weight);
    // For the second part the rows of every Deo must come in, or the weight would have nothing to
    // subtract from. The first part reads its own rows alone.
    const QString where = secondPart ? QString() : QStringLiteral(" and s.\"Deo\" = 1");
    QHash<QString, QList<Num>> out;
    const db::Params params{{QStringLiteral("g"), run.year}, {QStringLiteral("m"), run.month}};
    for (const db::Row& r : firma().select(QStringLiteral("select s.\"Sif zaposlenog\", %1 from ObraunStal s where "
                                                          "s.\"Godina\" = :g and s.\"Mesec\" = :m%2 group by s.\"Sif zaposlenog\"")
                                               .arg(cols.join(QStringLiteral(", ")), where),
                                           params)) {
        QList<Num> v;
        // Starts at 1 because the code is still at position 0 here; these rows do not go through
        // byEmployee.
        for (int i = 1; i < r.size(); ++i)
            v << num(r.at(i));
        out.insert(r.at(0).toString(), v);
    }
    if (secondPart) {
        // tax and contributions of the second part alone
        for (const db::Row& r : firma().select(QStringLiteral("select s.\"Sif zaposlenog\", %1 from ObraunStal s where "
                                                              "s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" = 2 "
                                                              "group by s.\"Sif zaposlenog\"")
                                                   .arg(taxExpr(QString())),
                                               params)) {
            // Tax and contributions are replaced, not added to: the weighted difference from the
            // first statement gives way to the plain sums of Deo 2. The operator makes an empty
            // list for a code not yet in the map, hence the padding to 28 before positions 13 and
            // 14 are set.
            QList<Num>& v = out[r.at(0).toString()];
            while (v.size() < 28)
                v << Num();
            v[13] = num(r.at(1));
            v[14] = num(r.at(2));
        }
        // an employee with a second-part row and nothing else to sum keeps zeros elsewhere
    }
    return out;
}

// The code stays first, since runRows takes its map key from position 0. A column that kHours or
// sheet 3 asks for must be listed here: a name left out is absent from the row's map, counts as 0
// and leaves its cell blank without any error.
const char* const kRunColumns[] = {"Sif zaposlenog", "11s",  "111s", "112s", "112as", "121s", "122s",
                                   "122as",          "123s", "124s", "131s", "132s",  "141s", "141as",
                                   "142s",           "144s", "2s",   "2as",  "2bs",   "2cs",  "Najniza osnovica",
                                   "Osn",            "OsnovicaPorez", "KorOsnB", "KorOsnSO"};

// The run's row of every employee (the first one stored when there are more).
QHash<QString, QHash<QString, QVariant>> runRows(const WorkbookRun& run)
{
    QStringList cols;
    for (const char* c : kRunColumns)
        cols << QStringLiteral("\"%1\"").arg(u(c));
    QHash<QString, QHash<QString, QVariant>> out;
    for (const db::Row& r : firma().select(QStringLiteral("select %1 from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m "
                                                          "and \"Deo\" = :d order by \"Record\"")
                                               .arg(cols.join(QStringLiteral(", "))),
                                           {{QStringLiteral("g"), run.year},
                                            {QStringLiteral("m"), run.month},
                                            {QStringLiteral("d"), run.part}})) {
        const QString code = r.at(0).toString();
        // The statement is ordered by Record, so skipping a code already seen keeps its row with
        // the lowest Record.
        if (out.contains(code))
            continue;
        QHash<QString, QVariant>& row = out[code];
        for (int i = 0; i < r.size(); ++i)
            row.insert(u(kRunColumns[i]), r.at(i));
    }
    return out;
}

// Ties one column of sheet 2 to the payroll hours written into it; b is null where a single
// payroll column is enough.
struct HourColumn {
    int col;
    const char* a;
    const char* b;   // a second column added to the first (sick leave over 30 days)
};
// Sheet columns count from 1, so 7 is G. Column 20 has no entry and is left as the workbook has
// it. The names must also stand in kRunColumns.
const HourColumn kHours[] = {{7, "11s", nullptr},   {8, "111s", nullptr},  {9, "124s", nullptr},
                             {10, "123s", nullptr}, {11, "112s", nullptr}, {12, "112as", nullptr},
                             {13, "121s", nullptr}, {14, "131s", nullptr}, {15, "132s", nullptr},
                             {16, "122s", nullptr}, {17, "122as", nullptr}, {18, "141s", "141as"},
                             {19, "142s", nullptr}, {21, "2s", nullptr},   {22, "2as", nullptr},
                             {23, "2bs", nullptr},  {24, "2cs", nullptr},  {25, "144s", nullptr}};

// The identity columns shared by sheets 2 and 3. Column 5 is not written here.
void putIdentity(Sheet& s, int r, const Employees& e, int row)
{
    putText(s, r, 2, e.text(row, "JMBG"));
    putText(s, r, 3, e.text(row, "BrojRadKnj_str"));
    putText(s, r, 4, e.text(row, "BrojUg_str"));
    putStatus(s, r, 6, e.text(row, "SifraStatus_str"));
}

// Where a chosen workbook may be read from: a regular file of bounded size, not a link.
QString chosenFileRefusal(const QString& path)
{
    // Gives the message to show, or an empty string when the file is accepted. The link test comes
    // first because the later ones follow a link: a dangling one would be reported as missing, and
    // a working one judged by its target. A file of exactly the limit still passes.
    const QFileInfo fi(path);
    if (fi.isSymLink())
        return QStringLiteral("Izabrani fajl \"%1\" je simbolička veza; izaberite samu radnu svesku.").arg(path);
    if (!fi.exists())
        return u(kFileMissing);
    if (!fi.isFile())
        return QStringLiteral("\"%1\" nije fajl radne sveske.").arg(path);
    if (fi.size() > kChosenWorkbookLimit)
        return QStringLiteral("Izabrani fajl \"%1\" je veći od %2; to nije radna sveska obračuna plata.")
            .arg(path, ui::sizeText(kChosenWorkbookLimit));
    return {};
}

} // namespace

// Output goes to the user's documents folder. The exports take the places as a parameter, so a
// caller can direct them elsewhere.
WorkbookPlaces DefaultWorkbookPlaces()
{
    return {workbook::templatesFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
}

// Fills three sheets for one run: employees, hours and amounts. Part 2 with st 2 asks the user for
// an existing workbook and adds its rows further down on sheets 2 and 3, leaving sheet 1 alone;
// other combinations start from the template. The passes walk the same employees and skip those
// without a row in the run, which keeps an employee on the same row of sheets 2 and 3.
WorkbookResult ExportPayrollWorkbook(const WorkbookRun& run, const WorkbookPlaces& places,
                                     const WorkbookProgress& progress)
{
    const QString deo = QString::number(run.part), st = run.st.trimmed();
    const bool chosen = deo == QLatin1String("2") && st == QLatin1String("2");
    const bool fromTemplate = !chosen;
    // Row 4 serves st 1, and part 1 with st 2; other combinations begin at row 504. The value also
    // decides the amounts: sheet 3 takes the difference between the parts when start is 504.
    const int start = (st != QLatin1String("1") && !(deo == QLatin1String("1") && st == QLatin1String("2"))) ? 504 : 4;

    Workbook wb;
    QString outName = u(kPayrollTemplate);
    if (chosen) {
        ui::FileDialogRequest req;
        req.title = QStringLiteral("Otvaranje");
        req.folder = places.output;
        req.filter = QStringLiteral("Excel files (*.xlsx)");
        const QString path = ui::interaction().openFile(req);
        if (path.isEmpty()) {
            tell(u(kFileMissing));
            return {};
        }
        if (const QString why = chosenFileRefusal(path); !why.isEmpty()) {
            refuse(why);
            return {};
        }
        try {
            wb = Workbook::open(path);
        } catch (const workbook::Error& e) {
            refuse(QStringLiteral("Izabrani fajl nije radna sveska koja može da se otvori.\n") + e.message());
            return {};
        }
        // Sheets 1 to 3 are addressed by number further on, so a workbook with fewer is turned
        // away before its cells are touched.
        if (wb.sheetCount() < 3) {
            refuse(QStringLiteral("Radna sveska \"%1\" nema tri lista obračuna plata.").arg(path));
            return {};
        }
        // the first part of more than 499 employees runs into the rows of the second: writing
        // from row 504 would replace some of its employees
        for (int k = 2; k <= 3; ++k) {
            // From row 4 on, 499 employees fill the rows up to 502 and the 500th would stand in
            // 503. An empty cell there, or the heading JMBG, lets the export go on. Sheets 2 and 3
            // are both looked at, since both receive rows from 504.
            const workbook::CellValue at503 = wb.sheet(k).cell(start - 1, 2);
            if (!at503.isEmpty() && !(at503.kind == workbook::CellKind::Text && at503.text == QLatin1String("JMBG"))) {
                refuse(QStringLiteral("U radnoj svesci \"%1\" prvi deo obračuna zauzima i redove od %2, gde se upisuje "
                                      "drugi deo; drugi deo nije upisan.")
                           .arg(path)
                           .arg(start - 1));
                return {};
            }
        }
        // The result keeps the base name of the chosen file. completeBaseName cuts at the last
        // dot, so plate.mart.xlsx gives plate.mart and the name comes out unchanged.
        outName = QFileInfo(path).completeBaseName() + QStringLiteral(".xlsx");
    } else {
        const QString path = core::resolvePath(core::joinPath(places.templates, u(kPayrollTemplate)));
        if (!QFileInfo(path).isFile()) {
            refuse(u(kCopyFailed));
            return {};
        }
        try {
            wb = Workbook::openTemplate(path);
        } catch (const workbook::Error& e) {
            refuse(u(kCopyFailed) + u'\n' + e.message());
            return {};
        }
        if (wb.sheetCount() < 3) {
            refuse(u(kFileMissing));
            return {};
        }
    }

    const Employees emp;
    const QHash<QString, QHash<QString, QVariant>> rows = runRows(run);
    // Finds the month's own row of constants. The test "is not true" also admits a null BlnKopija,
    // so rows without the mark count as the month's own, and min takes the lowest Record of
    // several. With no such row konst becomes 0, the price stays null, and column 17 of sheet 1 is
    // left blank.
    const qint64 konst = firma().scalar(QStringLiteral("select min(\"Record\") from Sifrarnici where \"Sifrarnik\" = "
                                                       "'Konstante' and coalesce(\"Konstante\", '') = '' and \"Mesec\" = :m "
                                                       "and \"Godina\" = :g and \"BlnKopija\" is not true"),
                                        {{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}})
                                .toLongLong();
    const QVariant price = konst ? firma().scalar(QStringLiteral("select \"Cena rada za nejjedn rad\" from Sifrarnici "
                                                                 "where \"Record\" = :r"),
                                                  {{QStringLiteral("r"), konst}})
                                 : QVariant();
    // Three passes from the template, two when sheet 1 is left out. The loops step in their
    // increment part, so employees passed over by continue are counted too and the total is
    // reached.
    Steps steps(progress, emp.count() * (fromTemplate ? 3 : 2));

    if (fromTemplate) {
        Sheet& s = wb.sheet(1);
        putText(s, 2, 3, firmText("Naziv firme"));
        putText(s, 3, 3, firmText("Maticni broj"));   // a code: leading zeros stay
        s.setInteger(6, 3, run.month);
        s.setInteger(7, 3, run.year);
        // Employees stand without gaps from row 23 on: r advances for those written, not for those
        // skipped.
        int r = 23;
        for (int i = 0; i < emp.count(); ++i, steps.step()) {
            const auto it = rows.constFind(emp.code(i));
            if (it == rows.cend())
                continue;
            if (!emp.text(i, "KomNaz").isEmpty())
                putText(s, r, 2, emp.text(i, "KomNaz2"));
            putText(s, r, 3, emp.text(i, "JMBG"));
            putText(s, r, 4, emp.text(i, "BrojRadKnj_str"));
            putText(s, r, 5, emp.text(i, "BrojUg_str"));
            putStatus(s, r, 6, emp.text(i, "SifraStatus_str"));
            if (const QDate d = dateOf(emp.value(i, "Pocetak radnog odnosa")); d.isValid())
                s.setDate(r, 7, d);
            putText(s, r, 8, emp.text(i, "SifraZanimanja_str"));
            putText(s, r, 9, emp.text(i, "Zanimanje_str"));
            putText(s, r, 10, emp.text(i, "StrSpremaSkr"));
            const QVariant norma = emp.value(i, "Norma");
            putNumberIfAny(s, r, 11, norma);
            putNumberIfAny(s, r, 12, emp.value(i, "OsnKoef_flt"));
            putNumberIfAny(s, r, 13, emp.value(i, "UkDod_flt"));
            putNumberIfAny(s, r, 14, emp.value(i, "Staresinstvo_flt"));
            putNumberIfAny(s, r, 15, emp.value(i, "radgod"));
            // days at work of a full day's norm; a work place without a norm gives none
            const QVariant worked = it->value(QStringLiteral("11s"));
            // Norma is a percentage of an 8-hour day: 50 gives 4 hours a day, so 80 hours at work
            // make 20 days. The test for zero below also keeps the division from a zero divisor.
            const Num perDay = num(norma) / Num(100) * Num(8);
            if (!worked.isNull() && !perDay.isZero())
                s.setNumber(r, 16, (num(worked) / perDay).round2().toDouble());
            putNumberIfAny(s, r, 17, price);
            ++r;
        }
    }

    {
        Sheet& s = wb.sheet(2);
        int r = start;
        for (int i = 0; i < emp.count(); ++i, steps.step()) {
            const auto it = rows.constFind(emp.code(i));
            if (it == rows.cend())
                continue;
            putIdentity(s, r, emp, i);
            Num week;
            for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"})
                week = week + num(emp.value(i, d));
            // the work place's week over a 40-hour week; without weekday hours no hours are scaled
            const Num w = (week / Num(40)).round2();
            // Hours are brought to their full-time equivalent: a 20-hour week gives w 0.5, and 80
            // hours are written as 160. w is already rounded at this point, so a week of 37.5
            // hours divides by 0.94 and not by 0.9375.
            if (!w.isZero()) {
                for (const HourColumn& h : kHours) {
                    const Num a = num(it->value(u(h.a)));
                    const Num b = h.b ? num(it->value(u(h.b))) : Num();
                    if (a.isZero() && b.isZero())
                        continue;
                    // Each part is rounded before the two are added: with w 0.75, 10 and 10 hours
                    // give 13.33 + 13.33 = 26.66, where rounding the sum would give 26.67.
                    s.setNumber(r, h.col, ((a / w).round2() + (b / w).round2()).toDouble());
                }
            }
            // The row moves on even when no hours were written, to stay level with sheet 3.
            ++r;
        }
    }

    {
        Sheet& s = wb.sheet(3);
        const QHash<QString, QList<Num>> values = sheet3Values(run, start == 504);
        int r = start;
        for (int i = 0; i < emp.count(); ++i, steps.step()) {
            const QString code = emp.code(i);
            const auto it = rows.constFind(code);
            if (it == rows.cend())
                continue;
            // An employee without sums gets 28 zeros, so the fixed positions used below exist. The
            // zeros leave their cells unwritten.
            QList<Num> v = values.value(code);
            while (v.size() < 28)
                v << Num();
            putIdentity(s, r, emp, i);
            // Target columns of the kinds 0 to 11 in the order of payKinds. Kind 12 is missing
            // because a correction is taken off it first.
            const int budgetCols[] = {7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 19, 20};   // G..N, P, R, S, T
            for (int k = 0; k < 12; ++k)
                putAmount(s, r, budgetCols[k], v[k]);
            // The corrections KorOsnB and KorOsnSO come from the run's own row and not from the
            // sums: 5000 of kind 15 with a KorOsnB of 1200 is written as 3800.
            putAmount(s, r, 21, v[12] - num(it->value(QStringLiteral("KorOsnB"))));   // U
            Num own;
            // Positions 15 to 27 are the own-source kinds. They share one cell, unlike the budget
            // kinds, which have a column each.
            for (int k = 15; k < 28; ++k)
                own = own + v[k];
            putAmount(s, r, 17, own - num(it->value(QStringLiteral("KorOsnSO"))));   // Q
            putAmount(s, r, 23, num(it->value(QStringLiteral("Najniza osnovica"))));   // W
            // A null or zero Osn keeps the tax base out of the sheet even when OsnovicaPorez holds
            // an amount.
            if (!num(it->value(QStringLiteral("Osn"))).isZero())
                putAmount(s, r, 24, num(it->value(QStringLiteral("OsnovicaPorez"))));   // X
            putAmount(s, r, 25, v[13]);   // Y
            putAmount(s, r, 26, v[14]);   // Z
            // The contributions are written a second time, so a change to column Z has to be made
            // here too.
            putAmount(s, r, 28, v[14]);   // AB
            ++r;
        }
    }
    // The workbook opens on the first sheet written: 1 from the template, 2 when sheet 1 was left
    // alone.
    wb.setActiveSheet(fromTemplate ? 1 : 2);
    return hand(wb, places.output, outName);
}

// ---- employees and coefficients ----

WorkbookResult ExportWorkBookData(const WorkbookPlaces& places, const WorkbookProgress& progress)
{
    // No run is involved here: the register is listed as the window shows it, search filter
    // included, whether or not an employee has payroll rows.
    const QString path = core::resolvePath(core::joinPath(places.templates, u(kEmployeesTemplate)));
    if (!QFileInfo(path).isFile()) {
        refuse(u(kFileMissing));
        return {};
    }
    Workbook wb;
    try {
        wb = Workbook::openTemplate(path);
    } catch (const workbook::Error& e) {
        refuse(u(kCopyFailed) + u'\n' + e.message());
        return {};
    }
    const Employees emp;
    const QString mb = firmText("Maticni broj");
    Sheet& s = wb.sheet(1);
    Steps steps(progress, emp.count());
    // The order gives the sheet columns: entry k goes to column 3 + k, so JMBG lands in 3 and Naz
    // struc spreme in 9. The bound 7 in the loop below has to follow the length of this array.
    const char* const texts[] = {"JMBG", "Prezime", "Ime", "BrojRadKnj_str", "RegBrojKnj_str", "Zanimanje_str",
                                 "Naz struc spreme"};
    int r = 4;
    // Nobody is skipped, so r can advance together with i, and the first employee stands in row 4.
    for (int i = 0; i < emp.count(); ++i, ++r, steps.step()) {
        putText(s, r, 2, mb);
        for (int k = 0; k < 7; ++k)
            putText(s, r, 3 + k, emp.text(i, texts[k]));
        // k 0 is the start of employment in column 10, k 1 its end in column 11. Without a valid
        // date the cell is not written, as for someone still employed.
        for (int k = 0; k < 2; ++k)
            if (const QDate d = dateOf(emp.value(i, k ? "Kraj radnog odnosa" : "Pocetak radnog odnosa")); d.isValid())
                s.setDate(r, 10 + k, d);
        putText(s, r, 12, emp.text(i, "Kucna adresa"));
        putText(s, r, 13, emp.text(i, "Naziv opstine"));
        // Ostalo is read through value() and not text(), so blanks at its start and end are kept.
        putText(s, r, 14, emp.value(i, "Ostalo").toString());
    }
    return hand(wb, places.output, u(kEmployeesTemplate));
}

namespace {
// For example, 12 years, 3 months and 5 days become "12 god., 3 mes., 5 dana".
QString serviceText(const hr::Service& s)
{
    return QStringLiteral("%1 god., %2 mes., %3 dana").arg(s.years).arg(s.months).arg(s.days);
}
} // namespace

// Works from the rows of the run and not from the register window, so a filter set there has no
// effect. The left join keeps a payroll row for which no permanent employee is found: its name
// cells stay blank, and the two coefficients taken from Zaposleni count 0.
WorkbookResult ExportCoefficients(const WorkbookRun& run, const WorkbookPlaces& places, const WorkbookProgress& progress)
{
    const QString path = core::resolvePath(core::joinPath(places.templates, u(kCoefficientsTemplate)));
    if (!QFileInfo(path).isFile()) {
        refuse(u(kFileMissing));
        return {};
    }
    Workbook wb;
    try {
        wb = Workbook::openTemplate(path);
    } catch (const workbook::Error& e) {
        refuse(u(kCopyFailed) + u'\n' + e.message());
        return {};
    }
    // the run's rows with their employees; the service lengths of all permanent staff at once
    const QList<db::Row> rows = firma().select(
        QStringLiteral("select o.\"Sif zaposlenog\", o.\"MRKoef\", z.\"JMBG\", z.\"Prezime\", z.\"Ime\", z.\"OsnKoef_flt\", "
                       "z.\"UkDod_flt\", z.\"Sifra\" from ObraunStal o left join Zaposleni z on z.\"Sifra\" = "
                       "o.\"Sif zaposlenog\" and z.\"Status\" = :st where o.\"Godina\" = :g and o.\"Mesec\" = :m and "
                       "o.\"Deo\" = :d group by o.\"Record\" order by o.\"Record\""),
        {{QStringLiteral("st"), u(hr::kPermanent)},
         {QStringLiteral("g"), run.year},
         {QStringLiteral("m"), run.month},
         {QStringLiteral("d"), run.part}});
    QHash<QString, hr::TZaposleniDM::Totals> service;
    if (hr::TZaposleniDM* z = hr::ZaposleniDM())
        service = z->AllServiceTotals();
    Sheet& s = wb.sheet(1);
    Steps steps(progress, int(rows.size()));
    int r = 4;
    for (const db::Row& x : rows) {
        // A serial number: row 4 gets 1.
        s.setInteger(r, 1, r - 3);
        putText(s, r, 2, trimmedText(x.at(2)));
        putText(s, r, 3, trimmedText(x.at(3)));
        putText(s, r, 4, trimmedText(x.at(4)));
        // Nulls count 0, so column 8 is a complete sum even when a part is missing: 2.5 and 0.12
        // with no third value give 2.62.
        const Num koef = num(x.at(5)), mr = num(x.at(1)), dod = num(x.at(6));
        s.setNumber(r, 5, koef.toDouble());
        s.setNumber(r, 6, mr.toDouble());
        s.setNumber(r, 7, dod.toDouble());
        s.setNumber(r, 8, (mr + koef + dod).toDouble());
        // Position 7 is Sifra from the joined table, null when the join found nobody; the service
        // cells then stay blank.
        if (!x.at(7).isNull()) {
            const hr::TZaposleniDM::Totals t = service.value(x.at(7).toString());
            s.setText(r, 9, serviceText(t.work));
            s.setText(r, 10, serviceText(t.workAll));
        }
        ++r;
        steps.step();
    }
    return hand(wb, places.output, u(kCoefficientsTemplate));
}

// ---- twelve-month averages ----

WorkbookResult ExportTwelveMonthAverages(const WorkbookRun& run, const WorkbookPlaces& places,
                                         const WorkbookProgress& progress)
{
    // Starts from a blank workbook and stacks one block per employee. With twelve months the first
    // block has the name in row 1, headings in 3, months in 5 to 16 and averages in 19, and the
    // next block begins in row 21.
    Workbook wb;
    Sheet& s = wb.sheet(1);
    const Employees emp;
    Steps steps(progress, emp.count());
    const QStringList heads{QStringLiteral("Godina"),         QStringLiteral("Mesec"),     QStringLiteral("Zarada"),
                            QStringLiteral("Dodaci"),         QStringLiteral("Minuli rad"), QStringLiteral("Zar + Dod + MR"),
                            QStringLiteral("Broj sati"),      QStringLiteral("Prosek po satu"),
                            QStringLiteral("Sopstveni"),      QStringLiteral("Prosek SI")};
    // the months the payroll calculation averages: the employee's code is a bound value
    // the month sums the payroll calculation averages, of all employees in one statement
    const QHash<QString, QList<db::Row>> months = byEmployee(
        QStringLiteral("select s.\"Sif zaposlenog\", money_sum((s.\"8\"+s.\"16\"+s.\"12\")-s.\"6a\"), "
                       "money_sum(s.\"11s\"+s.\"2s\"+s.\"2as\"+s.\"2bs\"+s.\"2cs\"), s.\"Godina\", s.\"Mesec\", "
                       "money_sum(s.\"6a\"), money_sum(s.\"8\"), money_sum(s.\"16\"), money_sum(s.\"12\") from ObraunStal s "
                       "where s.\"Godina\" <= :y and not (s.\"Godina\" = :y and s.\"Mesec\" = :m) and "
                       "s.\"Int1DeoAkontacija\" <> 0 group by s.\"Sif zaposlenog\", s.\"Godina\", s.\"Mesec\" "
                       "order by s.\"Sif zaposlenog\", s.\"Godina\" desc, s.\"Mesec\" desc"),
        {{QStringLiteral("y"), run.year}, {QStringLiteral("m"), run.month}});
    // The test for zero hours keeps the division from a zero divisor; such a month shows a rate of
    // 0.
    const auto rate = [](const Num& a, const Num& h) { return (a.isZero() || h.isZero()) ? 0.0 : (a / h).round2().toDouble(); };
    int r = 1;
    for (int i = 0; i < emp.count(); ++i, steps.step()) {
        s.setText(r, 1, emp.text(i, "KomNaz"));
        for (int c = 0; c < heads.size(); ++c)
            s.setText(r + 2, c + 1, heads[c]);
        r += 4;
        Num totS, totH, totO;
        // The rows come newest first, so this takes the first twelve months that have payroll
        // rows, not twelve calendar months: a gap makes the list reach further back. byEmployee
        // has removed the code, so at(0) is the pay sum, at(1) the hours and at(2) the year.
        for (const db::Row& x : months.value(emp.code(i)).mid(0, 12)) {
            const Num S = num(x.at(0)), H = num(x.at(1)), O = num(x.at(4));
            s.setInteger(r, 1, x.at(2).toLongLong());
            s.setInteger(r, 2, x.at(3).toLongLong());
            s.setCurrency(r, 3, num(x.at(5)).toCurrency());
            s.setCurrency(r, 4, num(x.at(6)).toCurrency());
            s.setCurrency(r, 5, num(x.at(7)).toCurrency());
            // The statement gives S as 8 + 16 + 12 less 6a, so it is lower than the sum of the
            // three cells to its left by the amount in column 9: 80000, 5000 and 3000 with 8000 of
            // 6a give 80000.
            s.setCurrency(r, 6, S.toCurrency());
            s.setNumber(r, 7, H.toDouble());
            s.setNumber(r, 8, rate(S, H));
            s.setCurrency(r, 9, O.toCurrency());
            s.setNumber(r, 10, rate(O, H));
            totS = totS + S;
            totH = totH + H;
            totO = totO + O;
            ++r;
        }
        s.setText(r + 2, 6, QStringLiteral("Prosek (ukl. MR):"));
        // The average is weighted by hours, total pay over total hours, and is not the mean of the
        // monthly rates. 100 for 10 hours and 300 for 20 hours give 400 / 30 = 13.33, while the
        // mean of 10 and 15 would be 12.5.
        s.setNumber(r + 2, 7, totH.isZero() ? 0.0 : (totS / totH).round2().toDouble());
        s.setText(r + 2, 8, QStringLiteral("Prosek SI:"));
        s.setNumber(r + 2, 9, totH.isZero() ? 0.0 : (totO / totH).round2().toDouble());
        r += 4;
    }
    return hand(wb, places.output, QStringLiteral("Dvanaestomesecni prosek.xlsx"));
}

// Asks for five values and then writes one line per active employee and month. The four numbers
// are tested as they are given, and the first that does not fit ends the export with a message
// before payroll data is read. today is a parameter, so the suggested month does not depend on a
// clock read in here.
WorkbookResult ExportAveragesForMigration(const WorkbookPlaces& places, const WorkbookProgress& progress, const QDate& today)
{
    ui::Interaction& ask = ui::interaction();
    const QString kjs = ask.inputBox(QStringLiteral("Unesite sifru KJS"), QStringLiteral("Unesite sifru KJS:"), QString());
    const auto whole = [](const QString& t) -> std::optional<int> {
        bool ok = false;
        // toInt reports failure for empty text, for decimals and for numbers too large for an int,
        // so these count as no number.
        const int n = t.trimmed().toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    };
    const std::optional<int> n = whole(ask.inputBox(QStringLiteral("Unesite broj meseci"), QStringLiteral("Unesite broj meseci:"),
                                                    QStringLiteral("13")));
    if (!n) {
        tell(QStringLiteral("Broj meseci mora biti u formatu broja (primer: 13 ukoliko zelite prosek za 13 meseci)"));
        return {};
    }
    // The suggested month and year both come from this one date, so in January they are 12 and the
    // year before.
    const QDate before = today.addMonths(-1);
    const std::optional<int> m = whole(ask.inputBox(QStringLiteral("Unesite poslednji mesec"),
                                                    QStringLiteral("Unesite poslednji mesec:"), QString::number(before.month())));
    const QString monthMessage = QStringLiteral("Poslednji mesec mora biti u formatu broja (primer: 10 za oktobar)");
    if (!m) {
        tell(monthMessage);
        return {};
    }
    const std::optional<int> y = whole(ask.inputBox(QStringLiteral("Unesite godinu poslednjeg meseca"),
                                                    QStringLiteral("Unesite godinu poslednjeg meseca:"),
                                                    QString::number(before.year())));
    if (!y) {
        tell(monthMessage);
        return {};
    }
    const std::optional<int> k = whole(ask.inputBox(QStringLiteral("Broj obracuna u toku meseca"),
                                                    QStringLiteral("Broj obracuna u toku meseca:"), QStringLiteral("1")));
    if (!k) {
        tell(QStringLiteral("Broj obracuna u toku meseca mora biti u formatu broja (primer: 1 za ukoliko je broj obracuna "
                            "u toku meseca 1)"));
        return {};
    }
    if (*k != 1 && *k != 2) {
        tell(QStringLiteral("Broj obracuna u toku meseca mora biti 1 ili 2"));
        return {};
    }
    // a month outside 1..12 or a year no calendar has names no first day
    const QDate last(*y, *m, 1);
    if (!last.isValid()) {
        tell(monthMessage);
        return {};
    }
    // The lower bound is exclusive: for 13 months up to October 2024 it is 1 September 2023, which
    // makes October 2023 the earliest month written.
    const QDate startMonth = last.addMonths(-*n);

    Workbook wb;
    Sheet& s = wb.sheet(1);
    // "@" is the text format of Excel: as text, an identity number keeps its leading zero.
    s.setColumnNumberFormat(1, QStringLiteral("@"));
    s.setColumnNumberFormat(2, QStringLiteral("dd.mm.yyyy"));
    s.setColumnNumberFormat(3, QStringLiteral("dd.mm.yyyy"));
    // The first pair fixes the element type, which lets the others be written in bare braces.
    // Columns 5, 8 and 10 keep their default width.
    for (const auto& [c, w] : {std::pair{1, 30}, {2, 15}, {3, 15}, {4, 17}, {6, 15}, {7, 17}, {9, 15}})
        s.setColumnWidth(c, w);
    const char* const heads[] = {"Jedinstveni matični broj građana", "Datum završetka", "Datum početka", "Kategorija plate 1",
                                 "Broj 1", "Iznos 1", "Kategorija plate 2", "Broj 2", "Iznos 2", "Šifra KJS"};
    for (int c = 0; c < 10; ++c)
        s.setText(1, c + 1, u(heads[c]));

    // every employee's months and first parts, each in one statement
    const QHash<QString, QList<db::Row>> months = byEmployee(
        QStringLiteral("select s.\"Sif zaposlenog\", s.\"Godina\", s.\"Mesec\", money_sum(s.\"11s\"+s.\"131s\"), "
                       "money_sum(s.\"8\"+s.\"9\"+s.\"10\"+s.\"11\"+s.\"12\"), money_sum(s.\"1s\"+s.\"131s\"), "
                       "money_sum(s.\"OsnovicaDoprinosi\") from ObraunStal s where s.\"Godina\" <= :y and not "
                       "(s.\"Godina\" = :y and s.\"Mesec\" = :m) and s.\"Int1DeoAkontacija\" <> 0 "
                       "group by s.\"Sif zaposlenog\", s.\"Godina\", s.\"Mesec\" "
                       "order by s.\"Sif zaposlenog\", s.\"Godina\" desc, s.\"Mesec\" desc"),
        {{QStringLiteral("y"), *y}, {QStringLiteral("m"), *m + 1}});
    QHash<QString, QList<db::Row>> firstParts;
    // With two payrolls a month, a part of the contribution base sits in rows whose
    // Int1DeoAkontacija is 0, which the statement above leaves out. With one payroll the map stays
    // empty and nothing is added to the base.
    if (*k == 2)
        firstParts = byEmployee(QStringLiteral("select s.\"Sif zaposlenog\", s.\"Godina\", s.\"Mesec\", "
                                               "money_sum(s.\"OsnovicaDoprinosi\") from ObraunStal s where "
                                               "s.\"Int1DeoAkontacija\" = 0 group by s.\"Sif zaposlenog\", s.\"Godina\", "
                                               "s.\"Mesec\""),
                                {});
    const Employees emp;
    Steps steps(progress, emp.count());
    int r = 2;
    for (int i = 0; i < emp.count(); ++i, steps.step()) {
        // A null flag counts as active.
        const QVariant inactive = emp.value(i, "BlnNijeAktivan");
        if (!inactive.isNull() && inactive.toBool())
            continue;
        const QString code = emp.code(i);
        const QString jmbg = emp.text(i, "JMBG");
        const QList<db::Row> ownFirstParts = firstParts.value(code);
        for (const db::Row& x : months.value(code)) {
            const int storedYear = x.at(0).toInt(), storedMonth = x.at(1).toInt();
            // A stored month 0 is read as December of the year before. That agrees with the
            // descending order of the rows: 2024/1, 2024/0, 2023/12.
            const QDate first = storedMonth == 0 ? QDate(storedYear - 1, 12, 1) : QDate(storedYear, storedMonth, 1);
            // Ends the employee's list instead of skipping the row: the rows run from newest to
            // oldest, so once one lies at or before startMonth the later ones do too. A stored
            // year and month that make no date end the list as well.
            if (!first.isValid() || first <= startMonth)
                break;
            Num base = num(x.at(5));
            // Compares the stored year and month and not the date made from them, so a month 0
            // meets a month 0. A base of 60000 with a first part of 25000 is written as 85000.
            for (const db::Row& f : ownFirstParts)
                if (f.at(0).toInt() == storedYear && f.at(1).toInt() == storedMonth)
                    base = base + num(f.at(2));
            s.setText(r, 1, jmbg);
            // The last day of the month, found by going one month on and one day back: 1 February
            // 2024 gives 29 February 2024.
            s.setDate(r, 2, first.addMonths(1).addDays(-1));
            s.setDate(r, 3, first);
            s.setText(r, 4, QStringLiteral("/201"));
            s.setNumber(r, 5, num(x.at(2)).toDouble());
            s.setCurrency(r, 6, num(x.at(3)).toCurrency());
            s.setText(r, 7, QStringLiteral("/217"));
            s.setNumber(r, 8, num(x.at(4)).toDouble());
            s.setNumber(r, 9, base.toDouble());
            s.setText(r, 10, kjs);
            ++r;
        }
    }
    return hand(wb, places.output, QStringLiteral("Migracija proseka.xlsx"));
}

// ---- old and new rules ----

WorkbookResult ExportRulesDifference(const WorkbookRun& run, const WorkbookPlaces& places, const WorkbookProgress& progress)
{
    // Sets the run's rows beside their old-rules twins, with a line for the new rules, one for the
    // old and one for the difference under each employee's headings. Totals are gathered on the
    // way and written last, into rows 1 to 3, which stay free because the blocks start at row 5.
    Workbook wb;
    Sheet& s = wb.sheet(1);
    const double widths[] = {20, 10, 15, 15, 10, 10, 15, 15, 15, 15, 15, 15, 10, 15, 15};
    for (int c = 0; c < 15; ++c)
        s.setColumnWidth(c + 1, widths[c]);
    s.format(QStringView(u"A:AZ")).fontSize(7);

    // The figures of columns 5 to 13 in order. Zdrav and Zapo stand twice because one stored value
    // fills both the employee's and the employer's column. These names exist in both row tables,
    // which lets one list serve both reads.
    static const char* const valueCols[] = {"OsnovicaDoprinosi", "23", "PIO", "Zdrav", "Zapo", "DblPIOPosl", "Zdrav", "Zapo", "25"};
    // Loads the run's rows of one table by employee code, keeping the lowest Record when there are
    // several. extra adds columns for ObraunStal alone, since the hourly price columns are not
    // part of ObraunStalPoStarom. The code stays at position 0 here, so the nine figures are at 1
    // to 9 and the extra columns from 10 on.
    const auto read = [&run](const char* table, const QString& extra) {
        QStringList cols;
        for (const char* c : valueCols)
            cols << QStringLiteral("\"%1\"").arg(u(c));
        QHash<QString, db::Row> out;
        for (const db::Row& r : firma().select(QStringLiteral("select \"Sif zaposlenog\", %1%2 from %3 where \"Godina\" = :g and "
                                                              "\"Mesec\" = :m and \"Deo\" = :d order by \"Record\"")
                                                   .arg(cols.join(QStringLiteral(", ")), extra, u(table)),
                                               {{QStringLiteral("g"), run.year},
                                                {QStringLiteral("m"), run.month},
                                                {QStringLiteral("d"), run.part}}))
            if (!out.contains(r.at(0).toString()))
                out.insert(r.at(0).toString(), r);
        return out;
    };
    const QHash<QString, db::Row> now = read("ObraunStal", QStringLiteral(", \"1s\", \"11s\", \"DblNetoCenaCasaNova\", "
                                                                          "\"DblBrutoCenaCasaNova\", \"DblNetoCenaCasaStara\", "
                                                                          "\"DblBrutoCenaCasaStara\""));
    const QHash<QString, db::Row> old = read("ObraunStalPoStarom", QString());
    // The year and not the month decides who gets a block: an employee with rows in another month
    // of the year is still listed, with zeros.
    QSet<QString> withRows;
    for (const db::Row& r : firma().select(QStringLiteral("select distinct \"Sif zaposlenog\" from ObraunStal where \"Godina\" = :g"),
                                           {{QStringLiteral("g"), run.year}}))
        withRows.insert(r.at(0).toString());
    // There is no condition on Deo, so this is the St of the month's row with the lowest Record,
    // whichever part it belongs to.
    QHash<QString, QString> stOf;
    for (const db::Row& r : firma().select(QStringLiteral("select \"Sif zaposlenog\", \"St\" from ObraunStal where \"Godina\" = :g "
                                                          "and \"Mesec\" = :m order by \"Record\""),
                                           {{QStringLiteral("g"), run.year}, {QStringLiteral("m"), run.month}}))
        if (!stOf.contains(r.at(0).toString()))
            stOf.insert(r.at(0).toString(), trimmedText(r.at(1)));

    const char* const heads[] = {"Zaposleni", "Obracun", "Moguci broj casova", "Casovi provedeni na radu", "Bruto", "Porez",
                                 "PIO (zaposleni)", "Zdravstvo (zaposleni)", "Nezaposlenost (zaposleni)",
                                 "PIO (posloedavac)", "Zdravstvo (posloedavac)", "Nezaposlenost (posloedavac)", "Neto",
                                 "Neto cena po casu (nova))", "Bruto cena po casu (nova)", "Neto cena po casu (stara)",
                                 "Bruto cena po casu (stara)"};
    // One total for each of columns 6 to 13; the gross figure in column 5 gets none.
    Num totals[8], grand;
    const Employees emp;
    Steps steps(progress, emp.count());
    int r = 5;
    for (int i = 0; i < emp.count(); ++i, steps.step()) {
        const QString code = emp.code(i);
        if (!withRows.contains(code))
            continue;
        for (int c = 0; c < 17; ++c)
            s.setText(r, c + 1, u(heads[c]));
        s.format(Range{r, 1, r, 17}).border(Edge::Each);
        s.setText(r + 1, 1, emp.text(i, "KomNaz"));
        s.setText(r + 1, 2, QStringLiteral("PO NOVOM"));
        s.setText(r + 2, 2, QStringLiteral("PO STAROM"));
        s.setText(r + 3, 2, QStringLiteral("RAZLIKA"));
        const db::Row n = now.value(code), o = old.value(code);
        // An employee without a row in one of the tables has an empty Row, and positions past its
        // end count 0, so the difference line is still written.
        const auto at = [](const db::Row& x, int k) { return k < x.size() ? num(x.at(k)) : Num(); };
        // Hours count whole when St is 1 and half otherwise: 176 stored hours are written as 176
        // or as 88.
        const Num halves = stOf.value(code) == QLatin1String("1") ? Num(1) : Num(1) / Num(2);
        s.setNumber(r + 1, 3, (at(n, 10) * halves).toDouble());
        s.setNumber(r + 1, 4, (at(n, 11) * halves).toDouble());
        for (int k = 0; k < 9; ++k) {
            const Num a = at(n, k + 1), b = at(o, k + 1);
            s.setNumber(r + 1, 5 + k, a.toDouble());
            s.setNumber(r + 2, 5 + k, b.toDouble());
            // The difference is old less new: 12000 by the old rules and 10000 by the new give
            // 2000, and a negative figure means that the new one is higher.
            s.setNumber(r + 3, 5 + k, (b - a).toDouble());
            // Leaves out k 0, the gross figure. The grand total adds the other eight differences,
            // so net pay is in it, and Zdrav and Zapo enter twice, as they do in valueCols.
            if (k > 0) {
                totals[k - 1] = totals[k - 1] + (b - a);
                grand = grand + (b - a);
            }
        }
        // Positions 12 to 15 are the four prices from extra, in the order of headings 14 to 17.
        // They are halved whatever St is, unlike the hours above.
        for (int k = 0; k < 4; ++k)
            s.setNumber(r + 1, 14 + k, (at(n, 12 + k) / Num(2)).toDouble());
        r += 4;
    }
    s.setText(1, 1, QStringLiteral("Sumirana razlika"));
    for (int c = 0; c < 8; ++c) {
        // heads[5] is Porez, so c 0 to 7 match totals[0] to totals[7], and the headings repeat
        // those of the blocks.
        s.setText(1, 3 + c, u(heads[5 + c]));
        s.setNumber(2, 3 + c, totals[c].toDouble());
    }
    s.setText(3, 1, QStringLiteral("Ukupna razlika: "));
    s.setNumber(3, 2, grand.toDouble());
    return hand(wb, places.output, QStringLiteral("Razlika obracuna.xlsx"));
}

// Writes a block of three rows per employee, name, headings and figures, with a blank row between
// blocks. The lengths of service come through Employees, so the totals of the whole staff are
// fetched once, at the first employee.
WorkbookResult ExportPastWorkList(const WorkbookPlaces& places, const WorkbookProgress& progress)
{
    Workbook wb;
    Sheet& s = wb.sheet(1);
    const Employees emp;
    Steps steps(progress, emp.count());
    // Takes field names and not values, so one helper serves the three sets of service columns. A
    // part without a value leaves its place before the unit empty.
    const auto length = [&emp](int i, const char* y, const char* m, const char* d) {
        return QStringLiteral("%1 god. %2 mes. %3 dana").arg(emp.text(i, y), emp.text(i, m), emp.text(i, d));
    };
    const char* const heads[] = {"Minuli rad po starom", "Minuli rad po novom", "Broj dana po starom", "Broj dana po novom",
                                 "Minuli rad septembar"};
    s.setColumnWidth(1, 5, 30);
    int r = 1;
    for (int i = 0; i < emp.count(); ++i, steps.step()) {
        s.setText(r, 1, emp.text(i, "KomNaz"));
        s.format(Range::cell(r, 1)).bold().border(Edge::Each);
        for (int c = 0; c < 5; ++c)
            s.setText(r + 1, c + 1, u(heads[c]));
        s.format(Range{r + 1, 1, r + 2, 5}).border(Edge::Each);
        // The _stari names read the workAll totals. The _novi names and the plain ones used for
        // column 5 both read work, as set by the order of names in Employees::service.
        s.setText(r + 2, 1, length(i, "radgod_stari", "radmes_stari", "raddan_stari"));
        s.setText(r + 2, 2, length(i, "radgod_novi", "radmes_novi", "raddan_novi"));
        s.setInteger(r + 2, 3, 14);
        s.setInteger(r + 2, 4, 8);
        s.setText(r + 2, 5, length(i, "radgod", "radmes", "raddan"));
        r += 4;
    }
    return hand(wb, places.output, QStringLiteral("Minuli rad.xlsx"));
}

} // namespace payroll
