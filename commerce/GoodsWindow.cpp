/*
 * Answers three questions of the goods-document window without touching a widget: which mode a
 * caption stands for, which headers its list shows, and whether a line's date breaks the order of
 * receipts and issues. The modes are a static table. The search leaves its result as a filter on
 * the dataset it is given, and the date check queries the year database afresh on each call.
 */
#include "commerce/GoodsWindow.h"

#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

namespace commerce {

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

// The levelling order has no row here, so a kind may be missing from this table. Captions are not
// kind texts: the reversal is "Storno dokumenti" here but "Storno dokument" in GoodsKinds, so go
// through the kind field to reach KindInfo.
const QList<GoodsWindowMode>& GoodsWindowModes()
{
    using K = GoodsKind;
    static const QList<GoodsWindowMode> modes = {
        {K::Trebovanje, u("N01"), u("Trebovanje"), {u("sa PDV"), u("bez PDV")}, true, 170},
        {K::PocetnoStanje, u("N1Po1"), u("Pocetno stanje"), {}, false, 0},
        {K::KalkulacijaUlaza, u("N2Kalkulacijaulaza1"), u("Kalkulacija ulaza"), {u("rucno unosenje")}, false, 162},
        {K::InventurniVisak, u("N3Inventurnivisak1"), u("Inventurni višak"), {}, false, 163},
        {K::PovratnicaKupca, u("N4Povratnicakupaca1"), u("Povratnica kupca"), {}, false, 0},
        {K::InternaPrijemnica, u("N5Internaprijemnica1"), u("Interna prijemnica"), {u("maloprodaja"), u("radni nalog")},
         false, 165},
        {K::OtpremnicaKupcu, u("N41"), u("Otpremnica kupcu"), {u("rucno unosenje")}, true, 166},
        {K::InventurniManjak, u("N5Inventurnimanjak1"), u("Inventurni manjak"), {}, true, 167},
        {K::PovratnicaDobavljacu, u("N8Povratnicadobavljacu1"), u("Povratnica dobavljacu"), {}, true, 0},
        {K::InternaOtpremnica, u("N9Internaotpremnica1"), u("Interna otpremnica"), {u("maloprodaja"), u("radni nalog")},
         true, 169},
        {K::MedjumagacinskiNalog, u("AMedjumagacinskinalog1"), u("Medjumagacinski nalog"), {}, true, 171},
        {K::StornoDokument, u("B1"), u("Storno dokumenti"), {}, true, 184},
    };
    return modes;
}

// The comparison is exact, letter case included, unlike KindOfText. An unknown caption gives
// nullptr.
const GoodsWindowMode* GoodsWindowModeOf(const QString& caption)
{
    for (const GoodsWindowMode& m : GoodsWindowModes())
        if (m.caption == caption)
            return &m;
    return nullptr;
}

void FilterGoodsHeaders(db::Dataset& headers, const QString& kindText, bool bookingNumber, const QString& text)
{
    const QString kind = u("([Vrsta dokumenta]=:v)");
    // Makes the kind match regardless of letter case, in step with KindOfText.
    headers.setFilterOptions(db::FilterOption::CaseInsensitive);
    if (text.trimmed().isEmpty()) {
        headers.setFilter(kind, {{u("v"), kindText}});
    } else {
        // The text "12" filters on 12, while a text that does not parse filters on -1099511627776,
        // far below the 32-bit range.
        const std::optional<qint64> n = core::parseInteger(text.trimmed());
        const QString column = bookingNumber ? u("[Broj kjnizenja]") : u("[Broj]");
        // A text that names no number matches no document (a number no document has).
        headers.setFilter(u("(") + column + u("=:n) and ") + kind,
                          {{u("v"), kindText}, {u("n"), n ? QVariant(*n) : QVariant(qint64(-1) << 40)}});
    }
    headers.setFiltered(true);
}

QString LineDateRefusal(db::Database& godina, const QString& warehouse, const QString& article, QDate date,
                        bool receipt)
{
    // The direction is crossed: a receipt is measured against the latest issue (kIzlaz), an issue
    // against the latest receipt (kUlaz).
    const QVariant latest = godina.scalar(
        u("select max(d.\"Datum\") from MatRobGlava d join MatRobStavke s on s.\"RecGla\" = d.\"Record\" "
          "where s.\"Sifra artikla\" = :a and d.\"Vrsta promene\" = :p and d.\"Sifra magacina\" = :m"),
        {{u("a"), article}, {u("p"), receipt ? kIzlaz : kUlaz}, {u("m"), warehouse}});
    // max() over no rows is null, meaning no opposite document exists. A line without a valid date
    // is not judged here.
    if (latest.isNull() || !date.isValid())
        return {};
    // With the latest issue on 10 March, a receipt of 9 March is refused and one of 10 March
    // passes, since equal dates are in order.
    const QDate other = QDate::fromString(latest.toString(), Qt::ISODate);
    if (!other.isValid() || date >= other)
        return {};
    return receipt ? u("Ne mozete pre izlaza uneti ulaz") : u("Ne mozete pre ulaza uneti izlaz");
}

} // namespace commerce
