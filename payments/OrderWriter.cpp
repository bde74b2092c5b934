/*
 * Writes payment orders and their batches into the year database and gathers what such a write
 * needs: the active firm's data, remembered form values, recipient and tax accounts, rounded
 * amounts. SourcesAttached must be alive on the year connection before a statement built with
 * firm(), permanent() or CodeListColumn() runs, because those name tables through the aliases it
 * attaches. TaxAccountOfMonth depends on it in the same way. It has to be created before the write
 * transaction starts. Within the write, InsertBatch comes first, since the row id it returns is
 * what InsertOrder stores to tie an order to its batch.
 */
#include "payments/OrderWriter.h"

#include <QSettings>
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"

namespace payments {

namespace {

const QString kFirmAlias = QStringLiteral("vfirma");
const QString kPermanentAlias = QStringLiteral("vstalni");
const QString kRecipientPlace = QStringLiteral("RecipientPlace");
const QString kBenefitPayerAccount = QStringLiteral("BenefitPayerAccount");

// An invalid date becomes a null variant, so the column holds NULL rather than an unusable date.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
// Empty text is stored as NULL, so queries on these columns must expect NULL and not ''.
QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QString setting(const QString& key)
{
    // A key that was never saved reads as an empty string.
    return QSettings(shell::SettingsFilePath(), QSettings::IniFormat).value(key).toString();
}

void setSetting(const QString& key, const QString& value)
{
    // The local QSettings object writes its changes out when it is destroyed at the end of the
    // function, so the next setting() call, which opens its own object, finds the new value.
    QSettings s(shell::SettingsFilePath(), QSettings::IniFormat);
    s.setValue(key, value);
}

} // namespace

// Returns a record with its fields left at their defaults both when the permanent database is not
// connected and when no row carries the active firm's number; callers cannot tell the two apart.
FirmRecord ActiveFirm(TPodaciF& p)
{
    FirmRecord f;
    if (!p.Stalni || !p.Stalni->isConnected())
        return f;
    const QList<db::Row> rows = p.Stalni->select(
        QStringLiteral("SELECT \"Naziv firme\", \"Mesto sedista\", \"Vrsta firme\", \"PIB\", \"Ziro racun\", "
                       "\"Racun_za_sopst_sred\", \"Racun_za_poseb_namene\", \"Sifra_org_klas\", \"Sifra_funkc_klas\", \"Adresa sedista\", "
                       "\"Telefoni\" "
                       "FROM Firme WHERE \"Broj\" = :b LIMIT 1"),
        {{QStringLiteral("b"), p.ActivatedFirm()}});
    if (rows.isEmpty())
        return f;
    // The values are read by position, so the indexes 0 to 10 must follow the column order of the
    // SELECT above.
    const db::Row& r = rows.first();
    f.naziv = r.value(0).toString();
    f.mesto = r.value(1).toString();
    f.vrsta = r.value(2).toString();
    f.pib = r.value(3).toString();
    f.ziroRacun = r.value(4).toString();
    f.sopstvenaSredstva = r.value(5).toString();
    f.posebneNamene = r.value(6).toString();
    f.orgKlas = r.value(7).toString();
    f.funkcKlas = r.value(8).toString();
    f.adresa = r.value(9).toString();
    f.telefoni = r.value(10).toString();
    return f;
}

// Without a valid date the whole text is empty, the seat included.
QString PlaceAndDate(const QString& seat, const QDate& date)
{
    return date.isValid() ? seat + QStringLiteral(", ") + core::formatDate(date) : QString();
}

QString RecipientPlace() { return setting(kRecipientPlace); }
void SetRecipientPlace(const QString& place) { setSetting(kRecipientPlace, place); }
QString BenefitPayerAccount() { return setting(kBenefitPayerAccount); }
void SetBenefitPayerAccount(const QString& account) { setSetting(kBenefitPayerAccount, account); }

core::Currency RoundHalfEven2(core::Currency amount)
{
    // four decimals kept: round the last two away, halves to the even hundredth
    const std::int64_t raw = amount.raw();
    // Division truncates toward zero, so the remainder has the sign of the amount and negative
    // amounts need their own branch. Raw 12350 (1.2350) gives q 123 and r 50; 123 is odd, so it
    // becomes 1.24. Raw 12250 gives q 122, which is even and stays, so 1.22. Raw -12350 goes to
    // -1.24.
    std::int64_t q = raw / 100;
    const std::int64_t r = raw % 100;
    if (r > 50 || (r == 50 && (q % 2) != 0))
        ++q;
    else if (r < -50 || (r == -50 && (q % 2) != 0))
        --q;
    return core::Currency::fromRaw(q * 100);
}

SourcesAttached::SourcesAttached(TPodaciF& p) : m_year(*p.Godina)
{
    if (!p.Godina || !p.Godina->isConnected() || !p.Firma || !p.Firma->isConnected() || !p.Stalni
        || !p.Stalni->isConnected())
        throw db::Refused(QStringLiteral("Firma i poslovna godina nisu otvorene."));
    // Refused here, before either attach, so an open transaction is left as it was.
    if (m_year.inTransaction())
        throw db::Refused(QStringLiteral("Greska u programu: baze firme se prikljucuju pre transakcije upisa."));
    m_year.attach(kFirmAlias, p.Firma->folder());
    m_firm = true;
    m_year.attach(kPermanentAlias, p.Stalni->folder());
    m_permanent = true;
}

SourcesAttached::~SourcesAttached()
{
    // Detaches in the reverse order of attaching, and only aliases whose flag was set. Errors are
    // swallowed because an exception leaving a destructor would end the program.
    for (auto [on, alias] : {std::pair{m_permanent, kPermanentAlias}, std::pair{m_firm, kFirmAlias}})
        if (on)
            try {
                m_year.detach(alias);
            } catch (...) {
            }
}

// Gives a qualified, quoted name such as vfirma."Sifrarnici", which resolves only while the alias
// is attached.
QString SourcesAttached::firm(const char* table)
{
    return kFirmAlias + QStringLiteral(".\"") + QLatin1String(table) + QLatin1Char('"');
}

QString SourcesAttached::permanent(const char* table)
{
    return kPermanentAlias + QStringLiteral(".\"") + QLatin1String(table) + QLatin1Char('"');
}

// Builds a scalar subquery to embed in a larger SELECT; it yields NULL when the code is not in the
// list. The list name is placed as a quoted literal, but code goes in as it stands, so it must be
// an SQL expression, such as a column of the outer query.
QString CodeListColumn(const char* list, const char* column, const QString& code)
{
    return QStringLiteral("(SELECT c.\"%1\" FROM %2 c WHERE c.\"Sifrarnik\" = '%3' AND c.\"Sifra\" = %4 LIMIT 1)")
        .arg(QLatin1String(column), SourcesAttached::permanent("Sifrarnici"), QLatin1String(list), code);
}

// No matching row gives nullopt, while a row whose account is NULL gives an empty string, so
// callers have two cases to handle. IS NOT TRUE also accepts rows where the copy flag is NULL, and
// among several matches the lowest Record wins.
std::optional<QString> TaxAccountOfMonth(db::Database& year, int month, int yearNumber)
{
    const QList<db::Row> rows = year.select(
        QStringLiteral("SELECT \"Racun1\" FROM %1 WHERE \"Sifrarnik\" = 'Konstante' AND coalesce(\"Konstante\", '') = '' "
                       "AND \"Mesec\" = :m AND \"Godina\" = :g AND \"BlnKopija\" IS NOT TRUE ORDER BY \"Record\" LIMIT 1")
            .arg(SourcesAttached::firm("Sifrarnici")),
        {{QStringLiteral("m"), month}, {QStringLiteral("g"), yearNumber}});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0).toString();
}

// The text states that no orders were made, so it fits only a path that has written none.
QString NoConstantsText(int month, int year)
{
    return QStringLiteral("Za %1. mesec %2. godine ne postoje konstante obracuna zarada, pa nije poznat racun za uplatu "
                          "poreza i doprinosa.\nVirmani nisu napravljeni.")
        .arg(month)
        .arg(year);
}

// A null or non-numeric variant converts to 0 and so gives a zero amount.
core::Currency StoredAmount(const QVariant& amount) { return RoundHalfEven2(core::Currency::fromDouble(amount.toDouble())); }

// The full sentence has 101 characters, so the cut drops its last letter and it ends in "sektor".
// InsertOrder cuts the recipient to the same 100, so the stored text equals this one and can be
// compared with it.
QString MeasuresRecipient()
{
    return QStringLiteral("Sredstava po osnovu razlike za uplatu neto prihoda zaposlenog kod isplatioca prihoda u javnom "
                          "sektoru")
        .left(100);
}

qint64 InsertBatch(db::Database& year, const Batch& b)
{
    year.exec(QStringLiteral("INSERT INTO virmaniGl (\"Gen\", \"Broj obracuna\", \"Period\", \"Datum\", "
                             "\"Poziv na broj zaduz\", \"Poziv na broj odobr\", \"Svrha placanja\", \"Podvrsta\", "
                             "\"Vrsta\", \"Duznik\", \"Racun_Duznik\", \"Mesto\") VALUES (1, :bo, :pe, :da, :pz, :po, "
                             ":sp, :pv, :vr, :du, :rd, :me)"),
              {{QStringLiteral("bo"), b.brojObracuna},
               {QStringLiteral("pe"), textOrNull(b.period)},
               {QStringLiteral("da"), dateOrNull(b.datum)},
               {QStringLiteral("pz"), textOrNull(b.pozivZaduz)},
               {QStringLiteral("po"), textOrNull(b.pozivOdobr)},
               {QStringLiteral("sp"), textOrNull(b.svrhaPlacanja.left(100))},
               {QStringLiteral("pv"), textOrNull(b.podvrsta.left(50))},
               {QStringLiteral("vr"), textOrNull(b.vrsta.left(30))},
               {QStringLiteral("du"), textOrNull(b.duznik)},
               {QStringLiteral("rd"), textOrNull(b.racunDuznik)},
               {QStringLiteral("me"), textOrNull(b.mesto)}});
    // Must be read before another insert on this connection, which would replace the id.
    return year.lastInsertRowId();
}

void InsertOrder(db::Database& year, qint64 batch, const Order& o)
{
    year.exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Datum\", \"Svrha\", \"Iznos\", \"Sif partnera\", "
                             "\"Tabela\", \"Filter\", \"Primalac\", \"strPrimalacNaziv\", \"strPrimalacMesto\", \"Racun\", "
                             "\"Svrha placanja\", \"Valuta\", \"BrojModelaZad\", \"Poziv na broj zaduz\", \"BrojModela\", "
                             "\"Poziv na broj odobr\") VALUES (:rg, :da, :sv, :iz, :sif, :tab, :fil, :pr, :prn, :prm, "
                             ":ra, :sp, 'Din', :mz, :pz, :mo, :po)"),
              {{QStringLiteral("rg"), batch > 0 ? QVariant(batch) : QVariant()},
               {QStringLiteral("da"), dateOrNull(o.datum)},
               {QStringLiteral("sv"), textOrNull(o.svrha.left(255))},
               {QStringLiteral("iz"), db::moneyToStore(o.iznos, QStringLiteral("Iznos"))},
               {QStringLiteral("sif"), textOrNull(o.sifPartnera)},
               {QStringLiteral("tab"), textOrNull(o.tabela)},
               {QStringLiteral("fil"), textOrNull(o.filter)},
               {QStringLiteral("pr"), textOrNull(o.primalac.left(100))},
               {QStringLiteral("prn"), textOrNull(o.primalacNaziv.left(100))},
               {QStringLiteral("prm"), textOrNull(o.primalacMesto.left(100))},
               {QStringLiteral("ra"), textOrNull(o.racun)},
               {QStringLiteral("sp"), textOrNull(o.svrhaPlacanja)},
               {QStringLiteral("mz"), textOrNull(o.modelZaduz)},
               {QStringLiteral("pz"), textOrNull(o.pozivZaduz)},
               {QStringLiteral("mo"), textOrNull(o.modelOdobr)},
               {QStringLiteral("po"), textOrNull(o.pozivOdobr)}});
}

} // namespace payments
