/*
 * Reads partner cards, balances, open items, turnover and collections from the year database into
 * row structs for display. A read builds its SQL text and its bound parameters side by side, then
 * copies the columns by position, and in many reads a CalcFields function derives the display
 * columns last. Partner names live in a second database, so they are loaded into a hash and
 * matched in memory instead of joined. Customer and supplier variants share code, with the side
 * picking the amount column, voucher kinds and invoice tables. otvStavkeKup2 and SaldoKup2 take
 * their inner selects from files in the year folder.
 */
#include "ledger/PartnerQueries.h"

#include <charconv>
#include <cstring>
#include <QHash>
#include <QMap>
#include <QSet>
#include "ledger/RowValues.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/RowReader.h"
#include "platform/db/SavedQuery.h"

namespace ledger {

namespace {

// " and <column> >= :<tag>Od and <column> < :<tag>Do" for the ends given.
QString period(const QString& column, const QDate& from, const QDate& to, const QString& tag, db::Params& params)
{
    // An invalid date leaves its end open, and with both invalid the text is empty, so callers
    // append it to a where clause already begun. The upper end is exclusive: with the 10th as the
    // end, a row dated the 9th counts and one dated the 10th does not. The tag keeps the names
    // apart when one statement has two periods, as in card.
    QString c;
    if (from.isValid()) {
        c += QStringLiteral(" and %1 >= :%2Od").arg(column, tag);
        params.insert(tag + QStringLiteral("Od"), from);
    }
    if (to.isValid()) {
        c += QStringLiteral(" and %1 < :%2Do").arg(column, tag);
        params.insert(tag + QStringLiteral("Do"), to);
    }
    return c;
}

// Kinds bound as :k0, :k1, ...
QString kindList(const QStringList& kinds, db::Params& params)
{
    // Two kinds give ":k0, :k1". The names are fixed, so a statement has room for one such list.
    QStringList names;
    for (int i = 0; i < kinds.size(); ++i) {
        names << QStringLiteral(":k%1").arg(i);
        params.insert(QStringLiteral("k%1").arg(i), kinds[i]);
    }
    return names.join(QStringLiteral(", "));
}

// Journal lines on the partner directory of the kinds, with a non-zero
// amount on their side (credit for customers, debit for suppliers).
QString paymentLines(PartnerSide side, const QStringList& kinds, db::Params& params)
{
    // The text starts at "from" and ends inside the where clause: callers put their select list in
    // front and may add more "and" conditions or a group by. A null amount is dropped like a zero
    // one, because null <> 0 is not true in SQL.
    const QString amount = side == PartnerSide::Customer ? QStringLiteral("s.\"Potrazivanje\"")
                                                         : QStringLiteral("s.\"Dug\"");
    return QStringLiteral("from finstavke s join finglava g on g.\"Record\" = s.\"RecGla\" "
                          "where lower(s.\"Tabela\") = 'imenikfirme' and s.\"SifVrstaAnalitike\" in (%1) "
                          "and %2 <> 0")
        .arg(kindList(kinds, params), amount);
}

// One outgoing invoice line: quantity times price less the discount, plus
// the line's taxes (each rate less its exempt share).
const QString kInvoiceLine = QStringLiteral(
    "(s.\"Kolicina\" * s.\"Prodajna cena\" - s.\"Kolicina\" * s.\"Prodajna cena\" * coalesce(s.\"Rabat\", 0) / 100) "
    "* (100 + coalesce((select sum(p.\"Procenat\" - p.\"Procenat\" * coalesce(p.\"Oslobodjenje\", 0)) "
    "from racporezi p where p.\"RecSta\" = s.\"Record\"), 0)) / 100");

// directory fills this by position, so the field order must follow its select list after the code.
struct Partner {
    QString naziv, tip, adresa, ptt, grad, ziro;
};

// Reads the whole table in one go, so callers look partners up in memory rather than query per
// row. If a code came twice, the later row would win.
QHash<QString, Partner> directory(db::Database& stalni)
{
    QHash<QString, Partner> out;
    for (const db::Row& r : stalni.select(QStringLiteral(
             "select \"Sifra\", \"Naziv\", \"Tip\", \"Kon Adresa\", \"Kon PTT broj\", \"Kon Grad\", \"Ziro racun\" "
             "from ImenikFirme")))
        out.insert(str(r.value(0)),
                   {str(r.value(1)), str(r.value(2)), str(r.value(3)), str(r.value(4)), str(r.value(5)),
                    str(r.value(6))});
    return out;
}

// A code missing from the directory counts as not domestic, so balances and OtvStavkeKup leave out
// unknown partners.
bool domestic(const QHash<QString, Partner>& dir, const QString& code)
{
    const auto it = dir.constFind(code);
    return it != dir.cend() && it->tip == QLatin1String("domaca");
}

QList<PartnerCardRow> card(db::Database& godina, PartnerSide side, const QString& partner, const QDate& from,
                           const QDate& to)
{
    // Invoices have no linking document; the filler of 50 spaces takes that column, since both
    // halves of the union need the same columns.
    db::Params params{{QStringLiteral("p"), partner}, {QStringLiteral("filler"), QString(50, u' ')}};
    const bool customer = side == PartnerSide::Customer;
    // As the first half of the union this select names the result columns, which the outer select
    // and its order by rely on; the invoice half only has to match by position. The marker texts
    // also do the sorting within a day: 'dug' comes before 'upl'.
    const QString payments =
        QStringLiteral("select g.\"Datum\" as datum, 'upl' as upl, g.\"Record\" as record, "
                       "s.\"VezniDokument\" as veznidokument, %1 as iznos, s.\"Record\" as ord ")
            .arg(customer ? QStringLiteral("s.\"Potrazivanje\"") : QStringLiteral("s.\"Dug\"")) +
        paymentLines(side, PartnerKinds(side, true), params) + QStringLiteral(" and s.\"SifProj\" = :p") +
        period(QStringLiteral("g.\"Datum\""), from, to, QStringLiteral("knj"), params);
    // Grouping by the header's Record gives one row per invoice. A customer line of 2 pieces at
    // 100 with a discount of 10 and one tax of 20 gives (200 - 20) * 120 / 100 = 216; with half of
    // the tax exempt (0.5) it gives 180 * 110 / 100 = 198. Supplier lines are plain quantity times
    // price.
    const QString invoices =
        customer ? QStringLiteral("select g.\"Datum\", 'dug', g.\"Broj\", :filler, money_sum(") + kInvoiceLine +
                       QStringLiteral("), g.\"Record\" from RacGlava g join RacStavke s on s.\"RecGla\" = g.\"Record\" "
                                      "where g.\"Sifra partnera\" = :p") +
                       period(QStringLiteral("g.\"Datum\""), from, to, QStringLiteral("rac"), params) +
                       QStringLiteral(" group by g.\"Datum\", g.\"Broj\", g.\"Sifra partnera\", g.\"Record\"")
                 : QStringLiteral("select g.\"Datum\", 'dug', g.\"BrFaktDob\", :filler, "
                                  "money_sum(s.\"Kolicina\" * s.\"Fakturisana cena dev\"), g.\"Record\" "
                                  "from ufkglava g join ufkstavke s on s.\"RecGla\" = g.\"Record\" "
                                  "where g.\"Sifra partnera\" = :p") +
                       period(QStringLiteral("g.\"Datum\""), from, to, QStringLiteral("rac"), params) +
                       QStringLiteral(" group by g.\"Datum\", g.\"BrFaktDob\", g.\"Sifra partnera\", g.\"Record\"");
    // By date; on one day the invoices before the payments, each in the order entered.
    const QString sql = QStringLiteral("select datum, upl, record, veznidokument, iznos from (") + payments +
                        QStringLiteral(" union all ") + invoices + QStringLiteral(") order by datum, upl, ord");
    QList<PartnerCardRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        PartnerCardRow c;
        c.datum = dateOf(r.value(0));
        c.upl = str(r.value(1));
        c.record = str(r.value(2));
        c.vezniDokument = str(r.value(3));
        c.iznos = money(r.value(4));
        // Needs upl, record, vezniDokument and iznos filled in first.
        PartnerCardCalcFields(side, c);
        rows << c;
    }
    return rows;
}

// Gives at most two rows per domestic partner, the invoice total and then the payment total; a
// partner with only one of them gets one row. No period applies, so the totals cover the whole
// year database.
QList<PartnerBalanceRow> balances(db::Database& godina, db::Database& stalni, PartnerSide side)
{
    const bool customer = side == PartnerSide::Customer;
    db::Params params;
    // PartnerBalanceCalcFields knows only the marker, not the side, so the markers are swapped
    // here for suppliers. With supplier invoices of 500 and payments of 300, the invoices are
    // marked "upl" and land right as 500, the payments "dug" and land left as 300. The card
    // instead keeps fixed markers and passes the side.
    const QString payMarker = customer ? QStringLiteral("upl") : QStringLiteral("dug");
    const QString invMarker = customer ? QStringLiteral("dug") : QStringLiteral("upl");
    const QString payments =
        QStringLiteral("select s.\"SifProj\", money_sum(%1) ")
            .arg(customer ? QStringLiteral("s.\"Potrazivanje\"") : QStringLiteral("s.\"Dug\"")) +
        paymentLines(side, PartnerKinds(side, false), params) + QStringLiteral(" group by s.\"SifProj\"");
    const QString invoices =
        customer ? QStringLiteral("select g.\"Sifra partnera\", money_sum(") + kInvoiceLine +
                       QStringLiteral(") from RacGlava g join RacStavke s on s.\"RecGla\" = g.\"Record\" "
                                      "group by g.\"Sifra partnera\"")
                 : QStringLiteral("select g.\"Sifra partnera\", money_sum(s.\"Kolicina\" * s.\"Fakturisana cena dev\") "
                                  "from ufkglava g join ufkstavke s on s.\"RecGla\" = g.\"Record\" "
                                  "group by g.\"Sifra partnera\"");
    const QHash<QString, Partner> dir = directory(stalni);
    QMap<QString, PartnerBalanceRow> paid, owed;
    for (const db::Row& r : godina.select(payments, params)) {
        const QString p = str(r.value(0));
        if (!domestic(dir, p))
            continue;
        PartnerBalanceRow b;
        b.sifproj = p;
        b.upl = payMarker;
        b.iznos = money(r.value(1));
        paid.insert(p, b);
    }
    for (const db::Row& r : godina.select(invoices)) {
        const QString p = str(r.value(0));
        if (!domestic(dir, p))
            continue;
        PartnerBalanceRow b;
        // An invoice row names its partner in sifraPartnera and a payment row in sifproj, so the
        // unused sifproj gets a placeholder here.
        b.sifproj = kSaldoPlaceholder;
        b.sifraPartnera = p;
        b.upl = invMarker;
        b.iznos = money(r.value(1));
        owed.insert(p, b);
    }
    QSet<QString> codes;
    for (const QString& k : paid.keys())
        codes.insert(k);
    for (const QString& k : owed.keys())
        codes.insert(k);
    QStringList sorted(codes.cbegin(), codes.cend());
    // Codes sort as text, so "10" comes before "9".
    sorted.sort();
    QList<PartnerBalanceRow> rows;
    for (const QString& p : sorted) {
        // The lookup succeeds because only codes that passed domestic were collected, which is
        // also why found is passed as true below. On a const hash the operator returns a copy,
        // kept alive by this reference.
        const Partner& who = dir[p];
        for (auto* m : {&owed, &paid}) {
            auto it = m->find(p);
            if (it == m->end())
                continue;
            PartnerBalanceCalcFields(*it, who.naziv, true);
            rows << *it;
        }
    }
    return rows;
}

// A saved query of the year folder (its own file, of a statement's size).
QString readSavedQuery(db::Database& godina, const QString& file)
{
    const QString path = core::resolvePath(core::joinPath(godina.folder(), file));
    return db::readSavedQuery(path, path);
}

// The partner's name and address beside an open item; rows come in partner
// order, so the last partner's texts are shared by its rows.
class PartnerColumns {
public:
    // The directory is held by reference and must outlive this object.
    explicit PartnerColumns(const QHash<QString, Partner>& dir) : m_dir(dir) {}
    void fill(OpenItemRow& row)
    {
        // Without m_valid, a first row with an empty code would equal the initial m_code and skip
        // its lookup. Rows out of partner order would still come out right, with more lookups.
        if (!m_valid || row.sifraPartnera != m_code) {
            m_code = row.sifraPartnera;
            m_valid = true;
            // Starting from an empty row keeps the previous partner's address away from a code the
            // directory does not know.
            m_row = OpenItemRow();
            const auto it = m_dir.constFind(m_code);
            if (it != m_dir.cend()) {
                // Code 12, name Firma and town Nis give "12 Firma, Nis"; without a town the comma
                // goes too.
                m_row.komNaz = m_code + u' ' + it->naziv +
                               (it->grad.isEmpty() ? QString() : QStringLiteral(", ") + it->grad);
                m_row.adresa = it->adresa;
                m_row.ptt = it->ptt;
                m_row.grad = it->grad;
                m_row.ziroRacun = it->ziro;
            }
        }
        row.komNaz = m_row.komNaz;
        row.adresa = m_row.adresa;
        row.ptt = m_row.ptt;
        row.grad = m_row.grad;
        row.ziroRacun = m_row.ziroRacun;
    }

private:
    const QHash<QString, Partner>& m_dir;
    QString m_code;
    bool m_valid = false;
    OpenItemRow m_row;
};

} // namespace

// The card flag matters only for customers: their card also takes kind 008X3, while their balances
// and open items take 006X3 alone.
QStringList PartnerKinds(PartnerSide side, bool card)
{
    if (side == PartnerSide::Supplier)
        return {QStringLiteral("007X3"), QStringLiteral("009X3")};
    if (card)
        return {QStringLiteral("006X3"), QStringLiteral("008X3")};
    return {QStringLiteral("006X3")};
}

QList<PartnerCardRow> KarKup(db::Database& godina, const QString& partner, const QDate& from, const QDate& to)
{
    return card(godina, PartnerSide::Customer, partner, from, to);
}

QList<PartnerCardRow> KarDob(db::Database& godina, const QString& partner, const QDate& from, const QDate& to)
{
    return card(godina, PartnerSide::Supplier, partner, from, to);
}

void PartnerCardCalcFields(PartnerSide side, PartnerCardRow& row)
{
    // Any marker other than "dug" counts as a payment. The final test compares two flags: for a
    // supplier's payment both are false, so they are equal and the amount goes left; for a
    // supplier's invoice they differ and it goes right.
    const bool invoice = row.upl == QLatin1String("dug");
    // Both sides are zeroed first, so a row calculated again keeps no amount on its former side.
    row.levo = row.desno = Currency();
    if (invoice)
        row.opis = QStringLiteral("Dug po racunu br. ") + row.record;
    else
        row.opis = QStringLiteral("Uplata po racunu br. ") + row.vezniDokument;
    // A customer owes on the left and pays on the right; a supplier the other way round.
    if (invoice == (side == PartnerSide::Customer))
        row.levo = row.iznos;
    else
        row.desno = row.iznos;
}

QList<PartnerBalanceRow> saldoKup(db::Database& godina, db::Database& stalni)
{
    return balances(godina, stalni, PartnerSide::Customer);
}

QList<PartnerBalanceRow> saldoDob(db::Database& godina, db::Database& stalni)
{
    return balances(godina, stalni, PartnerSide::Supplier);
}

void PartnerBalanceCalcFields(PartnerBalanceRow& row, const QString& partnerName, bool found)
{
    if (row.upl == QLatin1String("dug")) {
        row.levo = row.iznos;
        row.desno = Currency();
    } else {
        row.levo = Currency();
        row.desno = row.iznos;
    }
    row.komNaz = found ? row.partner() + u' ' + partnerName : QString();
}

QList<TransCardRow> KarKupDob(db::Database& godina, const QString& partner, const QDate& from, const QDate& to)
{
    // TransCardCalcFields tests for the same payment label, so the two spellings must change
    // together; otherwise payments would fall to the left side.
    db::Params params{{QStringLiteral("p"), partner},
                      {QStringLiteral("v1"), QStringLiteral("Uplate dužnika")},
                      {QStringLiteral("v2"), QStringLiteral("Dugovanja partnera")}};
    const QString sql =
        QStringLiteral("select t.\"Record\", t.\"Datum\", t.\"Vrsta dokumenta\", t.\"Broj dokumenta\", t.\"Iznos\" "
                       "from trans t where t.\"Sif partner\" = :p and t.\"Vrsta dokumenta\" in (:v1, :v2)") +
        period(QStringLiteral("t.\"Datum\""), from, to, QStringLiteral("t"), params) +
        QStringLiteral(" order by t.\"Datum\", t.\"Record\"");
    QList<TransCardRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        TransCardRow t;
        t.record = r.value(0).toLongLong();
        t.datum = dateOf(r.value(1));
        t.vrstaDokumenta = str(r.value(2));
        t.brojDokumenta = str(r.value(3));
        t.iznos = money(r.value(4));
        TransCardCalcFields(t);
        rows << t;
    }
    return rows;
}

// Two kinds go right and whatever else comes goes left. KarKupDob itself selects only the first of
// the two.
void TransCardCalcFields(TransCardRow& row)
{
    if (row.vrstaDokumenta == QStringLiteral("Uplate dužnika") || row.vrstaDokumenta == QLatin1String("Potrazivanja")) {
        row.desno = row.iznos;
        row.levo = Currency();
    } else {
        row.levo = row.iznos;
        row.desno = Currency();
    }
}

namespace {

// An open-items row of its read: the partner, the invoice (number, date, amount) and
// the journal line that pays it (partner, number, date, amount).
OpenItemRow openItem(const db::Row& r)
{
    // The positions follow the final select of OtvStavkeKup. For an invoice whose partner has no
    // payments, the left join leaves columns 4 to 7 null.
    OpenItemRow o;
    o.sifraPartnera = str(r.value(0));
    o.brIF = r.value(1).toLongLong();
    o.datumIF = dateOf(r.value(2));
    o.iznosIF = money(r.value(3));
    o.sifproj = str(r.value(4));
    o.brKnj = str(r.value(5));
    o.datumKnj = dateOf(r.value(6));
    o.iznosKnj = money(r.value(7));
    return o;
}

// The rows of the saved open items as the untrusted read hands them over,
// each column read as it is taken (no variant per cell). They come by partner
// and invoice, and beside each invoice the partner's payments in turn, so a
// text or date the rows held before is reused while the bytes are the same:
// the partner's code (also the payment's partner, which the join makes equal),
// the invoice's date, and each payment's linking document and date, kept by
// its place beside the invoice.
class OpenItemReader {
public:
    // The steps depend on their order: a new partner resets the state, the invoice number then
    // sets the place, and the place picks the payment slot. Invoices 1 and 2 beside payments A and
    // B come as 1A, 1B, 2A, 2B with places 0, 1, 0, 1, so the rows of invoice 2 reuse the texts
    // made for invoice 1.
    void read(const db::RowReader& r, OpenItemRow& o)
    {
        const QByteArrayView partner = r.utf8(0);
        if (!m_partner.same(partner)) {
            m_partner.set(partner, r.text(0));
            m_payments.clear();
            // The next partner may start with the same invoice number, and its first payment must
            // still get place 0.
            m_invoiceValid = false;
        }
        o.sifraPartnera = m_partner.text;
        o.brIF = r.isInteger(1) ? r.integer(1) : r.value(1).toLongLong();
        // the place of this payment beside its invoice
        if (m_invoiceValid && o.brIF == m_invoice) {
            // Two invoices of one partner with the same number would count on as one. That only
            // costs reuse, since a slot's bytes are compared before its text is taken.
            ++m_place;
        } else {
            m_invoiceValid = true;
            m_invoice = o.brIF;
            m_place = 0;
        }
        o.datumIF = m_invoiceDate.read(r, 2);
        o.iznosIF = r.money(3);
        const QByteArrayView payer = r.utf8(4);
        // Where no payment was joined the payer is null, differs from the partner's bytes and is
        // read from its own column.
        o.sifproj = m_partner.same(payer) ? m_partner.text : r.text(4);
        if (m_place < kPlaces) {
            // The place grows by one at a time, so this adds a single slot. It must come before
            // the reference below is taken, because resizing can move the elements.
            if (m_place >= m_payments.size())
                m_payments.resize(m_place + 1);
            Payment& p = m_payments[m_place];
            const QByteArrayView number = r.utf8(5);
            if (!p.number.same(number))
                p.number.set(number, r.text(5));
            o.brKnj = p.number.text;
            o.datumKnj = p.date.read(r, 6);
        } else {
            // Past the last slot the columns are read directly, with the same result, so the kept
            // payments stay bounded.
            o.brKnj = r.text(5);
            o.datumKnj = date(r, 6);
        }
        o.iznosKnj = r.money(7);
    }

private:
    // A date as a date field reads its column: the ISO day in front of a
    // longer text (a date and time).
    static QDate date(const db::RowReader& r, int c)
    {
        // A date and time of 19 characters is cut to its first 10; a text of 10 or fewer goes to
        // the reader's own date conversion.
        const QByteArrayView t = r.utf8(c);
        return t.size() > 10 ? dateOf(QVariant(QString::fromUtf8(t.first(10)))) : r.date(c);
    }
    // The bytes of a text column (a null apart from an empty text) and the text made of them.
    struct Text {
        QByteArray bytes;
        bool null = true, valid = false;
        QString text;
        bool same(QByteArrayView b) const
        {
            // A fresh object matches nothing until set has run. Size and nullness are compared
            // first, and the empty check keeps memcmp away from a null pointer.
            return valid && b.size() == bytes.size() && (b.data() == nullptr) == null &&
                   (b.isEmpty() || std::memcmp(b.data(), bytes.constData(), size_t(b.size())) == 0);
        }
        void set(QByteArrayView b, QString t)
        {
            // A copy is taken because the view points at bytes this object does not own, and they
            // are compared again on later rows.
            bytes = b.toByteArray();
            null = b.data() == nullptr;
            valid = true;
            text = std::move(t);
        }
    };
    struct Date {
        Text stored;
        QDate date;
        QDate read(const db::RowReader& r, int c)
        {
            // Nulls and numbers bypass the stored value and leave it as it was for the next text.
            if (!r.isText(c))
                return OpenItemReader::date(r, c);
            const QByteArrayView t = r.utf8(c);
            if (!stored.same(t)) {
                // Only the bytes are needed for the comparison, so the text stays empty.
                stored.set(t, {});
                date = OpenItemReader::date(r, c);
            }
            return date;
        }
    };
    struct Payment {
        Text number;
        Date date;
    };
    // payments of one invoice kept for the next: a partner's payments are few
    static constexpr qsizetype kPlaces = 1024;
    Text m_partner;
    bool m_invoiceValid = false;
    qint64 m_invoice = 0;
    qsizetype m_place = 0;
    Date m_invoiceDate;
    QList<Payment> m_payments;
};

// The invoice's number as text (QString::number) is the linking document.
bool namesInvoice(const QString& document, qint64 invoice)
{
    // The longest qint64 takes 20 characters, 19 digits and a sign, so the conversion cannot run
    // out of room and its error code is not needed. No QString is built, which counts when this
    // runs for each open item.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, invoice).ptr;
    return document == QLatin1StringView(digits, end - digits);
}

} // namespace

// Puts each invoice beside every payment of its partner, so 2 invoices and 3 payments make 6 rows,
// and pisi marks the pairs that belong together. The left join keeps invoices of partners who have
// paid nothing, while an invoice without lines does not appear.
QList<OpenItemRow> OtvStavkeKup(db::Database& godina, db::Database& stalni)
{
    db::Params params;
    const QString sql =
        QStringLiteral("with d as (select g.\"Sifra partnera\" as sp, g.\"Broj\" as brIF, g.\"Datum\" as datumIF, "
                       "money_sum(") +
        kInvoiceLine +
        QStringLiteral(") as iznosIF from RacGlava g join RacStavke s on s.\"RecGla\" = g.\"Record\" "
                       "group by g.\"Record\"), "
                       "u as (select s.\"SifProj\" as sifproj, s.\"VezniDokument\" as brKnj, g.\"Datum\" as datumKnj, "
                       "s.\"Potrazivanje\" as iznosKnj, s.\"Record\" as rec ") +
        paymentLines(PartnerSide::Customer, PartnerKinds(PartnerSide::Customer, false), params) +
        QStringLiteral(") select d.sp, d.brIF, d.datumIF, d.iznosIF, u.sifproj, u.brKnj, u.datumKnj, u.iznosKnj "
                       "from d left join u on u.sifproj = d.sp order by d.sp, d.brIF, u.datumKnj, u.rec");
    const QHash<QString, Partner> dir = directory(stalni);
    PartnerColumns partnerColumns(dir);
    QList<OpenItemRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        OpenItemRow o = openItem(r);
        if (!domestic(dir, o.sifraPartnera))
            continue;
        // The match is on exact text: invoice 15 pairs with "15" but not with "015".
        o.pisi = QString::number(o.brIF) == o.brKnj;
        partnerColumns.fill(o);
        rows << o;
    }
    return rows;
}

// Domestic customers leave the switch for the shared return, so a value outside the enumeration
// gets that pair too.
SavedQueryPair SavedOpenItemFiles(SavedOpenItems kind)
{
    switch (kind) {
    case SavedOpenItems::DomesticSuppliers:
        return {QStringLiteral("dugDobDom.sql"), QStringLiteral("uplDobDom.sql")};
    case SavedOpenItems::ForeignSuppliers:
        return {QStringLiteral("dugDobStr.sql"), QStringLiteral("uplDobStr.sql")};
    case SavedOpenItems::ForeignCustomers:
        return {QStringLiteral("dugKupStr.sql"), QStringLiteral("uplKupStr.sql")};
    case SavedOpenItems::DomesticCustomers:
        break;
    }
    return {QStringLiteral("dugKupDom.sql"), QStringLiteral("uplKupDom.sql")};
}

// Unlike OtvStavkeKup this filters no partners out here; the selects in the files decide who
// appears.
QList<OpenItemRow> otvStavkeKup2(db::Database& godina, db::Database& stalni, SavedOpenItems kind, const QDate& today,
                                 const std::function<bool()>& cancelled)
{
    const SavedQueryPair files = SavedOpenItemFiles(kind);
    // Each file is one select; as a named subquery of one guarded read it can
    // neither write nor outlive the statement. The line breaks keep a trailing
    // comment of a file from swallowing the parenthesis.
    const QString invoices = readSavedQuery(godina, files.invoices);
    const QString payments = readSavedQuery(godina, files.payments);
    // The files must supply columns under exactly these names, or the statement fails. The order
    // covers partner and invoice only, so payments beside an invoice come in whatever order the
    // database gives; OpenItemReader copes, as it compares bytes before reusing a text.
    const QString sql = QStringLiteral("with d as (\n") + invoices + QStringLiteral("\n), u as (\n") + payments +
                        QStringLiteral("\n) select d.\"Sifra partnera\", d.brIF, d.datumIF, d.iznosIF, "
                                       "u.sifproj, u.brKnj, u.datumKnj, u.iznosKnj "
                                       "from d left join u on d.\"Sifra partnera\" = u.sifproj "
                                       "order by d.\"Sifra partnera\", d.brIF");
    const QHash<QString, Partner> dir = directory(stalni);
    PartnerColumns partnerColumns(dir);
    QList<OpenItemRow> rows;
    db::QueryLimits limits;
    limits.source = files.invoices + QStringLiteral("\", \"") + files.payments;
    limits.cancelled = cancelled;
    db::RowReader r(godina, sql, {}, limits);
    OpenItemReader reader;
    while (r.next()) {
        // The row is built in place; the reference holds only until the next emplace_back, which
        // may move the list.
        OpenItemRow& o = rows.emplace_back();
        reader.read(r, o);
        OtvStavkeKup2CalcFields(o, today);
        partnerColumns.fill(o);
    }
    return rows;
}

SavedQueryPair SavedBalanceFiles(SavedOpenItems kind)
{
    switch (kind) {
    case SavedOpenItems::DomesticSuppliers:
        return {QStringLiteral("saldodugDobdom.sql"), QStringLiteral("saldouplDobdom.sql")};
    case SavedOpenItems::ForeignSuppliers:
        return {QStringLiteral("saldodugDobStr.sql"), QStringLiteral("saldouplDobStr.sql")};
    case SavedOpenItems::ForeignCustomers:
        return {QStringLiteral("saldodugkupstr.sql"), QStringLiteral("saldouplkupstr.sql")};
    case SavedOpenItems::DomesticCustomers:
        break;
    }
    return {QStringLiteral("saldodugkupdom.sql"), QStringLiteral("saldouplkupdom.sql")};
}

// Each row is one joined pair, so a payments file giving two rows for a partner would repeat that
// partner's invoice total. Partners with payments but no invoices are absent, because the join
// starts from the invoices.
QList<SavedBalanceRow> SaldoKup2(db::Database& godina, db::Database& stalni, SavedOpenItems kind,
                                 const std::function<bool()>& cancelled)
{
    const SavedQueryPair files = SavedBalanceFiles(kind);
    const QString invoices = readSavedQuery(godina, files.invoices);
    const QString payments = readSavedQuery(godina, files.payments);
    const QString sql = QStringLiteral("with d as (\n") + invoices + QStringLiteral("\n), u as (\n") + payments +
                        QStringLiteral("\n) select d.\"Sifra partnera\", d.iznosIF, u.sifproj, u.iznosKnj "
                                       "from d left join u on d.\"Sifra partnera\" = u.sifproj "
                                       "order by d.\"Sifra partnera\"");
    const QHash<QString, Partner> dir = directory(stalni);
    db::QueryLimits limits;
    limits.source = files.invoices + QStringLiteral("\", \"") + files.payments;
    limits.cancelled = cancelled;
    QList<SavedBalanceRow> rows;
    godina.forEachUntrusted(sql, {}, limits, [&](const db::Row& r) {
        SavedBalanceRow b;
        b.sifraPartnera = str(r.value(0));
        b.iznosIF = money(r.value(1));
        b.sifproj = str(r.value(2));
        b.iznosKnj = money(r.value(3));
        // An unknown code yields an empty Partner and so an empty name.
        b.konNaz1 = dir.value(b.sifraPartnera).naziv;
        rows << std::move(b);
    });
    return rows;
}

// The columns ending in 2 show a payment only beside the invoice it names. For invoice 15, a
// payment linked to "15" is copied, while one linked to "16" leaves a zero amount, empty texts and
// today's date. A payment without a linking document is copied beside each invoice of its partner.
void OtvStavkeKup2CalcFields(OpenItemRow& row, const QDate& today)
{
    row.pisi = true;
    if (row.brKnj.isEmpty() || namesInvoice(row.brKnj, row.brIF)) {
        row.datumKnj2 = row.datumKnj;
        row.sifproj2 = row.sifproj;
        row.brKnj2 = row.brKnj;
        row.iznosKnj2 = row.iznosKnj;
    } else {
        row.datumKnj2 = today;
        row.sifproj2.clear();
        row.brKnj2.clear();
        row.iznosKnj2 = Currency();
    }
}

QList<TurnoverRow> PDVIzv(db::Database& godina, const QDate& from, const QDate& to, const QString& podekonomska)
{
    // Both dates are bound unconditionally and both ends are included, unlike the text made by
    // period.
    db::Params params{{QStringLiteral("datumOd"), from}, {QStringLiteral("datumDo"), to}};
    QString extra;
    if (!podekonomska.isEmpty()) {
        extra = QStringLiteral(" and (s.\"Sifra_podekonomske_klas\" = :podek)");
        params.insert(QStringLiteral("podek"), podekonomska);
    }
    const QString sql =
        QStringLiteral("select k.\"Konto\", k.\"Naziv\", money_sum(s.\"Potrazivanje\"), money_sum(s.\"Dug\") "
                       "from finstavke s join Konta k on s.\"Sifra konta\" = k.\"Konto\" "
                       "join finglava d1 on d1.\"Record\" = s.\"RecGla\" "
                       "where k.\"EvidentiranjePrometa\" = 1 "
                       "and d1.\"Datum\" >= :datumOd and d1.\"Datum\" <= :datumDo") +
        extra + QStringLiteral(" group by k.\"Konto\" order by k.\"Konto\"");
    QList<TurnoverRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        TurnoverRow t;
        t.konto = str(r.value(0));
        t.naziv = str(r.value(1));
        // Credit less debit: 500 and 200 give 300, and an account with more debit comes out
        // negative.
        t.potrSaldo = money(r.value(2)) - money(r.value(3));
        t.komNaz = t.konto + u' ' + t.naziv;
        rows << t;
    }
    return rows;
}

QList<SaldaRow> Salda(db::Database& godina, SaldaKind kind, const QDate& from, const QDate& to)
{
    const bool suppliers = kind == SaldaKind::Suppliers;
    db::Params params{
        {QStringLiteral("v1"), suppliers ? QStringLiteral("Isplate poveriocima") : QStringLiteral("Dugovanja partnera")},
        {QStringLiteral("v2"), suppliers ? QStringLiteral("Potrazivanja") : QStringLiteral("Uplate dužnika")}};
    // A case without a match yields null, so each sum takes only its own kind. Both names are used
    // twice in the text but bound once.
    const QString sql =
        QStringLiteral("select t.\"Sif partner\", "
                       "money_sum(case when t.\"Vrsta dokumenta\" = :v1 then t.\"Iznos\" end), "
                       "money_sum(case when t.\"Vrsta dokumenta\" = :v2 then t.\"Iznos\" end) "
                       "from trans t where t.\"Vrsta dokumenta\" in (:v1, :v2)") +
        period(QStringLiteral("t.\"Datum\""), from, to, QStringLiteral("t"), params) +
        QStringLiteral(" group by t.\"Sif partner\" order by t.\"Sif partner\"");
    QList<SaldaRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        SaldaRow s;
        s.sifPartner = str(r.value(0));
        s.iznos1 = money(r.value(1));
        s.iznos2 = money(r.value(2));
        // Second kind less first: a supplier with claims of 500 and payouts of 300 gives 200, a
        // customer with debts of 500 and payments of 300 gives -200.
        s.iznosRaz = s.iznos2 - s.iznos1;
        rows << s;
    }
    return rows;
}

QList<CollectionRow> PregUplPoKom(db::Database& godina, db::Database& stalni, const QDate& from, const QDate& to,
                                  const QString& komercijalista)
{
    db::Params params{{QStringLiteral("kom"), komercijalista}};
    // Closings are summed per invoice before the join, so an invoice closed in three parts still
    // gives one row. The line totals come from subqueries for the same reason: a direct join would
    // multiply the rows. The period tests the date of the closing, not of the invoice.
    const QString sql =
        QStringLiteral("with z as (select t.\"RecRac\" as rec, money_sum(z.\"Iznos\") as iznos "
                       "from zatvaranja z join trans t on t.\"Record\" = z.\"Rec trans dug\" "
                       "where t.\"RecRac\" is not null") +
        period(QStringLiteral("z.\"Datum\""), from, to, QStringLiteral("z"), params) +
        QStringLiteral(" group by t.\"RecRac\") "
                       "select g.\"Broj\", g.\"Datum\", g.\"Sifra partnera\", "
                       "(select money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") from RacStavke s "
                       "where s.\"RecGla\" = g.\"Record\"), "
                       "(select money_sum(s.\"Kolicina\" * s.\"Prodajna cena\" * coalesce(s.\"Rabat\", 0) / 100) "
                       "from RacStavke s where s.\"RecGla\" = g.\"Record\"), z.iznos "
                       "from z join RacGlava g on g.\"Record\" = z.rec "
                       "where g.\"Sifra komercijaliste\" = :kom order by g.\"Broj\", g.\"Record\"");
    const QHash<QString, Partner> dir = directory(stalni);
    QList<CollectionRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        CollectionRow c;
        c.broj = r.value(0).toLongLong();
        c.datum = dateOf(r.value(1));
        c.sifraPartnera = str(r.value(2));
        c.nazivPartnera = dir.value(c.sifraPartnera).naziv;
        c.ukupno = money(r.value(3));
        // Held as a negative amount, which PregUplPoKomCalcFields turns back.
        c.ukRabat = -money(r.value(4));
        c.realizovano = money(r.value(5));
        PregUplPoKomCalcFields(c);
        rows << c;
    }
    return rows;
}

// A total of 1000 with ukRabat -100 gives rabat 100 and saRabatom 900.
void PregUplPoKomCalcFields(CollectionRow& row)
{
    row.komNaz = row.sifraPartnera + u' ' + row.nazivPartnera;
    row.rabat = -row.ukRabat;
    row.saRabatom = row.ukupno - row.rabat;
}

} // namespace ledger
