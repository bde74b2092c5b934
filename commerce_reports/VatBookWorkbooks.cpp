/*
 * Fills the VAT book workbooks from templates, one data row per invoice, with totals and headings,
 * and saves the result for the user. FillVatWorkbook drives it: it checks and opens the template
 * of the requested kind, reads the book from the databases and passes the first sheet to one of
 * three writers. Each writer puts its cells through RowWriter starting at FirstDataRow, then adds
 * totals and headings, and returns the number of rows written. Column letters are tied to the
 * template layouts, so a template and its writer must change together.
 */
#include "commerce_reports/VatBookWorkbooks.h"

#include <QDir>
#include <QFileInfo>
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/workbook/Address.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"

namespace commerce_reports {

using commerce::MaybeMoney;
using commerce::Money;
using workbook::Sheet;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Lets the range parser turn letters into a number counted from 1: "A" becomes "A1" and gives 1,
// "AA" gives 27.
int col(const char* letters) { return workbook::Range::parse(QString::fromLatin1(letters) + u("1")).left; }

// Writes the cells of one row by column letter, in the types of the forms:
// ordinals integers, texts as text, amounts of the books as currency, bases
// the program derives as floating-point numbers.
class RowWriter {
public:
    RowWriter(Sheet& s, int row) : m_s(s), m_row(row) {}
    void ordinal(const char* c, int n) { m_s.setInteger(m_row, col(c), n); }
    void text(const char* c, const QString& t)
    {
        // An empty text leaves the cell as the template has it instead of overwriting it.
        if (!t.isEmpty())
            m_s.setText(m_row, col(c), t);
    }
    // Dates go in as formatted text, not as date values of the sheet.
    void date(const char* c, const QDate& d) { text(c, core::formatDate(d)); }
    void money(const char* c, const Money& m) { m_s.setCurrency(m_row, col(c), m); }
    void money(const char* c, const MaybeMoney& m)
    {
        // A missing amount leaves the cell untouched, whereas a zero amount passed as Money is
        // written as 0.
        if (m)
            money(c, *m);
    }
    void number(const char* c, const Money& m) { m_s.setNumber(m_row, col(c), m.toDouble()); }

private:
    Sheet& m_s;
    int m_row;
};

// The totals row one row below the last written (first + 1 without rows):
// bold from A to `lastBold`, a SUM over the data rows in each total column.
void totals(Sheet& s, int first, int written, const char* lastBold, std::initializer_list<const char*> columns)
{
    // One row stays blank between data and totals. With first 10 and 3 rows written, the data fill
    // 10 to 12, the totals go to row 14 and the sums run over 10 to 12. Without rows the totals go
    // to row 11 and sum the empty row 10, so the formula never includes its own cell.
    const int t = written ? first + written + 1 : first + 1;
    const int last = written ? t - 2 : first;
    s.format(workbook::Range{t, 1, t, col(lastBold)}).bold();
    for (const char* c : columns)
        s.setFormula(t, col(c), u("=SUM(%1%2:%1%3)").arg(QString::fromLatin1(c)).arg(first).arg(last));
}

// The variant goes into the given row and the period into the one below, repeated at each listed
// column. An empty variant keeps the template's text in its cell.
void headings(Sheet& s, int row, std::initializer_list<const char*> cells, const QString& variant,
              const QString& period)
{
    for (const char* c : cells) {
        if (!variant.isEmpty())
            s.setText(row, col(c), variant);
        s.setText(row + 1, col(c), period);
    }
}

// Only this exact value counts as domestic; any other, an empty one included, sends the amounts to
// the columns of the other partners.
bool domestic(const commerce::BookPartner& p) { return p.tip == QLatin1String("domaca"); }

// "(za date avanse)" for the advances given, "(za uvoz dobara)" for imports, nothing for final invoices.
QString receivedVariant(const QString& mode)
{
    return mode.isEmpty() ? QString() : u("(") + mode + u(")");
}

QString periodOf(const VatWorkbookRequest& r) { return PeriodHeading(r.periodEntry, r.year); }

} // namespace

// The name serves twice: to find the template and as the file name handed over when the filled
// book is saved.
QString TemplateName(VatWorkbook kind)
{
    switch (kind) {
    case VatWorkbook::Kif: return u("KIF.xlsx");
    case VatWorkbook::Kuf: return u("KUF.xlsx");
    case VatWorkbook::Kuf350: return u("KUF (3.50).xlsx");
    case VatWorkbook::Cl29: return u("KUFCl29.xlsx");
    case VatWorkbook::Cl30Sa: return u("KUFCl30Sa.xlsx");
    case VatWorkbook::Cl30Bez: return u("KUFCl30Bez.xlsx");
    case VatWorkbook::Cl30SaIBez: return u("KUFCl30SaIBez.xlsx");
    }
    return {};
}

// The data of the two plain books start at row 10, those of every by-article book at 11. Each
// writer and its sums rely on this row, so it has to agree with the heading height of the
// template.
int FirstDataRow(VatWorkbook kind) { return kind == VatWorkbook::Kif || kind == VatWorkbook::Kuf ? 10 : 11; }

QString VatTemplateMissing(const QString& templates, VatWorkbook kind)
{
    const QString path = core::joinPath(templates, TemplateName(kind));
    // The check uses the resolved path, while the message shows the joined one with the separators
    // of the platform. An empty result means the template is there.
    if (QFileInfo(core::resolvePath(path)).isFile())
        return {};
    return u("Nije pronađen obrazac \"%1\". Ništa nije popunjeno.").arg(QDir::toNativeSeparators(path));
}

int WriteIssuedBook(Sheet& s, const QList<commerce::IssuedBookRow>& rows, const VatWorkbookRequest& req)
{
    const int first = FirstDataRow(VatWorkbook::Kif);
    int n = 0;
    for (const commerce::IssuedBookRow& b : rows) {
        RowWriter w(s, first + n);
        // n is raised after the row is chosen, so the first invoice lands in row 10 with ordinal
        // 1. The ordinal is repeated in J and is left out of the sums.
        ++n;
        w.ordinal("A", n);
        w.text("C", QString::number(b.broj));
        w.date("D", b.datum);
        // Retail invoices get no buyer name, though the tax number is still passed on in F.
        w.text("E", b.vrstaRacuna == QLatin1String("maloprodaja") ? QString() : b.partner.komNaz2);
        w.text("F", b.partner.pib);
        w.money("G", b.ukuNak);
        w.money("H", b.kol8);
        w.money("I", b.kol9);
        w.ordinal("J", n);
        w.money("K", b.kol10);
        w.money("L", b.kol11);
        w.money("M", b.kol12);
        w.money("N", b.kol13);
        w.money("O", b.kol14);
        w.money("P", b.kol15);
        w.money("Q", b.kol16);
        w.money("R", b.kol17);
    }
    totals(s, first, n, "R", {"G", "H", "I", "K", "L", "M", "N", "O", "P", "Q", "R"});
    const QString variant = req.mode.isEmpty() ? u("(za domaci oporezivi promet)") : u("(") + req.mode + u(")");
    headings(s, 3, {"E", "M"}, variant, periodOf(req));
    return n;
}

int WriteReceivedBook(Sheet& s, const QList<commerce::ReceivedBookRow>& rows, const VatWorkbookRequest& req)
{
    const int first = FirstDataRow(VatWorkbook::Kuf);
    int n = 0;
    for (const commerce::ReceivedBookRow& b : rows) {
        RowWriter w(s, first + n);
        ++n;
        // The general rate (20 and 18); the rest of the VAT in the special rate's columns.
        const Money por18 = b.por[0] + b.por[1], neMoz18 = b.porNeMoz[0] + b.porNeMoz[1];
        const Money osn18 = b.osnPor[0] + b.osnPor[1], osnNeMoz18 = b.osnPorNeMoz[0] + b.osnPorNeMoz[1];
        // Slots 2 to 4 hold the remaining rates, whose bases are added up directly, unlike their
        // VAT below.
        const Money osn8 = b.osnPor[2] + b.osnPor[3] + b.osnPor[4];
        const Money osnNeMoz8 = b.osnPorNeMoz[2] + b.osnPorNeMoz[3] + b.osnPorNeMoz[4];
        w.ordinal("A", n);
        w.text("D", b.broj);
        w.date("E", b.datumRacuna);
        w.text("F", b.partner.komNaz3);
        w.text("G", b.partner.pib);
        w.money("H", b.ukupno);
        w.money("I", b.oslNab);
        w.money("J", b.ukupnoNePDV);
        w.ordinal("K", n);
        w.money("M", b.ukuPDV);
        w.money("N", b.mozPDV);
        w.money("O", b.neMozPDV);
        w.ordinal("T", n);
        w.money("U", osn18);
        w.money("V", por18);
        w.money("W", osn8);
        // The VAT outside the general rate is taken as the remainder, so V and X always add up to
        // N, and Z and AB to O. With mozPDV 130.00 and por18 100.00, X gets 30.00.
        w.money("X", b.mozPDV - por18);
        w.money("Y", osnNeMoz18);
        w.money("Z", neMoz18);
        w.money("AA", osnNeMoz8);
        w.money("AB", b.neMozPDV - neMoz18);
    }
    totals(s, first, n, "X", {"H", "I", "J", "M", "N", "O", "U", "V", "W", "X", "Y", "Z", "AA", "AB"});
    headings(s, 3, {"E", "N"}, receivedVariant(req.mode), periodOf(req));
    return n;
}

int WriteReceivedByArticle(Sheet& s, const QList<commerce::ReceivedArticlesRow>& rows, const VatWorkbookRequest& req)
{
    const int first = FirstDataRow(req.kind);
    int n = 0;
    if (req.kind == VatWorkbook::Kuf350) {
        // The full book repeats the same six amounts for four articles. Each group pairs its
        // columns with the member that holds its amounts, so one loop serves all four; column Y
        // lies between the groups and is neither written nor summed.
        struct Group {
            const char* cols[6];
            commerce::ArticleAmounts commerce::ReceivedArticlesRow::*amounts;
        };
        const Group groups[] = {
            {{"M", "N", "O", "P", "Q", "R"}, &commerce::ReceivedArticlesRow::cl29},
            {{"S", "T", "U", "V", "W", "X"}, &commerce::ReceivedArticlesRow::cl30Sa},
            {{"Z", "AA", "AB", "AC", "AD", "AE"}, &commerce::ReceivedArticlesRow::cl30Bez},
            {{"AF", "AG", "AH", "AI", "AJ", "AK"}, &commerce::ReceivedArticlesRow::cl30SaIBez},
        };
        for (const commerce::ReceivedArticlesRow& b : rows) {
            RowWriter w(s, first + n);
            ++n;
            w.ordinal("A", n);
            w.text("D", b.broj);
            w.date("E", b.datumRacuna);
            w.text("F", b.partner.komNaz3);
            w.text("G", b.partner.pib);
            w.money("H", b.ukupnaNaknada);
            w.money("I", b.oslobodjenoPDV);
            w.money("J", b.ukupanaPDVOsnovica);
            w.money("K", b.ukupanPDV);
            w.ordinal("L", n);
            const bool home = domestic(b.partner);
            for (const Group& g : groups) {
                const commerce::ArticleAmounts& a = b.*g.amounts;
                // Base and VAT go to the domestic or the other column, and the opposite one gets
                // an explicit zero. For a domestic invoice under cl29, M and P carry the amounts
                // while N and Q get 0. The Polj amounts are written whatever the partner.
                w.money(g.cols[0], home ? a.osnovica : Money());
                w.money(g.cols[1], home ? Money() : a.osnovica);
                w.money(g.cols[2], a.osnovicaPolj);
                w.money(g.cols[3], home ? a.pdv : Money());
                w.money(g.cols[4], home ? Money() : a.pdv);
                w.money(g.cols[5], a.pdvPolj);
            }
        }
        totals(s, first, n, "AK",
               {"H",  "I",  "J",  "K",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",  "T",  "U",  "V",  "W",
                "X",  "Z",  "AA", "AB", "AC", "AD", "AE", "AF", "AG", "AH", "AI", "AJ", "AK"});
        headings(s, 3, {"E", "Q", "AD"}, receivedVariant(req.mode), periodOf(req));
        return n;
    }

    // The remaining kinds show one article each, so the loop below works on whichever amounts the
    // request picks; default stands for Cl29.
    const auto amountsOf = [&](const commerce::ReceivedArticlesRow& b) -> const commerce::ArticleAmounts& {
        switch (req.kind) {
        case VatWorkbook::Cl30Sa: return b.cl30Sa;
        case VatWorkbook::Cl30Bez: return b.cl30Bez;
        case VatWorkbook::Cl30SaIBez: return b.cl30SaIBez;
        default: return b.cl29;
        }
    };
    const bool cl29 = req.kind == VatWorkbook::Cl29;
    for (const commerce::ReceivedArticlesRow& b : rows) {
        const commerce::ArticleAmounts& a = amountsOf(b);
        const Money v18 = a.pdvOpsta(), v8 = a.pdvPosebna();
        // The Cl29 sheet has no column for pdvPolj, so that amount alone doesn't keep a row there,
        // but it does in the Cl30 sheets. As n grows only after this test, skipped invoices leave
        // no gaps: if the second of three is skipped, the others take rows 11 and 12 with ordinals
        // 1 and 2.
        if (v18 == Money() && v8 == Money() && (cl29 || a.pdvPolj == Money()))
            continue;   // an invoice without VAT of the article has no row in its overview
        RowWriter w(s, first + n);
        ++n;
        const Money b18 = a.osnovicaOpsta(), b8 = a.osnovicaPosebna();
        const bool home = domestic(b.partner);
        const Money zero;
        w.ordinal("A", n);
        w.text("B", b.broj);
        w.date("C", b.datumRacuna);
        w.text("D", b.partner.komNaz3);
        w.text("E", b.partner.pib);
        if (cl29) {
            w.number("F", b18 + b8);
            w.money("G", v18 + v8);
            w.ordinal("H", n);
            w.number("I", home ? b18 : zero);
            w.money("J", home ? v18 : zero);
            w.number("K", home ? b8 : zero);
            w.money("L", home ? v8 : zero);
            w.number("M", home ? zero : b18);
            w.money("N", home ? zero : v18);
            w.number("O", home ? zero : b8);
            w.money("P", home ? zero : v8);
        } else {
            // The totals of the Cl30 sheets include the Polj amounts, which also appear on their
            // own in Q and R.
            w.money("F", a.osnovicaPolj + b18 + b8);
            w.money("G", v18 + v8 + a.pdvPolj);
            w.number("H", home ? b18 : zero);
            w.money("I", home ? v18 : zero);
            w.number("J", home ? b8 : zero);
            w.money("K", home ? v8 : zero);
            w.ordinal("L", n);
            w.number("M", home ? zero : b18);
            w.money("N", home ? zero : v18);
            w.number("O", home ? zero : b8);
            w.money("P", home ? zero : v8);
            w.money("Q", a.osnovicaPolj);
            w.money("R", a.pdvPolj);
        }
    }
    const QString variant = req.mode.isEmpty() ? QString() : u("(") + req.mode + u(")");
    if (cl29) {
        totals(s, first, n, "P", {"F", "G", "I", "J", "K", "L", "M", "N", "O", "P"});
        // These sheets carry their headings in rows 4 and 5, one row lower than the other books.
        headings(s, 4, {"D", "K"}, variant, periodOf(req));
    } else {
        totals(s, first, n, "R", {"F", "G", "H", "I", "J", "K", "M", "N", "O", "P", "Q", "R"});
        headings(s, 4, {"D", "O"}, variant, periodOf(req));
    }
    // This counts the rows written, which can be fewer than the invoices read.
    return n;
}

VatWorkbookResult FillVatWorkbook(db::Database& year, db::Database& permanent, const VatWorkbookRequest& req,
                                  const QString& templates, const QString& folder)
{
    // A missing template stops the work before any query runs, and the message reaches the caller
    // as the text of the exception.
    if (const QString missing = VatTemplateMissing(templates, req.kind); !missing.isEmpty())
        throw workbook::Error(missing);
    workbook::Workbook wb =
        workbook::Workbook::openTemplate(core::resolvePath(core::joinPath(templates, TemplateName(req.kind))));
    Sheet& s = wb.sheet(1);
    VatWorkbookResult res;
    switch (req.kind) {
    case VatWorkbook::Kif:
        res.rows = WriteIssuedBook(s, commerce::IssuedInvoicesBook(year, permanent, IssuedQuery(req.mode, req.period)), req);
        break;
    case VatWorkbook::Kuf:
        res.rows = WriteReceivedBook(
            s, commerce::ReceivedInvoicesBook(year, permanent, req.period.from, req.period.to, ReceivedKind(req.mode)), req);
        break;
    // All by-article kinds read the same data; the writer picks the article and the columns from
    // req.kind.
    default:
        res.rows = WriteReceivedByArticle(
            s, commerce::ReceivedInvoicesByArticle(year, permanent, req.period.from, req.period.to, ReceivedKind(req.mode)),
            req);
        break;
    }
    wb.setActiveSheet(1);
    // Saving comes last, so an exception while reading or filling leaves no half-filled book
    // behind.
    const workbook::Handed h = workbook::saveForUser(wb, folder, TemplateName(req.kind));
    res.path = h.path;
    // A failed opening is reported beside the path and the row count, not thrown, so the caller
    // still gets both.
    res.openFailed = h.opened == workbook::Opened::Failed;
    return res;
}

} // namespace commerce_reports
