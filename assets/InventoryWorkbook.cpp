/*
 * Builds the inventory list of fixed assets as a workbook from the year's booked lines. The export
 * first rebuilds a temporary copy of those lines in which moved assets carry their newest place,
 * then reads the sums per asset and place into memory, and only then opens the template and
 * writes. Sheets and place headings start where the unit or place changes from one line to the
 * next, so the writing depends on the sort order of the statement. The writer keeps the current
 * sheet, its next row and the running number between calls, so the order of calls decides where a
 * row lands. The full and the simple list share this path and differ in template and row layout
 * through two virtual methods.
 */
#include "assets/InventoryWorkbook.h"

#include <memory>
#include <vector>
#include <QFileInfo>
#include <QHash>
#include "assets/ReportParts.h"
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/RowReader.h"
#include "platform/ui/core/Progress.h"
#include "shell/PodaciF.h"

namespace assets {

namespace {

// The messages hold letters such as "š" and "ž", which a Latin-1 conversion of these literals
// would garble.
QString u(const char* s) { return QString::fromUtf8(s); }

// Makes an SQL identifier of a column name: a quote inside it is doubled, so a"b becomes "a""b".
QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"'); }

} // namespace

// ------------------------------------------------------------------ the writers

void ExcelPopisOsnovnihSredstava::OpenTemplate(const QString& templatesFolder, const QString& firm, const QString& date)
{
    const QString path = core::joinPath(templatesFolder, QString::fromLatin1(templateName()));
    if (!QFileInfo(path).isFile())
        throw workbook::Error(u("Ne postoji šablon popisne liste: ") + path);
    m_wb = workbook::Workbook::openTemplate(path);
    // Checked before the removals below, which address sheets 2 and 3 by number.
    if (m_wb.sheetCount() < 3)
        throw workbook::Error(u("Šablon popisne liste nema tri lista: ") + path);
    // The higher number goes first: removing sheet 2 first would move sheet 3 down to its place.
    m_wb.removeSheet(3);
    m_wb.removeSheet(2);
    m_sheet = &m_wb.sheet(1);
    // Replaced on the form itself before any copy is made, so each unit's sheet inherits the firm
    // and the date.
    m_sheet->replaceText(QStringLiteral("#firma#"), firm);
    m_sheet->replaceText(QStringLiteral("#datum#"), date);
    m_rows = {kFirstListRow};
    m_number = 1;
    // Set last, so a throw above leaves Opened() false and the export knows there is nothing to
    // save.
    m_open = true;
}

// Two groups alike in their first 30 characters get the same name, which NewLocationSheet refuses.
// The "N/A" used for a unit without a name becomes "N_A".
QString ExcelPopisOsnovnihSredstava::SheetName(const QString& group) { return workbook::validSheetName(group, 30); }

void ExcelPopisOsnovnihSredstava::NewLocationSheet(const QString& group)
{
    const QString name = SheetName(group);
    if (m_wb.sheet(name))
        throw workbook::Error(u("Radna sveska već ima list \"%1\": dve radne jedinice imaju naziv koji počinje istih 30 znakova.")
                                  .arg(name));
    // Sheet 1 is the form for each copy, so nothing may be written by WriteCell or WriteAssetRow
    // before the first call of this method: it would appear on every later sheet.
    m_sheet = &m_wb.copySheet(1, m_wb.sheetCount(), name);
    m_rows << kFirstListRow;
    m_number = 1;
}

// Needs an opened template, as the row list is empty before that. The heading takes up a row but
// no number, so the assets of a sheet are numbered on across its places.
void ExcelPopisOsnovnihSredstava::WriteCell(const QString& text)
{
    const int row = m_rows.last();
    m_sheet->setText(row, 2, text);
    m_sheet->merge(workbook::Range{row, 2, row, 3});
    ++m_rows.last();
}

void ExcelPopisOsnovnihSredstava::WriteAssetRow(const InventoryListRow& r)
{
    writeRow(*m_sheet, m_rows.last(), m_number, r);
    ++m_number;
    ++m_rows.last();
}

void ExcelPopisOsnovnihSredstava::writeListed(workbook::Sheet& s, int row, int number, const InventoryListRow& r)
{
    s.setInteger(row, 1, number);
    s.setText(row, 2, r.invBroj);
    s.setText(row, 3, r.naziv);
    s.setText(row, 4, r.mesto);
    s.setNumber(row, 5, r.knjizenaKolicina);
}

// The formulas address cells relative to their own column, so moving a column means recounting the
// offsets. Example: book quantity 10, purchase value 1000, written off 400 give a present value of
// 600. With 7 counted, the shortage is 3, its value 600 / 10 * 3 = 180, and 420 remains after the
// count.
void ExcelPopisOsnovnihSredstava::writeRow(workbook::Sheet& s, int row, int number, const InventoryListRow& r)
{
    writeListed(s, row, number, r);
    s.setNumber(row, 6, r.popisanaKolicina);
    s.setFormulaR1C1(row, 7, QStringLiteral("=IF(RC[-1]-RC[-2]>0,RC[-1]-RC[-2],0)"));   // surplus
    s.setFormulaR1C1(row, 8, QStringLiteral("=IF(RC[-3]-RC[-2]>0,RC[-3]-RC[-2],0)"));   // shortage
    s.setCurrency(row, 9, r.nabavna);
    s.setCurrency(row, 10, r.otpisana);
    s.setFormulaR1C1(row, 11, QStringLiteral("=IF(RC[-2]-RC[-1]>0,RC[-2]-RC[-1],0)"));  // present value
    // the values of surplus and shortage per unit of the book quantity; none without one
    s.setFormulaR1C1(row, 12, QStringLiteral("=IF(RC[-7]=0,0,(RC[-1]/RC[-7])*RC[-5])"));
    s.setFormulaR1C1(row, 13, QStringLiteral("=IF(RC[-8]=0,0,(RC[-2]/RC[-8])*RC[-5])"));
    s.setFormulaR1C1(row, 14, QStringLiteral("=RC[-3]+RC[-2]-RC[-1]"));                 // after the count
    s.setNumber(row, 15, r.stopa);
}

// The values and the rate of the row are left out here.
void ExcelPopisOsnovnihSredstavaJednostavan::writeRow(workbook::Sheet& s, int row, int number, const InventoryListRow& r)
{
    writeListed(s, row, number, r);
    s.format(workbook::Range::cell(row, 6)).border(workbook::Edge::Each);   // the box for the counted quantity
}

// A workbook must keep at least one sheet, so without any group sheet the form itself is handed
// over, with its header filled in and no rows. Removing the form shifts the group sheets down by
// one, hence the new lookup of sheet 1.
workbook::Handed ExcelPopisOsnovnihSredstava::Show(const QString& folder, const QString& fileName)
{
    if (m_wb.sheetCount() > 1)
        m_wb.removeSheet(1);
    m_wb.setActiveSheet(1);
    m_sheet = &m_wb.sheet(1);
    return workbook::saveForUser(m_wb, folder, fileName);
}

// ------------------------------------------------------------------ the scratch copy

void EnsureInventoryScratch(db::Database& godina)
{
    // "WHERE 0" selects no row, so only the columns are taken over. A copy already filled on this
    // connection stays as it is.
    godina.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS osstavketemp AS SELECT * FROM main.OSStavke WHERE 0"));
}

void RefreshInventoryScratch(db::Database& godina, const QString& firmFolder)
{
    // every column as the file has it now, the place replaced where the asset moved
    QStringList columns;
    // The columns are listed one by one instead of s.*, so the place can be replaced under its own
    // name and position.
    for (const QString& c : godina.columnNames(QStringLiteral("OSStavke")))
        columns << (c.compare(QLatin1String("Sifra_popisnog_mesta"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("coalesce(m.p, s.%1) AS %1").arg(quoted(c))
                        : QStringLiteral("s.") + quoted(c));
    // Has to stand until the CREATE below has run, whose subquery reads osfirma. Without a firm
    // folder that condition is left out, and the moves of all assets count.
    const parts::Attached firm(ReportSources{&godina, firmFolder, QString()});
    const QString inRegister = firmFolder.isEmpty() ? QString()
                                                    : QStringLiteral(" AND \"SifraOS\" IN (SELECT \"Sifra\" FROM osfirma.OS)");
    godina.exec(QStringLiteral("DROP TABLE IF EXISTS temp.osstavketemp"));
    // the new place of an asset's last line that names one (the bare column of max())
    godina.exec(QStringLiteral("CREATE TEMP TABLE osstavketemp AS WITH moved AS (SELECT \"SifraOS\" AS k, "
                               "\"Sifra_novog_popisnog_mes\" AS p, max(\"Record\") FROM main.OSStavke WHERE "
                               "coalesce(\"Sifra_novog_popisnog_mes\", '') <> ''%1 GROUP BY \"SifraOS\") SELECT %2 FROM "
                               "main.OSStavke s LEFT JOIN moved m ON m.k = s.\"SifraOS\" ORDER BY s.\"Record\"")
                    .arg(inRegister, columns.join(QStringLiteral(", "))));
}

// Summing before the joins keeps the amounts independent of how many rows a code list or the state
// table matches. An asset missing from the register drops out, while a missing place or group
// leaves its columns null. readLines takes the columns by position, so the state columns are added
// at the end. writeLines needs the order by unit and place.
QString InventoryListSql(bool withState)
{
    // the lines summed per asset and place first, then their names and order
    return QStringLiteral(
               "WITH l AS (SELECT s.\"SifraOS\" AS k, s.\"Sifra_popisnog_mesta\" AS mesto, sum(s.\"Kolicina\") AS stanje, "
               "money_sum(s.\"NabVr\") AS nab, money_sum(s.\"OtpVr\") AS otp FROM temp.osstavketemp s JOIN OSGla g ON "
               "g.\"Record\" = s.\"RecGla\" WHERE g.\"DatumKnjizenja\" <= :datum GROUP BY s.\"SifraOS\", "
               "s.\"Sifra_popisnog_mesta\") "
               "SELECT pm.\"Sifra kursa\" AS sifra_rad_jed, l.mesto AS sifra_popisnog_mesta, pm.\"Naziv\" AS "
               "naziv_popisnog_mesta, os.\"InvBroj\" AS inv_broj, os.\"Sifra\" AS \"sifraOS\", os.\"Naziv\" AS "
               "naziv_osnovnog_sredstva, l.mesto AS popisno_mesto, l.stanje AS stanje, l.nab AS nabavna_vrednost, l.otp AS "
               "ispravka_vrednosti, ag.\"Procenat\" AS stopa%1 FROM l JOIN osfirma.OS os ON os.\"Sifra\" = l.k "
               "LEFT JOIN osstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = 'Popisna mesta' AND pm.\"Sifra\" = l.mesto "
               "LEFT JOIN osstalni.Sifrarnici ag ON ag.\"Sifrarnik\" = 'Amortizacione grupe' AND ag.\"Sifra\" = "
               "os.\"SifraAmGrupe\"%2 ORDER BY 1, 2, 4, 5")
        .arg(withState ? QStringLiteral(", CAST(st.\"Kolicina\" AS INTEGER) AS kolicina, st.\"Nabavna_vrednost\" AS "
                                        "\"nabVrednost\", st.\"Otpisana_vrednost\" AS \"otpVrednost\", st.\"Datum_aktivacije\" "
                                        "AS \"datumAktivacije\"")
                       : QString(),
             withState ? QStringLiteral(" LEFT JOIN OSStanje st ON st.\"Sifra_osnovnog_sredstva\" = os.\"Sifra\"") : QString());
}

// ------------------------------------------------------------------ the export

namespace {

struct ListLine {
    QString unit, place, placeName;
    InventoryListRow row;
};

// The names of the firm's work units by code.
QHash<QString, QString> unitNames(db::Database& firma)
{
    // Left empty when the firm is not connected or has no such table, and the units are then
    // written as "N/A".
    QHash<QString, QString> names;
    if (!firma.isConnected() || !firma.tableExists(QStringLiteral("RadJed")))
        return names;
    firma.forEachRow(QStringLiteral("SELECT \"Sifra\", \"Naziv\" FROM RadJed"), {}, [&](const db::Row& r) {
        const QString code = r[0].toString();
        // The first row of a repeated code wins.
        if (!code.isEmpty() && !names.contains(code))
            names.insert(code, r[1].toString());
    });
    return names;
}

QString firmName(TPodaciF& p)
{
    db::Table* f = p.AktFirma;
    return f && f->active() && !f->isEmpty() ? f->fieldByName(QStringLiteral("Naziv firme")).asString() : QString();
}

std::vector<ListLine> readLines(TPodaciF& p, const QDate& day)
{
    db::Database& g = *p.Godina;
    const QString firm = p.Firma->isConnected() ? p.Firma->folder() : QString();
    RefreshInventoryScratch(g, firm);
    std::vector<ListLine> lines;
    const ReportSources s{&g, firm, p.Stalni->isConnected() ? p.Stalni->folder() : QString()};
    // read column by column from the engine (no QVariant per cell): a line per asset
    parts::Attached attached(s);
    // Declared after the attachment, so it is destroyed before it.
    db::RowReader r(attached.year(), InventoryListSql(false), {{QStringLiteral("datum"), day}});
    // A null sum counts as zero.
    const auto money = [&r](int col) {
        const std::optional<double> v = r.optionalNumber(col);
        return v ? core::Currency::fromDouble(*v) : core::Currency();
    };
    while (r.next()) {
        ListLine& l = lines.emplace_back();
        l.unit = r.text(0);
        l.place = r.text(1);
        l.placeName = r.text(2);
        l.row.invBroj = r.text(3);
        // Column 4, the asset's code, is skipped: it serves the sorting.
        l.row.naziv = r.text(5);
        l.row.mesto = r.text(6);
        // The counted quantity starts as the book quantity, so the full list shows no surplus or
        // shortage until someone types another number.
        l.row.knjizenaKolicina = l.row.popisanaKolicina = r.number(7);
        l.row.nabavna = money(8);
        l.row.otpisana = money(9);
        // The group holds a percentage: 12.5 becomes 0.125.
        l.row.stopa = r.number(10) / 100;
    }
    return lines;
}

// The count goes straight into the caller's variable, so it is still right when a write throws
// halfway.
void writeLines(ExcelPopisOsnovnihSredstava& w, const std::vector<ListLine>& lines, const QHash<QString, QString>& units,
                int& written)
{
    ui::Progress progress(int(lines.size()), nullptr, u("Popisna lista osnovnih sredstava"));
    bool first = true;
    QString unit, place;
    for (const ListLine& l : lines) {
        // The flag is needed because the first line's unit may be empty and so equal the initial
        // value; without it no sheet would be started.
        if (first || l.unit != unit) {
            unit = l.unit;
            const auto found = units.constFind(unit);
            w.NewLocationSheet(unit.isEmpty() || found == units.cend() ? QStringLiteral("N/A") : *found);
        }
        if (first || l.place != place) {
            place = l.place;
            w.WriteCell(l.placeName.isEmpty() ? l.place : l.placeName);
        }
        first = false;
        w.WriteAssetRow(l.row);
        // Every row is counted, but the progress moves once in 256 rows to keep its cost low.
        if (++written % 256 == 0)
            progress.setPosition(written);
    }
}

} // namespace

InventoryListResult ExportInventoryList(TPodaciF& p, InventoryListKind kind, const QDate& day, const QString& templatesFolder,
                                        const QString& outputFolder)
{
    InventoryListResult res;
    const bool simple = kind == InventoryListKind::Simple;
    const QString templatePath = core::joinPath(templatesFolder, QString::fromLatin1(simple ? kSimpleListTemplate : kFullListTemplate));
    if (!QFileInfo(templatePath).isFile()) {
        res.message = u("Ne postoji šablon popisne liste: ") + templatePath;
        res.failed = true;
        return res;
    }
    // Read outside the try block: a database error goes to the caller before a workbook exists.
    const std::vector<ListLine> lines = readLines(p, day);
    const QHash<QString, QString> units = unitNames(*p.Firma);
    std::unique_ptr<ExcelPopisOsnovnihSredstava> w = simple ? std::make_unique<ExcelPopisOsnovnihSredstavaJednostavan>()
                                                            : std::make_unique<ExcelPopisOsnovnihSredstava>();
    const QString fileName = simple ? u("Popisna lista osnovnih sredstava (jednostavna).xlsx")
                                    : u("Popisna lista osnovnih sredstava.xlsx");
    QString failure;
    try {
        w->OpenTemplate(templatesFolder, firmName(p), core::formatDate(day));
        writeLines(*w, lines, units, res.rows);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        res.failed = true;
        // Still false when OpenTemplate itself threw; the message is then the bare error and no
        // path is set.
        if (!w->Opened()) {
            res.message = failure;
            return res;
        }
    }
    // what was written is the user's, also after an error
    const workbook::Handed h = w->Show(outputFolder, fileName);
    res.path = h.path;
    // The path is set in both cases below. A workbook that no program opened is complete, so that
    // case does not count as failed.
    if (!failure.isEmpty())
        res.message = u("Popisna lista nije završena: %1\nSnimljen je deo napisan do greške: %2").arg(failure, h.path);
    else if (h.opened == workbook::Opened::Failed)
        res.message = u("Popisna lista je snimljena, ali je nijedan program nije otvorio: ") + h.path;
    return res;
}

} // namespace assets
