#include "ledger/JournalImport.h"

#include <QElapsedTimer>
#include <QLocale>
#include <cstdint>
#include <iterator>
#include <QRegularExpression>
#include "ledger/FinDM.h"
#include "ledger/LedgerTables.h"
#include "shell/Messages.h"
#include "platform/db/Transaction.h"
#include "ledger/VoucherDrafts.h"
#include "platform/core/Currency.h"
#include "platform/core/ImportText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// A line of format A holds the journal line's columns in their order.
const auto& kFieldsA = kJournalLineColumns;

// Where a value of the file lies, for the refusals: the file, the line and
// the column (0: a value of the program's own, not of the file).
struct Place {
    QString file;
    int line = 0;
    int column = 0;
    // The field by the caption the journal window shows for it.
    QString text(const db::Field& field) const
    {
        return QStringLiteral("u redu %1, kolona %2 (polje %3) datoteke \"%4\"")
            .arg(line)
            .arg(column)
            .arg(ui::fieldCaption(field), file);
    }
};

// The field's own Serbian reason (a value beyond its range, the field by its
// caption), never the engine's words.
QString reason(const db::EngineError& e, const db::Field& f)
{
    return e.message().contains(QLatin1String("izvan opsega")) ? QLatin1Char(' ') + ui::withCaption(e.message(), f) : QString();
}

void assign(db::Field& f, const QString& text, const Place& at = {})
{
    try {
        if (text.isEmpty())
            f.clear();
        else
            f.setAsString(text);
    } catch (const db::EngineError& e) {
        if (at.column == 0)
            throw;
        throw db::Error(QStringLiteral("Neispravna vrednost \"%1\" %2.%3 Stavka nije upisana, uvoz je prekinut.")
                            .arg(text, at.text(f), reason(e, f)));
    }
}

// A number of a machine file: digits with an optional sign and at most one
// decimal separator, a point or a comma ("2.125" is two and an eighth). A
// grouped ("1.234,50"), exponent or otherwise foreign form is refused with
// the line and column named instead of being guessed.
void assignNumber(db::Field& f, const QString& raw, const Place& at, bool whole = false)
{
    const QString text = raw.trimmed();
    if (text.isEmpty()) {
        f.clear();
        return;
    }
    const qsizetype separators = text.count(QLatin1Char('.')) + text.count(QLatin1Char(','));
    // The form [+-]digits[.,]digits with at least one digit, read by hand: a
    // pattern match per amount was a fifth of an import's time.
    const auto wellFormed = [](const QString& t) {
        qsizetype i = 0;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        bool digits = false, separator = false;
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits = true;
            else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !separator)
                separator = true;
            else
                return false;
        }
        return digits;
    };
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    core::Currency money;
    double number = 0;
    bool ok = separators <= (whole ? 0 : 1) && wellFormed(text);
    if (ok && f.dataType() == db::FieldType::Number)
        number = QLocale::c().toDouble(plain, &ok);
    else if (ok)
        ok = core::Currency::parse(plain, money) && (!whole || (money.raw() % core::Currency::Scale == 0 &&
                                                                money.raw() / core::Currency::Scale <= INT32_MAX &&
                                                                money.raw() / core::Currency::Scale >= INT32_MIN));
    if (!ok)
        throw db::Error(QStringLiteral("Neispravan broj \"%1\" %2. Broj se pise "
                                               "ciframa, sa najvise jednim decimalnim zarezom ili tackom, bez razdvajanja "
                                               "hiljada. Stavka nije upisana, uvoz je prekinut.")
                                    .arg(text, at.text(f)));
    try {
        if (f.dataType() == db::FieldType::Number)
            f.setAsFloat(number);
        else if (whole)
            f.setAsInteger(int(money.raw() / core::Currency::Scale));
        else
            f.setAsCurrency(money);
    } catch (const db::EngineError& e) {   // beyond the field's range
        throw db::Error(QStringLiteral("Neispravan broj \"%1\" %2.%3 Stavka nije upisana, uvoz je prekinut.")
                            .arg(text, at.text(f), reason(e, f)));
    }
}

void assign(db::Dataset& s, const char* field, const QString& text, const Place& at = {})
{
    assign(s[QString::fromUtf8(field)], text, at);
}

void assignNumber(db::Dataset& s, const char* field, const QString& raw, const Place& at, bool whole = false)
{
    assignNumber(s[QString::fromUtf8(field)], raw, at, whole);
}

void fixedBudgetCodes(db::Dataset& s)
{
    assign(s, "Sifra_izvora_finan", QStringLiteral("01"));
    assign(s, "Sifra_podizvora_finan", QStringLiteral("01"));
    assign(s, "Sifra_podekonomske_klas", QStringLiteral("00"));
}

// The six fields of a payroll line. Its closing ";" is not read; a line that
// lacks it keeps its last character (the last digit of the credit).
QStringList payrollFields(const QString& line)
{
    return (line.endsWith(QLatin1Char(';')) ? line.left(line.size() - 1) : line).split(QLatin1Char(';'));
}

// Posts the line; a refused one stays in the window for the user.
void post(db::Dataset& s)
{
    s.post();
}

} // namespace

QStringList ReadImportLines(const QString& path, QString* error)
{
    const core::ImportText read = core::readImportText(path, kJournalImportMaxBytes, kJournalImportLineMaxChars);
    if (!read.error.isEmpty()) {
        if (error)
            *error = read.error;
        return {};
    }
    QStringList lines = read.text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString ImportLines(ImportFormat format, const QStringList& lines, const QString& file)
{
    TFinDM& m = *FinDM();
    db::Dataset& s = *m.FinStavke;
    TPodaciF& p = *PodaciF();
    // A file without a single line is no file of any of the formats.
    if (lines.isEmpty())
        return QStringLiteral("Neispravan fajl");
    if (format == ImportFormat::B) {
        const QString inner = lines.first().mid(1, lines.first().size() - 2);
        const QStringList f = inner.split(QLatin1Char('~'));
        if (f.size() < 7 || f.size() > 7 || f[0].isEmpty() || f[1].isEmpty() || f[2].isEmpty() || f[5].isEmpty() ||
            f[6].isEmpty())
            return QStringLiteral("Neispravan fajl");
        if (db::Dataset* proj = p.DataSet(QStringLiteral("Proj"))) {
            proj->setFilter(QString());
            proj->setFiltered(false);
        }
    }
    if (format == ImportFormat::C) {
        QStringList f = payrollFields(lines.first());
        if (f.size() < 6 || f.size() > 6 || f[0].isEmpty() || f[2].isEmpty() || f[3].isEmpty() || f[4].isEmpty() ||
            f[5].isEmpty())
            return QStringLiteral("Neispravan fajl");
    }
    const QVariant entry = m.FinDokum->active() && !m.FinDokum->isEmpty() && m.FinDokum->state() != db::DataSetState::Insert
                               ? m.FinDokum->fieldByName(QStringLiteral("Record")).value()
                               : QVariant();
    if (entry.isNull())
        return QStringLiteral("Nalog nije upisan: stavke se uvoze u upisan nalog.");
    // One import at a time, and no draft is posted from another window meanwhile.
    ui::ReentryGuard guard(kJournalImportOperation);
    if (!guard)
        return {};
    // The headers and line lists are read again once at the end, not after
    // every line; a refusal is shown once the lines are rolled back.
    struct Run {
        TFinDM& m;
        qint64 entry;
        ~Run()
        {
            m.DeferLineRefresh = false;
            m.QuietRefusals = false;
            try {
                m.LinesChanged(entry);
            } catch (const db::Error&) {
                // The lists stay as they were; the stored lines are in the table.
            }
        }
    } run{m, entry.toLongLong()};
    m.DeferLineRefresh = true;
    m.QuietRefusals = true;
    m.QuietRefusal = 0;
    // No calculated field and no widget follows the lines as they go in
    // (none of the line rules reads one); both follow once at the end.
    struct Quiet {
        db::Dataset& s;
        explicit Quiet(db::Dataset& s) : s(s)
        {
            s.disableControls();
            s.disableCalcFields();
        }
        ~Quiet()
        {
            s.enableCalcFields();
            s.enableControls();
        }
    } quiet(s);
    // All lines or none: one write transaction, so no other workstation or
    // window takes the entry's number or lines half-way, and "Prekini" stores nothing.
    QElapsedTimer shown;
    shown.start();
    QStringList missingAccounts;
    int count = 0;
    int lineNo = 0;
    // The fields of a line, found once for all lines.
    db::Field& recGla = s[QStringLiteral("RecGla")];
    db::Field* fieldsA[std::size(kFieldsA)] = {};
    if (format == ImportFormat::A)
        for (size_t i = 0; i < std::size(kFieldsA); ++i)
            fieldsA[i] = &s[QString::fromUtf8(kFieldsA[i])];
    const auto newLine = [&] {
        if (s.state() != db::DataSetState::Edit && s.state() != db::DataSetState::Insert)
            s.append();
        recGla.setValue(entry);   // whatever the windows show meanwhile
    };
    const auto giveUp = [&](const QString& why) {
        if (s.isEditing())
            s.cancel();
        return why + QStringLiteral("\nUvoz nije izvrsen: nijedna stavka nije upisana.");
    };
    QString refusal;
    int refusedNumber = 0;
    try {
        db::Transaction tx(*p.Godina);
        // The entry's kept totals follow once before the commit, not line by
        // line through the triggers of finstavke (a statement journal and a
        // reading back of every line).
        db::TriggersHeld held(*p.Godina, QStringLiteral("finstavke"));
        ui::Progress progress(int(lines.size()), QStringLiteral("Uvoz podataka (dnevnik)..."), ui::Progress::Stoppable{});
        progress.setText(QStringLiteral("0"));
        for (const QString& line : lines) {
            ++lineNo;
            if (format == ImportFormat::A) {
                const QStringList f = line.split(QLatin1Char('~'));
                newLine();
                for (int i = 0; i < int(std::size(kFieldsA)); ++i) {
                    const Place at{file, lineNo, i + 1};
                    db::Field& field = *fieldsA[i];
                    if (i == 3 || i == 4 || i == 8)   // Potrazivanje, Dug, Kurs
                        assignNumber(field, f.value(i), at);
                    else if (i == 7)                  // Rec zatv trans
                        assignNumber(field, f.value(i), at, true);
                    else
                        assign(field, f.value(i), at);
                }
                post(s);
            } else if (format == ImportFormat::B) {
                const QStringList f = line.mid(1, line.size() - 2).split(QLatin1Char('~'));
                const QString code = f.value(6);
                const QString kind =
                    p.Firma->scalar(QStringLiteral("SELECT \"Sif zapos.\" FROM proj WHERE \"Sifra\" = :s"), {{QStringLiteral("s"), code}})
                        .toString();
                newLine();
                assign(s, "Sifra konta", f.value(5), {file, lineNo, 6});
                assignNumber(s, "Dug", f.value(3), {file, lineNo, 4});
                assignNumber(s, "Potrazivanje", f.value(4), {file, lineNo, 5});
                assign(s, "SifVrstaAnalitike", kind);
                assign(s, "SifProj", code, {file, lineNo, 7});
                fixedBudgetCodes(s);
                post(s);
            } else {
                const QStringList f = payrollFields(line);
                const QString konto = f.value(0);
                if (!m.account(konto)) {
                    missingAccounts << QStringLiteral("Konto ") + konto + QStringLiteral(" ne postoji u kontonom planu.") +
                                           QStringLiteral("\nRed %1 datoteke \"%2\" nije upisan.").arg(lineNo).arg(file);
                    continue;
                }
                newLine();
                assign(s, "Sifra konta", konto, {file, lineNo, 1});
                assignNumber(s, "Dug", f.value(4), {file, lineNo, 5});
                assignNumber(s, "Potrazivanje", f.value(5), {file, lineNo, 6});
                assign(s, "Opis", f.value(3), {file, lineNo, 4});
                fixedBudgetCodes(s);
                post(s);
            }
            ++count;
            // The window is drawn and "Prekini" heard a few times a second,
            // not at every line.
            if (shown.elapsed() >= 40) {
                progress.setText(QString::number(count));
                progress.setPosition(lineNo);
                shown.restart();
            }
            if (progress.stopRequested())
                break;
        }
        if (progress.stopRequested()) {
            refusal = giveUp(QStringLiteral("Uvoz je prekinut."));
        } else {
            progress.setText(QString::number(count));
            progress.setPosition(lineNo);
            KeepSumsOfEntry(*p.Godina, run.entry);
            tx.commit();
        }
    } catch (const db::Abort&) {
        refusedNumber = m.QuietRefusal;
        refusal = giveUp(QStringLiteral("Red %1 datoteke \"%2\" nije upisan.").arg(lineNo).arg(file));
    } catch (const db::RequiredFieldMissing&) {
        refusedNumber = 2015;
        refusal = giveUp(QStringLiteral("Red %1 datoteke \"%2\" nije upisan.").arg(lineNo).arg(file));
    } catch (const db::Error& e) {
        refusal = giveUp(e.message());
    }
    if (!refusal.isEmpty()) {
        if (refusedNumber)
            shell::ShowNumberedMessage(refusedNumber, QStringLiteral("Greska"), 1, refusal);
        else
            ui::interaction().information(refusal);
        return {};
    }
    for (const QString& missing : std::as_const(missingAccounts))
        ui::interaction().information(missing);
    return (format == ImportFormat::A ? QStringLiteral("Uneseno ") : QStringLiteral("Unseno ")) + QString::number(count) +
           QStringLiteral(" stavki dnevnika");
}

} // namespace ledger
