/*
 * Builds two workbooks from one year's journal: voucher blocks, and a table with one row per line.
 * Both read the vouchers and the wanted lines up front in separate queries and join them in memory
 * by the voucher's Record, so lines of a voucher that was left out are never written. A sheet
 * pointer and a row counter then move on together, and a new sheet resets both. Account and
 * financing conditions apply to the table alone.
 */
#include "ledger/LedgerExport.h"

#include <QHash>
#include "ledger/RowValues.h"
#include "platform/db/Database.h"

namespace ledger {

namespace {

// record ties a voucher to its lines; the two numbers stay QVariant so that a null can leave its
// cell empty.
struct Voucher {
    qint64 record = 0;
    QVariant brojKnjizenja, broj;
    QDate datum;
    QString promena;             // kind code + " " + kind name
};

struct Line {
    QString konto, naziv, opis, izvor, podizvor, podekonomska;
    Currency dug, potrazivanje;
};

// The vouchers of the year in posting-number order; a voucher whose kind the firm's list
// of ledger document kinds does not hold is left out.
QList<Voucher> vouchers(db::Database& godina, db::Database& firma)
{
    QHash<QString, QString> kinds;
    for (const db::Row& r : firma.select(QStringLiteral(
             "select \"Sifra\", \"Naziv\" from Sifrarnici where \"Sifrarnik\" = :s"),
             {{"s", QStringLiteral("Dokument glavna knjige")}}))
        kinds.insert(r.value(0).toString(), r.value(1).toString());
    QList<Voucher> out;
    for (const db::Row& r : godina.select(QStringLiteral(
             "select \"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\" from finglava "
             "order by \"Broj knjizenja\", \"Record\""))) {
        const QString kind = r.value(4).toString();
        const auto k = kinds.constFind(kind);
        if (k == kinds.cend())
            continue;
        out.push_back({r.value(0).toLongLong(), r.value(2), r.value(3), dateOf(r.value(1)), kind + u' ' + *k});
    }
    return out;
}

// The lines on accounts of the chart, by voucher, in their order; the conditions bound.
QHash<qint64, QList<Line>> lines(db::Database& godina, const JournalFilter* filter)
{
    db::Params params;
    QString where;
    // Without a filter all lines on chart accounts are read. A single account is compared even
    // when konto is empty, whereas an empty financing code means no condition.
    if (filter) {
        if (!filter->allAccounts) {
            where += QStringLiteral(" and s.\"Sifra konta\" = :konto");
            params.insert(QStringLiteral("konto"), filter->konto);
        }
        // Only the names from this fixed table enter the SQL text; the codes are bound. With izvor
        // "01" the text gains and s."Sifra_izvora_finan" = :izvor, and the parameter izvor gets
        // 01.
        const struct { const QString& value; const char* column; const char* name; } codes[] = {
            {filter->financing.izvor, "Sifra_izvora_finan", "izvor"},
            {filter->financing.podizvor, "Sifra_podizvora_finan", "podizvor"},
            {filter->financing.podekonomska, "Sifra_podekonomske_klas", "podek"},
        };
        for (const auto& c : codes)
            if (!c.value.isEmpty()) {
                where += QStringLiteral(" and s.\"%1\" = :%2").arg(QLatin1String(c.column), QLatin1String(c.name));
                params.insert(QString::fromLatin1(c.name), c.value);
            }
    }
    QHash<qint64, QList<Line>> out;
    // "where 1" lets every added condition start with "and". The values are read by position,
    // credit before debit, so the column list and the indexes below must change together.
    for (const db::Row& r : godina.select(QStringLiteral(
             "select s.\"RecGla\", s.\"Sifra konta\", s.\"Potrazivanje\", s.\"Dug\", s.\"Opis\", "
             "s.\"Sifra_izvora_finan\", s.\"Sifra_podizvora_finan\", s.\"Sifra_podekonomske_klas\", k.\"Naziv\" "
             "from finstavke s join Konta k on s.\"Sifra konta\" = k.\"Konto\" where 1") + where +
             QStringLiteral(" order by s.\"RecGla\", s.\"Record\""), params)) {
        Line l;
        l.konto = r.value(1).toString();
        l.potrazivanje = money(r.value(2));
        l.dug = money(r.value(3));
        l.opis = r.value(4).toString();
        l.izvor = r.value(5).toString();
        l.podizvor = r.value(6).toString();
        l.podekonomska = r.value(7).toString();
        l.naziv = r.value(8).toString();
        // The first line of a voucher creates its list; a voucher without lines has no entry,
        // which callers must allow for.
        out[r.value(0).toLongLong()].push_back(std::move(l));
    }
    return out;
}

// The sheet `n` of a workbook filled sheet by sheet: the first is the workbook's own.
workbook::Sheet& sheetNo(workbook::Workbook& wb, const QString& name, int n)
{
    if (n == 1) {
        wb.sheet(1).setName(name);
        return wb.sheet(1);
    }
    return wb.addSheet(name + QStringLiteral(" (%1)").arg(n), wb.sheetCount());
}

// Null leaves the cell empty, a value that reads as a whole number is stored as a number, anything
// else as text. A string "0012" would become 12, so codes with leading zeros go through setText
// instead.
void setCode(workbook::Sheet& s, int row, int col, const QVariant& v)
{
    if (v.isNull())
        return;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        s.setInteger(row, col, n);
    else
        s.setText(row, col, v.toString());
}

} // namespace

// Each voucher is a block: headings, values, an empty row, then line headings and lines if it has
// any. Between vouchers, row is where the next block starts on the sheet s. Progress is optional
// and advances once per voucher, with or without lines.
workbook::Workbook LedgerExportWorkbook(db::Database& godina, db::Database& firma, const ExportProgress& progress,
                                        int rowsPerSheet)
{
    const QList<Voucher> vs = vouchers(godina, firma);
    const QHash<qint64, QList<Line>> ls = lines(godina, nullptr);
    workbook::Workbook wb;
    workbook::Sheet* s = nullptr;
    int sheets = 0;
    auto newSheet = [&] {
        s = &sheetNo(wb, QStringLiteral("Izvoz glavne knjige"), ++sheets);
        const double widths[] = {20, 40, 20, 20, 100};
        for (int c = 0; c < 5; ++c)
            s->setColumnWidth(c + 1, widths[c]);
    };
    newSheet();
    int row = 1;
    int done = 0;
    for (const Voucher& v : vs) {
        const auto it = ls.constFind(v.record);
        const int n = it == ls.cend() ? 0 : int(it->size());
        // From row 1 with 3 lines: headings in 1, values in 2, 3 empty, line headings in 4, lines
        // in 5 to 7, so last is 1 + 2 + 4 = 7. Without lines the empty row is counted too.
        const int last = row + 2 + (n ? n + 1 : 0);   // the block's last filled row
        if (last > rowsPerSheet && row > 1) {
            newSheet();
            row = 1;
        }
        // The height of the block alone, whatever row it starts on: with rowsPerSheet 10, 6 lines
        // fit (3 + 7) and 7 throw, which abandons the whole workbook.
        if (3 + (n ? n + 1 : 0) > rowsPerSheet)
            throw workbook::Error(QStringLiteral("Nalog %1 ima više stavki nego što list radne sveske prima.")
                                      .arg(v.brojKnjizenja.toString()));
        s->setText(row, 1, QStringLiteral("Broj knjiženja"));
        s->setText(row, 2, QStringLiteral("Datum knjiženja"));
        s->setText(row, 3, QStringLiteral("Broj promene"));
        s->setText(row, 4, QStringLiteral("Promena"));
        ++row;
        setCode(*s, row, 1, v.brojKnjizenja);
        s->setDate(row, 2, v.datum);
        setCode(*s, row, 3, v.broj);
        s->setText(row, 4, v.promena);
        row += 2;                                    // and one empty row
        if (n) {
            s->setText(row, 2, QStringLiteral("Konto"));
            s->setText(row, 3, QStringLiteral("Potražuje"));
            s->setText(row, 4, QStringLiteral("Duguje"));
            s->setText(row, 5, QStringLiteral("Opis"));
            ++row;
            for (const Line& l : *it) {
                s->setText(row, 2, l.konto + QStringLiteral(" : ") + l.naziv);
                s->setCurrency(row, 3, l.potrazivanje);
                s->setCurrency(row, 4, l.dug);
                s->setText(row, 5, l.opis);
                ++row;
            }
        }
        ++row;                                       // one empty row before the next voucher
        if (progress)
            progress(++done, int(vs.size()));
    }
    wb.setActiveSheet(1);
    return wb;
}

// Repeats the voucher's columns in the row of each line, so a voucher may run on to the next
// sheet, unlike in the export. Vouchers without matching lines write nothing yet still count in
// the progress.
workbook::Workbook JournalWorkbook(db::Database& godina, db::Database& firma, const JournalFilter& filter,
                                   const ExportProgress& progress, int rowsPerSheet)
{
    const QList<Voucher> vs = vouchers(godina, firma);
    const QHash<qint64, QList<Line>> ls = lines(godina, &filter);
    workbook::Workbook wb;
    workbook::Sheet* s = nullptr;
    int sheets = 0;
    auto newSheet = [&] {
        s = &sheetNo(wb, QStringLiteral("Dnevnik glavne knjige"), ++sheets);
        // Widths, headings and the cells written below go by position, so a new column has to be
        // added in all three and in the loop bounds.
        const double widths[] = {10, 10, 10, 20, 10, 40, 20, 20, 100, 20, 20, 20};
        for (int c = 0; c < 12; ++c)
            s->setColumnWidth(c + 1, widths[c]);
        // Codes stay text, so that their leading zeros stay.
        for (int c : {5, 10, 11, 12})
            s->setColumnNumberFormat(c, QStringLiteral("@"));
        const char* heads[] = {"Broj knjiženja", "Datum knjiženja", "Broj promene", "Promena", "Konto", "Naziv konta",
                               "Potražuje", "Duguje", "Opis", "Izvor finsnsiranja", "Podizvor finansiranja",
                               "Podekonomska klasifikacija"};
        for (int c = 0; c < 12; ++c)
            s->setText(1, c + 1, QString::fromUtf8(heads[c]));
    };
    newSheet();
    // Row 1 has the headings and row 2 stays empty. With rowsPerSheet 5 a sheet takes lines in
    // rows 3 to 5, and the fourth line opens a new sheet.
    int row = 3;
    int done = 0;
    for (const Voucher& v : vs) {
        for (const Line& l : ls.value(v.record)) {
            if (row > rowsPerSheet) {
                newSheet();
                row = 3;
            }
            setCode(*s, row, 1, v.brojKnjizenja);
            s->setDate(row, 2, v.datum);
            setCode(*s, row, 3, v.broj);
            s->setText(row, 4, v.promena);
            s->setText(row, 5, l.konto);
            s->setText(row, 6, l.naziv);
            s->setCurrency(row, 7, l.potrazivanje);
            s->setCurrency(row, 8, l.dug);
            s->setText(row, 9, l.opis);
            s->setText(row, 10, l.izvor);
            s->setText(row, 11, l.podizvor);
            s->setText(row, 12, l.podekonomska);
            ++row;
        }
        if (progress)
            progress(++done, int(vs.size()));
    }
    wb.setActiveSheet(1);
    return wb;
}

} // namespace ledger
