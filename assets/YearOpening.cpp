/*
 * Carries the previous year's asset balances into the active year, removes such an opening balance
 * again, and rebuilds lines and states from the register. The year's database (p.Godina) holds
 * documents, lines and states, the firm's (p.Firma) the register OS; for the copy the previous
 * year is attached to the former. Copy and deletion meet in the change type '007A': while one such
 * document exists the copy is refused. Copy and repair write by SQL and then refresh the open
 * tables, whereas the deletion goes through the OSGla table itself.
 */
#include "assets/YearOpening.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include "assets/ChangeBook.h"
#include "assets/Osf.h"
#include "platform/core/Currency.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace assets {

namespace {

using core::Currency;

QString u(const char* s) { return QString::fromUtf8(s); }

// Attaches the folders a write of the year reads and writes besides its own,
// and lets go of them when done.
class Attached {
public:
    // The database is held by reference and must outlive this object. An alias is noted only once
    // its attach has returned.
    Attached(db::Database& y, const QList<std::pair<QString, QString>>& folders) : m_y(y)
    {
        for (const auto& [alias, folder] : folders) {
            m_y.attach(alias, folder);
            m_aliases << alias;
        }
    }
    // A failed release is swallowed for each alias: the others still get their turn, and an
    // exception leaving a destructor during unwinding would end the program.
    ~Attached()
    {
        for (const QString& a : m_aliases)
            try {
                m_y.release(a);
            } catch (const db::Error&) {
            }
    }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    db::Database& m_y;
    QStringList m_aliases;
};

// The previous year's folder: godina<year-1> of the firm, inside the firm's
// own folder (a link out of it is not followed); empty when there is none.
QString previousYear(TPodaciF& p)
{
    const int firm = p.ActivatedFirm();
    const QString folder = p.YearFolder(firm, p.ActivatedYear() - 1, QString());
    // canonicalFilePath resolves links and gives an empty string for a path that does not exist,
    // so a missing folder fails the test below. The added slash keeps siblings out: for a firm
    // folder ending in /1, a path under /12 would otherwise match.
    const QString firmFolder = QFileInfo(p.FirmFolder(firm)).canonicalFilePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (folder.isEmpty() || canonical.isEmpty() || firmFolder.isEmpty() || !canonical.startsWith(firmFolder + QLatin1Char('/')) ||
        !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("rulendo.sqlite"))))
        return QString();
    return folder;
}

QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

} // namespace

// Nets the previous year's lines per place and asset, then books each positive balance as line,
// state and register values. The refusals are tested again inside the write, since another
// workstation can close the year or copy in between.
YearOpeningResult CopyOpeningBalance(TPodaciF& p)
{
    YearOpeningResult result;
    if (p.YearClosed()) {
        result.error = TOSF::YearLockedText();
        return result;
    }
    db::Database& y = *p.Godina;
    const QString already = u("Vec je preneto pocetno stanje");
    if (!y.scalar(QStringLiteral("SELECT 1 FROM OSGla WHERE \"SifraVrstaPromene\" = '007A' LIMIT 1")).isNull()) {
        result.error = already;
        return result;
    }
    const QString previous = previousYear(p);
    if (previous.isEmpty()) {
        result.error = u("Prethodna godina ne postoji. Morate sami uneti pocetno stanje");
        return result;
    }
    const ChangeBook changes(y, Book::FixedAssets);
    const QDate jan1(p.ActivatedYear(), 1, 1);
    try {
        // Declared outside the transaction, so the previous year is attached before the write
        // begins and released only after it has ended.
        const Attached files(y, {{QStringLiteral("osprethodna"), previous}});
        db::inTransaction(y, [&] {
            db::Transaction firm(*p.Firma);   // the register's write inside the year's
            if (p.YearClosed())
                throw db::Refused(TOSF::YearLockedText());
            if (!y.scalar(QStringLiteral("SELECT 1 FROM OSGla WHERE \"SifraVrstaPromene\" = '007A' LIMIT 1")).isNull())
                throw db::Refused(already);   // copied meanwhile on another workstation
            struct Asset {
                qint64 record;
                QString place;
                QDate activated;
            };
            QHash<QString, Asset> reg;
            p.Firma->forEachRow(QStringLiteral("SELECT \"Sifra\", \"Record\", \"SifraPopisnoMesto\", \"DatumAktiviranja\" FROM OS"), {},
                         [&](const db::Row& r) {
                             reg.insert(r.value(0).toString(), {r.value(1).toLongLong(), r.value(2).toString(), r.value(3).toDate()});
                         });
            // Ordering by place keeps the rows of a place together, so one pass can open a
            // document per place. Documents without a change type drop out too, as NULL <> '021'
            // is not true in SQL. Lines of 1000 and -1000 at one place net to 0 and are skipped
            // below.
            const QList<db::Row> rows = y.select(QStringLiteral(
                "SELECT g.\"SifraNPM\", s.\"SifraOS\", money_sum(s.\"NabVr\"), money_sum(s.\"OtpVr\") FROM osprethodna.OSStavke s "
                "JOIN osprethodna.OSGla g ON g.\"Record\" = s.\"RecGla\" WHERE g.\"SifraVrstaPromene\" <> '021' "
                "GROUP BY g.\"SifraNPM\", s.\"SifraOS\" ORDER BY g.\"SifraNPM\", s.\"SifraOS\""));
            QStringList errors;
            qint64 header = 0;
            QString headerPlace;
            BookedHeader h;
            for (const db::Row& r : rows) {
                const QString place = r.value(0).toString(), code = r.value(1).toString();
                const Currency nab = Currency::fromDouble(r.value(2).toDouble()), otp = Currency::fromDouble(r.value(3).toDouble());
                if (nab <= Currency())
                    continue;   // disposed of in the previous year
                const auto asset = reg.constFind(code);
                if (asset == reg.constEnd()) {
                    errors << u("Osnovno sredstvo %1: nije u registru.").arg(code);
                    continue;
                }
                BookedLine l;
                l.code = code;
                // The register's place goes on the line only. The document keeps the empty place
                // of its group, so assets whose documents named none share one document.
                l.place = place.isEmpty() ? asset->place : place;
                l.change = {1, nab, otp};
                l.activates = true;
                l.activationDate = jan1;
                if (l.place.isEmpty()) {
                    errors << u("Osnovno sredstvo %1: nema popisno mesto (ni u dokumentima prethodne godine ni u registru).").arg(code);
                    continue;
                }
                AssetState s = changes.State(code);
                if (s.exists) {
                    errors << u("Osnovno sredstvo %1: već ima stanje u ovoj godini.").arg(code);
                    continue;
                }
                if (!errors.isEmpty())
                    continue;   // only checked from here on: nothing will be written
                // The test for 0 is needed when the first group has an empty place: headerPlace
                // starts empty too, so comparing places alone would open no document.
                if (header == 0 || place != headerPlace) {
                    // BrojKnjizenja counts on over all documents of the year, Broj only over
                    // '007A'. With 7 as the highest booking number, the first place gets 8 and 1,
                    // the second 9 and 2.
                    y.exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", "
                                          "\"SifraPopisnoMesto\", \"SifraNPM\", \"Aktiv\") VALUES (:d, (SELECT coalesce(max("
                                          "\"BrojKnjizenja\"), 0) + 1 FROM OSGla), '007A', (SELECT coalesce(max(\"Broj\"), 0) + 1 "
                                          "FROM OSGla WHERE \"SifraVrstaPromene\" = '007A'), :m, :m, 0)"),
                           {{QStringLiteral("d"), jan1}, {QStringLiteral("m"), orNull(place)}});
                    // Must be read before the next INSERT on this connection, which would replace
                    // it.
                    header = y.lastInsertRowId();
                    headerPlace = place;
                    h = changes.Header(header);
                    ++result.documents;
                }
                l.recGla = header;
                // The verdict is taken against the state before this line and handed to ApplyTo
                // below.
                const Verdict v = CheckLine(Book::FixedAssets, QStringLiteral("007A"), s, l.change);
                // DatDatumAktivacije gets 1 January of the new year, while DatumAkt keeps the
                // register's own date, or NULL when there is none; RepairFromRegister works from
                // DatumAkt.
                y.exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                      "\"Sifra_popisnog_mesta\", \"BlnSredstvo_se_aktivira\", \"DatDatumAktivacije\", \"DatumAkt\") "
                                      "VALUES (:g, :s, 1, :n, :o, :m, 1, :d, :da)"),
                       {{QStringLiteral("g"), header},
                        {QStringLiteral("s"), code},
                        {QStringLiteral("n"), db::moneyToStore(nab, QStringLiteral("Nabavna vrednost"))},
                        {QStringLiteral("o"), db::moneyToStore(otp, QStringLiteral("Otpisana vrednost"))},
                        {QStringLiteral("m"), l.place},
                        {QStringLiteral("d"), jan1},
                        {QStringLiteral("da"), asset->activated.isValid() ? QVariant(asset->activated) : QVariant()}});
                changes.ApplyTo(s, h, l, v);
                // the register follows the line once it is booked
                p.Firma->exec(QStringLiteral("UPDATE OS SET \"NabVr\" = :n, \"OtpVr\" = :o, \"SadVr\" = :sv WHERE \"Record\" = :r"),
                       {{QStringLiteral("n"), db::moneyToStore(nab, QStringLiteral("Nabavna vrednost"))},
                        {QStringLiteral("o"), db::moneyToStore(otp, QStringLiteral("Otpisana vrednost"))},
                        {QStringLiteral("sv"), db::moneyToStore(nab - otp, QStringLiteral("Sadasnja vrednost"))},
                        {QStringLiteral("r"), asset->record}});
                ++result.lines;
            }
            // Thrown before firm.commit(), so rows inserted ahead of the first error do not stay.
            // Of 53 errors the message lists 50 and then says 3 more.
            if (!errors.isEmpty())
                throw db::Refused(u("Početno stanje nije preneto (ništa nije upisano):\n") + errors.mid(0, 50).join(QLatin1Char('\n')) +
                                  (errors.size() > 50 ? u("\n... i još %1 grešaka.").arg(errors.size() - 50) : QString()));
            firm.commit();
        });
    } catch (const db::Error& e) {
        // The counts were raised while the write was still open, so they are cleared with it.
        result = YearOpeningResult{};
        result.error = db::userMessage(e);
    }
    // Runs after a failure too. Only tables in Browse are reread, so a record being edited is left
    // alone.
    if (TOSF* osf = OSF())
        for (db::Table* t : {osf->OSGla, osf->OSStavke, osf->OSStanje, osf->OsnovnaSredstva})
            if (t->active() && t->state() == db::DataSetState::Browse)
                t->refresh();
    return result;
}

// Deletes the '007A' documents one by one through the OSGla table, filtered for the time of the
// loop. Each deletion is a write of its own, so after a refusal or an error the documents already
// gone stay deleted and counted.
YearOpeningResult DeleteOpeningBalance(TPodaciF& p)
{
    YearOpeningResult result;
    TOSF* osf = OSF();
    if (!osf)
        return result;
    if (p.YearClosed()) {
        result.error = TOSF::YearLockedText();
        return result;
    }
    db::Table& gla = *osf->OSGla;
    if (gla.state() != db::DataSetState::Browse)
        gla.cancel();
    // The table comes from OSF() and is not this function's own, so its filter is kept and put
    // back at the end, after a refusal as well.
    const QString filter = gla.filter();
    const db::Params values = gla.filterValues();
    const bool filtered = gla.filtered();
    try {
        gla.setFilter(QStringLiteral("[SifraVrstaPromene]='007A'"));
        gla.setFiltered(true);
        if (!gla.active())
            gla.open();
        while (!gla.isEmpty()) {
            gla.first();
            const qint64 record = gla[QStringLiteral("Record")].asInteger();
            gla.deleteRecord();   // the lines and their state go with it, in its write
            // A refusal can leave the row in place without an exception. Without this test the
            // loop would take the same first row forever.
            if (!p.Godina->scalar(QStringLiteral("SELECT 1 FROM OSGla WHERE \"Record\" = :r"), {{QStringLiteral("r"), record}}).isNull())
                break;   // refused: a later change of its assets (2094)
            ++result.documents;
        }
    } catch (const db::Abort&) {   // refused before the write, its message shown
    } catch (const db::Error& e) {
        result.error = db::userMessage(e);
    }
    gla.setFilter(filter, values);
    gla.setFiltered(filtered);
    return result;
}

// Takes places and activation dates from the register, and values and quantity from the year's
// lines. It covers the lines of every document, not only '007A'; the register itself is only read.
YearOpeningResult RepairFromRegister(TPodaciF& p)
{
    YearOpeningResult result;
    if (p.YearClosed()) {
        result.error = TOSF::YearLockedText();
        return result;
    }
    db::Database& y = *p.Godina;
    struct Asset {
        QString code, place;
        QVariant activated;
    };
    QList<Asset> reg;
    // Assets whose Stanje is not 'Aktivan' get NULL here, which clears Datum_aktivacije in their
    // state rows.
    p.Firma->forEachRow(QStringLiteral("SELECT \"Sifra\", \"SifraPopisnoMesto\", CASE WHEN \"Stanje\" = 'Aktivan' THEN "
                                       "\"DatumAktiviranja\" END FROM OS ORDER BY \"Sifra\""),
                        {}, [&](const db::Row& r) { reg.append({r.value(0).toString(), r.value(1).toString(), r.value(2)}); });
    try {
        db::inTransaction(y, [&] {
            if (p.YearClosed())
                throw db::Refused(TOSF::YearLockedText());
            // A line written by the copy has 1 January in DatDatumAktivacije; where DatumAkt is
            // set, this step replaces it with the register's date taken at the copy.
            y.exec(QStringLiteral("UPDATE OSStavke SET \"DatDatumAktivacije\" = \"DatumAkt\", \"BlnSredstvo_se_aktivira\" = 1 "
                                  "WHERE \"DatumAkt\" IS NOT NULL"));
            y.exec(QStringLiteral("UPDATE OSStavke SET \"BlnSredstvo_se_aktivira\" = 0 WHERE \"DatumAkt\" IS NULL"));
            for (const Asset& a : reg) {
                const db::Params code{{QStringLiteral("s"), a.code}};
                y.exec(QStringLiteral("UPDATE OSStavke SET \"Sifra_popisnog_mesta\" = :m WHERE \"SifraOS\" = :s"),
                       {{QStringLiteral("s"), a.code}, {QStringLiteral("m"), orNull(a.place)}});
                // the asset's state from its lines: updated where it exists, made where not,
                // gone when it would hold nothing and no disposal
                const db::Row sums = y.select(QStringLiteral("SELECT coalesce(money_sum(\"NabVr\"), 0), coalesce(money_sum("
                                                             "\"OtpVr\"), 0), coalesce(sum(\"Kolicina\"), 0) FROM OSStavke "
                                                             "WHERE \"SifraOS\" = :s"),
                                              code).value(0);
                // An aggregate without GROUP BY returns one row even for an asset with no lines,
                // and coalesce turns its NULLs into 0, so the state gets plain zeros.
                const db::Params values{{QStringLiteral("s"), a.code},     {QStringLiteral("m"), orNull(a.place)},
                                        {QStringLiteral("a"), a.activated}, {QStringLiteral("n"), sums.value(0)},
                                        {QStringLiteral("o"), sums.value(1)}, {QStringLiteral("q"), sums.value(2)}};
                // The INSERT runs only when the UPDATE touched no row, so the order around &&
                // matters.
                if (y.exec(QStringLiteral("UPDATE OSStanje SET \"Sifra_popisnog_mesta\" = :m, \"Datum_aktivacije\" = :a, "
                                          "\"Nabavna_vrednost\" = :n, \"Otpisana_vrednost\" = :o, \"Kolicina\" = :q "
                                          "WHERE \"Sifra_osnovnog_sredstva\" = :s"),
                           values) == 0 &&
                    y.exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Sifra_popisnog_mesta\", "
                                          "\"Datum_aktivacije\", \"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Kolicina\") "
                                          "VALUES (:s, :m, :a, :n, :o, :q)"),
                           values) > 0)
                    ++result.assets;
                // Comes after the new sums are written, because it tests them. An asset whose
                // quantity and both values sum to 0 keeps its row if Datum_otudjenja is set and
                // loses it otherwise.
                y.exec(QStringLiteral("DELETE FROM OSStanje WHERE \"Sifra_osnovnog_sredstva\" = :s AND \"Datum_otudjenja\" IS NULL "
                                      "AND coalesce(\"Kolicina\", 0) = 0 AND coalesce(\"Nabavna_vrednost\", 0) = 0 AND "
                                      "coalesce(\"Otpisana_vrednost\", 0) = 0"),
                       code);
            }
        });
    } catch (const db::Error& e) {
        result = YearOpeningResult{};
        result.error = db::userMessage(e);
    }
    if (TOSF* osf = OSF())
        for (db::Table* t : {osf->OSStavke, osf->OSStanje, osf->OSStanjeSifrarnik})
            if (t->active() && t->state() == db::DataSetState::Browse)
                t->refresh();
    return result;
}

} // namespace assets
