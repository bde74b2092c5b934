#pragma once
// The goods documents of a business year and the stock they make: headers
// (MatRobGlava), lines (MatRobStavke), the stock card per warehouse and
// article (MatRobStanje) and the movement log (NivStavke), and the kinds of
// goods document with the names of their datasets.
#include <QList>
#include <QString>
#include <QStringList>

namespace commerce {

// Declares MatRobGlava, MatRobStavke, MatRobStanje and NivStavke (year level).
void RegisterGoodsTables();

// The kinds of goods document, in the order of the goods menu.
enum class GoodsKind {
    Trebovanje,
    PocetnoStanje,
    KalkulacijaUlaza,
    InventurniVisak,
    PovratnicaKupca,
    InternaPrijemnica,
    OtpremnicaKupcu,
    InventurniManjak,
    PovratnicaDobavljacu,
    InternaOtpremnica,
    MedjumagacinskiNalog,
    StornoDokument,
    NalogZaNivelaciju,
};

struct GoodsKindInfo {
    GoodsKind kind;
    QString menu;         // "2. Kalkulacija ulaza"
    QString text;         // "Vrsta dokumenta" of its headers
    QString warehouses;   // its warehouse list (RadJed), "KUM"
    QString headers;      // its header dataset, "KUD"
    QString lines;        // its line dataset, "KUS"
    QString direction;    // "Ulaz", "Izlaz"; the reversal's and the levelling's are their own
    QStringList unitKinds;   // "Vrsta red jed" of the warehouses offered
};

const QList<GoodsKindInfo>& GoodsKinds();
const GoodsKindInfo& KindInfo(GoodsKind kind);
// The kind of a "Vrsta dokumenta" text (letter case aside); nullptr when none.
const GoodsKindInfo* KindOfText(const QString& text);

namespace unit_kind {
inline const QString Goods = QStringLiteral("magacin gotovih proizvoda (magacin robe)");
inline const QString Materials = QStringLiteral("magacin repro-materijala");
inline const QString Retail = QStringLiteral("maloprodaja");
inline const QString Consignment = QStringLiteral("konsignacija");
inline const QString Production = QStringLiteral("proizvodna jedinica");
} // namespace unit_kind

inline const QString kUlaz = QStringLiteral("Ulaz");
inline const QString kIzlaz = QStringLiteral("Izlaz");

} // namespace commerce
