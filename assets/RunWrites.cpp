/*
 * Stores the results of asset runs with parameterised statements on two databases. A run first
 * inserts its header and then hands the returned Record to each line insert, while the register
 * update goes to the firm's database. Nothing here opens a transaction, so a caller that needs
 * header, lines and register to agree must hold one around the calls. Amounts of money pass
 * through db::moneyToStore, and missing dates and texts are stored as null.
 */
#include "assets/RunWrites.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"

namespace assets {

namespace {

// An invalid QDate becomes a null value, so the column holds NULL and the IS NULL tests of the
// queries work.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

} // namespace

// The product is formed in long double and turned back into currency once, at the end: 10,000
// times 0.03 gives 300.
core::Currency Times(core::Currency c, double f)
{
    return core::Currency::fromLongDouble(static_cast<long double>(c.toDouble()) * f);
}

// Both numbers are worked out inside the INSERT, so no separate read can go stale. With 41 as the
// highest posting number the header gets 42, and the first one in an empty table gets 1.
qint64 InsertRunHeader(db::Database& year, const QString& kind, const QString& opis, const QDate& date)
{
    year.exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", "
                             "\"Opis\", \"Aktiv\") VALUES (:d, (SELECT coalesce(max(\"BrojKnjizenja\"), 0) + 1 FROM OSGla), "
                             ":k, (SELECT coalesce(max(\"Broj\"), 0) + 1 FROM OSGla WHERE \"SifraVrstaPromene\" = :k), :o, 0)"),
              {{QStringLiteral("d"), date}, {QStringLiteral("k"), kind}, {QStringLiteral("o"), opis}});
    // Must follow the insert directly, as another insert on this connection would change the
    // value.
    return year.lastInsertRowId();
}

void InsertRunLine(db::Database& year, qint64 header, const RunLine& l)
{
    // Quantity, SadVr, ProdVr and Storno are fixed at 0 here. The order of the columns and of the
    // values must stay in step.
    static const QString sql = QStringLiteral(
        "INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"K\", \"NabVr\", \"OtpVr\", \"NabVrStvarna\", "
        "\"SadVrStvarna\", \"RevalNabvr\", \"RevalOtpVr\", \"SadVr\", \"ProdVr\", \"Datum\", \"DatumAkt\", \"Mes\", \"Reval\", "
        "\"Storno\", \"RegOtpVr\") VALUES (:g, :s, 0, :k, :n, :o, :ns, :ss, :rn, :ro, 0, 0, :d, :da, :m, :r, 0, :rg)");
    year.exec(sql, {{QStringLiteral("g"), header},
                    {QStringLiteral("s"), l.code},
                    {QStringLiteral("k"), l.k},
                    {QStringLiteral("n"), db::moneyToStore(l.nabVr, QStringLiteral("Nabavna vrednost"))},
                    {QStringLiteral("o"), db::moneyToStore(l.otpVr, QStringLiteral("Otpisana vrednost"))},
                    {QStringLiteral("ns"), db::moneyToStore(l.nabVrStvarna, QStringLiteral("Stvarna nabavna vrednost"))},
                    {QStringLiteral("ss"), db::moneyToStore(l.sadVrStvarna, QStringLiteral("Stvarna sadasnja vrednost"))},
                    {QStringLiteral("rn"), db::moneyToStore(l.revalNabVr, QStringLiteral("Revalorizovana nabavna vrednost"))},
                    {QStringLiteral("ro"), db::moneyToStore(l.revalOtpVr, QStringLiteral("Revalorizovana otpisana vrednost"))},
                    {QStringLiteral("d"), dateOrNull(l.datum)},
                    {QStringLiteral("da"), dateOrNull(l.datumAkt)},
                    {QStringLiteral("m"), textOrNull(l.mes)},
                    {QStringLiteral("r"), textOrNull(l.reval)},
                    {QStringLiteral("rg"), l.regOtpVr ? QVariant(db::moneyToStore(*l.regOtpVr, QStringLiteral("Otpisana vrednost")))
                                                      : QVariant()}});
}

void UpdateRegister(db::Database& firma, qint64 record, core::Currency nabVr, core::Currency otpVr,
                    const char* dateColumn, const QDate& date, const std::optional<bool>& kon)
{
    // The present value is derived here and not passed in, so the three amounts agree: 1,000 less
    // 350 stores 650.
    db::Params params{{QStringLiteral("n"), db::moneyToStore(nabVr, QStringLiteral("Nabavna vrednost"))},
                      {QStringLiteral("o"), db::moneyToStore(otpVr, QStringLiteral("Otpisana vrednost"))},
                      {QStringLiteral("sv"), db::moneyToStore(nabVr - otpVr, QStringLiteral("Sadasnja vrednost"))},
                      {QStringLiteral("d"), date},
                      {QStringLiteral("r"), record}};
    // Bound just when the statement below contains :kon.
    if (kon)
        params.insert(QStringLiteral("kon"), *kon);
    // The column name is pasted into the text, so it must be a name fixed in the program.
    firma.exec(QStringLiteral("UPDATE OS SET \"NabVr\" = :n, \"OtpVr\" = :o, \"SadVr\" = :sv, \"%1\" = :d%2 WHERE \"Record\" = :r")
                   .arg(QString::fromLatin1(dateColumn), kon ? QStringLiteral(", \"Kon\" = :kon") : QString()),
               params);
}

} // namespace assets
