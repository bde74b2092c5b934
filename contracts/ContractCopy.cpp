// The context commands of a contract: a new date written into a header that
// the entry window may no longer change, and the copy of a contract with its
// lines under the next number of its kind.
#include "contracts/ContractsDM.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace contracts {

namespace {

// "Broj obracuna" is missing on purpose in both lists, since the copy gets a new number. "Record"
// is missing too, as the new row needs a key of its own.
const char* const kHeaderCopied[] = {
    "VrstaUgovora", "Proc norm troskova", "Datum isplate", "Vrsta obracuna", "BrutoDelo", "Bruto",
    "Iznos norm troskova", "Oporezivi prihod", "Porez dohodak", "PorezUsluge", "Porez fond zarada", "Doprinos PIO",
    "Neto", "Troskovi", "SifraIzvoraFinan", "SifraPodizvoraFinan", "Opis", "DatumObracuna", "IntMesePlacanja",
    "StrPPP_OVP"};

const char* const kLineCopied[] = {
    "Broj dokumenta", "Broj ugovora", "Iznos", "Vrsta isplate", "PIO fond", "BrutoDelo", "Bruto",
    "Iznos norm troskova", "Oporezivi prihod", "Porez dohodak", "Porez fond zarada", "PorezUsluge", "Doprinos PIO",
    "Neto", "Konto", "Troskovi", "SifraVrstaAnalitike", "SifraAnalitika", "Usluge", "VrstaUgovora",
    "SifraPodekonomKlas", "DblOdbitak", "Datum", "Sifra zaposlenog"};

// Quotes each name, because many contain spaces, and joins them with commas: two names give
// "Neto", "Opis". The same string serves the insert and the select, which keeps the columns of
// both in step.
QString columns(const char* const* names, size_t n, const QString& prefix = {})
{
    QStringList out;
    for (size_t i = 0; i < n; ++i)
        out << prefix + QLatin1Char('"') + QString::fromUtf8(names[i]) + QLatin1Char('"');
    return out.join(QStringLiteral(", "));
}

} // namespace

bool TUgovoriDM::ChangeHeaderDate(const QString& column, const QDate& date)
{
    db::Table& h = *ugovoriGlTable;
    if (!h.active() || h.isEmpty()) {
        ui::interaction().information(QStringLiteral("Morate izabrati neki ugovor."));
        return false;
    }
    // The flag lets this one edit and post through on a locked header. It is lowered on success
    // and on failure alike, so no later edit slips through.
    AllowLockedEdit = true;
    try {
        // If the row is already being edited, that edit is carried on, and the post below stores
        // its other pending changes as well.
        if (!h.isEditing())
            h.edit();
        h[column].setValue(date);
        h.post();
    } catch (...) {
        AllowLockedEdit = false;
        throw;
    }
    AllowLockedEdit = false;
    return true;
}

// Returns the number of the new contract, or 0 when no stored contract is selected. A failure
// inside the transaction leaves by exception, before the table is refreshed.
qint64 TUgovoriDM::Duplicate()
{
    db::Table& h = *ugovoriGlTable;
    if (!h.active() || h.isEmpty() || h.state() == db::DataSetState::Insert) {
        ui::interaction().information(QStringLiteral("Morate izabrati neki ugovor."));
        return 0;
    }
    const QVariant source = h[QStringLiteral("Record")].value();
    const QString kindText = h[QStringLiteral("VrstaUgovora")].asString();
    db::Database& y = *podaci.Godina;
    qint64 number = 0;
    // Header and lines in one write; the number of the source's own kind taken inside it.
    db::inTransaction(y, [&] {
        // Kind and number are read from the database again, so unsaved changes in the window do
        // not count and a contract deleted meanwhile is noticed.
        const QList<db::Row> src = y.select(
            QStringLiteral("select \"VrstaUgovora\", \"Broj obracuna\" from ugovoriGl where \"Record\" = :r"),
            {{QStringLiteral("r"), source}});
        if (src.isEmpty())
            throw db::Refused(QStringLiteral("Ugovor je u medjuvremenu obrisan."));
        const QVariant kind = src[0].value(0);
        number = y.nextKey(QStringLiteral("ugovoriGl"), QStringLiteral("Broj obracuna"),
                           QStringLiteral("where T.\"VrstaUgovora\" = :k"), {{QStringLiteral("k"), kind}});
        const QString hc = columns(kHeaderCopied, std::size(kHeaderCopied));
        // Both places marked %1 take the same column list, so values land in the columns they came
        // from.
        y.exec(QStringLiteral("insert into ugovoriGl (\"Broj obracuna\", %1) select :n, %1 from ugovoriGl "
                              "where \"Record\" = :r")
                   .arg(hc),
               {{QStringLiteral("n"), number}, {QStringLiteral("r"), source}});
        // Must be read right after the header insert; inserting the lines would replace the last
        // row id.
        const qint64 copy = y.scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
        const QString lc = columns(kLineCopied, std::size(kLineCopied));
        // Numbers run separately for each kind, so lines are found by number and kind together.
        // The number alone could bring in lines of another contract.
        y.exec(QStringLiteral("insert into ugovoriStavke (\"Broj obracuna\", %1) select :n, %1 from ugovoriStavke "
                              "where \"Broj obracuna\" = :b and \"VrstaUgovora\" = :k order by \"Broj Dokumenta\", "
                              "\"Record\"")
                   .arg(lc),
               {{QStringLiteral("n"), number}, {QStringLiteral("b"), src[0].value(1)}, {QStringLiteral("k"), kind}});
        // The copy is a contract of its own: its commitment and payment requests.
        registerRequests(copy, kind.toString(), number);
    });
    // The copy was written past the table, which must be reloaded before the new row can be found.
    h.refresh();
    h.locate(QStringLiteral("Broj obracuna;VrstaUgovora"), QVariantList{number, kindText});
    return number;
}

} // namespace contracts
