/*
 * A stored set is read in name order and folded into one group per person and receipt code, then
 * laid out in a fresh copy of the form's template. FillThenRead runs a fill and the reading of its
 * rows in one transaction, so the rows can go to the export without a second query. The export
 * checks the template, copies it into a folder named by the day, writes the firm's data and totals
 * into the header and the groups below, saves, and hands the file over.
 */
#include "returns/PppPdWorkbook.h"

#include <array>
#include <vector>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include "platform/core/Paths.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/RowReader.h"
#include "platform/db/Transaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "payroll/PayrollDM.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

using workbook::Sheet;

// The rows above hold the form's header, which the export fills cell by cell.
constexpr int kFirstRow = 17;

// Applied to finished sums, so each group is rounded once and not row by row.
double amount(core::Currency v) { return core::RoundTo(v, -2).toDouble(); }

qint64 whole(core::Currency v) { return core::RoundBankers(v.toDouble()); }

void text(Sheet& s, int r, int c, const QVariant& v) { s.setText(r, c, v.isNull() ? QString() : v.toString()); }

} // namespace

PppPdSetRows ReadPppPdSet(db::Database& db, const QString& table, int set)
{
    const db::Params v{{QStringLiteral("v"), set}};
    PppPdSetRows out;
    // The set's rows in the order of the names, the rows of one person and code
    // next to each other, summed as they come (one sort, no aggregate per column);
    // the rows with the lowest base and the distinct identifications counted in
    // the same pass.
    QStringList values{QStringLiteral("\"IntBrojDana\""), QStringLiteral("\"IntBrojSati\""), QStringLiteral("\"IntFondSati\"")};
    for (const char* c : {"DblBruto", "DblOsnPorez", "DblPorez", "DblOsnDopr", "DblPIO", "DblZdr", "DblZapo", "DblPIOBenef"})
        values << QStringLiteral("\"%1\"").arg(QLatin1String(c));
    for (int i = 1; i <= 12; ++i)
        values << QStringLiteral("\"Mfp%1\"").arg(i, 2, 10, QLatin1Char('0'));
    const QString sql = QStringLiteral(
        "select \"IntVrstaIdentifikatora\", \"StrIdentifikacijaLica\", \"StrPrezime\", \"StrIme\", \"StrPrebivaliste\", "
        "\"StrSifraVrstaPrimanja\", %1, \"IntNajnizaOsnovica\" from %2 where \"IntVrsta\" = :v order by \"StrPrezime\" collate serbian, "
        "\"StrIme\" collate serbian, \"StrSifraVrstaPrimanja\", \"IntVrstaIdentifikatora\", \"StrIdentifikacijaLica\", "
        "\"StrPrebivaliste\"").arg(values.join(QStringLiteral(", ")), table);
    // Columns 0 to 5 are the keys, 6 to 8 the counts, 9 to 28 the twenty amounts and 29 the
    // lowest-base mark. A new column in the select moves these offsets.
    constexpr int kKeys = 6, kLowest = 29;
    // read column by column from the engine (no QVariant per cell): a row's keys
    // are compared by their stored kind and bytes, made values only where a group starts
    std::vector<PppPdGroup>& groups = out.groups;
    std::array<QByteArray, kKeys> lastBytes;
    std::array<int, kKeys> lastKind{}, kind{};
    QSet<QByteArray> persons;   // the kind of a value and its bytes, as distinct values are told apart
    db::RowReader r(db, sql, v);
    while (r.next()) {
        // (the kinds taken before any column is read as text)
        for (int c = 0; c < kKeys; ++c)
            kind[c] = r.isNull(c) ? 0 : r.isText(c) ? 1 : r.isInteger(c) ? 2 : 3;
        // The mark is counted per stored row, not per group: two marked rows merged into one group
        // add 2.
        const bool lowest = !r.isNull(kLowest) && !r.isText(kLowest);
        // Bytes alone do not suffice: null and an empty text both have none, and the text 1 and
        // the number 1 have the same ones.
        bool same = !groups.empty() && kind == lastKind;
        for (int c = 0; c < kKeys && same; ++c)
            same = r.utf8(c) == QByteArrayView(lastBytes[c]);
        if (!same) {
            PppPdGroup& grp = groups.emplace_back();
            grp.keys.reserve(kKeys);
            lastKind = kind;
            for (int c = 0; c < kKeys; ++c) {
                // Copied, because the view belongs to the current row and the comparison happens
                // on a later one.
                lastBytes[c] = r.utf8(c).toByteArray();
                grp.keys << r.value(c);
            }
            // The identification is one of the keys, so a new one starts a group and need only be
            // looked at here. A person with a salary and a sick-leave group is counted once; an
            // empty identification is not counted.
            if (kind[1] != 0)
                persons.insert(char('0' + kind[1]) + lastBytes[1]);
        }
        // Fetched anew for each row, since emplace_back may move the groups in memory.
        PppPdGroup& grp = groups.back();
        for (int k = 0; k < 3; ++k)
            grp.counts[k] += r.integer(6 + k);
        for (int k = 0; k < 20; ++k)
            if (const std::optional<double> d = r.optionalNumber(9 + k))
                grp.amounts[k] += core::Currency::fromDouble(*d);
        // "IntNajnizaOsnovica" = 1: a stored number equal to 1
        if (lowest && r.number(kLowest) == 1.0)
            ++out.lowest;
    }
    out.persons = persons.size();
    return out;
}

void FillThenRead(TPodaciF& podaci, const std::function<void()>& fill, const std::function<void(db::Database&)>& read)
{
    db::Database& firma = *podaci.Firma;
    payroll::YearAttached year(podaci);   // the fill's own write then is a savepoint of this one
    // Reading before the commit means that an error in read undoes the fill as well.
    db::inTransaction(firma, [&] {
        fill();
        read(firma);
    });
}

PppPdSetRows FillPppPdAndRead(TPodaciF& podaci, int set, const std::function<void()>& fill)
{
    PppPdSetRows rows;
    FillThenRead(podaci, fill, [&](db::Database& firma) {
        // Read through the connection that wrote the rows: they are not committed yet, and another
        // connection would not see them.
        rows = ReadPppPdSet(firma, payroll::YearAttached::Table("PPP_PD"), set);
    });
    return rows;
}

PppPdPlaces DefaultPppPdPlaces()
{
    return {workbook::templatesFolder(), core::joinPath(core::programFolder(), QStringLiteral("PPP_PD"))};
}

QString PppPdDayFolder(const PppPdPlaces& places, const QDate& today)
{
    // 7 March 2025 gives the folder 20250307.
    return core::joinPath(places.output, today.toString(QStringLiteral("yyyyMMdd")));
}

QString FirmText(TPodaciF& podaci, const char* column)
{
    db::Table* a = podaci.AktFirma;
    // A closed or empty table, like an unknown column below, gives an empty text, so the form gets
    // a blank cell instead of an error.
    if (!a || !a->active() || a->isEmpty())
        return {};
    db::Field* f = a->findField(QString::fromLatin1(column));
    return f ? QString(f->asString()).trimmed() : QString();
}

QString SaveReturnWorkbook(workbook::Workbook& wb, const QString& folder, const QString& fileName)
{
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw workbook::Error(QStringLiteral("Fascikla \"%1\" ne može da se napravi.").arg(QDir::toNativeSeparators(folder)));
    return workbook::saveForUser(wb, folder, fileName).path;
}

QString ReturnTemplateMissing(const PppPdPlaces& places, const char* file, const char* form)
{
    const QString path = core::joinPath(places.templates, QString::fromLatin1(file));
    // An empty result means the template was found; otherwise the text is the message the export
    // throws.
    if (QFileInfo(core::resolvePath(path)).isFile())
        return {};
    return QStringLiteral("Nije pronađen obrazac %1 \"%2\". Ništa nije popunjeno.")
        .arg(QLatin1String(form), QDir::toNativeSeparators(path));
}

QString PppPdTemplateMissing(const PppPdPlaces& places) { return ReturnTemplateMissing(places, kPppPdTemplate, "PPP-PD"); }

QString PppPdFileName(const PppPdLayout& l, const QDate& today)
{
    // Set 1 for March, made on 7 March 2025, is za_mesec_03_1_20250307.xlsx. The set number keeps
    // payroll and contract files of one day apart.
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    if (l.byMonth)
        return QStringLiteral("za_mesec_%1_%2_%3.xlsx").arg(l.month, 2, 10, QLatin1Char('0')).arg(l.set).arg(day);
    return QStringLiteral("za_datum_placanja_%1_%2_%3.xlsx")
        .arg(l.paymentDate.toString(QStringLiteral("dd-MM-yyyy")))
        .arg(l.set)
        .arg(day);
}

QString ExportPppPdWorkbook(TPodaciF& podaci, const PppPdLayout& l, const PppPdPlaces& places, const QDate& today)
{
    // Checked before the set is read, so a missing template costs no query. The overload checks
    // again because it can be called directly with rows.
    if (const QString missing = PppPdTemplateMissing(places); !missing.isEmpty())
        throw workbook::Error(missing);
    // Godina is the year's own connection, so the table needs no alias here.
    return ExportPppPdWorkbook(podaci, l, places, ReadPppPdSet(*podaci.Godina, QStringLiteral("PPP_PD"), l.set), today);
}

QString ExportPppPdWorkbook(TPodaciF& podaci, const PppPdLayout& l, const PppPdPlaces& places, const PppPdSetRows& set,
                            const QDate& today)
{
    if (const QString missing = PppPdTemplateMissing(places); !missing.isEmpty())
        throw workbook::Error(missing);
    const QString source = core::resolvePath(core::joinPath(places.templates, QString::fromLatin1(kPppPdTemplate)));
    const QString folder = PppPdDayFolder(places, today);
    if (!QDir().mkpath(folder))
        throw workbook::Error(QStringLiteral("Fascikla \"%1\" ne može da se napravi.").arg(QDir::toNativeSeparators(folder)));
    const QString target = core::joinPath(folder, PppPdFileName(l, today));
    // a fresh copy of the template replaces the file of the same name
    if (QFileInfo::exists(target) && !QFile::remove(target))
        throw workbook::Error(QStringLiteral("Radna sveska \"%1\" ne može da se zameni (otvorena je?).")
                                  .arg(QDir::toNativeSeparators(target)));
    // QFile::copy does not overwrite an existing file, which is why the old one is removed first.
    if (!QFile::copy(source, target))
        throw workbook::Error(QStringLiteral("Obrazac \"%1\" ne može da se kopira u \"%2\".")
                                  .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target)));
    // The copy takes over the template's permissions; from a read-only template it could not be
    // saved.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);

    workbook::Workbook wb = workbook::Workbook::open(target);
    Sheet& s = wb.sheet(1);
    s.setText(4, 1, QStringLiteral("1"));
    s.setText(4, 3, QStringLiteral("%1-%2").arg(l.year, 4, 10, QLatin1Char('0')).arg(l.month, 2, 10, QLatin1Char('0')));
    s.setText(4, 4, l.finalPayment ? QStringLiteral("K") : QString());
    s.setText(4, 5, QString());
    s.setText(4, 6, l.paymentDate.toString(QStringLiteral("yyyy-MM-dd")));
    for (const auto& [row, col] : {std::pair{3, 15}, {4, 12}, {4, 16}, {4, 19}, {9, 15}})   // O3, L4, P4, S4, O9
        s.clear(row, col);
    s.setInteger(7, 19, set.lowest);
    s.setText(9, 5, QStringLiteral("2"));
    s.setText(9, 8, FirmText(podaci, "PIB"));
    s.setInteger(9, 11, set.persons);
    s.setText(11, 5, FirmText(podaci, "Maticni broj"));
    s.setText(11, 8, FirmText(podaci, "Naziv firme"));
    s.setText(11, 15, FirmText(podaci, "Sifra opstine"));
    s.setText(12, 5, FirmText(podaci, "Telefoni"));
    s.setText(12, 8, FirmText(podaci, "Adresa sedista"));
    s.setText(12, 15, FirmText(podaci, "Email"));

    int r = kFirstRow;
    // A set without rows leaves the list empty and only the header filled.
    for (const PppPdGroup& g : set.groups) {
        s.setInteger(r, 2, g.keys[0].toLongLong());      // B: kind of identifier
        for (int c = 1; c <= 5; ++c)                      // C, E, F, G, H: texts (D is left alone)
            text(s, r, c == 1 ? 3 : c + 3, g.keys[c]);
        for (int k = 0; k < 3; ++k)                       // I, J, K: days, hours, fund
            s.setInteger(r, 9 + k, g.counts[k]);
        // Amounts 0 to 7 are DblBruto to DblPIOBenef and 8 to 13 are Mfp01 to Mfp06. The next two
        // loops go on at 14 and 18, so the twenty amounts fill columns 12 to 31 without a gap.
        for (int k = 0; k < 14; ++k)                      // L .. Y: amounts, Mfp01 .. Mfp06
            s.setNumber(r, 12 + k, amount(g.amounts[k]));
        for (int k = 0; k < 4; ++k)                       // Z .. AC: Mfp07 .. Mfp10, whole numbers
            s.setInteger(r, 26 + k, whole(g.amounts[14 + k]));
        for (int k = 0; k < 2; ++k)                       // AD, AE: Mfp11, Mfp12
            s.setNumber(r, 30 + k, amount(g.amounts[18 + k]));
        ++r;
    }
    // Saved over the copy before handOver, which gets only the path and so needs the finished file
    // on disk.
    wb.save(target);
    workbook::handOver(target);
    return target;
}

} // namespace returns
