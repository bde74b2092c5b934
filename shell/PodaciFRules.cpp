// Dataset events of the central data module: users, options, firms and years,
// the shared code lists of the permanent data and the partner directory.
#include <algorithm>
#include <optional>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/Opcije.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace {

const QString kGreska = QStringLiteral("Greska");

// Field names are passed as Latin-1 literals and looked up by name, so they must match the column
// names spelled in this file, spaces included.
QString str(const db::Dataset& ds, const char* field) { return ds[QString::fromLatin1(field)].asString(); }

// Writes text into a field of the current row; the calculated-field handlers below use it to fill
// their columns.
void setCalc(db::Dataset& ds, const char* field, const QString& v) { ds[QString::fromLatin1(field)].setValue(v); }

} // namespace

// Handlers are assigned to the dataset objects themselves, so they stay in force through every
// later close and reopen of the tables.
void TPodaciF::InstallRootRules()
{
    // KorisniciAfterInsert, KorisniciCalcFields.
    Korisnici->afterInsert = [](db::Dataset& ds) { ds[QStringLiteral("Administrator")].setAsBoolean(false); };
    Korisnici->addCalculated(QStringLiteral("Sifra1"), db::FieldType::Alpha, 50).setDisplayLabel(QStringLiteral("Šifra"));
    // Sifra1 gets the same ten question marks on every row, so a grid bound to it shows neither
    // the stored code nor its length.
    Korisnici->onCalcFields = [](db::Dataset& ds) { setCalc(ds, "Sifra1", QStringLiteral("??????????")); };
    shell::InstallOptionRules(*this);
}

// Sets numbering, cascade and display columns for the firm and year lists. The lookups into
// Opstina need that dataset to exist already, since its pointer is handed over here.
void TPodaciF::InstallFirmRules()
{
    // AktFirmaAfterInsert: the next firm number, a budget organisation liable to VAT.
    AktFirma->afterInsert = [](db::Dataset& ds) {
        ds[QStringLiteral("Broj")].assignNextKey();
        ds[QStringLiteral("Vrsta firme")].setValue(QStringLiteral("Budzetska organizacija"));
        ds[QStringLiteral("PDV_obveznik")].setAsBoolean(true);
    };
    // The same numbering as in afterInsert is registered with SetNextNumbers, as for the partners,
    // so both places must keep using the same field.
    shell::SetNextNumbers(AktFirma, [](db::Dataset& ds) { ds[QStringLiteral("Broj")].assignNextKey(); });
    // AktFirmaBeforeDelete: the firm's years go with it.
    AktFirma->beforeDelete = [this](db::Dataset& ds) {
        ui::BusyCursor busy;
        db::Database* d = AktGodina->database();
        // Years are matched by the firm's Record, not by its number Broj. The statement runs
        // before the firm's row goes, while ds still stands on it and can supply that value.
        d->exec(QStringLiteral("Delete from godine WHERE \"Rec Fir\" = :rec"),
                {{QStringLiteral("rec"), ds[QStringLiteral("Record")].value()}});
    };
    // The years were removed by direct SQL, which the AktGodina dataset did not take part in. It
    // is re-read so that it stops showing rows that are gone; a closed dataset needs nothing.
    AktFirma->afterDelete = [this](db::Dataset&) {
        if (AktGodina->active())
            AktGodina->refresh();
    };
    // AktFirmaCalcFields.
    AktFirma->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200);
    AktFirma->addCalculated(QStringLiteral("KomNaz Mesto"), db::FieldType::Alpha, 150);
    AktFirma->addCalculated(QStringLiteral("KomNaz1"), db::FieldType::Alpha, 250);
    AktFirma->addCalculated(QStringLiteral("KomNazMestoAdresa"), db::FieldType::Alpha, 200);
    // For "Alfa" at "Glavna 1", 18000 Nis, this gives "Alfa, Nis", "18000 Nis", "Alfa, Glavna 1,
    // Nis" and "Nis, Glavna 1". The separators are fixed text and appear whatever the parts
    // contain.
    AktFirma->onCalcFields = [](db::Dataset& ds) {
        const QString naziv = str(ds, "Naziv firme"), mesto = str(ds, "Mesto sedista"),
                      adresa = str(ds, "Adresa sedista");
        setCalc(ds, "KomNaz", naziv + QStringLiteral(", ") + mesto);
        setCalc(ds, "KomNaz Mesto", str(ds, "Ptt broj sedista") + QLatin1Char(' ') + mesto);
        setCalc(ds, "KomNaz1", naziv + QStringLiteral(", ") + adresa + QStringLiteral(", ") + mesto);
        setCalc(ds, "KomNazMestoAdresa", mesto + QStringLiteral(", ") + adresa);
    };
    // Municipality name and accounts.
    AktFirma->addLookup(QStringLiteral("Naziv opstine"), db::FieldType::Alpha, 200, Opstina,
                        QStringLiteral("Sifra opstine"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    // Makes Racun3 to Racun8, six lookups. Each has the same name in the firm record as in Opstina
    // and follows the firm's "Sifra opstine", so changing the municipality changes all six.
    for (int i = 3; i <= 8; ++i) {
        const QString r = QStringLiteral("Racun%1").arg(i);
        AktFirma->addLookup(r, db::FieldType::Alpha, 25, Opstina, QStringLiteral("Sifra opstine"),
                            QStringLiteral("Sifra"), r);
    }
    // AktGodinaCalcFields.
    AktGodina->addCalculated(QStringLiteral("strGod_Display"), db::FieldType::Alpha, 20);
    AktGodina->onCalcFields = [](db::Dataset& ds) {
        // Year 2024 with suffix NK shows as "2024 NK"; without a suffix the text is the year and a
        // trailing space.
        setCalc(ds, "strGod_Display", str(ds, "Godina") + QLatin1Char(' ') + str(ds, "strSufix"));
    };
    // Two characters are enough for the suffixes that ValidYearSuffix accepts: empty or "NK".
    AktGodina->addField(QStringLiteral("strSufix"), db::FieldType::Alpha, 2).setDisplayLabel(QStringLiteral("Ko"));
}

// Runs whenever Valute or VrsKurs opens or moves to another row, and replaces the previous filter
// of KursnaLista. Both conditions must hold for a rate to be shown.
void TPodaciF::KursnaListaFilter()
{
    // The rate list shows the rates of the current kind and currency.
    const QString kurs = VrsKurs->active() && !VrsKurs->isEmpty() ? str(*VrsKurs, "Sifra") : QString();
    // A closed or empty list has no current row to read, so an empty code is used in its place.
    // The same fallback is used for a new rate in KursnaLista's afterInsert, and the two must
    // agree.
    const QString valuta = Valute->active() && !Valute->isEmpty() ? str(*Valute, "Sifra") : QString();
    // The codes are bound as parameters, so quotes or brackets inside a code cannot change the
    // filter expression.
    KursnaLista->setFilter(QStringLiteral("([Sifra kursa]=:kurs) and ([Sifra valute]=:valuta)"),
                           {{QStringLiteral("kurs"), kurs}, {QStringLiteral("valuta"), valuta}});
    KursnaLista->setFiltered(true);
}

namespace {

// Rows of a table in the database file of one folder whose columns hold the
// code; 0 when the folder, the table or a column is not there. Read-only. A
// file that cannot be read (damaged, locked past the busy timeout, a journal
// left by a crash) gives no count and the engine's reason in *error.
std::optional<qint64> countInFolder(const QString& folder, const QString& table, const QStringList& columns,
                                    const QString& code, QString* error)
{
    const QString file = core::resolvePath(core::joinPath(folder, db::Database::fileName()));
    // A folder without a database file holds no rows and counts as 0. That differs from a file
    // that exists but cannot be read, which gives no count and makes the caller keep the code.
    if (!QFileInfo(file).isFile())
        return 0;
    // A separate connection, local to this call, so the firm and year that are open in the program
    // are not switched or closed by the check.
    db::Database other(QStringLiteral("Provera"), db::DatabaseKind::Godina);
    other.setFolder(folder);
    try {
        other.open(db::OpenMode::ReadOnly);
        const QList<db::Row> names = other.select(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = :t COLLATE NOCASE"),
            {{QStringLiteral("t"), table}});
        if (names.isEmpty())
            return 0;
        // The table was found without regard to case; from here on its name is used as the file
        // itself spells it.
        const QString real = names.first().value(0).toString();
        const QStringList have = other.columnNames(real);
        QStringList conds;
        for (const QString& c : columns) {
            // One missing column makes the whole result 0, even if the other columns exist. A
            // declared use should therefore name columns that occur together in the table.
            if (!have.contains(c, Qt::CaseInsensitive))
                return 0;
            conds << db::quoteIdent(c) + QStringLiteral(" = :code");
        }
        // The conditions are joined with OR and share one parameter, so a row that holds the code
        // in two columns is counted once.
        return other.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteIdent(real) + QStringLiteral(" WHERE ") +
                                conds.join(QStringLiteral(" OR ")),
                            {{QStringLiteral("code"), code}})
            .toLongLong();
    } catch (const db::Error& e) {
        *error = e.message().contains(file) ? e.message() : file + QStringLiteral(": ") + e.message();
        return std::nullopt;
    }
}

// Why a code is kept when a firm or year could not be read (what: the firm and
// year, a line end, the reason).
QString uncheckedText(const QString& what)
{
    // The text is split at its first line end: "firma 3 (Alfa), godina 2024" goes into the
    // sentence and the reason after it gets its own line. Without a line end the whole text would
    // appear in both places.
    const int nl = what.indexOf(QLatin1Char('\n'));
    return QStringLiteral("Nije moguce proveriti da li se podatak koristi: ne mogu da se procitaju podaci: ") +
           what.left(nl) + QStringLiteral(". Brisanje nije izvrseno.\n") + what.mid(nl + 1);
}

// The same through a connected database (the active firm or year).
qint64 countInDatabase(db::Database& d, const QString& table, const QStringList& columns, const QString& code)
{
    // Follows the same rules as countInFolder: a missing table or column counts as 0. Errors are
    // not caught here but pass to the caller.
    if (!d.tableExists(table))
        return 0;
    const QStringList have = d.columnNames(table);
    QStringList conds;
    for (const QString& c : columns) {
        if (!have.contains(c, Qt::CaseInsensitive))
            return 0;
        conds << db::quoteIdent(c) + QStringLiteral(" = :code");
    }
    return d.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::quoteIdent(table) + QStringLiteral(" WHERE ") +
                        conds.join(QStringLiteral(" OR ")),
                    {{QStringLiteral("code"), code}})
        .toLongLong();
}

} // namespace

// Returns the total of matching rows, or -1 as soon as one place cannot be checked. The -1 wins
// over uses already found: with 5 rows in firm 1 and firm 2 unreadable, the result is -1, not 5.
int TPodaciF::CountUse(bool everyYear, const QString& table, const QStringList& columns, const QString& code,
                       QString* unchecked) const
{
    // A permanent code is shared by every firm: its use is looked for in every
    // firm of the firm list (and every year of it), not only the active one. A
    // firm or year that cannot be read might use it: the count is then -1 and
    // *unchecked names the firm, the year and the reason.
    if (!Stalni->isConnected())
        return 0;
    qint64 n = 0;
    // inside the write of a delete of the code: every file read stays as read until it commits
    const bool held = Stalni->inTransaction();
    // Adds the rows of one folder to n. True means the folder was dealt with, also when nothing
    // was found; false means it could not be read, and *unchecked then says why.
    const auto count = [&](const QString& folder, const QString& what) -> bool {
        if (held) {
            try {
                // During a transaction of Stalni this route is taken for the active firm and year
                // too. A null database adds nothing and counts as checked.
                if (db::Database* d = Stalni->readHeldUntilTransactionEnds(folder))
                    n += countInDatabase(*d, table, columns, code);
                return true;
            } catch (const db::Error& e) {
                if (unchecked)
                    *unchecked = what + QLatin1Char('\n') + e.message();
                return false;
            }
        }
        // Outside a transaction the active firm or year is read through its open connection rather
        // than a second one. The folders are compared as file locations, not as plain strings.
        for (db::Database* open : {Firma, Godina})
            if (open->isConnected() && QFileInfo(open->folder()) == QFileInfo(folder)) {
                n += countInDatabase(*open, table, columns, code);
                return true;
            }
        QString error;
        const std::optional<qint64> c = countInFolder(folder, table, columns, code, &error);
        if (c) {
            n += *c;
            return true;
        }
        if (unchecked)
            *unchecked = what + QLatin1Char('\n') + error;
        return false;
    };
    // Record is needed to find the firm's years, Broj to build its folder and the name for the
    // message.
    const QList<db::Row> firms =
        Stalni->select(QStringLiteral("SELECT \"Broj\", \"Record\", \"Naziv firme\" FROM Firme ORDER BY \"Broj\""));
    for (const db::Row& firm : firms) {
        const int broj = firm.value(0).toInt();
        const QString firmWhat = QStringLiteral("firma %1 (%2)").arg(broj).arg(firm.value(2).toString());
        const QString f = FirmFolder(broj);
        // FirmFolder gives an empty path for a number that is not positive or a folder outside the
        // data root. Skipping such a firm would report its codes as unused, so the count stops
        // here.
        if (f.isEmpty()) {
            if (unchecked)
                *unchecked = firmWhat + QStringLiteral("\nneispravan broj firme");
            return -1;
        }
        // The table is either in the firm's own database or in its year databases. Without
        // everyYear just the firm folder is read; with it, just the year folders.
        if (!everyYear) {
            if (!count(f, firmWhat))
                return -1;
            continue;
        }
        const QList<db::Row> years = Stalni->select(
            QStringLiteral("SELECT \"Godina\", \"strSufix\" FROM Godine WHERE \"Rec Fir\" = :rec ORDER BY \"Godina\""),
            {{QStringLiteral("rec"), firm.value(1)}});
        for (const db::Row& y : years) {
            // Year and suffix are joined without a space, as in "firma 3 (Alfa), godina 2024NK".
            const QString yearWhat = firmWhat + QStringLiteral(", godina ") + y.value(0).toString() + y.value(1).toString();
            const QString folder = YearFolder(broj, y.value(0).toInt(), y.value(1).toString());
            if (folder.isEmpty()) {
                if (unchecked)
                    *unchecked = yearWhat + QStringLiteral("\nneispravna oznaka godine");
                return -1;
            }
            if (!count(folder, yearWhat))
                return -1;
        }
    }
    return int(n);
}

// The interactive form of the check, for use before a delete: by the time it returns true the user
// has been told why. Code that runs inside a write uses DeclaredCodeUseRefusal instead.
bool TPodaciF::CodeInUse(bool everyYear, const QString& table, const QStringList& columns, const QString& code,
                         int message) const
{
    QString unchecked;
    const int n = CountUse(everyYear, table, columns, code, &unchecked);
    if (n > 0)
        shell::ShowNumberedMessage(message, kGreska, 0);
    // Just the -1 of CountUse goes past this point; 0 leaves as false without any message.
    if (n >= 0)
        return n > 0;
    // Fail closed: a use that cannot be ruled out keeps the code.
    const QString text = uncheckedText(unchecked);
    shell::WriteLog(QStringLiteral("Greska : ") + text);
    ui::interaction().message(ui::MessageKind::None, kGreska, text);
    return true;
}

// Goes through the declared uses by place and stops at the first that is in use or cannot be
// checked, so its text alone is returned. It shows nothing itself; the callers throw the text as
// db::Refused.
QString TPodaciF::DeclaredCodeUseRefusal(const QString& codeList, const QString& code) const
{
    for (const shell::CodeUse& u : m_codeUses) {
        // Other lists are skipped before any counting, because each count may open the files of
        // all firms and years.
        if (u.codeList.compare(codeList, Qt::CaseInsensitive) != 0)
            continue;
        QString unchecked;
        const int n = CountUse(u.everyYear, u.table, u.columns, code, &unchecked);
        if (n > 0)
            return shell::NumberedMessageText(u.message);
        if (n < 0)
            return uncheckedText(unchecked);
    }
    return {};
}

// Keeps m_codeUses sorted by place, which decides whose message is seen when several uses apply.
void TPodaciF::DeclareCodeUses(const QList<shell::CodeUse>& uses)
{
    for (const shell::CodeUse& u : uses) {
        // upper_bound finds the first entry with a higher place: adding place 10 to 10, 20 inserts
        // it between them, so equal places stay in the order declared.
        auto at = std::upper_bound(m_codeUses.begin(), m_codeUses.end(), u.place,
                                   [](int place, const shell::CodeUse& e) { return place < e.place; });
        m_codeUses.insert(at, u);
    }
}

// Names are compared without regard to case, and the spelling declared first is the one kept.
// Declaring a table twice has no further effect.
void TPodaciF::DeclareNewYearEmptiedTables(const QStringList& tables)
{
    for (const QString& t : tables)
        if (!m_newYearEmptied.contains(t, Qt::CaseInsensitive))
            m_newYearEmptied.append(t);
}

// Duplicates are dropped as in DeclareNewYearEmptiedTables, and the order of first declaration is
// kept.
void TPodaciF::DeclareChartTables(const QStringList& tables)
{
    for (const QString& t : tables)
        if (!m_chartTables.contains(t, Qt::CaseInsensitive))
            m_chartTables.append(t);
}

// Rules are added without a check for duplicates: two rules for one field both run, in the order
// declared.
void TPodaciF::DeclareOptionRules(const QList<shell::OptionRule>& rules) { m_optionRules += rules; }

// Appending may move the list's elements, so a pointer obtained earlier from FirmCodePick must not
// be used after this call.
void TPodaciF::DeclareFirmCodePicks(const QList<shell::FirmCodePick>& picks) { m_firmCodePicks += picks; }
void TPodaciF::DeclareRefreshedModules(const QStringList& modules) { m_refreshedModules += modules; }

// Runs all rules whose field name matches, not just the first; a rule without a function is passed
// over.
void TPodaciF::OptionChanged(db::Field& f)
{
    for (const shell::OptionRule& r : std::as_const(m_optionRules))
        if (r.changed && r.field.compare(f.fieldName(), Qt::CaseInsensitive) == 0)
            r.changed(*this, f);
}

// The first match wins, so a second pick declared for the same field is not reached. The pointer
// leads into m_firmCodePicks and belongs to this module; callers must not keep it across further
// declarations.
const shell::FirmCodePick* TPodaciF::FirmCodePick(const QString& field) const
{
    for (const shell::FirmCodePick& p : m_firmCodePicks)
        if (p.field.compare(field, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// The && chain runs CodeInUse, which may show a message, for matching lists alone. Returning at
// the first hit means the user sees one message, not one for each use.
bool TPodaciF::DeclaredCodeInUse(const QString& codeList, const QString& code) const
{
    for (const shell::CodeUse& u : m_codeUses)
        if (u.codeList.compare(codeList, Qt::CaseInsensitive) == 0 &&
            CodeInUse(u.everyYear, u.table, u.columns, code, u.message))
            return true;
    return false;
}

// Wires the permanent code lists. Valute and VrsKurs are the masters of KursnaLista: their current
// rows drive its filter, supply the codes of its new rows, and take their rates along when
// deleted.
void TPodaciF::InstallCodeListEvents()
{
    // Lists of the permanent data with the usual numbering, composition and name.
    for (shell::CodeListTable* t : {Valute, VrsKurs, Banke, Opstina})
        shell::InstallCodeListRules(*t, 200);
    for (shell::CodeListTable* t : {Tekstovi, NacPlacanja, StrucSprem, MesZajed, Sindi, JedMere})
        shell::InstallCodeListRules(*t, 0);
    for (shell::CodeListTable* t : {Valute, VrsKurs})
        t->addField(QStringLiteral("Naziv"), db::FieldType::Alpha, 200).setRequired(true);
    Valute->addField(QStringLiteral("Srk naziv"), db::FieldType::Alpha, 50);
    Banke->addField(QStringLiteral("Racun1"), db::FieldType::Alpha, 25);
    Banke->addField(QStringLiteral("Racun2"), db::FieldType::Alpha, 100);

    // ValuteAfterScroll (also of VrsKurs).
    Valute->afterScroll = [this](db::Dataset&) { KursnaListaFilter(); };
    // Both scrolling and opening are handled on both lists, so the filter is right from the moment
    // a list opens, whichever opens first.
    VrsKurs->afterScroll = [this](db::Dataset&) { KursnaListaFilter(); };
    Valute->afterOpen = [this](db::Dataset&) { KursnaListaFilter(); };
    VrsKurs->afterOpen = [this](db::Dataset&) { KursnaListaFilter(); };

    // ValuteBeforeDelete: refused while a table that a subsystem declares
    // (the chart of accounts) names the currency; otherwise its exchange rates go first.
    Valute->beforeDelete = [this](db::Dataset& ds) {
        // The reason has already been shown by DeclaredCodeInUse, so abort just has to stop the
        // delete.
        if (DeclaredCodeInUse(QStringLiteral("Valute"), str(ds, "Sifra")))
            db::abort();
    };
    // Again inside the delete's write, over every firm and year, and the rates
    // go with the currency in it.
    Valute->whileWriting = [this](db::Dataset& ds) {
        // Storing an inserted or edited currency also comes through here, in another state than
        // Browse, and needs no check. Without this test an ordinary edit of a used currency would
        // be refused and the rates of an unused one deleted.
        if (ds.state() != db::DataSetState::Browse)
            return;
        // A use may have been added since beforeDelete looked. The refusal is thrown as text,
        // because a message box here would hold the write open while waiting for the user. It must
        // precede the deletion of the rates.
        if (const QString refused = DeclaredCodeUseRefusal(QStringLiteral("Valute"), str(ds, "Sifra")); !refused.isEmpty())
            throw db::Refused(refused);
        // Sifrarnici holds the rows of several lists, told apart by Sifrarnik. The second
        // condition limits the deletion to exchange rates.
        Stalni->exec(QStringLiteral("DELETE FROM Sifrarnici WHERE \"Sifra valute\" = :code AND \"Sifrarnik\" = :lst COLLATE NOCASE"),
                     {{QStringLiteral("code"), ds[QStringLiteral("Sifra")].value()}, {QStringLiteral("lst"), KursnaLista->list()}});
    };
    // The rates were deleted by SQL behind the dataset, so an open KursnaLista is read again.
    Valute->afterDelete = [this](db::Dataset&) {
        if (KursnaLista->active())
            KursnaLista->refresh();
    };
    // VrsKursBeforeDelete: the rates of the kind go first.
    VrsKurs->beforeDelete = [this](db::Dataset& ds) {
        // Matches on the kind of rate instead of the currency, with the same limit to the rows of
        // KursnaLista. No declared uses are consulted for a kind.
        Stalni->exec(QStringLiteral("DELETE FROM Sifrarnici WHERE \"Sifra kursa\" = :code AND \"Sifrarnik\" = :lst COLLATE NOCASE"),
                     {{QStringLiteral("code"), ds[QStringLiteral("Sifra")].value()}, {QStringLiteral("lst"), KursnaLista->list()}});
    };
    // This copies the handler as it is now, so the line must stay below the assignment of Valute's
    // afterDelete.
    VrsKurs->afterDelete = Valute->afterDelete;

    // KursnaListaAfterInsert: the current kind and currency, today.
    shell::InstallCodeListRules(*KursnaLista, 0);
    KursnaLista->afterInsert = [this](db::Dataset& ds) {
        // The list's own new-row values are set first; the codes and the date are then filled in
        // on top of them.
        KursnaLista->assignNewRowValues();
        // The same codes as in KursnaListaFilter, so a new rate meets the filter in force and
        // stays visible in the list.
        ds[QStringLiteral("Sifra kursa")].setValue(VrsKurs->active() && !VrsKurs->isEmpty() ? str(*VrsKurs, "Sifra") : QString());
        ds[QStringLiteral("Sifra valute")].setValue(Valute->active() && !Valute->isEmpty() ? str(*Valute, "Sifra") : QString());
        ds[QStringLiteral("Datum")].setAsDate(QDate::currentDate());
    };

    // Porezi: the code is composed when either part is given; the name shows the rate.
    shell::InstallCodeListRules(*Porezi, 0);
    Porezi->addField(QStringLiteral("Naziv"), db::FieldType::Alpha, 200).setRequired(true);
    Porezi->addField(QStringLiteral("Procenat"), db::FieldType::Number).setRequired(true);
    Porezi->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200);
    // Code "01", name "Opsta" and a rate that NumberText writes as "20" give "01 Opsta (20%)".
    Porezi->onCalcFields = [](db::Dataset& ds) {
        setCalc(ds, "KomNaz", str(ds, "Sifra") + QLatin1Char(' ') + str(ds, "Naziv") + QStringLiteral(" (") +
                                  shell::NumberText(ds[QStringLiteral("Procenat")].asFloat()) + QStringLiteral("%)"));
    };
}

// Sets numbering, protection, delete checks and display names for the partner directory, and the
// matching display name for the query StavG.
void TPodaciF::InstallPartnerRules()
{
    db::Table& p = *ImeFirme;
    // ImeFirmeAfterInsert.
    // The number is shown at once and taken again when the partner is stored.
    const auto number = [](db::Dataset& ds) {
        // The row itself is left out of the search. If the highest other number is 7 and this row
        // already shows 8, counting it would move it to 9 when stored. IS NOT also works when
        // Record is null, where <> would match no row.
        ds[QStringLiteral("SIfra Gla")].assignNextKey(QStringLiteral("where \"Record\" IS NOT :rec"),
                                                      {{QStringLiteral("rec"), ds[QStringLiteral("Record")].value()}});
    };
    p.afterInsert = [number](db::Dataset& ds) {
        number(ds);
        ds[QStringLiteral("Uobicajen rabat u vp")].setAsFloat(0);
        ds[QStringLiteral("Tip")].setValue(QStringLiteral("domaca"));
        ds[QStringLiteral("PDV")].setAsBoolean(false);
    };
    shell::SetNextNumbers(&p, number);
    // Both parts of the code share one change handler, so the composed code follows whichever part
    // is edited.
    p.addField(QStringLiteral("SIfra Gla"), db::FieldType::Long).onChange = &TPodaciF::ValuteSifralaChange;
    p.addField(QStringLiteral("Sifra Suf"), db::FieldType::Alpha, 5).onChange = &TPodaciF::ValuteSifralaChange;
    p.addField(QStringLiteral("Naziv"), db::FieldType::Alpha, 200).setRequired(true);
    p.addField(QStringLiteral("Kon Drzava"), db::FieldType::Alpha, 100).setRequired(true);
    p.addField(QStringLiteral("Kon Telefon"), db::FieldType::Alpha, 100).setDisplayLabel(QStringLiteral("Telefoni"));

    // ImeFirmeBeforePost: a protected row cannot be stored.
    p.beforePost = [](db::Dataset& ds) {
        // Rows marked Auto are refused here and again in beforeDelete, so they can be neither
        // changed nor removed through this dataset.
        if (ds[QStringLiteral("Auto")].asBoolean()) {
            shell::ShowNumberedMessage(2042, kGreska, 0);
            db::abort();
        }
    };
    // ImeFirmeBeforeDelete: protected, or used by a table a subsystem declares
    // (invoices, goods, the ledger).
    p.beforeDelete = [this](db::Dataset& ds) {
        if (ds[QStringLiteral("Auto")].asBoolean()) {
            shell::ShowNumberedMessage(2042, kGreska, 0);
            db::abort();
        }
        // Comes after the Auto test, which needs just the current row, while this one may read the
        // databases of all firms and years.
        if (DeclaredCodeInUse(QStringLiteral("ImeFirme"), str(ds, "Sifra")))
            db::abort();
    };
    // Again inside the delete's write, over every firm and year.
    p.whileWriting = [this](db::Dataset& ds) {
        // As with currencies, storing a new or edited partner passes; the check is for the delete
        // alone.
        if (ds.state() != db::DataSetState::Browse)
            return;
        if (const QString refused = DeclaredCodeUseRefusal(QStringLiteral("ImeFirme"), str(ds, "Sifra")); !refused.isEmpty())
            throw db::Refused(refused);
    };
    // ImeFirmeCalcFields.
    p.addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Naziv i sedište firme"));
    p.addCalculated(QStringLiteral("KomNaz1"), db::FieldType::Alpha, 150);
    p.addCalculated(QStringLiteral("KomNaz2"), db::FieldType::Alpha, 200);
    p.addCalculated(QStringLiteral("KomNaz3"), db::FieldType::Alpha, 200);
    p.onCalcFields = [](db::Dataset& ds) {
        const QString sifra = str(ds, "Sifra"), naziv = str(ds, "Naziv"), grad = str(ds, "Kon Grad"),
                      drzava = str(ds, "Kon Drzava");
        // Code "007", name "Alfa" and town "Nis" give "007 Alfa, Nis" and "Alfa, Nis"; without a
        // town the comma is dropped too, leaving "007 Alfa" and "Alfa".
        if (grad.isEmpty()) {
            setCalc(ds, "KomNaz", sifra + QLatin1Char(' ') + naziv);
            setCalc(ds, "KomNaz3", naziv);
        } else {
            setCalc(ds, "KomNaz", sifra + QLatin1Char(' ') + naziv + QStringLiteral(", ") + grad);
            setCalc(ds, "KomNaz3", naziv + QStringLiteral(", ") + grad);
        }
        setCalc(ds, "KomNaz1", str(ds, "Kon PTT broj") + QLatin1Char(' ') + grad);
        QString k2 = naziv;
        // KomNaz2 names the town for domestic partners and the country for foreign ones: "Alfa,
        // Nis" but "Alfa, Austrija". Any Tip other than exactly "strana", an empty one included,
        // is treated as domestic.
        if (str(ds, "Tip") != QLatin1String("strana")) {
            if (!grad.isEmpty())
                k2 += QStringLiteral(", ") + grad;
        } else if (!drzava.isEmpty()) {
            k2 += QStringLiteral(", ") + drzava;
        }
        setCalc(ds, "KomNaz2", k2);
    };
    // StavGCalcFields.
    StavG->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200);
    // Builds the same text as KomNaz of ImeFirme, so a change to one format needs the same change
    // in the other.
    StavG->onCalcFields = [](db::Dataset& ds) {
        QString k = str(ds, "Sifra") + QLatin1Char(' ') + str(ds, "Naziv");
        if (!str(ds, "Kon Grad").isEmpty())
            k += QStringLiteral(", ") + str(ds, "Kon Grad");
        setCalc(ds, "KomNaz", k);
    };
}
