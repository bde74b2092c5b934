// The rules of the goods document kinds (GoodsRules.h).
#include "commerce/GoodsRules.h"

#include <cmath>
#include <memory>

#include "commerce/GoodsData.h"
#include "commerce/GoodsDocuments.h"
#include "commerce/WorkOrders.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace commerce {

namespace {

// Attaches the behaviour of goods documents to their header and line tables: defaults on insert,
// checks before a post or delete, and stock booking during the write. InstallGoodsRules creates a
// KindRules object for each kind and one more for the incoming half of transfer orders, and each
// object sets the event handlers of its own tables. Stock checks on lines run first in the before
// handlers, which show a message and abort, and again in whileWriting, which throws db::Refused.
// On a line write, whileWriting leaves the header and the old line in a shared Pending, from which
// afterWriting books the stock. ReverseCurrent and DeleteOrReverse carry out the user's commands
// on the current document.
QString u(const char* t) { return QString::fromUtf8(t); }

using K = GoodsKind;

bool oneOf(K k, std::initializer_list<K> kinds)
{
    for (K x : kinds)
        if (x == k)
            return true;
    return false;
}

// Issue lines checked for the goods before every post.
bool checkedIssue(K k)
{
    return oneOf(k, {K::OtpremnicaKupcu, K::InventurniManjak, K::PovratnicaDobavljacu, K::InternaOtpremnica,
                     K::Trebovanje, K::MedjumagacinskiNalog});
}

// Receipt lines whose lowering or deletion is checked.
bool checkedReceipt(K k)
{
    return oneOf(k, {K::PocetnoStanje, K::InventurniVisak, K::PovratnicaKupca});
}

// For checks made before the write: the detail, when there is one, comes in its own dialog ahead
// of the numbered message. The caller still has to abort.
void showRefusal(const GoodsRefusal& r)
{
    if (!r.detail.isEmpty())
        ui::interaction().information(r.detail);
    shell::ShowNumberedMessage(r.message, u("Greska"), 1);
}

// For checks made during the write: the refusal travels as an exception and no dialog opens here.
[[noreturn]] void refuse(const GoodsRefusal& r)
{
    throw db::Refused(r.text());
}

// Gives an empty string when the options dataset is absent, closed or lacks the field, so a
// document can still be started.
QString activeUser(TPodaciF& p)
{
    if (p.Opcije && p.Opcije->active())
        if (db::Field* f = p.Opcije->findField(u("Trenutno aktivni korisnik")))
            return f->asString();
    return {};
}

// The record is passed in because afterWriting must use the row id it is given, which for a new
// line is known only after the write.
GoodsLine lineOf(const db::Dataset& ds, qint64 record)
{
    GoodsLine l;
    l.record = record;
    l.header = ds[u("RecGla")].asInteger();
    l.article = ds[u("Sifra artikla")].asString();
    l.quantity = ds[u("Kolicina")].asFloat();
    l.purchase = ds[u("Nabavna cena")].asFloat();
    l.selling = ds[u("Prodajna cena")].asFloat();
    l.mirrors = ds[u("MnRecGla")].asInteger();
    return l;
}

// What a line's post must still get from the warehouse: the whole quantity of a
// new issue line, the rise of an edited one (an issue line whose article
// changed asks for all of it), and the fall of an edited receipt line that
// later documents may have used.
double requested(K k, bool receipt, const GoodsLine& now, const std::optional<GoodsLine>& old)
{
    // An issue line raised from 10 to 14 asks for 4; lowered to 6 it gives -4, which callers
    // ignore because they check only amounts above 0. With another article the full 14 is asked
    // for.
    if (!receipt && checkedIssue(k))
        return old && old->article == now.article ? now.quantity - old->quantity : now.quantity;
    // A receipt line lowered from 10 to 7 asks for 3. A new receipt line, or one whose article
    // changed, falls through to 0 and is not checked.
    if (receipt && checkedReceipt(k) && old && old->article == now.article)
        return old->quantity - now.quantity;
    return 0;
}

// The unit kind ("Vrsta red jed") of a warehouse code.
QString unitKind(TPodaciF& p, const QString& code)
{
    if (code.isEmpty())
        return {};
    return p.Firma->scalar(u("SELECT \"Vrsta red jed\" FROM RadJed WHERE \"Sifra\" = :s LIMIT 1"), {{u("s"), code}})
        .toString();
}

struct ArticleRow {
    bool found = false;
    QString status;
    QString klasa;
};

ArticleRow articleRow(TPodaciF& p, const QString& code)
{
    const QList<db::Row> r = p.Firma->select(
        u("SELECT \"Naziv\", \"Status\", \"Sifra klase\" FROM MatRob WHERE \"Sifra\" = :s LIMIT 1"), {{u("s"), code}});
    // An article with an empty name counts as not found. The empty result also has an empty
    // status, so it is treated neither as material nor as product.
    if (r.isEmpty() || r.first().at(0).toString().isEmpty())
        return {};
    return {true, r.first().at(1).toString(), r.first().at(2).toString()};
}

// The VAT rate of the article's class when the firm pays VAT, else 0.
double classRate(TPodaciF& p, const QString& klasa)
{
    // Without an open firm record the rate is 0, as for a firm that does not pay VAT.
    if (!p.AktFirma || !p.AktFirma->active() || !p.AktFirma->fieldByName(u("PDV_obveznik")).asBoolean())
        return 0;
    const QVariant tax = p.Firma->scalar(
        u("SELECT \"Sifra_poreza\" FROM KlasGlava WHERE \"Sifra\" = :k LIMIT 1"), {{u("k"), klasa}});
    if (tax.isNull())
        return 0;
    return p.Stalni
        ->scalar(u("SELECT \"Procenat\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Porezi' AND \"Sifra\" = :s LIMIT 1"),
                 {{u("s"), tax}})
        .toDouble();
}

// A field of the dataset, declared before it opens when it has none yet.
db::Field& field(db::Dataset& ds, const QString& name, db::FieldType type, int size = 0)
{
    if (db::Field* f = ds.findField(name))
        return *f;
    return ds.addField(name, type, size);
}

const QString kMaterial = u("repro-materijal");
const QString kProduct = u("gotov proizvod");

// Rules for one document kind on one pair of header and line tables. The handlers capture this
// object, so it must live as long as the tables can raise events; that is why it is handed to
// KeepRules after install().
class KindRules : public GoodsKindRules {
public:
    KindRules(TGoodsDM& dm, const GoodsKindInfo& info, db::Table* headers, db::Table* lines, bool incoming)
        : m_dm(dm), m_p(dm.podaci()), m_info(info), m_kind(info.kind), m_h(headers), m_l(lines), m_incoming(incoming)
    {
    }
    void install()
    {
        installHeader();
        // Price levelling documents get header rules only; their lines table is left without
        // handlers from here.
        if (m_kind != K::NalogZaNivelaciju)
            installLines();
    }

private:
    GoodsBook book() const { return GoodsBook(*m_p.Godina); }

    // ---- headers ----
    void installHeader()
    {
        db::Table& h = *m_h;
        const K kind = m_kind;
        const GoodsKindInfo info = m_info;
        const bool incoming = m_incoming;
        TPodaciF* p = &m_p;
        // Shared by afterInsert and SetNextNumbers, so both number a document the same way. Broj
        // is counted within one warehouse and document kind, and the warehouse is read from the
        // row at the moment of the call.
        auto numbers = [info](db::Dataset& ds) {
            ds[u("Broj kjnizenja")].assignNextKey();
            ds[u("Broj")].assignNextKey(u("where T.\"Sifra magacina\" = :m and T.\"Vrsta dokumenta\" = :k"),
                                        {{u("m"), ds[u("Sifra magacina")].value()}, {u("k"), info.text}});
        };
        h.afterInsert = [kind, info, incoming, p, numbers](db::Dataset& ds) {
            ds[u("Datum")].setValue(QDate::currentDate());
            ds[u("Vrsta dokumenta")].setValue(info.text);
            ds[u("Transakciju izvrsio")].setValue(activeUser(*p));
            ds[u("Auto")].setValue(incoming);
            // A reversal document gets neither a direction nor a reversed mark from here.
            if (kind != K::StornoDokument) {
                // The incoming half shares the kind's info with the outgoing one, so its direction
                // is set to kUlaz instead of being taken from info.
                ds[u("Vrsta promene")].setValue(incoming ? kUlaz : info.direction);
                ds[u("Stornirano")].setValue(u("Ne"));
            }
            if (oneOf(kind, {K::KalkulacijaUlaza, K::OtpremnicaKupcu}))
                ds[u("Vrsta veznog dokumenta")].setValue(u("rucno unosenje"));
            else if (oneOf(kind, {K::InternaPrijemnica, K::InternaOtpremnica}))
                ds[u("Vrsta veznog dokumenta")].setValue(u("radni nalog"));
            else if (kind == K::Trebovanje)
                ds[u("Vrsta veznog dokumenta")].setValue(u("bez PDV"));
            numbers(ds);
        };
        shell::SetNextNumbers(&h, numbers);
        // An internal document linked as "maloprodaja" must name a retail outlet as partner. The
        // field handler alone cannot ensure this, since the link kind may be changed after the
        // partner was entered.
        h.beforePost = [kind, p](db::Dataset& ds) {
            if (oneOf(kind, {K::InternaPrijemnica, K::InternaOtpremnica}) &&
                ds[u("Vrsta veznog dokumenta")].asString() == u("maloprodaja") &&
                unitKind(*p, ds[u("Sifra partnera")].asString()) != unit_kind::Retail) {
                ui::interaction().information(
                    u("Vrsta veznog dokumenta je \"maloprodaja\", a \"Sifra partnera\" ne navodi maloprodajni objekat. "
                      "Dokument nije upisan."));
                db::abort();
            }
        };
        h.whileWriting = [this](db::Dataset& ds) {
            // The same handler serves writes and deletes; the Browse state here means that the row
            // is being deleted.
            if (ds.state() == db::DataSetState::Browse) {
                deletingHeader(ds);
                return;
            }
            // A reversal carries the booking number of the document it reverses, with "s" beside
            // it. Reversing the document booked as 57 gives BrKnjiS 57 and S "s", while an
            // ordinary document repeats its own number in BrKnjiS.
            if (m_kind == K::StornoDokument) {
                const std::optional<GoodsHeader> d = book().Header(ds[u("RecGla")].asInteger());
                if (!d)
                    throw db::Refused(u("Stornirani dokument je u medjuvremenu obrisan. Storno dokument nije upisan."));
                ds[u("BrKnjiS")].setValue(d->booking);
                ds[u("S")].setValue(u("s"));
            } else {
                ds[u("BrKnjiS")].setValue(ds[u("Broj kjnizenja")].value());
            }
            if (oneOf(m_kind, {K::InternaPrijemnica, K::InternaOtpremnica}))
                checkWorkOrderLink(ds);
        };
        // The incoming half is written only now because it needs the stored outgoing header, which
        // is read back by its row id. The incoming table returns at once, so a mirrored header is
        // not mirrored again.
        h.afterWriting = [this](db::Dataset&, qint64 rowId) {
            if (m_kind != K::MedjumagacinskiNalog || m_incoming)
                return;
            GoodsBook b = book();
            if (const std::optional<GoodsHeader> out = b.Header(rowId); out && out->isOutgoingOrder())
                b.MirrorOrderHeader(*out);
        };
        // First check, made while the user can still be shown a message; deletingHeader repeats it
        // inside the delete. A document that is no longer stored passes without one.
        h.beforeDelete = [this](db::Dataset& ds) {
            GoodsBook b = book();
            const std::optional<GoodsHeader> stored = b.Header(ds[u("Record")].asInteger());
            if (!stored)
                return;
            ui::BusyCursor busy;
            if (const std::optional<GoodsRefusal> r = b.DeletionRefusal(*stored)) {
                showRefusal(*r);
                db::abort();
            }
        };
        h.afterPost = [this](db::Dataset&) { followUp(); };
        h.afterDelete = [this](db::Dataset&) { followUp(); };
        installHeaderFields();
    }

    // Inside the header's delete: checked again, then its lines and what goes with it.
    void deletingHeader(db::Dataset& ds)
    {
        GoodsBook b = book();
        const std::optional<GoodsHeader> stored = b.Header(ds[u("Record")].asInteger());
        if (!stored)
            return;
        // reversed or booked on another workstation since "Obrisi" checked it
        if (const std::optional<GoodsRefusal> r = GoodsBook::ReversedOrBookedRefusal(*stored))
            refuse(*r);
        if (const std::optional<GoodsRefusal> r = b.DeletionRefusal(*stored))
            refuse(*r);
        // While this flag is set, the line handlers leave out their own stock checks, since the
        // document has been checked as a whole. It must be cleared on failure too, or later
        // deletes of single lines would go unchecked.
        m_dm.CascadeDeleting = true;
        try {
            b.DeleteDocument(*stored, false);
        } catch (...) {
            m_dm.CascadeDeleting = false;
            throw;
        }
        m_dm.CascadeDeleting = false;
    }

    // Inside the header's write: a work order newly named is still one the
    // document may name (another workstation may have made its document or
    // deleted it meanwhile).
    void checkWorkOrderLink(db::Dataset& ds)
    {
        // Without a document number, or with a retail link, there is no work order to check.
        if (ds[u("Broj dokumenta")].isNull() || ds[u("Vrsta veznog dokumenta")].asString() == u("maloprodaja"))
            return;
        const qint64 w = ds[u("RecGla")].asInteger();
        // An edit that keeps both the stored number and the stored work order passes without the
        // lookup; only a changed link has to be admissible at this moment.
        if (ds.state() == db::DataSetState::Edit)
            if (const std::optional<GoodsHeader> stored = book().Header(ds[u("Record")].asInteger()))
                if (stored->documentNo == ds[u("Broj dokumenta")].asInteger() && stored->recGla == w)
                    return;
        if (!AdmissibleWorkOrders(*m_p.Godina, ds[u("Broj dokumenta")].asInteger(), ds[u("Sifra magacina")].asString(),
                                  m_kind == K::InternaPrijemnica)
                 .contains(w))
            throw db::Refused(u("Radni nalog broj %1 je u medjuvremenu obrisan ili ima svoj dokument. Dokument nije upisan.")
                                  .arg(ds[u("Broj dokumenta")].asInteger()));
    }

    // The datasets that show what a header's write changed elsewhere.
    void followUp()
    {
        // An internal document or a reversal can alter what the work order screens show.
        // RadNalDM() may give null, and then there is nothing to refresh.
        if (oneOf(m_kind, {K::InternaPrijemnica, K::InternaOtpremnica, K::StornoDokument}))
            if (TRadNalDM* w = RadNalDM())
                w->Refresh();
        if (m_kind == K::MedjumagacinskiNalog)
            for (db::Table* t : {m_dm.MND1, m_dm.MNS1, m_dm.sets(K::MedjumagacinskiNalog).lines})
                if (t->active())
                    t->refresh();
        if (m_kind == K::StornoDokument) {
            // The reversed document can be of any other kind, so the open header tables of all of
            // them are reread.
            for (const GoodsKindInfo& k : GoodsKinds())
                if (k.kind != K::StornoDokument && m_dm.sets(k.kind).headers->active())
                    m_dm.sets(k.kind).headers->refresh();
            if (m_dm.STD1->active())
                m_dm.STD1->refresh();
        }
        if (m_dm.MatRobInfo->active())
            m_dm.MatRobInfo->refresh();
    }

    void installHeaderFields()
    {
        db::Table& h = *m_h;
        const K kind = m_kind;
        TPodaciF* p = &m_p;
        // These flags are worked out once at installation and copied into the handler, which then
        // skips fields that were not added for its kind.
        const bool voucherFlag = oneOf(kind, {K::KalkulacijaUlaza, K::OtpremnicaKupcu, K::MedjumagacinskiNalog,
                                              K::InternaOtpremnica, K::InternaPrijemnica, K::Trebovanje});
        const bool internal = oneOf(kind, {K::InternaPrijemnica, K::InternaOtpremnica});
        if (voucherFlag)
            h.addCalculated(u("Knj"), db::FieldType::Alpha, 2);
        if (kind == K::OtpremnicaKupcu)
            h.addCalculated(u("Racun"), db::FieldType::Alpha, 2);
        if (internal)
            h.addCalculated(u("Vrsta"), db::FieldType::Alpha, 20);
        if (kind == K::MedjumagacinskiNalog && !m_incoming)
            h.addCalculated(u("strKnjEnable"), db::FieldType::Alpha, 20);
        const bool outgoing = kind == K::MedjumagacinskiNalog && !m_incoming;
        // The earlier handler is kept and called first; assigning the new one directly would lose
        // its fields.
        auto base = h.onCalcFields;
        h.onCalcFields = [=](db::Dataset& d) {
            if (base)
                base(d);
            if (voucherFlag)
                d[u("Knj")].setValue(d[u("RecFin")].asInteger() >= 1 ? u("Da") : u("Ne"));
            if (internal)
                d[u("Vrsta")].setValue(d[u("Vrsta veznog dokumenta")].asString() == u("maloprodaja") ? u("maloprodaja")
                                                                                                    : u("-"));
            if (outgoing)
                d[u("strKnjEnable")].setValue(d[u("RecGla")].asInteger() == 0 ? u("Knjiži") : u("Ne knjiži"));
            // The invoice table may not exist in this database. The query would then fail, so
            // Racun is left unset.
            if (kind == K::OtpremnicaKupcu && p->Godina->tableExists(u("RacGlava"))) {
                const QVariant n = p->Godina->scalar(
                    u("SELECT 1 FROM RacGlava WHERE \"Otpremnica_broj\" = :b AND \"Optremnica_magacin\" = :m LIMIT 1"),
                    {{u("b"), d[u("Broj")].value()}, {u("m"), d[u("Sifra magacina")].value()}});
                d[u("Racun")].setValue(n.isNull() ? u("Ne") : u("Da"));
            }
        };
        // The partner: a code whose name does not resolve is cleared; an
        // internal document names a retail outlet or nothing; an order's
        // receiving warehouse is another store of an accepted kind.
        db::Field& partner = field(h, u("Sifra partnera"), db::FieldType::Alpha, 20);
        if (oneOf(kind, {K::KalkulacijaUlaza, K::OtpremnicaKupcu, K::PovratnicaKupca, K::PovratnicaDobavljacu})) {
            partner.onChange = [p](db::Field& f) {
                // An emptied partner is accepted; this return also ends the matter if clear()
                // below raises the change event again.
                if (f.isNull())
                    return;
                if (p->Stalni->scalar(u("SELECT \"Naziv\" FROM ImenikFirme WHERE \"Sifra\" = :s LIMIT 1"),
                                      {{u("s"), f.value()}})
                        .toString()
                        .isEmpty())
                    f.clear();
            };
        } else if (internal) {
            partner.onChange = [p](db::Field& f) {
                if (!f.isNull() && unitKind(*p, f.asString()) != unit_kind::Retail)
                    f.clear();
            };
        } else if (outgoing) {
            partner.onChange = [p](db::Field& f) {
                if (f.isNull())
                    return;
                const QString own = f.dataset()[u("Sifra magacina")].asString();
                const QString to = unitKind(*p, f.asString());
                // A materials store may send to materials and goods stores only, while other
                // stores may also send to retail and consignment. So a retail code is cleared when
                // the sender is a materials store and kept when it is a goods store.
                const QStringList accepted =
                    unitKind(*p, own) == unit_kind::Materials
                        ? QStringList{unit_kind::Materials, unit_kind::Goods}
                        : QStringList{unit_kind::Goods, unit_kind::Materials, unit_kind::Retail, unit_kind::Consignment};
                // A warehouse cannot send goods to itself, so its own code is cleared even when
                // its kind is accepted.
                if (f.asString() == own || !accepted.contains(to))
                    f.clear();
            };
        }
        if (internal) {
            // The linked work order: one the document may name, found by its
            // Record (the picker sets it first) or by the typed number.
            field(h, u("Broj dokumenta"), db::FieldType::Long).onChange = [p, kind](db::Field& f) {
                db::Dataset& ds = f.dataset();
                // Emptying the number also drops the link, so no hidden RecGla stays behind
                // pointing to a work order.
                if (f.isNull()) {
                    ds[u("RecGla")].clear();
                    return;
                }
                const QList<qint64> admissible =
                    AdmissibleWorkOrders(*p->Godina, f.asInteger(), ds[u("Sifra magacina")].asString(),
                                         kind == K::InternaPrijemnica);
                const qint64 named = ds[u("RecGla")].asInteger();
                // When several work orders share the number, the one already set by the picker is
                // kept. This must come before the count below, which would otherwise reject the
                // user's choice.
                if (admissible.contains(named))
                    return;
                // A typed number is enough when just one work order fits it. With none, the number
                // is cleared silently; with two or more, the user is first told to pick from the
                // list.
                if (admissible.size() == 1) {
                    ds[u("RecGla")].setValue(admissible.first());
                    return;
                }
                if (admissible.size() > 1)
                    ui::interaction().information(
                        u("Vise radnih naloga ima broj %1; izaberite radni nalog iz popisa.").arg(f.asInteger()));
                f.clear();
            };
        }
    }

    // ---- lines ----
    struct Pending {
        // The header as read in whileWriting, kept so that afterWriting books against the same
        // warehouse and date that were checked.
        GoodsHeader header;
        // The stored line before an edit; empty for a new line.
        std::optional<GoodsLine> old;
    };

    void installLines()
    {
        db::Table& l = *m_l;
        const K kind = m_kind;
        const bool reversal = kind == K::StornoDokument;
        // Reversal lines and the incoming half of a transfer get no defaults, price filling or
        // checks on entry. The handlers further down still book them.
        if (!reversal && !m_incoming) {
            l.afterInsert = [kind](db::Dataset& ds) {
                if (oneOf(kind, {K::InventurniVisak, K::PovratnicaKupca, K::InventurniManjak, K::PovratnicaDobavljacu,
                                 K::MedjumagacinskiNalog, K::InternaOtpremnica, K::Trebovanje}))
                    ds[u("Kolicina")].setValue(1);
            };
            field(l, u("Sifra artikla"), db::FieldType::Alpha, 20).onChange = [this](db::Field& f) { articleChanged(f); };
            l.beforePost = [this](db::Dataset& ds) { beforeLinePost(ds); };
            if (oneOf(kind, {K::InternaOtpremnica, K::InternaPrijemnica, K::Trebovanje}))
                installVatPair(l);
        }
        l.beforeDelete = [this](db::Dataset& ds) { beforeLineDelete(ds); };
        // Both writing handlers share this object, and it has to outlive installLines().
        auto pending = std::make_shared<Pending>();
        l.whileWriting = [this, pending](db::Dataset& ds) {
            GoodsBook b = book();
            const std::optional<GoodsHeader> h = b.Header(ds[u("RecGla")].asInteger());
            if (ds.state() == db::DataSetState::Browse) {
                const std::optional<GoodsLine> stored = b.Line(ds[u("Record")].asInteger());
                if (!h || !stored)
                    return;   // gone with its document: nothing left to take back
                // Deleting a receipt line takes its whole quantity back out of stock, so all of it
                // must still be available, not just a difference.
                if (!m_dm.CascadeDeleting && h->receipt() && checkedReceipt(m_kind))
                    if (auto r = b.Shortfall(h->warehouse, stored->article, false, h->stockBooking, h->date,
                                             stored->quantity))
                        refuse(*r);
                // The line in the receiving warehouse goes first, and a refusal there stops the
                // delete before this line is unbooked. In a cascade the last argument is false.
                if (h->isOutgoingOrder())
                    if (auto r = b.DeleteMirroredLine(*h, *stored, !m_dm.CascadeDeleting))
                        refuse(*r);
                b.UnbookLine(*h, *stored);
                return;
            }
            // Another workstation may have deleted the document after the line was opened; a line
            // must not be stored without its header.
            if (!h)
                throw db::Refused(u("Dokument ove stavke je u medjuvremenu obrisan. Stavka nije upisana."));
            pending->header = *h;
            // The object is reused for each line. Without the reset, a line inserted after an edit
            // would be booked as a change of the line edited before it.
            pending->old.reset();
            if (ds.state() == db::DataSetState::Edit)
                pending->old = b.Line(ds[u("Record")].asInteger());
            // Returns only after pending is filled, because afterWriting books these lines too.
            if (m_dm.CascadeDeleting || m_kind == K::StornoDokument)
                return;
            // The same calculation as in beforeLinePost, made again on freshly read header and
            // line, since stock may have changed between the two.
            const GoodsLine now = lineOf(ds, ds[u("Record")].asInteger());
            const double q = requested(m_kind, h->receipt(), now, pending->old);
            if (q > 0)
                if (auto r = b.Shortfall(h->warehouse, now.article, false, h->stockBooking, h->date, q))
                    refuse(*r);
        };
        l.afterWriting = [this, pending](db::Dataset& ds, qint64 rowId) {
            GoodsBook b = book();
            const GoodsLine now = lineOf(ds, rowId);
            // The old line goes along so that an edit can be booked as a change and not as a
            // second full entry.
            b.BookLine(pending->header, now, pending->old);
            // The receiving half is updated after the line itself is booked, using the row id,
            // which a new line did not have earlier.
            if (pending->header.isOutgoingOrder())
                b.MirrorOrderLine(pending->header, now);
        };
        l.afterPost = [this](db::Dataset&) { linesFollowUp(); };
        l.afterDelete = [this](db::Dataset&) { linesFollowUp(); };
    }

    // An outgoing transfer line also changes its mirrored line, so that table is reread when it is
    // open.
    void linesFollowUp()
    {
        if (m_kind == K::MedjumagacinskiNalog && !m_incoming && m_dm.MNS1->active())
            m_dm.MNS1->refresh();
        if (m_dm.MatRobInfo->active())
            m_dm.MatRobInfo->refresh();
    }

    std::optional<GoodsHeader> headerOf(db::Dataset& line) const
    {
        return book().Header(line[u("RecGla")].asInteger());
    }

    void beforeLinePost(db::Dataset& ds)
    {
        // A value no amount holds is refused where it is keyed: stored, it would
        // stop every value and card of the warehouse that sums it.
        const double kol = ds[u("Kolicina")].asFloat();
        // The negated comparison also catches NaN, for which "less than" is false, and fabs covers
        // negative amounts. By the limit in the message, 1,000,000 x 1,000,000 is refused and
        // 1,000 x 1,000 passes. The price with VAT is checked only where the table has that field.
        for (const char* price : {"Nabavna cena", "Prodajna cena", "Prodajna_cena_sa_PDV"})
            if (db::Field* f = ds.findField(u(price)); f && !(std::fabs(kol * f->asFloat()) < db::kMoneyLimit)) {
                ui::interaction().information(
                    u("Iznos stavke (\"%1\" x \"%2\") je izvan opsega iznosa (najvise 549.755.813.887,9999); "
                      "stavka nije upisana.")
                        .arg(ui::fieldCaption(ds[u("Kolicina")]), ui::fieldCaption(*f)));
                db::abort();
            }
        // A missing header skips the stock check here; whileWriting refuses the line in that case.
        const std::optional<GoodsHeader> h = headerOf(ds);
        if (h && !m_dm.CascadeDeleting) {
            std::optional<GoodsLine> old;
            if (ds.state() == db::DataSetState::Edit)
                old = book().Line(ds[u("Record")].asInteger());
            const GoodsLine now = lineOf(ds, ds[u("Record")].asInteger());
            const double q = requested(m_kind, h->receipt(), now, old);
            GoodsBook b = book();
            if (q > 0)
                if (auto r = b.Shortfall(h->warehouse, now.article, false, h->stockBooking, h->date, q)) {
                    showRefusal(*r);
                    db::abort();
                }
        }
        // A material is valued at its purchase price; so is a requisition without VAT.
        const bool material = articleRow(m_p, ds[u("Sifra artikla")].asString()).status == kMaterial;
        const bool withoutVat = m_kind == K::Trebovanje && h && h->link == u("bez PDV");
        // Shortages, returns to suppliers and requisitions keep the entered selling price even for
        // a material. A requisition linked as "bez PDV" is the exception and takes the purchase
        // price for any article.
        if ((material && !oneOf(m_kind, {K::InventurniManjak, K::PovratnicaDobavljacu, K::Trebovanje})) || withoutVat)
            ds[u("Prodajna cena")].setValue(ds[u("Nabavna cena")].value());
    }

    void beforeLineDelete(db::Dataset& ds)
    {
        // The header's delete has already checked the document, so its lines are not checked one
        // by one.
        if (m_dm.CascadeDeleting)
            return;
        const std::optional<GoodsHeader> h = headerOf(ds);
        if (!h)
            return;
        GoodsBook b = book();
        std::optional<GoodsRefusal> r;
        const GoodsLine line = lineOf(ds, ds[u("Record")].asInteger());
        if (h->receipt() && checkedReceipt(m_kind))
            r = b.Shortfall(h->warehouse, line.article, false, h->stockBooking, h->date, line.quantity);
        else if (h->isOutgoingOrder())
            if (const std::optional<GoodsHeader> in = b.IncomingHalf(h->record))
                r = b.Shortfall(in->warehouse, line.article, false, in->stockBooking, in->date, line.quantity);
        // The user sees the reason before the abort; whileWriting checks again during the delete
        // itself.
        if (r) {
            showRefusal(*r);
            db::abort();
        }
    }

    void articleChanged(db::Field& f)
    {
        if (f.isNull())
            return;
        db::Dataset& ds = f.dataset();
        const ArticleRow a = articleRow(m_p, f.asString());
        const std::optional<GoodsHeader> h = headerOf(ds);
        const QString store = h ? unitKind(m_p, h->warehouse) : QString();
        const bool internal = oneOf(m_kind, {K::InternaOtpremnica, K::InternaPrijemnica});
        // Clears an unknown article, a material outside a materials store unless the document is
        // internal, and a finished product on a customer's delivery note from a materials store.
        if (!a.found || (!internal && store != unit_kind::Materials && a.status == kMaterial) ||
            (m_kind == K::OtpremnicaKupcu && store == unit_kind::Materials && a.status == kProduct)) {
            f.clear();
            return;
        }
        const bool fromCard =
            oneOf(m_kind, {K::InventurniVisak, K::PovratnicaKupca, K::InventurniManjak, K::PovratnicaDobavljacu,
                           K::MedjumagacinskiNalog, K::InternaOtpremnica, K::InternaPrijemnica}) ||
            (m_kind == K::OtpremnicaKupcu && h && h->link == u("rucno unosenje"));
        // The article is kept but no prices are filled in when the header is not found or the kind
        // does not take its prices from the stock card.
        if (!h || (!fromCard && m_kind != K::Trebovanje))
            return;
        const stock::Card card = book().stock().ReadCard(f.asString(), h->warehouse);
        ds[u("Nabavna cena")].setValue(card.averagePurchase);
        // A requisition gets the average purchase price in both fields; the other kinds take the
        // planned selling price. With an average of 80 and a plan of 100, a requisition shows 80
        // and 80, a transfer 80 and 100.
        ds[u("Prodajna cena")].setValue(m_kind == K::Trebovanje ? card.averagePurchase : card.plannedSelling);
        // beforeLinePost leaves these two kinds alone, so for them a material's selling price is
        // matched here, when the article is chosen, and may still be changed afterwards.
        if (oneOf(m_kind, {K::InventurniManjak, K::PovratnicaDobavljacu}) && a.status == kMaterial)
            ds[u("Prodajna cena")].setValue(ds[u("Nabavna cena")].value());
        if (internal || m_kind == K::Trebovanje)
            ds[u("PDV_stopa")].setValue(classRate(m_p, a.klasa));
    }

    // Selling price with and without VAT, each following the other.
    static void installVatPair(db::Table& l)
    {
        db::Field& net = field(l, u("Prodajna cena"), db::FieldType::Money);
        db::Field& gross = field(l, u("Prodajna_cena_sa_PDV"), db::FieldType::Money);
        // An unset rate counts as 18, but a rate stored as 0 stays 0 and makes both prices equal.
        auto rate = [](db::Dataset& ds) {
            const db::Field& r = ds[u("PDV_stopa")];
            return r.isNull() ? 18.0 : r.asFloat();
        };
        // One flag for the pair: the price set by one handler must not call the other back.
        auto busy = std::make_shared<bool>(false);
        const auto follow = [rate, busy](db::Field& f, const QString& other, bool toGross) {
            if (*busy)
                return;
            *busy = true;
            // The destructor lowers the flag on every way out, also when setting the other price
            // throws. If it stayed raised, the two prices would stop following each other.
            const struct Reset {
                bool& b;
                ~Reset() { b = false; }
            } reset{*busy};
            // At a rate of 18, a net price of 100 gives 118 gross, and a gross price of 100 gives
            // 10000 / 118, rounded to 84.75 net. The rate is read on each change, so it is the one
            // the row holds at that moment.
            const double r = rate(f.dataset());
            f.dataset()[other].setValue(
                stock::Round2(toGross ? f.asFloat() * (100 + r) / 100 : f.asFloat() * 100 / (100 + r)));
        };
        net.onChange = [follow](db::Field& f) { follow(f, u("Prodajna_cena_sa_PDV"), true); };
        gross.onChange = [follow](db::Field& f) { follow(f, u("Prodajna cena"), false); };
    }

    TGoodsDM& m_dm;
    TPodaciF& m_p;
    GoodsKindInfo m_info;
    K m_kind;
    db::Table* m_h;
    db::Table* m_l;
    // True only for the object on MND1 and MNS1, which hold the receiving half of transfer orders.
    // It switches off entry rules and mirroring there.
    bool m_incoming;
};

} // namespace

void InstallGoodsRules(TGoodsDM& dm)
{
    for (const GoodsKindInfo& k : GoodsKinds()) {
        // The object is handed to dm once its handlers are set, because they refer to it and it
        // must not go away before the tables do.
        auto* rules = new KindRules(dm, k, dm.sets(k.kind).headers, dm.sets(k.kind).lines, false);
        rules->install();
        dm.KeepRules(rules);
    }
    // Transfer orders need a second object: the loop above covered their outgoing tables, and this
    // one covers the receiving half under the same kind.
    auto* incoming =
        new KindRules(dm, KindInfo(GoodsKind::MedjumagacinskiNalog), dm.MND1, dm.MNS1, true);
    incoming->install();
    dm.KeepRules(incoming);
    // A new stock card of the price list.
    dm.MRStanje->afterInsert = [](db::Dataset& ds) {
        ds[u("Upozorenje na kolicinu")].setValue(u("Ne"));
        ds[u("Minimalna kolicina u mag")].setValue(0);
    };
}

bool ReverseCurrent(TGoodsDM& dm, GoodsKind kind)
{
    db::Table& h = *dm.sets(kind).headers;
    if (h.isEmpty())
        return false;
    GoodsBook b(*dm.podaci().Godina);
    std::optional<GoodsRefusal> r;
    {
        // The block ends the busy cursor before the tables are reread and a refusal is shown.
        ui::BusyCursor busy;
        r = b.Reverse(h[u("Record")].asInteger(), activeUser(dm.podaci()));
    }
    // Taken before the refresh so that the user can be returned to the same document, provided the
    // bookmark is still valid.
    const db::Bookmark at = h.bookmark();
    // The tables are reread after a refusal too, since it may come from a change made elsewhere
    // that the screen does not show yet. The message follows afterwards.
    for (db::Table* t : {&h, dm.sets(GoodsKind::StornoDokument).headers, dm.STD1, dm.MND1, dm.MNS1, dm.MatRobInfo})
        if (t->active())
            t->refresh();
    if (h.bookmarkValid(at))
        h.gotoBookmark(at);
    if (TRadNalDM* w = RadNalDM())
        w->Refresh();
    // An empty result from Reverse means that the document was reversed.
    if (r) {
        showRefusal(*r);
        return false;
    }
    return true;
}

bool DeleteOrReverse(TGoodsDM& dm, GoodsKind kind, const std::function<DeleteChoice()>& choose)
{
    db::Table& h = *dm.sets(kind).headers;
    // A document marked Auto holds a carried-over opening stock and can be neither deleted nor
    // reversed here. This test comes first and applies to all kinds.
    if (!h.isEmpty() && h[u("Auto")].asBoolean()) {
        ui::interaction().information(u("ne moze brisanje, jer je preneto pocetno stanje"));
        return false;
    }
    // A reversal document can only be deleted, so choose() is not called; any answer to the
    // question other than 6 leaves it in place.
    if (kind == GoodsKind::StornoDokument) {
        if (h.isEmpty() || shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != 6)
            return false;
        h.deleteRecord();
        return true;
    }
    // These four kinds go straight to the choice without the reversed and booked tests below.
    const bool free = oneOf(kind, {K::PocetnoStanje, K::PovratnicaKupca, K::InventurniVisak, K::InventurniManjak});
    if (h.isEmpty() && free)
        return false;
    if (!free) {
        // Tested before RecFin, so a document that is both reversed and booked gets message 2036,
        // not 2064.
        if (!h.isEmpty() && h[u("Stornirano")].asString() == u("Da")) {
            shell::ShowNumberedMessage(2036, u("Greska"), 1);
            return false;
        }
        // An empty table ends here with the same message as a booked document, where the four free
        // kinds return without one.
        if (h.isEmpty() || h[u("RecFin")].asInteger() >= 1) {
            shell::ShowNumberedMessage(2064, u("Greska"), 1);
            return false;
        }
    }
    // The user is asked only after the tests above have passed. Deleting needs a further
    // confirmation, while reversing goes ahead at once.
    switch (choose()) {
    case DeleteChoice::Delete:
        if (shell::ShowNumberedMessage(1006, u("Upozorenje"), 2) != 6)
            return false;
        {
            // The busy cursor starts only after the confirmation and covers just the delete.
            ui::BusyCursor busy;
            h.deleteRecord();
        }
        return true;
    case DeleteChoice::Reverse:
        return ReverseCurrent(dm, kind);
    case DeleteChoice::Cancel:
        break;
    }
    return false;
}

} // namespace commerce
