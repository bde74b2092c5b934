// A 10,000-row list report with groups and totals: laid out and written to PDF by the report
// layer, against the same rows' texts drawn straight onto a QPdfWriter page by page (the
// floor), in the same run. Also: the page model's memory per printed line and the time until
// the first page is ready (what the preview shows while the rest is laid out).
#include <benchmark/benchmark.h>
#include <cstdio>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include "platform/core/Locale.h"
#include "platform/report/Fonts.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

using namespace report;

namespace {

constexpr int Rows = 10000;

// The folder is made on the first call and removed with its contents at the end of the program, so
// the PDFs written here do not stay behind.
QTemporaryDir& dir()
{
    static QTemporaryDir d;
    return d;
}

// The letters outside ASCII make both sides look up and embed more than the basic glyphs. The row
// builder picks names with i % 8, so the list has to keep eight entries.
const char* const Names[] = {"Škola „Đura Jakšić”", "Dom zdravlja Čačak", "Opština Žabalj", "Biblioteka",
                             "Centar za socijalni rad", "Vrtić Šumadinka", "Muzej", "Pozorište"};

// Built on the first call and shared afterwards, so the report and the floor draw the same rows
// and later rounds do not build them again.
TableSource& data()
{
    static TableSource t = [] {
        TableSource s({"Konto", "Naziv", "Datum", "Duguje", "Potrazuje"});
        // Each account number covers 50 consecutive rows, which gives 200 groups from 4111 to
        // 4310; row 120 has 4113. The rows come already sorted by account, so each account forms a
        // single group.
        for (int i = 0; i < Rows; ++i)
            s.addRow({QStringLiteral("%1").arg(4111 + i / 50), QString::fromUtf8(Names[i % 8]) + QString::number(i),
                      QDate(2024, 1, 1).addDays(i % 365), 1000.25 + i, (i % 7) * 13.5});
        return s;
    }();
    return t;
}

void layoutOf(Report& r)
{
    r.data = &data();
    r.add(band(BandKind::Title, "Title", 30).add(label("Dnevnik glavne knjige").at(0, 0, 400, 20).font(12, true)));
    r.add(band(BandKind::PageHeader, "PH", 16).add(label("Velmora d.o.o.").at(0, 0, 300, 14)));
    r.add(band(BandKind::ColumnHeader, "CH", 16)
              .add(label("Konto:").at(0, 0, 60, 14)).add(label("Naziv:").at(60, 0, 250, 14))
              .add(label("Datum:").at(320, 0, 80, 14)).add(label("Duguje:").at(400, 0, 150, 14).right())
              .add(label("Potražuje:").at(550, 0, 150, 14).right()));
    // The footer is tied to the header by its name, "GF", which has to match the name of the
    // footer band added below.
    Band g = band(BandKind::GroupHeader, "G", 16);
    g.groupField = "Konto";
    g.footer = "GF";
    g.add(field("Konto").at(0, 0, 100, 14).font(8, true));
    r.add(std::move(g));
    int n = 0;
    Band d = band(BandKind::Detail, "D", 14);
    d.add(field("Konto").at(0, 0, 60, 13)).add(field("Naziv").at(60, 0, 250, 13).named("Naziv"))
        .add(field("Datum").at(320, 0, 80, 13)).add(field("Duguje", "#,##0.00").at(400, 0, 150, 13).right())
        .add(field("Potrazuje", "#,##0.00").at(550, 0, 150, 13).right());
    d.beforePrint = [&n](Context& c) {
        const QRgb col = ++n % 2 ? 0x000000 : 0x5A5A5A;
        for (Element& e : c.band()->elements)
            e.color(col);
        return true;
    };
    r.add(std::move(d));
    r.add(band(BandKind::GroupFooter, "GF", 16)
              .add(expr([](const Context& c) { return core::formatMoney(c.total("gd")); }).at(400, 0, 150, 14).right())
              .add(expr([](const Context& c) { return core::formatMoney(c.total("gp")); }).at(550, 0, 150, 14).right()));
    r.add(band(BandKind::Summary, "S", 16)
              .add(expr([](const Context& c) { return "Ukupno: " + core::formatMoney(c.total("d")); }).at(300, 0, 250, 14)));
    r.add(band(BandKind::PageFooter, "PF", 16)
              .add(label("Velmora Rulendo 3").at(0, 0, 300, 14)).add(sys(SystemData::PageNumber, "Strana %1").at(600, 0, 100, 14)));
    // The names in these sums are the ones the footer and summary expressions ask for. Those with
    // "G" serve the group footer and "d" the summary. By the data, "Duguje" comes to 51,237.50 for
    // the first account and 59,997,500.00 for all rows.
    r.addSum("gd", "D", "Duguje", "G");
    r.addSum("gp", "D", "Potrazuje", "G");
    r.addSum("d", "D", "Duguje");
}

int g_lines = 0;

// The timer covers the layout alone, while the benchmark's own time also includes building the
// report, writing the PDF and counting the lines. The counters show the last round, not an
// average.
void BM_ReportToPdf(benchmark::State& st)
{
    std::size_t bytes = 0;
    double firstPage = 0, whole = 0;
    for (auto _ : st) {
        Report r;
        layoutOf(r);
        QElapsedTimer t;
        t.start();
        double first = -1;
        // The callback is told how many pages are ready while the layout runs, and the time is
        // taken when the first one is. If it never reports exactly one page, the value stays -1.
        Document doc = layOut(r, [&](const Document&, int pages) {
            if (pages == 1)
                first = double(t.nsecsElapsed());
            return true;
        });
        whole = double(t.nsecsElapsed());
        firstPage = first;
        writePdf(doc, dir().filePath("report.pdf"));
        bytes = doc.memoryUsed();
        g_lines = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            g_lines += int(doc.pageLines(p).size());
        st.counters["pages"] = doc.pageCount();
    }
    // The lower limit of 1 avoids a division by zero for a document without lines.
    st.counters["bytes_per_line"] = double(bytes) / std::max(1, g_lines);
    st.counters["first_page_ms"] = firstPage / 1e6;
    st.counters["layout_ms"] = whole / 1e6;
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same texts, one line per row, drawn straight onto the PDF.
void BM_FloorPdf(benchmark::State& st)
{
    for (auto _ : st) {
        QPdfWriter w(dir().filePath("floor.pdf"));
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setResolution(600);
        QPainter p(&w);
        // The scale of 6.25 lets the coordinates stay in 96ths of an inch while the file has 600
        // dots to the inch.
        const double s = 600.0 / 96;
        p.scale(s, s);
        QFont f = qtFont(Font{});
        // The painter's scale enlarges the letters as well, so the size is divided by it first: 8
        // points would be set as 1.28 and come out as 8 again.
        f.setPointSizeF(f.pointSizeF() / s);
        p.setFont(f);
        TableSource& d = data();
        double y = 40;
        QString prev;
        for (int i = 0; i < d.count(); ++i) {
            // Rows run from 40 in steps of 14 and the last that fits starts at 1076, which makes
            // 75 rows a page and 134 pages for 10,000 rows.
            if (y > 1080) {
                w.newPage();
                y = 40;
            }
            const QString k = d.value(i, "Konto").toString();
            // The columns stand where the report's detail band has them, moved right by a margin
            // of 40. TextDontClip lets a text run past its 13 unit box instead of being cut.
            p.drawText(QRectF(40, y, 60, 13), Qt::TextDontClip, k);
            p.drawText(QRectF(100, y, 250, 13), Qt::TextDontClip, d.value(i, "Naziv").toString());
            p.drawText(QRectF(360, y, 80, 13), Qt::TextDontClip, core::formatDate(d.value(i, "Datum").toDate()));
            p.drawText(QRectF(440, y, 150, 13), Qt::AlignRight | Qt::TextDontClip,
                       core::formatNumber(QStringLiteral("#,##0.00"), d.value(i, "Duguje").toDouble()));
            p.drawText(QRectF(590, y, 150, 13), Qt::AlignRight | Qt::TextDontClip,
                       core::formatNumber(QStringLiteral("#,##0.00"), d.value(i, "Potrazuje").toDouble()));
            y += 14;
        }
        // Ends the painting explicitly, so the PDF is completed within the timed round.
        p.end();
    }
}
BENCHMARK(BM_FloorPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object, which chooses its platform while it is built.
    // Offscreen drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the arguments it knows, so anything left over is a mistyped
    // option, and the run stops with 1 before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
