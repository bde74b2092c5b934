// The review queries of fixed assets: state overviews by account, financing
// source and type, the asset card, the depreciation reviews of one
// depreciation document and the inventory lists. They read the year's tables
// by name and reach the shared code-list table and the active firm's register
// through the year's connection, attached anew at every opening (so a query
// reopened after a switch of firm reads the new firm's register) and let go
// of once its rows are read.
#include "assets/Osf.h"

#include "assets/InventoryWorkbook.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace {

// Reads the literal as UTF-8, so the pieces of SQL below can be joined with + as QString values.
QString s(const char* text) { return QString::fromUtf8(text); }

// Lines of documents dated on or before :Datum of the assets in use that day
// (activated by then, not disposed of on or before it), with their register
// row (os) and the list row (alias) the register's column names.
QString linesInUse(const char* alias, const char* list, const char* column)
{
    // The text starts at FROM and ends inside its WHERE, so a caller puts its own SELECT list in
    // front and may go on with " AND ..." before the GROUP BY. The joins are inner: a line drops
    // out when its asset has no OSStanje row, no register row or no matching code in the list, and
    // also when the activation date is null. With :Datum at 31 December, an asset disposed of on
    // that day is left out and one disposed of on 1 January is still in. A second OSStanje row for
    // an asset would count its lines twice in the sums.
    return QStringLiteral(
               " FROM OSStavke s JOIN OSGla g ON g.\"Record\" = s.\"RecGla\""
               " JOIN OSStanje st ON st.\"Sifra_osnovnog_sredstva\" = s.\"SifraOS\""
               " JOIN osfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\""
               " JOIN osstalni.Sifrarnici %1 ON %1.\"Sifrarnik\" = '%2' AND %1.\"Sifra\" = os.\"%3\""
               " WHERE g.\"DatumKnjizenja\" <= :Datum AND st.\"Datum_aktivacije\" <= :Datum"
               " AND (st.\"Datum_otudjenja\" IS NULL OR st.\"Datum_otudjenja\" > :Datum)")
        .arg(s(alias), s(list), s(column));
}

// Starts with a comma because it continues a SELECT list, and it needs the alias s for OSStavke
// that linesInUse gives.
const char* const kSums = ", money_sum(s.\"NabVr\") AS \"SaldoNabVr\", money_sum(s.\"OtpVr\") AS \"SaldoOtpVr\"";

// The asset's lines in the documents before the depreciation document
// (:Datum, :BrojKnj) and its lines on that document, both without the kinds
// left out: per asset of the document (sifra), its place (mesto) or both.
QString depreciationParts(const QString& leftOut, const char* key, bool average)
{
    // The key is a column expression pasted into the SELECT and the GROUP BY of both parts, so it
    // has to be written with the alias s, as in s."SifraOS". It is program text and not a bound
    // value.
    const QString k = s(key);
    // Two named parts, dep and pre, both keyed by k, for a caller to continue with its own SELECT.
    // On the date of the document itself, pre takes the documents with a lower posting number, so
    // number 14 on that day counts before number 15. It is also limited to assets that appear on
    // the document, even when the key is the place. The coalesce keeps headers without a kind: a
    // bare NULL NOT IN (...) is not true and would drop their lines. With average set, lines of
    // 100 and 50 for one key give 75, otherwise 150.
    return QStringLiteral(
               "WITH dep AS (SELECT %2 AS k, %3(s.\"OtpVr\") AS otp FROM OSStavke s JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" "
               "WHERE g.\"BrojKnjizenja\" = :BrojKnj AND coalesce(g.\"SifraVrstaPromene\", '') NOT IN (%1) GROUP BY %2), "
               "pre AS (SELECT %2 AS k, money_sum(s.\"NabVr\") AS nab, money_sum(s.\"OtpVr\") AS otp FROM OSStavke s "
               "JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" WHERE (g.\"DatumKnjizenja\" < :Datum OR (g.\"DatumKnjizenja\" = "
               ":Datum AND g.\"BrojKnjizenja\" < :BrojKnj)) AND coalesce(g.\"SifraVrstaPromene\", '') NOT IN (%1) "
               "AND s.\"SifraOS\" IN (SELECT s2.\"SifraOS\" FROM OSStavke s2 JOIN OSGla g2 ON g2.\"Record\" = s2.\"RecGla\" "
               "WHERE g2.\"BrojKnjizenja\" = :BrojKnj) GROUP BY %2) ")
        .arg(leftOut, k, average ? QStringLiteral("avg") : QStringLiteral("money_sum"));
}

// Expects the parts named dep and pre with dep leading the join. A key with no earlier lines has
// no pre row, and the coalesce turns that into 0 so the new balance does not become null: 300
// before and 50 on the document give 350, nothing before and 50 give 50.
const char* const kBalances =
    "coalesce(pre.nab, 0) AS \"PreSaldoNabVr\", coalesce(pre.otp, 0) AS \"PreSaldoOtpVr\", dep.otp AS \"OtpVr\", "
    "coalesce(pre.otp, 0) + dep.otp AS \"SaldoOtpVr\"";

// One review: the name serves as the query's object name, as part of its registered name and as
// the key for looking it up, so it must be unique in the list.
struct ReviewDef {
    const char* name;
    QString sql;
};

// Builds the statements from the shared pieces above, so a change in linesInUse or
// depreciationParts reaches several reviews at once. The overviews come in pairs: one statement
// groups by account, source or type, and its partner lists the assets of one group by filtering on
// the same column the first one grouped by. Keep the two columns equal, or the rows of a group
// will not belong to its sum. The parameter names (:Datum, :Konto, :Izvor, :BrojKnj, :Sifra_OS,
// :Mesto) are what the callers have to set before opening.
QList<ReviewDef> reviews()
{
    // Both lists name kinds to leave out. The reviews by asset leave out '021' and '000', while
    // the review by place passes the shorter list and so keeps the lines of kind '000'. The quotes
    // are part of the text because it is pasted inside NOT IN (...).
    const QString noRelocation = QStringLiteral("'021', '000'");
    const QString relocation = QStringLiteral("'021'");
    // The average form serves the two reviews that print a row for each asset of the document.
    const QString byAsset = depreciationParts(noRelocation, "s.\"SifraOS\"", true);
    // The sum form serves the review by account, where the asset amounts are added up once more
    // for their account.
    const QString byAssetSum = depreciationParts(noRelocation, "s.\"SifraOS\"", false);
    // Two statements below have details that are easy to lose. On the asset card the window is
    // ordered by date and posting number without a frame, so lines equal in both share one
    // balance: two lines of 100 and 50 on the same document both show 150. In the review by place
    // the parts are joined with IS instead of =, so that lines without a place, whose key is null,
    // still find their earlier balance. The reviews by asset join the register, and some also the
    // type list, with inner joins, so an asset without a match there is missing from them.
    return {
        // ---- state overviews
        {"PregledOSGlava", s("SELECT tip.\"Racun2\" AS \"Konto\"") + s(kSums) + linesInUse("tip", "Tipovi OS", "SifraTipa") +
                               s(" GROUP BY tip.\"Racun2\" ORDER BY tip.\"Racun2\"")},
        {"PregledOSStavke", s("SELECT os.\"Sifra\", os.\"Naziv\", tip.\"Racun2\" AS \"Racun\", st.\"Datum_aktivacije\" AS "
                              "\"DatumAktivacije\"") +
                                s(kSums) + linesInUse("tip", "Tipovi OS", "SifraTipa") +
                                s(" AND tip.\"Racun2\" = :Konto GROUP BY os.\"Sifra\" ORDER BY os.\"Sifra\"")},
        {"qPregledPoIzFGla", s("SELECT izf.\"Sifra\" AS \"Konto\", izf.\"Naziv\", izf.\"Sifra\" || ' : ' || "
                               "coalesce(izf.\"Naziv\", '') AS \"KomNaz\"") +
                                 s(kSums) + linesInUse("izf", "Izvori OS", "SifraIzF") +
                                 s(" GROUP BY izf.\"Sifra\" ORDER BY izf.\"Sifra\"")},
        {"qPregledPoIzFStavke", s("SELECT os.\"Sifra\", os.\"Naziv\", izf.\"Sifra\" AS \"Racun\"") + s(kSums) +
                                    linesInUse("izf", "Izvori OS", "SifraIzF") +
                                    s(" AND izf.\"Sifra\" = :Izvor GROUP BY os.\"Sifra\" ORDER BY os.\"Sifra\"")},
        {"qPregledPoTipovimaGla", s("SELECT tip.\"Sifra\" AS \"Konto\", tip.\"Naziv\", tip.\"Sifra\" || ' : ' || "
                                    "coalesce(tip.\"Naziv\", '') AS \"KomNaz\"") +
                                      s(kSums) + linesInUse("tip", "Tipovi OS", "SifraTipa") +
                                      s(" GROUP BY tip.\"Sifra\" ORDER BY tip.\"Sifra\"")},
        {"qPregledPoTipovimaStavke", s("SELECT os.\"Sifra\", os.\"Naziv\", tip.\"Sifra\" AS \"Racun\"") + s(kSums) +
                                         linesInUse("tip", "Tipovi OS", "SifraTipa") +
                                         s(" AND tip.\"Sifra\" = :Konto GROUP BY os.\"Sifra\" ORDER BY os.\"Sifra\"")},
        {"OSStanje_Tip", s("SELECT tip.\"Sifra\" AS \"sifra\", tip.\"Naziv\" AS \"naziv\", money_sum(st.\"Nabavna_vrednost\") AS "
                           "\"NabVr\", money_sum(st.\"Otpisana_vrednost\") AS \"OtpVr\" FROM OSStanje st JOIN osfirma.OS os ON "
                           "os.\"Sifra\" = st.\"Sifra_osnovnog_sredstva\" JOIN osstalni.Sifrarnici tip ON tip.\"Sifrarnik\" = "
                           "'Tipovi OS' AND tip.\"Sifra\" = os.\"SifraTipa\" GROUP BY tip.\"Sifra\" ORDER BY tip.\"Sifra\"")},
        // ---- the asset card: running balances up to and including each booking
        {"KarticaOsnovnihSredstava",
         s("SELECT g.\"Record\", g.\"DatumKnjizenja\", g.\"BrojKnjizenja\", g.\"SifraVrstaPromene\", s.\"RecGla\", s.\"Kolicina\", "
           "s.\"NabVr\", s.\"OtpVr\", s.\"Sifra_popisnog_mesta\", s.\"Sifra_novog_popisnog_mes\", "
           "money_sum(s.\"NabVr\") OVER w AS \"SaldoNabVr\", money_sum(s.\"OtpVr\") OVER w AS \"SaldoOtpVr\", "
           "g.\"SifraVrstaPromene\" || ' ' || coalesce(k.\"Naziv\", '') AS \"KomNaz Promena\" "
           "FROM OSStavke s JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" LEFT JOIN osstalni.Sifrarnici k ON k.\"Sifrarnik\" = "
           "'Vrste promena OS' AND k.\"Sifra\" = g.\"SifraVrstaPromene\" WHERE s.\"SifraOS\" = :Sifra_OS AND "
           "g.\"DatumKnjizenja\" <= :Datum WINDOW w AS (ORDER BY g.\"DatumKnjizenja\", g.\"BrojKnjizenja\") "
           "ORDER BY g.\"DatumKnjizenja\", g.\"BrojKnjizenja\", s.\"Record\"")},
        // ---- the depreciation reviews of the document (:Datum, :BrojKnj)
        {"AmortPoKontimaGlava", byAssetSum + s("SELECT tip.\"Racun2\" AS \"Konto\", ") +
                                    s("money_sum(coalesce(pre.nab, 0)) AS \"PreSaldoNabVr\", money_sum(coalesce(pre.otp, 0)) AS "
                                      "\"PreSaldoOtpVr\", money_sum(dep.otp) AS \"OtpVr\", money_sum(coalesce(pre.otp, 0)) + "
                                      "money_sum(dep.otp) AS \"SaldoOtpVr\" FROM dep LEFT JOIN pre ON pre.k = dep.k JOIN "
                                      "osfirma.OS os ON os.\"Sifra\" = dep.k JOIN osstalni.Sifrarnici tip ON tip.\"Sifrarnik\" = "
                                      "'Tipovi OS' AND tip.\"Sifra\" = os.\"SifraTipa\" GROUP BY tip.\"Racun2\" ORDER BY 1")},
        {"AmortPoKontimaStavke", byAsset + s("SELECT os.\"Sifra\", os.\"Naziv\", tip.\"Racun2\" AS \"Konto\", ") + s(kBalances) +
                                     s(" FROM dep LEFT JOIN pre ON pre.k = dep.k JOIN osfirma.OS os ON os.\"Sifra\" = dep.k JOIN "
                                       "osstalni.Sifrarnici tip ON tip.\"Sifrarnik\" = 'Tipovi OS' AND tip.\"Sifra\" = "
                                       "os.\"SifraTipa\" WHERE tip.\"Racun2\" = :Konto ORDER BY os.\"Sifra\"")},
        {"PregledAmortizacije", byAsset + s("SELECT dep.k AS \"Sifra\", os.\"Naziv\", ") + s(kBalances) +
                                    s(" FROM dep LEFT JOIN pre ON pre.k = dep.k LEFT JOIN osfirma.OS os ON os.\"Sifra\" = dep.k "
                                      "ORDER BY dep.k")},
        {"AmortizacijePoPopisnimMestima",
         depreciationParts(relocation, "s.\"Sifra_popisnog_mesta\"", false) +
             s("SELECT dep.k AS \"Sifra_popisnog_mesta\", pm.\"Naziv\", ") + s(kBalances) +
             s(" FROM dep LEFT JOIN pre ON pre.k IS dep.k LEFT JOIN osstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = "
               "'Popisna mesta' AND pm.\"Sifra\" = dep.k ORDER BY dep.k")},
        {"AmortizacijePoPopisnimMestima2",
         s("SELECT s.\"Sifra_popisnog_mesta\", money_sum(s.\"OtpVr\") AS \"OtpVr\", s.\"Sifra_popisnog_mesta\" || ' ' || "
           "coalesce(pm.\"Naziv\", '') AS \"strPopisnoMesto_Displ\" FROM OSStavke s JOIN OSGla g ON g.\"Record\" = "
           "s.\"RecGla\" LEFT JOIN osstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = 'Popisna mesta' AND pm.\"Sifra\" = "
           "s.\"Sifra_popisnog_mesta\" WHERE g.\"BrojKnjizenja\" = :BrojKnj AND coalesce(g.\"SifraVrstaPromene\", '') <> "
           "'021' GROUP BY s.\"Sifra_popisnog_mesta\" ORDER BY 1")},
        {"AmortPoKontima",
         s("SELECT tip.\"Racun3\" AS \"Konto\", money_sum(s.\"OtpVr\") AS \"OtpVr\" FROM OSStavke s JOIN OSGla g ON "
           "g.\"Record\" = s.\"RecGla\" JOIN osfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\" JOIN osstalni.Sifrarnici tip ON "
           "tip.\"Sifrarnik\" = 'Tipovi OS' AND tip.\"Sifra\" = os.\"SifraTipa\" WHERE g.\"BrojKnjizenja\" = :BrojKnj AND "
           "coalesce(g.\"SifraVrstaPromene\", '') <> '021' GROUP BY tip.\"Racun3\" ORDER BY 1")},
        // ---- inventory lists
        {"PopisnaLis", s("SELECT st.*, os.\"Naziv\" AS \"Naziv_osnovnog_sredstva\", os.\"InvBroj\" AS \"strInvBroj\", "
                         "st.\"Sifra_osnovnog_sredstva\" || ' (' || coalesce(os.\"InvBroj\", '') || ')' AS \"strDispl\" "
                         "FROM OSStanje st LEFT JOIN osfirma.OS os ON os.\"Sifra\" = st.\"Sifra_osnovnog_sredstva\" WHERE "
                         "(st.\"Datum_otudjenja\" IS NULL OR st.\"Datum_otudjenja\" > :Datum) ORDER BY "
                         "st.\"Sifra_osnovnog_sredstva\"")},
        {"PopisnaLisSI", s("SELECT st.*, si.\"Naziv\" AS \"Naziv_osnovnog_sredstva\", si.\"InvBroj\" AS \"strInvBroj\", "
                           "st.\"Sifra_osnovnog_sredstva\" || ' (' || coalesce(si.\"InvBroj\", '') || ')' AS \"strDispl\" "
                           "FROM SIStanje st LEFT JOIN osfirma.SI si ON si.\"Sifra\" = st.\"Sifra_osnovnog_sredstva\" WHERE "
                           "(st.\"Datum_otudjenja\" IS NULL OR st.\"Datum_otudjenja\" > :Datum) ORDER BY "
                           "st.\"Sifra_osnovnog_sredstva\"")},
        {"PopisOSExcel", assets::InventoryListSql()},
        // ---- the assets of the revaluation forms
        {"SifreREV3", s("SELECT s.\"Record\", s.\"SifraOS\" AS \"Sifra\", os.\"Naziv\", os.\"DatumAktiviranja\" FROM OSStavke s "
                        "LEFT JOIN osfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\" WHERE s.\"Reval\" = 'rev3' ORDER BY s.\"SifraOS\"")},
        {"SifreREV4", s("SELECT DISTINCT os.\"DatumAktiviranja\", s.\"SifraOS\" AS \"Sifra\", os.\"Naziv\" FROM OSStavke s "
                        "LEFT JOIN osfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\" WHERE s.\"Reval\" = 'rev4' ORDER BY 2")},
        {"Popis", s("SELECT DISTINCT os.\"Sifra\", os.\"Naziv\", os.\"DatumAktiviranja\", os.\"InvBroj\", os.\"SifraJM\" AS \"JM\", "
                    "os.\"Sifra\" || ' ' || coalesce(os.\"Naziv\", '') AS \"KomNaziv\" FROM osfirma.OS os JOIN OSStavke s ON "
                    "s.\"SifraOS\" = os.\"Sifra\" JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" WHERE g.\"SifraNPM\" = :Mesto "
                    "ORDER BY os.\"Sifra\"")},
    };
}

} // namespace

// Makes one query object for every definition, gives it the hooks that attach and release the
// other databases around an opening, and files it under its name. The statements are not opened
// here. Callers fetch a query through Review, set its parameters and open it.
void TOSF::installReviews()
{
    for (const ReviewDef& r : reviews()) {
        // The form is the parent and so deletes the query with itself. The query runs on the
        // year's connection, which is also the one the aliases are attached to.
        auto* q = new db::Query(podaci.Godina, this);
        q->setObjectName(QString::fromLatin1(r.name));
        q->setSqlText(r.sql);
        q->setReadOnly(true);
        // Runs before every opening, so the aliases named in the SQL exist by the time the
        // statement is prepared.
        q->beforeOpen = [this](db::Dataset&) { AttachReviewSources(); };
        // the workbook's rows come from the program's own scratch copy of the lines
        if (q->objectName() == QLatin1String("PopisOSExcel"))
            q->beforeOpen = [this](db::Dataset&) {
                // This hook replaces the general one set above, so it has to do the attaching
                // itself as well as make sure of the scratch rows that the statement reads.
                assets::EnsureInventoryScratch(*podaci.Godina);
                AttachReviewSources();
            };
        // Pairs with the attach in beforeOpen. Leaving an alias attached would keep the earlier
        // folder in reach after a switch of firm.
        q->afterOpen = [this](db::Dataset&) { ReleaseReviewSources(); };
        // The hook is copied by value, so this line must stay below the special case for
        // PopisOSExcel. Placed above it, a refresh of that query would run the plain hook and skip
        // its scratch rows.
        q->beforeRefresh = q->beforeOpen;
        q->afterRefresh = q->afterOpen;
        // Registered with the form's prefix and with opening left to the owner, so the name known
        // there is "TOSF.PopisnaLis" while Review takes plain "PopisnaLis".
        podaci.RegisterDataset(QStringLiteral("TOSF.") + q->objectName(), q, TPodaciF::Opening::ByOwner);
        m_reviews.insert(q->objectName(), q);
    }
}

// An unknown name gives a null pointer, so a caller with a misspelt name has to expect that. It
// also gives null for every name until installReviews has run.
db::Query* TOSF::Review(const QString& name) const { return m_reviews.value(name); }

// Puts the firm's folder under osfirma and the permanent lists under osstalni on the year's
// connection, the two schema names the statements are written with.
void TOSF::AttachReviewSources()
{
    db::Database& y = *podaci.Godina;
    // Leaves the connection as it is when it is closed or has a transaction open. In the second
    // case the statement has to do with the aliases that are attached already.
    if (!y.isConnected() || y.inTransaction())
        return;
    // the active firm's and the permanent folders as they are now
    if (podaci.Firma->isConnected())
        y.attach(QStringLiteral("osfirma"), podaci.Firma->folder());
    // Either source may be missing by itself. Its alias is then not attached here, and a statement
    // that names it has nothing to resolve it with.
    if (podaci.Stalni->isConnected())
        y.attach(QStringLiteral("osstalni"), podaci.Stalni->folder());
}

// Lets go of both aliases after the opening, so that the next attach takes the folders current at
// that time.
void TOSF::ReleaseReviewSources()
{
    db::Database& y = *podaci.Godina;
    // Asks the connection what is attached instead of assuming both, since the attach may have
    // passed over one or both. The check goes by alias name and not by who attached it, so an
    // osfirma attached by other code is released too.
    for (const char* alias : {"osfirma", "osstalni"})
        if (y.attachedAliases().contains(QString::fromLatin1(alias), Qt::CaseInsensitive))
            y.release(QString::fromLatin1(alias));
}
