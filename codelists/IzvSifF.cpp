// Print layouts of the code lists.
#include "codelists/IzvSifF.h"
#include "platform/core/Locale.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "shell/PodaciF.h"

using namespace report;

namespace codelists {

namespace {

// A missing, closed or empty dataset and an unknown field all give an empty string, so a heading
// prints with gaps instead of failing.
QString fieldText(db::Dataset* ds, const char* name)
{
    if (!ds || !ds->active() || ds->isEmpty())
        return QString();
    db::Field* f = ds->findField(QString::fromUtf8(name));
    return f ? f->displayText() : QString();
}

constexpr QRgb Grey = 0x5A5A5A;   // even rows

} // namespace

PrintHeading PrintHeading::fromProgram()
{
    PrintHeading h;
    TPodaciF* p = PodaciF();
    if (!p)
        return h;
    db::Dataset* f = p->AktFirma;
    h.firm = fieldText(f, "Naziv firme");
    h.address = fieldText(f, "Adresa sedista");
    h.place = fieldText(f, "KomNaz Mesto");
    h.phones = fieldText(f, "Telefoni");
    h.web = fieldText(f, "Web strana");
    h.email = fieldText(f, "Email");
    // The footer is read only while the options are open; otherwise it stays empty.
    if (p->Opcije && p->Opcije->active())
        h.footer = p->Option(QStringLiteral("Footer")).toString();
    return h;
}

// The frame every layout shares: title band with the firm, the title and the print date;
// the column captions on every page; the footer with "Strana".
void TIzvSifF::frame(Report& r, QPageLayout::Orientation o, const QStringList& heads, const std::vector<double>& at,
                     bool web)
{
    r.page.orientation = o;
    r.page.marginLeft = r.page.marginRight = 10;
    r.page.marginTop = r.page.marginBottom = 10;
    // The A4 width less the two 10 mm margins: 277 mm in landscape, 190 mm in portrait.
    const double width = (o == QPageLayout::Landscape ? 297 - 20 : 210 - 20) * kUnitsPerMm;
    // This height is provisional. The final one is set below from y: 93 without the web line, 109
    // with it.
    Band t = band(BandKind::Title, QStringLiteral("TitleBand1"), web ? 130 : 110);
    t.add(label(m_heading.firm).at(0, 0, width, 16).font(10, true).named(QStringLiteral("QRLabelFirma")));
    t.add(label(QStringLiteral("Adresa: ") + m_heading.address + QStringLiteral(", ") + m_heading.place)
              .at(0, 17, width, 14).named(QStringLiteral("QRLabelAdresa")));
    t.add(label(QStringLiteral("Telefoni: ") + m_heading.phones).at(0, 31, width, 14).named(QStringLiteral("QRLabelTelefoni")));
    double y = 45;
    if (web) {
        t.add(label(QStringLiteral("Web strana: ") + m_heading.web).at(0, y, width / 2, 14).named(QStringLiteral("QRLabelWeb")));
        t.add(label(QStringLiteral("e-mail: ") + m_heading.email).at(width / 2, y, width / 2, 14).named(QStringLiteral("QRLabelEmail")));
        y += 16;
    }
    // Left empty here; setTitle finds the label by its name and fills it in.
    t.add(label(QString()).at(0, y + 6, width, 20).font(12, true).center().named(QStringLiteral("QRLabelNaslov")));
    // An expression, not a label, so that the time is taken when the page is printed and not when
    // the layout is built.
    t.add(expr([](const Context& c) {
              return QStringLiteral("Datum (vreme) štampanja: ") + core::formatDate(c.printedAt().date()) + QStringLiteral(" (")
                     + core::formatTime(c.printedAt().time()) + QStringLiteral(")");
          }).at(0, y + 30, width, 14).font(7).named(QStringLiteral("QRExpr1")));
    t.height = y + 48;
    // The handler captures this object, as the row handlers do, so a TIzvSifF must stay at its
    // address while its layouts are in use. Resetting here makes a second run of the same layout
    // start from 1 again.
    t.beforePrint = [this](Context&) {
        m_row = 0;                                   // printing the title resets the row counter
        return true;
    };
    r.add(std::move(t));
    // The captions: below the title on page one, at the top of every further page.
    Band h = band(BandKind::ColumnHeader, QStringLiteral("PageHeaderBand1"), 20);
    // The vector at holds the left edge of each column and needs at least one entry per caption. A
    // column reaches to the next edge less a gap of 4, the last one to the page width: edges 80
    // and 430 give a caption 346 wide.
    for (int i = 0; i < heads.size(); ++i) {
        const double x = at[std::size_t(i)];
        const double w = (std::size_t(i + 1) < at.size() ? at[std::size_t(i + 1)] : width) - x - 4;
        h.add(label(heads[i]).at(x, 2, w, 16).font(8, true).named(QStringLiteral("QRLabelKol%1").arg(i + 1)));
    }
    h.add(hline().at(0, 18, width, 2));
    r.add(std::move(h));
    Band f = band(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 20);
    f.add(hline().at(0, 0, width, 2));
    // Stops 120 short of the right edge, which leaves room for the page number that begins at 110
    // from it.
    f.add(label(m_heading.footer).at(0, 4, width - 120, 14).font(7).named(QStringLiteral("QRLabelFooter")));
    f.add(sys(SystemData::PageNumber, QStringLiteral("Strana %1")).at(width - 110, 4, 110, 14).font(7).right());
    r.add(std::move(f));
}

// Builds all six layouts, whatever will be printed. For each, frame() adds the title, caption and
// footer bands, then a detail band is added with row() as its handler. Handlers and setters find
// elements by name, so a name changed here must also be changed in the row() lists and in the
// setters below.
TIzvSifF::TIzvSifF(const PrintHeading& heading) : m_heading(heading)
{
    // A row: its running number and colour; its height follows its tallest wrapped text.
    auto row = [this](std::vector<const char*> tall, double pad) {
        // Copies the names and the padding, because the handler outlives this call to row; the
        // counter is reached through this object and is shared by all the layouts.
        return [this, tall, pad](Context& c) {
            ++m_row;
            Band& b = *c.band();
            // The counter is already raised, so the first row is number 1 and prints black, the
            // second grey.
            const QRgb colour = m_row % 2 ? 0x000000 : Grey;
            // The large start value for top is only a sentinel; it is used in the height only
            // after some element has replaced it.
            double top = 1e9, tallest = 0;
            for (Element& e : b.elements) {
                e.color(colour);
                // Only PosPar and PopArt have this element. In the other layouts the counter
                // serves the row colours alone.
                if (e.name == QLatin1String("QRRedniBroj"))
                    e.text = QString::number(m_row);
            }
            for (const char* n : tall)
                if (Element* e = b.element(QString::fromLatin1(n)); e && e->visible) {
                    // Hidden elements are passed over above, so a column that is switched off
                    // can't stretch the row.
                    top = std::min(top, e->rect.y());
                    tallest = std::max(tallest, c.textHeight(*e));
                }
            // With the highest text starting at 1, a tallest text of 42 and a padding of 1, the
            // band becomes 44 high. If no text was measured, the band keeps the height it has.
            if (tallest > 0)
                b.height = top + tallest + pad;
            return true;
        };
    };
    auto wrapped = [](Element e) {
        e.wrap(false);   // the row's handler sets the band's height
        return e;
    };

    // PosPar: partners, landscape.
    frame(PosPar, QPageLayout::Landscape,
          {QStringLiteral("Redni broj:"), QStringLiteral("Poslovni parnter (šifra, naziv, sedište):"), QStringLiteral("Adresa:"),
           QStringLiteral("Telefoni:"), QStringLiteral("Žiro račun:")},
          {0, 80, 430, 670, 870}, false);
    Band pp = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    // Starts empty; the row handler writes the running number into it by its name.
    pp.add(label(QString()).at(0, 1, 66, 14).right().named(QStringLiteral("QRRedniBroj")));
    pp.add(wrapped(field(QStringLiteral("KomNaz")).at(80, 1, 345, 14).named(QStringLiteral("QRDBTextNaziv"))));
    pp.add(wrapped(field(QStringLiteral("Kon Adresa")).at(430, 1, 235, 14).named(QStringLiteral("QRDBTextAdresa"))));
    pp.add(wrapped(field(QStringLiteral("Kon Telefon")).at(670, 1, 195, 14).named(QStringLiteral("QRDBTextTelefon"))));
    pp.add(field(QStringLiteral("Ziro racun")).at(870, 1, 180, 14).named(QStringLiteral("QRDBTextZiro")));
    pp.beforePrint = row({"QRDBTextNaziv", "QRDBTextTelefon"}, 1);
    PosPar.add(std::move(pp));

    // PopArt: articles and services, portrait; as an inventory list with a column to write in.
    frame(PopArt, QPageLayout::Portrait,
          {QStringLiteral("Redni broj:"), QStringLiteral("Artikl (usluga):"), QStringLiteral("Jedinica mere:"),
           QStringLiteral("Popisana količina:")},
          {0, 80, 440, 550}, true);
    {
        // frame() adds the title band first, so front() is that band. The label takes its place
        // from the old height, before the band grows: at 109 it sits at 107, and the band becomes
        // 123.
        Element mag = label(QStringLiteral("za magacin:")).at(0, PopArt.bands.front().height - 2, 400, 14).named(QStringLiteral("QRLabelMagacin")).hidden();
        PopArt.bands.front().height += 14;
        PopArt.bands.front().add(mag);
    }
    Band pa = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    pa.add(label(QString()).at(0, 1, 66, 14).right().named(QStringLiteral("QRRedniBroj")));
    pa.add(wrapped(field(QStringLiteral("KomNaz")).at(80, 1, 355, 14).named(QStringLiteral("QRDBTextNaziv"))));
    pa.add(field(QStringLiteral("Skr naz jed mere")).at(440, 1, 100, 14).named(QStringLiteral("QRDBTextJM")));
    // The line to write the counted quantity on; hidden until setInventory shows it.
    pa.add(hline().at(550, 8, 160, 8).named(QStringLiteral("QRShapeKolicina")).hidden());
    pa.beforePrint = row({"QRDBTextNaziv"}, 1);
    PopArt.add(std::move(pa));
    Band ps = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 50);
    // The signature block belongs to the inventory list alone, so it starts switched off.
    ps.enabled = false;
    ps.add(label(QStringLiteral("Odgovorno lice")).at(480, 14, 230, 14).center());
    ps.add(hline().at(480, 40, 230, 4));
    PopArt.add(std::move(ps));
    // Must follow the adding of the detail and summary bands, since it looks up elements in both.
    // It also hides the fourth caption, which frame() created visible.
    setInventory(false);

    // KonPl: the chart of accounts.
    frame(KonPl, QPageLayout::Portrait, {QStringLiteral("Konto:")}, {0}, false);
    Band kp = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    kp.add(wrapped(field(QStringLiteral("KomNaz")).at(0, 1, 700, 14).named(QStringLiteral("QRDBTextKonto"))));
    kp.beforePrint = row({"QRDBTextKonto"}, 1);
    KonPl.add(std::move(kp));

    // Sifrar: one column of any list, and its short name.
    frame(Sifrar, QPageLayout::Portrait, {QStringLiteral("Polje 1"), QStringLiteral("Skraćeni naziv:")}, {0, 460}, false);
    {
        // Both labels start at the old bottom of the title band, which then grows by 16 to hold
        // them. They share one line and stay hidden until setAnalyticKind is given a name.
        Band& t = Sifrar.bands.front();
        t.add(label(QStringLiteral("vrsta analitike:")).at(0, t.height, 110, 14).named(QStringLiteral("QRLabelVrsta")).hidden());
        t.add(label(QString()).at(115, t.height, 400, 14).font(8, true).named(QStringLiteral("QRLabelVrstaNaziv")).hidden());
        t.height += 16;
    }
    Band sf = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    sf.add(wrapped(field(QStringLiteral("KomNaz")).at(0, 1, 450, 14).named(QStringLiteral("QRDBTextNaziv"))));
    sf.add(wrapped(field(QStringLiteral("Srk naziv")).at(460, 1, 250, 14).named(QStringLiteral("QRDBTextSkr"))));
    sf.beforePrint = row({"QRDBTextNaziv", "QRDBTextSkr"}, 1);
    Sifrar.add(std::move(sf));

    // RadJed: work units.
    frame(RadJed, QPageLayout::Portrait,
          {QStringLiteral("Radna jedinica:"), QStringLiteral("Mesto:"), QStringLiteral("Vrsta radne jedinice:")}, {0, 330, 520},
          false);
    Band rj = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    // The x positions of the cells repeat the column edges passed to frame(), so a column is moved
    // in both places.
    rj.add(wrapped(field(QStringLiteral("KomNaz")).at(0, 1, 325, 14).named(QStringLiteral("QRDBTextNaziv"))));
    rj.add(wrapped(field(QStringLiteral("Mesto")).at(330, 1, 185, 14).named(QStringLiteral("QRDBTextMesto"))));
    rj.add(field(QStringLiteral("Vrsta red jed")).at(520, 1, 190, 14).named(QStringLiteral("QRDBTextVrsta")));
    rj.beforePrint = row({"QRDBTextNaziv", "QRDBTextMesto"}, 2);
    RadJed.add(std::move(rj));

    // RadMesta: the job positions, the qualification each needs and how many hold it.
    frame(RadMesta, QPageLayout::Portrait,
          {QStringLiteral("Radno mesto:"), QStringLiteral("Potrebna strucna sprema:"), QStringLiteral("Broj izvršilaca:")},
          {0, 330, 600}, false);
    Band rm = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    rm.add(wrapped(field(QStringLiteral("KomNaz")).at(0, 1, 325, 14).named(QStringLiteral("QRDBTextNaziv"))));
    rm.add(wrapped(field(QStringLiteral("komnaz stucne spreme")).at(330, 1, 265, 14).named(QStringLiteral("QRDBTextSprema"))));
    rm.add(field(QStringLiteral("BrIzvrs")).at(600, 1, 110, 14).right().named(QStringLiteral("QRDBTextBroj")));
    rm.beforePrint = row({"QRDBTextNaziv", "QRDBTextSprema"}, 2);
    RadMesta.add(std::move(rm));
    // The total is named Zaposlenih and adds up BrIzvrs over the detail rows. The summary band
    // asks for it by that same name: rows with 2, 3 and 1 print 6.
    RadMesta.addSum(QStringLiteral("Zaposlenih"), QStringLiteral("DetailBand1"), QStringLiteral("BrIzvrs"));
    Band rs = band(BandKind::Summary, QStringLiteral("SummaryBand1"), 22);
    rs.add(hline().at(0, 1, 710, 1));
    rs.add(label(QStringLiteral("Ukupno zaposlenih:")).at(330, 4, 265, 14).font(8, true));
    rs.add(expr([](const Context& c) {
               return core::formatNumber(QStringLiteral("0"), c.total(QStringLiteral("Zaposlenih")));
           }).at(600, 4, 110, 14).font(8, true).right());
    RadMesta.add(std::move(rs));
}

// The layout holds a plain pointer, while m_sources owns the source. Each source is allocated
// separately, so its address holds when the vector grows. Binding a layout again leaves the
// earlier source in place until this object goes.
void TIzvSifF::setData(Report& layout, db::Dataset& ds)
{
    m_sources.push_back(std::make_unique<DatasetSource>(ds));
    layout.data = m_sources.back().get();
}

// The title is kept twice: on the report itself and in the label printed in the title band.
void TIzvSifF::setTitle(Report& layout, const QString& title)
{
    layout.title = title;
    layout.setText(QStringLiteral("QRLabelNaslov"), title);
}

// Switches the caption, the writing line, the warehouse label and the summary together, so that
// the plain list and the inventory list can share one layout. The warehouse text is written even
// when hidden, so a later call must pass it again.
void TIzvSifF::setInventory(bool inventory, const QString& warehouse)
{
    PopArt.element(QStringLiteral("QRLabelKol4")).visible = inventory;
    PopArt.element(QStringLiteral("QRShapeKolicina")).visible = inventory;
    Element& mag = PopArt.element(QStringLiteral("QRLabelMagacin"));
    mag.visible = inventory;
    mag.text = QStringLiteral("za magacin: ") + warehouse;
    PopArt.band(QStringLiteral("SummaryBand1"))->enabled = inventory;
}

// Replaces the "Polje 1" that the constructor puts in as the first caption; frame() numbers the
// caption names from 1.
void TIzvSifF::setListCaption(const QString& caption) { Sifrar.setText(QStringLiteral("QRLabelKol1"), caption); }

// An empty name means an ordinary list: the short-name column shows and the kind is hidden. Any
// other name reverses both. The row handler ignores the hidden short name when it works out the
// height.
void TIzvSifF::setAnalyticKind(const QString& kindName)
{
    const bool kind = !kindName.isEmpty();
    Sifrar.element(QStringLiteral("QRLabelVrsta")).visible = kind;
    Element& name = Sifrar.element(QStringLiteral("QRLabelVrstaNaziv"));
    name.visible = kind;
    name.text = kindName;
    Sifrar.element(QStringLiteral("QRLabelKol2")).visible = !kind;
    Sifrar.element(QStringLiteral("QRDBTextSkr")).visible = !kind;
}

namespace {

// The layout must be one of f's own, since f owns the data source and the row counter that the
// layout's handlers use. Both last only until the calling function returns, so nothing may keep
// the layout after the preview.
void show(TIzvSifF& f, Report& r, db::Dataset& ds, const QString& title)
{
    f.setData(r, ds);
    f.setTitle(r, title);
    report::preview(r);
}

} // namespace

// Each print call builds a fresh TIzvSifF, so captions and switches set for one print never carry
// over to the next.
void PrintPartners(db::Dataset& ds, const QString& title)
{
    TIzvSifF f;
    show(f, f.PosPar, ds, title);
}

// The inventory switch is set before show(), because the preview lays out the bands as they stand
// at that moment.
void PrintArticles(db::Dataset& ds, const QString& title, bool inventory, const QString& warehouse)
{
    TIzvSifF f;
    f.setInventory(inventory, warehouse);
    show(f, f.PopArt, ds, title);
}

void PrintAccounts(db::Dataset& ds, const QString& title)
{
    TIzvSifF f;
    show(f, f.KonPl, ds, title);
}

// With an analyticKind the list prints that name above the rows; without one it prints the short
// names.
void PrintList(db::Dataset& ds, const QString& title, const QString& caption, const QString& analyticKind)
{
    TIzvSifF f;
    f.setListCaption(caption);
    f.setAnalyticKind(analyticKind);
    show(f, f.Sifrar, ds, title);
}

void PrintWorkUnits(db::Dataset& ds, const QString& title)
{
    TIzvSifF f;
    show(f, f.RadJed, ds, title);
}

void PrintWorkPlaces(db::Dataset& ds, const QString& title)
{
    TIzvSifF f;
    show(f, f.RadMesta, ds, title);
}

} // namespace codelists
