// The goods document and stock tables of a business year and the kinds of
// goods document.
#include "commerce/GoodsTables.h"

#include "platform/db/Schema.h"

namespace commerce {

namespace {

using db::DatabaseKind;
using db::TableDef;

// Decodes as UTF-8, which the "š" in "Inventurni višak" needs; the ASCII column names come out
// unchanged.
const QString s(const char* t) { return QString::fromUtf8(t); }

// autoInc() supplies the key column Record, which is not named among the columns here although the
// joins and the Log index of NivStavke rely on it. Lines point at a header through their RecGla,
// so a header's Record must not change while it has lines.
TableDef matRobGlava()
{
    TableDef t = TableDef::named(QStringLiteral("MatRobGlava"));
    t.autoInc()
        .alpha(s("Vrsta dokumenta"), 100)
        .integer(s("Broj"), true)
        .integer(s("Broj kjnizenja"), true)
        .integer(s("BrKnjiS"))
        .alpha(s("S"), 1)
        .date(s("Datum"), true)
        .alpha(s("Sifra magacina"), 20)
        .alpha(s("Sifra partnera"), 20)
        .alpha(s("Vrsta promene"), 10)
        .alpha(s("Stornirano"), 2)
        .alpha(s("Transakciju izvrsio"), 200)
        .alpha(s("Opis"), 250)
        .integer(s("Broj dokumenta"))
        .alpha(s("Vrsta veznog dokumenta"), 50)
        .logical(s("Auto"))
        .integer(s("RecFin"))
        .integer(s("RecGla"))
        .alpha(s("Market"), 2)
        .index(s("Sm"), {s("Sifra magacina")})
        .index(s("RG"), {s("RecGla")})
        .index(s("RecFin"), {s("RecFin")})
        .index(s("BrKnjiS"), {s("BrKnjiS")})
        // numbering per kind and warehouse, and the availability walk by date
        .index(s("Broj"), {s("Sifra magacina"), s("Vrsta dokumenta"), s("Broj")});
    return t;
}

// A line carries neither warehouse, date nor direction; those stand on its header. A question per
// warehouse or date therefore joins RecGla to the header's Record, as LineDateRefusal does, and
// the Artikl index ends in RecGla to serve that join.
TableDef matRobStavke()
{
    TableDef t = TableDef::named(QStringLiteral("MatRobStavke"));
    t.autoInc()
        .integer(s("RecGla"))
        .alpha(s("Sifra artikla"), 20)
        .number(s("Kolicina"), true)
        .money(s("Nabavna cena"), true)
        .money(s("Prodajna cena"), true)
        .integer(s("MnRecGla"))
        .number(s("PDV_stopa"))
        .money(s("Prodajna_cena_sa_PDV"))
        .number(s("fNabCen_RNMat"))
        .number(s("fProdCen_RNMat"))
        .money(s("MalProdCena"))
        .index(s("RG"), {s("RecGla")})
        // an article's lines: availability, the in-use check of an article
        .index(s("Artikl"), {s("Sifra artikla"), s("RecGla")})
        .index(s("Mn"), {s("MnRecGla")});
    return t;
}

// The Sk index leads with the warehouse, so it finds one card by warehouse and article and also
// lists a whole warehouse. A search by article alone gets no help from it.
TableDef matRobStanje()
{
    TableDef t = TableDef::named(QStringLiteral("MatRobStanje"));
    t.autoInc()
        .alpha(s("Sifra magacina"), 20)
        .alpha(s("Sifra artikla"), 20)
        .number(s("Kolicina"))
        .money(s("Prosecna nabavna cena"))
        .money(s("Prosecna prodajna cena"))
        .money(s("Stvarna prodajna cena"))
        .money(s("Planirana prodajna cena"))
        .alpha(s("Upozorenje na kolicinu"), 2)
        .number(s("Minimalna kolicina u mag"))
        .money(s("MaloprodajnaCena"))
        .index(s("Sk"), {s("Sifra magacina"), s("Sifra artikla")});
    return t;
}

// The article column is spelled "Sif artikla" here but "Sifra artikla" in the lines and stock
// cards, so a query across these tables must use each table's own spelling. The Log index ends in
// Record, whose rising values give the write order within one warehouse and article.
TableDef nivStavke()
{
    TableDef t = TableDef::named(QStringLiteral("NivStavke"));
    t.autoInc()
        .integer(s("RecRob"))
        .integer(s("RecGla"))
        .alpha(s("Sifra magacina"), 20)
        .alpha(s("Sif artikla"), 20)
        .number(s("Kolicina"))
        .money(s("Stara cena"))
        .money(s("Nova cena"))
        .alpha(s("Tip"), 20)
        .date(s("Datum"))
        .alpha(s("S"), 1)
        .integer(s("BrKnji"))
        .index(s("RG"), {s("RecGla")})
        // the log of a warehouse and article in write order
        .index(s("Log"), {s("Sifra magacina"), s("Sif artikla"), s("Record")})
        .index(s("RecRob"), {s("RecRob")});
    return t;
}

} // namespace

void RegisterGoodsTables()
{
    db::registerTable(DatabaseKind::Godina, matRobGlava());
    db::registerTable(DatabaseKind::Godina, matRobStavke());
    db::registerTable(DatabaseKind::Godina, matRobStanje());
    db::registerTable(DatabaseKind::Godina, nivStavke());
}

// Row order is part of the contract: KindInfo uses the enum value as the row position, so a new
// kind goes into the enum and into this list at the same place. The list is a function-local
// static built on the first call, and references and pointers into it stay valid afterwards.
const QList<GoodsKindInfo>& GoodsKinds()
{
    using namespace unit_kind;
    // The production unit is left out on purpose of this set, so no kind offers it. The two
    // internal documents name narrower sets of their own.
    static const QStringList all = {Goods, Materials, Retail, Consignment};
    // The third value is compared with the stored "Vrsta dokumenta", so changing its spelling
    // would cut existing headers off from their kind. The last two rows have a null direction,
    // which equals neither kUlaz nor kIzlaz; code that tests for one and assumes the other would
    // misplace them.
    static const QList<GoodsKindInfo> kinds = {
        {GoodsKind::Trebovanje, s("0. Trebovanje"), s("Trebovanje"), s("TRM"), s("TRD"), s("TRS"), kIzlaz, all},
        {GoodsKind::PocetnoStanje, s("1. Pocetno stanje"), s("Pocetno stanje"), s("PSM"), s("PSD"), s("PSS"), kUlaz, all},
        {GoodsKind::KalkulacijaUlaza, s("2. Kalkulacija ulaza"), s("Kalkulacija ulaza"), s("KUM"), s("KUD"), s("KUS"),
         kUlaz, all},
        {GoodsKind::InventurniVisak, s("3. Inventurni visak"), s("Inventurni višak"), s("IvM"), s("IvD"), s("IVS"), kUlaz,
         all},
        {GoodsKind::PovratnicaKupca, s("4. Povratnica kupca"), s("Povratnica kupca"), s("PKM"), s("PKD"), s("PKS"), kUlaz,
         all},
        {GoodsKind::InternaPrijemnica, s("5. Interna prijemnica"), s("Interna prijemnica"), s("IPM"), s("IPD"), s("IPS"),
         kUlaz, {Goods}},
        {GoodsKind::OtpremnicaKupcu, s("6. Otpremnica kupcu"), s("Otpremnica kupcu"), s("OTM"), s("OTD"), s("OTS"), kIzlaz,
         all},
        {GoodsKind::InventurniManjak, s("7. Inventurni manjak"), s("Inventurni manjak"), s("IMM"), s("IMD"), s("IMS"),
         kIzlaz, all},
        {GoodsKind::PovratnicaDobavljacu, s("8. Povratnica dobavljacu"), s("Povratnica dobavljacu"), s("PDM"), s("PDD"),
         s("PDS"), kIzlaz, all},
        {GoodsKind::InternaOtpremnica, s("9. Interna otpremnica"), s("Interna otpremnica"), s("IOM"), s("IOD"), s("IOS"),
         kIzlaz, {Goods, Materials}},
        {GoodsKind::MedjumagacinskiNalog, s("A. Medjumagacinski nalog"), s("Medjumagacinski nalog"), s("MNM"), s("MND"),
         s("MNS"), kIzlaz, all},
        {GoodsKind::StornoDokument, s("B. Storno dokumenti"), s("Storno dokument"), s("STM"), s("STD"), s("STS"),
         QString(), all},
        {GoodsKind::NalogZaNivelaciju, s("C. Nalozi za nivelaciju"), s("Nalog za nivelaciju"), s("NIM"), s("NID1"),
         s("NIS"), QString(), all},
    };
    return kinds;
}

// The enum value is the index: OtpremnicaKupcu is 6 and gives the seventh row. There is no range
// check for release builds, so a number cast to GoodsKind must be tested before it gets here.
const GoodsKindInfo& KindInfo(GoodsKind kind)
{
    return GoodsKinds().at(static_cast<int>(kind));
}

// The whole text must match apart from letter case: "inventurni VIŠAK" finds its kind, while
// "Inventurni visak", spelled without the diacritic, does not.
const GoodsKindInfo* KindOfText(const QString& text)
{
    // The loop variable must stay a reference, because its address is returned; a copy would leave
    // the caller with a dangling pointer.
    for (const GoodsKindInfo& k : GoodsKinds())
        if (k.text.compare(text, Qt::CaseInsensitive) == 0)
            return &k;
    // An empty text also ends here, since no row has an empty name. Callers must test for nullptr.
    return nullptr;
}

} // namespace commerce
