/*
 * Builds the yearly PPP return of the permanent staff as a workbook and as the bytes of a text
 * file. Both outputs start from the same selection and the same per-person sums of PppAmountsOf,
 * but each has its own test for leaving a person out, so they can hold different numbers of
 * people. The workbook is drawn in blocks of four rows: FillPppBlock is called with the row moved
 * on by four each time, and ClosePppBlocks once after the last. PppCsv only builds bytes;
 * WritePppCsv puts them on disk.
 */
#include "returns/PppAnnual.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/core/Rounding.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "shell/PodaciF.h"

namespace returns {

using core::Currency;
using payroll_reports::PppStaffRow;
using payroll_reports::Residents;
using workbook::Range;
using workbook::Sheet;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

QList<PppStaffRow> selected(TPodaciF& podaci, const PppSelection& s)
{
    // Without a work unit the query gets a null pointer, which is not the same as a pointer to an
    // empty unit name.
    return payroll_reports::PppStaffList(podaci, s.year, s.residents, s.workUnit ? &*s.workUnit : nullptr);
}

enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8 };

// Thin lines on the sides of every cell of the range (the automation's
// Borders(1..4) of a selection).
void edges(Sheet& s, const Range& r, int sides)
{
    // Sides that are not named keep the border they have, so FillPppBlock can add the bottom edge
    // of a block after the right edges without losing them.
    s.format(r).apply([sides](workbook::Style& st) {
        workbook::BorderLine thin;
        thin.style = workbook::LineStyle::Thin;
        if (sides & Left)
            st.border.left = thin;
        if (sides & Right)
            st.border.right = thin;
        if (sides & Top)
            st.border.top = thin;
        if (sides & Bottom)
            st.border.bottom = thin;
    });
}

void mergedText(Sheet& s, const Range& r, int sides, const QString& text)
{
    s.merge(r);
    edges(s, r, sides);
    if (!text.isEmpty())
        s.setText(r, text);
}

// B to N are the 13 cells of the JMBG; O to BG are 45 cells, five amount groups of nine.
constexpr int kB = 2, kN = 14, kO = 15, kBG = 59;

// The nine cells of an amount block from `first`: the digits right-aligned,
// the last in the ninth cell (none without an amount); a thin right edge on
// the 3rd, 6th and 9th. A number of more than nine digits keeps its last nine.
void digits(Sheet& s, int row, int first, const std::optional<qint64>& amount)
{
    const QString text = amount ? QString::number(*amount).right(9) : QString();
    // The start shifts right by the digits that are lacking: 1234 in the group from column 15
    // begins at 15 + 9 - 4 = 20 and ends in column 23, the ninth cell.
    for (int i = 0; i < text.size(); ++i)
        s.setText(row, first + 9 - text.size() + i, text.mid(i, 1));
    for (int k : {2, 5, 8})
        edges(s, Range::cell(row, first + k), Right);
    s.format(Range{row, first, row, first + 8}).horizontal(workbook::HAlign::Right);
}

} // namespace

QString PppFirmText(TPodaciF& podaci, const char* column)
{
    db::Table* a = podaci.AktFirma;
    if (!a || !a->active() || a->isEmpty())
        return {};
    db::Field* f = a->findField(QString::fromLatin1(column));
    return f ? QString(f->asString()).trimmed() : QString();
}

void FillPppBlock(Sheet& s, int r, int k, const PppBlock& b)
{
    mergedText(s, Range{r, 1, r + 3, 1}, Left | Right | Top | Bottom, QString());
    s.setInteger(r, 1, k);
    mergedText(s, Range{r, kB, r, kN}, Top | Right, b.name);
    mergedText(s, Range{r + 1, kB, r + 1, kN}, Right, b.address);
    mergedText(s, Range{r + 2, kB, r + 2, kN}, Right | Bottom, u("Opstina: ") + b.municipality);
    // The loop runs over the cells and not over the text, so a short or empty JMBG still gets all
    // its cell edges, and characters after the thirteenth are not written.
    for (int i = 0; i < 13; ++i) {
        if (i < b.jmbg.size())
            s.setText(r + 3, kB + i, b.jmbg.mid(i, 1));
        edges(s, Range::cell(r + 3, kB + i), Right);
    }
    for (int g = 0; g < 5; ++g) {
        // The groups begin at columns 15, 24, 33, 42 and 51; the last one ends at 59, which is
        // kBG.
        const int first = kO + 9 * g;
        mergedText(s, Range{r, first, r + 2, first + 8}, Right | Top, QString());
        digits(s, r + 3, first, b.amounts[std::size_t(g)]);
    }
    edges(s, Range{r + 3, 1, r + 3, kBG}, Bottom);
}

// The row passed is the one after the last block. With no persons that is the first data row
// itself, and the line is drawn there.
void ClosePppBlocks(Sheet& s, int row) { edges(s, Range{row, 1, row, kBG}, Top); }

// raw() counts in units of 1/Scale, so after rounding to no decimals the division leaves no
// remainder. Ties go to even: 0.50 gives 0 and 1.50 gives 2.
qint64 PppAmounts::whole(Currency c) const { return core::RoundTo(c, 0).raw() / Currency::Scale; }
qint64 PppAmounts::wholeGross() const { return whole(gross); }

PppAmounts PppAmountsOf(const PppStaffRow& r)
{
    // Pay and other payments are added before any rounding: 100.40 and 100.40 make 200.80 and
    // later 201, while rounding each first would give 200.
    return {r.grossPay + r.grossOther, r.taxPay + r.taxOther, r.pioPay + r.pioOther, r.healthPay + r.healthOther,
            r.unemploymentPay + r.unemploymentOther};
}

Residents PppResidents(const QString& comboText)
{
    if (comboText == QLatin1String("rezidenti"))
        return Residents::Residents;
    if (comboText == QLatin1String("nerezidenti"))
        return Residents::NonResidents;
    // A text that matches neither choice, an empty one included, selects everybody.
    return Residents::All;
}

QString PppTemplateMissing(const QString& templates)
{
    const QString path = core::joinPath(templates, QString::fromLatin1(kPppTemplate));
    if (QFileInfo(core::resolvePath(path)).isFile())
        return {};
    return u("Nije pronađen obrazac PPP \"%1\". Ništa nije popunjeno.").arg(QDir::toNativeSeparators(path));
}

QString ExportPppWorkbook(TPodaciF& podaci, const PppSelection& sel, const QString& templates, const QString& folder)
{
    if (const QString missing = PppTemplateMissing(templates); !missing.isEmpty())
        throw workbook::Error(missing);
    const QList<PppStaffRow> rows = selected(podaci, sel);
    workbook::Workbook wb = workbook::Workbook::openTemplate(
        core::resolvePath(core::joinPath(templates, QString::fromLatin1(kPppTemplate))));
    Sheet& s = wb.sheet(1);
    int r = kPppFirstRow, k = 1;
    for (const PppStaffRow& p : rows) {
        const PppAmounts a = PppAmountsOf(p);
        // A gross of 0.50 passes this test and gets a block with the digit 0, while PppCsv leaves
        // the same person out. Skipped persons use up neither a number nor a block of rows.
        if (a.gross <= Currency())   // unrounded, above zero
            continue;
        FillPppBlock(s, r, k, {p.name + u' ' + p.surname, p.address, p.municipality, p.jmbg,
                               {a.whole(a.gross), a.whole(a.tax), a.whole(a.pio), a.whole(a.health),
                                a.whole(a.unemployment)}});
        ++k;
        r += 4;
    }
    ClosePppBlocks(s, r);
    if (!QDir().mkpath(folder))
        throw workbook::Error(u("Fascikla \"%1\" ne može da se napravi.").arg(QDir::toNativeSeparators(folder)));
    return workbook::saveForUser(wb, folder, QStringLiteral("PPPStalnoZaposleni.xlsx")).path;
}

QByteArray PppCsv(TPodaciF& podaci, const PppSelection& sel)
{
    // The first line is held empty for the header, whose line count and total are known only after
    // the loop.
    QStringList lines{QString()};
    qint64 total = 0;
    for (const PppStaffRow& p : selected(podaci, sel)) {
        const PppAmounts a = PppAmountsOf(p);
        const qint64 gross = a.wholeGross();
        if (gross == 0)   // rounded, not zero
            continue;
        lines << QStringList{p.jmbg,
                             p.name,
                             p.surname,
                             QString::number(gross),
                             QString::number(a.whole(a.tax)),
                             QString::number(a.whole(a.pio)),
                             QString::number(a.whole(a.health)),
                             QString::number(a.whole(a.unemployment))}
                     .join(u';');
        // The total adds the rounded amounts, so it equals the sum of the gross column in the
        // lines below the header.
        total += gross;
    }
    // The count includes the header line itself: three persons give 4.
    lines[0] = QStringList{PppFirmText(podaci, "PIB"), QString(), PppFirmText(podaci, "Maticni broj"), QString::number(sel.year),
                           QString::number(lines.size()), QString::number(total)}
                   .join(u';');
    QByteArray out;
    for (const QString& l : lines)
        out += core::toCp1250(l) + "\r\n";
    return out;
}

void WritePppCsv(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);   // a temporary file beside it, renamed when complete
    // The commit is reached only after a complete write. When an earlier step fails, QSaveFile
    // drops its temporary file on destruction and the file at the path is not touched.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw db::Refused(u("Fajl \"%1\" ne može da se upiše: %2").arg(QDir::toNativeSeparators(path), f.errorString()));
}

} // namespace returns
