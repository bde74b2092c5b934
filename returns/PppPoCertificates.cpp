/*
 * Turns sums read from PPP_PD into two printable reports: a landscape certificate with income
 * lines in two groups, and a plain one with a single net reduction per person. The read functions
 * run queries of the shared data module and return plain structs; the certificate classes lay
 * those out as bands whose fields are looked up by name in a DataSource while the report runs. In
 * the first report the person source drives the pages, and its current row, set as each group is
 * prepared, tells the two line sources whose lines to give. Persons are added after construction
 * and before the report is used.
 */
#include "returns/PppPoCertificates.h"

#include "payroll_reports/ReturnQueries.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "returns/PppPoFill.h"
#include "shell/PodaciF.h"

namespace returns {

using namespace report;
using core::Currency;

namespace {

// The captions hold letters such as š in UTF-8, so they are decoded as UTF-8; QLatin1String or
// fromLatin1 would garble them and is kept for plain ASCII names.
QString u(const char* t) { return QString::fromUtf8(t); }

constexpr const char* kMask = "#,##0.00";

// The certificate's rows of the PPP-PO queries: per person and receipt kind,
// the income from employment (sets 6 to 8) and outside it (2 to 4).
template <typename Add>
void readLines(TPodaciF& podaci, const QString* jmbg, Add add)
{
    // Both queries belong to the data module and outlive this call, so their text and parameters
    // are set anew on each pass and they are closed again at the end.
    payroll_reports::TReturnQueriesDM* dm = &payroll_reports::ReturnQueriesOf(podaci);
    for (auto [q, kinds] : {std::pair{dm->qPPP_PO_URO, "between 6 and 8"}, std::pair{dm->qPPP_PO_VRO, "between 2 and 4"}}) {
        q->close();
        q->setSqlLine(3, QStringLiteral("from PPP_PD where \"IntVrsta\" ") + QLatin1String(kinds));
        q->setSqlLine(4, jmbg ? QStringLiteral("and \"StrIdentifikacijaLica\" = :jmbg") : QString());
        q->clearParams();
        if (jmbg)
            q->setParam(QStringLiteral("jmbg"), *jmbg);
        q->open();
        // The same loop body serves both queries; this flag picks the vector the lines go to.
        const bool employment = q == dm->qPPP_PO_URO;
        // the fields resolved once, read on every row
        const auto f = [q](const char* name) { return &q->fieldByName(QString::fromLatin1(name)); };
        db::Field* const person = f("StrIdentifikacijaLica");
        db::Field* const code = f("strSifraVrstaPrimanja");
        db::Field* const sums[] = {f("SUM OF DblBruto"), f("SUM OF DblPorOlaksice"), f("SUM OF DblOsnPorez"),
                                   f("SUM OF DblPorez"), f("dblDoprZap"), f("dblDoprPosl")};
        for (q->first(); !q->eof(); q->next()) {
            CertificateLine c{code->asString(), sums[0]->asCurrency(), sums[1]->asCurrency(), sums[2]->asCurrency(),
                              sums[3]->asCurrency(), sums[4]->asCurrency(), sums[5]->asCurrency()};
            // The reference is used at once and not kept over rows: with the hash version of add,
            // a later insert may move the entries and leave it dangling.
            CertificateLines& l = add(person->asString());
            (employment ? l.employment : l.outside).push_back(std::move(c));
        }
        q->close();
    }
}

QString firmText(TPodaciF& podaci, const char* column)
{
    // A missing, closed or empty firm table and an unknown column all give an empty text, so a
    // certificate can still be laid out with blank payer lines.
    db::Table* a = podaci.AktFirma;
    if (!a || !a->active() || a->isEmpty())
        return {};
    db::Field* f = a->findField(QString::fromLatin1(column));
    return f ? QString(f->asString()).trimmed() : QString();
}

// The persons of the certificates, one a page.
class PersonSource : public DataSource {
public:
    // One entry is one page; the lines sit beside their person so that a single index reaches
    // both.
    std::vector<std::pair<CertificatePerson, CertificateLines>> rows;
    // Index of the person whose lines are being printed, -1 before the first. The group bands set
    // it and LineSource::lines reads it.
    int current = -1;
    int count() const override { return int(rows.size()); }
    QVariant value(int row, const QString& f) const override
    {
        if (row < 0 || row >= count())
            return {};
        const CertificatePerson& p = rows[size_t(row)].first;
        if (f == QLatin1String("jmbg"))
            return p.jmbg;
        if (f == QLatin1String("ImeIPrezDispl"))
            return p.nameDisplay;
        if (f == QLatin1String("AdresaDispl"))
            return p.addressDisplay;
        // Gives the row's own index as a field, which lets the group bands learn from the report
        // context which person is being printed.
        if (f == QLatin1String("#row"))
            return row;
        return {};
    }
};

// The lines of one group of the current person.
class LineSource : public DataSource {
public:
    // Keeps a reference to the person source, which must therefore outlive this object.
    LineSource(const PersonSource& persons, bool employment) : m_persons(persons), m_employment(employment) {}
    int count() const override { return int(lines().size()); }
    QVariant value(int row, const QString& f) const override
    {
        if (row < 0 || row >= count())
            return {};
        const CertificateLine& l = lines()[size_t(row)];
        if (f == QLatin1String("code"))
            return l.code;
        // Maps the field name to a member by pointer; an unknown name ends as nullptr and gives an
        // invalid QVariant rather than a zero amount.
        const Currency* v = f == QLatin1String("bruto")      ? &l.bruto
                            : f == QLatin1String("relief")   ? &l.relief
                            : f == QLatin1String("taxBase")  ? &l.taxBase
                            : f == QLatin1String("tax")      ? &l.tax
                            : f == QLatin1String("employee") ? &l.employee
                            : f == QLatin1String("employer") ? &l.employer
                                                             : nullptr;
        return v ? QVariant(v->toDouble()) : QVariant();
    }

private:
    const std::vector<CertificateLine>& lines() const
    {
        // An empty vector with static lifetime, so the function can return a reference even when
        // no person is current.
        static const std::vector<CertificateLine> none;
        const int at = m_persons.current;
        if (at < 0 || at >= m_persons.count())
            return none;
        const CertificateLines& l = m_persons.rows[size_t(at)].second;
        return m_employment ? l.employment : l.outside;
    }
    const PersonSource& m_persons;
    bool m_employment;
};

} // namespace

CertificateIssuer ProgramIssuer(TPodaciF& podaci)
{
    // The order follows the members of CertificateIssuer: name, seat, pib, place. The income
    // certificate prints seat, the net reduction certificate prints place.
    return {firmText(podaci, "Naziv firme"), firmText(podaci, "KomNazMestoAdresa"), firmText(podaci, "PIB"),
            firmText(podaci, "Mesto sedista")};
}

QHash<QString, CertificateLines> ReadCertificateLines(TPodaciF& podaci)
{
    QHash<QString, CertificateLines> out;
    // The index operator creates an empty entry at the first row of a person and finds it again
    // later, so someone with income in both groups ends up with one entry holding both.
    readLines(podaci, nullptr, [&out](const QString& jmbg) -> CertificateLines& { return out[jmbg]; });
    return out;
}

CertificateLines ReadCertificateLines(TPodaciF& podaci, const QString& jmbg)
{
    CertificateLines out;
    // The query is already bound to one person, so the identification is ignored and every row
    // goes to the same result. Without rows the result is empty, which Certificates::add skips.
    readLines(podaci, &jmbg, [&out](const QString&) -> CertificateLines& { return out; });
    return out;
}

// Member order matters: persons is built before the two line sources that refer to it, and report,
// which points at all three, is destroyed first. Held by unique_ptr, the struct stays at one
// address, so those pointers remain valid.
struct Certificates::Data {
    CertificateIssuer issuer;
    CertificateFacts facts;
    PersonSource persons;
    LineSource employment{persons, true}, outside{persons, false};
    Report report{QStringLiteral("PPPFizLica_Novi")};
};

// Lays out the bands once, before any person is known. Payer and facts are fixed into labels here,
// while the person's data are fields resolved for each row, so add can follow later.
Certificates::Certificates(const CertificateIssuer& issuer, const CertificateFacts& facts)
    : d(std::make_unique<Data>())
{
    d->issuer = issuer;
    d->facts = facts;
    Report& r = d->report;
    r.title = u("Obrazac PPP-PO");
    r.page.orientation = QPageLayout::Landscape;
    // The 297 mm side of an A4 sheet less 20 mm, in report units.
    const double width = (297 - 20) * kUnitsPerMm;
    // The code column takes 150 units and the six amounts share the rest equally, so the seven
    // columns fill the width exactly.
    const double code = 150, amount = (width - code) / 6;

    Band p = band(BandKind::Detail, QStringLiteral("DetailBand1"), 330);
    p.forceNewPage = true;
    p.add(label(u("POTVRDA O PLACENIM POREZIMA I DOPRINOSIMA PO ODBITKU ZA ") + QString::number(facts.year) +
                u(". godinu   Obrazac PPP-PO"))
              .at(0, 0, width, 22)
              .font(12, true)
              .center()
              .named(QStringLiteral("QRLabelNaslov")));
    double y = 34;
    // Places a caption and a fixed value at y and moves y down by 16, so the order of the calls is
    // the order on the page.
    const auto line = [&](const QString& caption, const QString& value, double x = 0, double w = 0) {
        p.add(label(caption).at(x + 10, y, 300, 15).font(8));
        p.add(label(value).at(x + 310, y, (w > 0 ? w : width) - 320, 15).font(8, true));
        y += 16;
    };
    // Like line, but the value is a field name that PersonSource::value must know; it is looked up
    // for each person.
    const auto fieldLine = [&](const QString& caption, const char* f) {
        p.add(label(caption).at(10, y, 300, 15).font(8));
        p.add(field(QString::fromLatin1(f)).at(310, y, width - 320, 15).font(8, true));
        y += 16;
    };
    p.add(label(u("1. Podaci o isplatiocu prihoda")).at(0, y, width, 15).font(9, true));
    y += 18;
    line(u("1.1 Naziv/ime i prezime isplatioca"), issuer.name);
    line(u("1.2 Sedište/prebivalište isplatioca"), issuer.seat);
    line(u("1.3 PIB/JMBG isplatioca"), issuer.pib);
    line(u("1.4 Broj:"), facts.number);
    line(u("1.5 Datum izdavanja: "), core::formatDate(facts.date));
    y += 6;
    p.add(label(u("2. Podaci o primaocu prihoda")).at(0, y, width, 15).font(9, true));
    y += 18;
    fieldLine(u("2.1 Ime i prezime primaoca"), "ImeIPrezDispl");
    fieldLine(u("2.2 Adresa"), "AdresaDispl");
    fieldLine(u("2.3 Podatak o identifikaciji primaoca"), "jmbg");
    y += 6;
    p.add(label(u("3.  Podaci o oporezivim prihodima iz kojih je isplatilac obustavio i platio poreze i dorinose po odbitku"))
              .at(0, y, width, 15)
              .font(9, true));
    y += 20;
    const char* const heads[] = {"3.1 Šifra vrste prihoda isplacena fizickom licu",
                                 "3.2 Bruto prihod ",
                                 "3.3 Normirani troškovi, poreske olakšice i druga umanjenja",
                                 "3.4 Poreska osnovica",
                                 "3.5 Porez",
                                 "3.6 Doprinosi za obavezno socijalno osiguranje na teret primaoca prihoda",
                                 "3.7 Doprinosi za obavezno socijalno osiguranje na teret isplatioca prihoda "};
    for (int i = 0; i < 7; ++i) {
        // Column 0 starts at 0, column 1 at 150, column 2 at 150 + amount; the last one ends at
        // 150 + 6 * amount, which is width.
        const double x = i == 0 ? 0 : code + (i - 1) * amount, w = i == 0 ? code : amount;
        p.add(frame().at(x, y, w, 56));
        p.add(label(u(heads[i])).at(x + 3, y + 2, w - 6, 52).font(7, true).center().wrap(false));
    }
    // Replaces the 330 given at creation with the height really used: the heading boxes start at
    // 230 and are 56 high, so 286, and the first group follows directly below them.
    p.height = y + 56;
    r.add(std::move(p));

    // the two groups, each under its heading, which prints without rows too
    const auto group = [&](const char* name, const char* heading, LineSource& data) {
        Band h = band(BandKind::GroupHeader, QString::fromLatin1(name) + QStringLiteral("Heading"), 20);
        // The heading names the sub-detail band created below as its parent; the two names must
        // match.
        h.parent = QString::fromLatin1(name);
        h.add(label(u(heading)).at(0, 3, width, 15).font(9, true));
        r.add(std::move(h));
        Band s = band(BandKind::SubDetail, QString::fromLatin1(name), 17);
        s.data = &data;
        s.printIfEmpty = true;
        // Selects the person before the band's lines are read. Without this step current would
        // stay at -1 and both groups would print empty for everybody.
        s.prepare = [persons = &d->persons](Context& c) { persons->current = c.value(QStringLiteral("#row")).toInt(); };
        s.add(frame().at(0, 0, code, 17));
        s.add(field(QStringLiteral("code")).at(3, 1, code - 6, 15).font(8));
        const char* const fields[] = {"bruto", "relief", "taxBase", "tax", "employee", "employer"};
        for (int i = 0; i < 6; ++i) {
            // The same column arithmetic as in the headings, so amount i stands under heading i +
            // 1.
            s.add(frame().at(code + i * amount, 0, amount, 17));
            s.add(field(QString::fromLatin1(fields[i]), QString::fromLatin1(kMask))
                      .at(code + i * amount + 3, 1, amount - 6, 15)
                      .font(8)
                      .right());
        }
        r.add(std::move(s));
    };
    group("QRSubDetail18", "Prihodi iz radnog odnosa", d->employment);
    group("QRSubDetail19", "Prihodi van radnog odnosa", d->outside);

    Band f = band(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 40);
    f.add(label(u("4.1 Potpis odgovornog lica")).at(width - 360, 2, 180, 15).font(8));
    f.add(label(facts.signatory).at(width - 180, 2, 180, 15).font(8, true).named(QStringLiteral("QRLabelPotpis")));
    f.add(hline().at(width - 180, 20, 180, 1));
    r.add(std::move(f));
    // The persons are the main data: the detail band prints once for each of them.
    r.data = &d->persons;
}

// Defined here because unique_ptr needs the complete Data to delete it; the header only declares
// it.
Certificates::~Certificates() = default;

void Certificates::add(const CertificatePerson& person, CertificateLines lines)
{
    if (!lines.empty())
        d->persons.rows.emplace_back(person, std::move(lines));
}

// Counts the persons kept, not the calls of add, so it can be 0 although persons were added.
int Certificates::count() const { return d->persons.count(); }

// The report points into this object's data, so the Certificates object must live as long as the
// report is in use.
report::Report& Certificates::report() { return d->report; }

std::vector<NetReduction> ReadNetReductions(TPodaciF& podaci)
{
    payroll_reports::TReturnQueriesDM* dm = &payroll_reports::ReturnQueriesOf(podaci);
    db::Query& q = *dm->qPPP_PO_VRO_Neto;
    q.close();
    q.open();
    std::vector<NetReduction> out;
    // The values are pushed in the member order of NetReduction: jmbg, nameDisplay, residence,
    // amount.
    for (q.first(); !q.eof(); q.next())
        out.push_back({q[QStringLiteral("strJMBG")].asString(), q[QStringLiteral("strImeIPrezimeDispl")].asString(),
                       q[QStringLiteral("strPrebiuvaliste")].asString(), q[QStringLiteral("dblOdbitak")].asCurrency()});
    q.close();
    return out;
}

namespace {

// One flat row per page; with no sub-detail there is no current person to track.
class NetSource : public DataSource {
public:
    std::vector<NetReduction> rows;
    int count() const override { return int(rows.size()); }
    QVariant value(int row, const QString& f) const override
    {
        if (row < 0 || row >= count())
            return {};
        const NetReduction& n = rows[size_t(row)];
        if (f == QLatin1String("strJMBG"))
            return n.jmbg;
        if (f == QLatin1String("strImeIPrezimeDispl"))
            return n.nameDisplay;
        if (f == QLatin1String("strPrebiuvaliste"))
            return n.residence;
        if (f == QLatin1String("dblOdbitak"))
            return n.amount.toDouble();
        return {};
    }
};

} // namespace

// The rows are declared before the report that points at them, so they are destroyed after it.
struct NetReductionCertificates::Data {
    NetSource rows;
    Report report{QStringLiteral("PPPFizLicaNeto")};
};

// Takes all rows at once and prints a page for each without filtering; what to leave out is
// decided by the query.
NetReductionCertificates::NetReductionCertificates(const CertificateIssuer& issuer, const CertificateFacts& facts,
                                                   std::vector<NetReduction> rows)
    : d(std::make_unique<Data>())
{
    d->rows.rows = std::move(rows);
    Report& r = d->report;
    r.title = u("Potvrda o iznosu umanjenja neto primanja");
    // The 210 mm side of A4 less 20 mm; the orientation is not set here, unlike in the income
    // certificate.
    const double width = (210 - 20) * kUnitsPerMm;
    const QString year = QString::number(facts.year);
    Band p = band(BandKind::Detail, QStringLiteral("DetailBand1"), 300);
    p.forceNewPage = true;
    p.add(label(u("Potvrda o iznosu umanjenja neto primanja u ") + year + u(". godini"))
              .at(0, 0, width, 22)
              .font(12, true)
              .center());
    double y = 40;
    // Takes a finished element, so one helper serves both fixed labels and fields looked up per
    // row.
    const auto line = [&](const QString& caption, Element value) {
        p.add(label(caption).at(10, y, 260, 15).font(8));
        p.add(value.at(270, y, width - 280, 15).font(8, true));
        y += 16;
    };
    p.add(label(u("1. Podaci o isplatiocu prihoda")).at(0, y, width, 15).font(9, true));
    y += 18;
    line(u("1.1 Naziv/ime i prezime isplatioca"), label(issuer.name));
    line(u("1.2 Sedište/prebivalište isplatioca"), label(issuer.place));
    line(u("1.3 PIB/JMBG isplatioca"), label(issuer.pib));
    line(u("1.5 Datum izdavanja: "), label(core::formatDate(facts.date)));
    y += 6;
    p.add(label(u("2. Podaci o primaocu prihoda")).at(0, y, width, 15).font(9, true));
    y += 18;
    line(u("2.1 Ime i prezime primaoca"), field(QStringLiteral("strImeIPrezimeDispl")));
    line(u("2.2 Adresa"), field(QStringLiteral("strPrebiuvaliste")));
    line(u("2.3 Podatak o identifikaciji primaoca"), field(QStringLiteral("strJMBG")));
    y += 14;
    p.add(label(u("Iznos umanjenja neto primanja u ") + year + u(".godini:")).at(10, y, 300, 16).font(9, true));
    p.add(field(QStringLiteral("dblOdbitak"), QString::fromLatin1(kMask)).at(310, y, 150, 16).font(9, true).right());
    p.add(label(QStringLiteral("RSD")).at(466, y, 40, 16).font(9, true));
    // Replaces the initial 300: the amount line stands at 208, so the band is 232 high.
    p.height = y + 24;
    r.add(std::move(p));
    Band f = band(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 40);
    f.add(label(u("4.1 Potpis odgovornog lica")).at(width - 360, 2, 180, 15).font(8));
    f.add(label(facts.signatory).at(width - 180, 2, 180, 15).font(8, true));
    f.add(hline().at(width - 180, 20, 180, 1));
    r.add(std::move(f));
    r.data = &d->rows;
}

NetReductionCertificates::~NetReductionCertificates() = default;

report::Report& NetReductionCertificates::report() { return d->report; }

} // namespace returns
