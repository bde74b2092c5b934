#include "exchange/AnalyticsImport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringView>
#include <limits>
#include <optional>
#include <utility>
#include "platform/core/Encoding.h"
#include "platform/core/ImportText.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace exchange {

namespace {

const QString kKindsList = QStringLiteral("Vrste analitika");

// The lines of a text, one at a time: a line ends at CR LF, LF or CR, and a
// line end after the last line adds no empty line.
class Lines {
public:
    explicit Lines(QStringView text) : m_text(text) {}
    bool next(QStringView& line)
    {
        const qsizetype n = m_text.size();
        if (m_pos >= n)
            return false;
        qsizetype i = m_pos;
        while (i < n && m_text[i] != u'\r' && m_text[i] != u'\n')
            ++i;
        line = m_text.sliced(m_pos, i - m_pos);
        if (i < n)
            i += (m_text[i] == u'\r' && i + 1 < n && m_text[i + 1] == u'\n') ? 2 : 1;
        m_pos = i;
        return true;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

int lineCount(QStringView text)
{
    Lines lines(text);
    QStringView line;
    int n = 0;
    while (lines.next(line))
        ++n;
    return n;
}

// The fields of a line: its first and last character dropped, the rest split at every "~".
QList<QStringView> fieldsOf(QStringView line)
{
    const QStringView inner = line.size() > 2 ? line.sliced(1, line.size() - 2) : QStringView();
    return inner.split(u'~');
}

QStringView field(const QList<QStringView>& f, int number) { return number <= f.size() ? f[number - 1] : QStringView(); }

// The first line decides whether the file is one of its kind: firms have fields 1
// and 2 and at most three fields, persons all five fields and no more.
bool firstLineFits(AnalyticsFile kind, QStringView line)
{
    const QList<QStringView> f = fieldsOf(line);
    if (kind == AnalyticsFile::Firms)
        return f.size() <= 3 && !field(f, 1).isEmpty() && !field(f, 2).isEmpty();
    if (f.size() > 5)
        return false;
    for (int i = 1; i <= 5; ++i)
        if (field(f, i).isEmpty())
            return false;
    return true;
}

// A whole number written in decimal digits, blanks around it allowed; none when
// the text is anything else or beyond what the code column holds.
std::optional<qint32> wholeNumber(QStringView text, bool* tooLarge)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qint64 n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
        if (n > std::numeric_limits<qint32>::max()) {
            *tooLarge = true;
            return std::nullopt;
        }
    }
    return qint32(n);
}

// A line that cannot go in: why, in the words of its file.
struct LineRefused {
    QString why;
};

// Where the import writes: a cursor of its own over the table, with the
// table's rules of a new row, and the codes already there, read once inside
// the import's write so that nothing another window filters or another
// workstation wrote is missed.
class Target {
public:
    Target(TPodaciF& p, AnalyticsFile kind) : m_kind(kind), m_firma(*p.Firma)
    {
        m_firma.forEachRow(QStringLiteral("SELECT \"Sifra Gla\", \"Sifra Suf\", \"Sifra\" FROM Sifrarnici "
                                          "WHERE \"Sifrarnik\" = :l COLLATE NOCASE"),
                           {{QStringLiteral("l"), kKindsList}}, [this](const db::Row& r) {
                               if (!r.at(2).isNull())
                                   m_kindCodes.insert(r.at(2).toString());
                               if (!r.at(0).isNull() && r.at(1).toString() == QLatin1String("F"))
                                   m_firms.insert(r.at(0).toLongLong());
                           });
        if (kind == AnalyticsFile::Firms) {
            m_kinds = std::make_unique<shell::CodeListTable>(&m_firma, QStringLiteral("VrAnalUvoz"), kKindsList);
            shell::InstallCodeListRules(*m_kinds, 0);
            // The number comes from the file: the list's next number is not
            // sought for every row (a read of the whole list each time).
            m_kinds->afterInsert = [](db::Dataset& ds) { ds[QStringLiteral("Sifrarnik")].setValue(kKindsList); };
            m_kinds->open();
        } else {
            m_firma.forEachRow(QStringLiteral("SELECT \"Sifra Gla\", \"Sifra Suf\" FROM proj WHERE \"Sifra Gla\" IS NOT NULL"), {},
                               [this](const db::Row& r) { m_persons.insert({r.at(0).toLongLong(), r.at(1).toString()}); });
            m_proj = std::make_unique<db::Table>(&m_firma, QStringLiteral("proj"));
            shell::InstallCodeParts(*m_proj);
            m_proj->open();
        }
    }

    int added() const { return m_added; }

    void line(QStringView text)
    {
        const QList<QStringView> f = fieldsOf(text);
        if (m_kind == AnalyticsFile::Firms)
            firm(f);
        else
            person(f);
    }

private:
    void firm(const QList<QStringView>& f)
    {
        bool tooLarge = false;
        const std::optional<qint32> n = wholeNumber(field(f, 2), &tooLarge);
        if (!n) {
            if (tooLarge)
                throw LineRefused{QStringLiteral("broj firme \"%1\" (polje 2) je veći od %2")
                                      .arg(field(f, 2).toString(), QString::number(std::numeric_limits<qint32>::max()))};
            if (field(f, 2).trimmed().isEmpty())
                throw LineRefused{QStringLiteral("nema broja firme (polje 2)")};
            throw LineRefused{QStringLiteral("broj firme \"%1\" (polje 2) nije ceo broj").arg(field(f, 2).toString())};
        }
        const QString code = shell::ComposeCode(*n, QStringLiteral("F"));
        if (m_firms.contains(*n) || m_kindCodes.contains(code))
            return;
        if (field(f, 1).trimmed().isEmpty() && field(f, 3).trimmed().isEmpty())
            throw LineRefused{QStringLiteral("naziv firme (polja 1 i 3) je prazan")};
        db::Table& t = *m_kinds;
        t.append();
        t[QStringLiteral("Sifra Gla")].setValue(*n);
        t[QStringLiteral("Sifra Suf")].setValue(QStringLiteral("F"));
        t[QStringLiteral("Naziv")].setValue(field(f, 1).toString() + QStringLiteral(" - ") + field(f, 3).toString());
        t.post();
        m_firms.insert(*n);
        m_kindCodes.insert(code);
        ++m_added;
    }

    void person(const QList<QStringView>& f)
    {
        const QString kind = FirmKindCode(field(f, 4).toString());
        if (kind.isEmpty() || !m_kindCodes.contains(kind))
            return;   // the firm is not imported: passed over without a word
        const QStringView code = field(f, 3);
        const QStringView head = code.left(3);
        bool tooLarge = false;
        const std::optional<qint32> number = head.isEmpty() ? std::nullopt : wholeNumber(head, &tooLarge);
        if (!number) {
            if (code.isEmpty())
                throw LineRefused{QStringLiteral("nema šifre lica (polje 3)")};
            throw LineRefused{QStringLiteral("šifra lica \"%1\" (polje 3) ne počinje brojem: prva tri znaka, \"%2\", "
                                             "nisu ceo broj")
                                  .arg(code.toString(), head.toString())};
        }
        // The suffix as the column keeps it (five characters): a longer one is
        // found again on the next import of the same file.
        const QString suffix = core::leftChars(code.mid(3).toString(), 5);
        if (m_persons.contains({*number, suffix}))
            return;
        if (field(f, 5).trimmed().isEmpty() && field(f, 2).trimmed().isEmpty())
            throw LineRefused{QStringLiteral("ime i prezime lica (polja 5 i 2) su prazni")};
        db::Table& t = *m_proj;
        t.append();
        t[QStringLiteral("Sifra Gla")].setValue(*number);
        t[QStringLiteral("Sifra Suf")].setValue(suffix);
        t[QStringLiteral("Naziv projekta")].setValue(field(f, 5).toString() + QLatin1Char(' ') + field(f, 2).toString());
        t[QStringLiteral("Sif zapos.")].setValue(kind);
        t.post();
        m_persons.insert({*number, suffix});
        ++m_added;
    }

    AnalyticsFile m_kind;
    db::Database& m_firma;
    QSet<QString> m_kindCodes;              // Sifra of every kind of analytics
    QSet<qint64> m_firms;                   // Sifra Gla of the kinds whose Sifra Suf is "F"
    QSet<std::pair<qint64, QString>> m_persons;   // Sifra Gla and Sifra Suf of every analytic
    std::unique_ptr<shell::CodeListTable> m_kinds;
    std::unique_ptr<db::Table> m_proj;
    int m_added = 0;
};

} // namespace

QString FirmKindCode(const QString& field)
{
    if (field.isEmpty() || field.size() > 3)
        return field;
    return QString(3 - field.size(), QLatin1Char('0')) + field + QLatin1Char('F');
}

ImportText ReadImportText(const QString& path)
{
    const core::ImportText read = core::readImportText(path, kImportFileMaxBytes, kImportLineMaxChars);
    return {read.text, read.error};
}

ImportOutcome ImportAnalytics(AnalyticsFile kind, const QString& text, const QString& file)
{
    const bool firms = kind == AnalyticsFile::Firms;
    Lines lines(text);
    QStringView line;
    if (!lines.next(line) || !firstLineFits(kind, line))
        return {QStringLiteral("Neispravan fajl")};
    TPodaciF& p = *PodaciF();
    if (!p.Firma || !p.Firma->isConnected())
        return {QStringLiteral("Nije otvorena nijedna firma: uvoz nije počeo.")};
    ui::ReentryGuard guard(QStringLiteral("UvozAnalitika"));
    if (!guard)
        return {};
    const QString name = QFileInfo(file).fileName();
    const QString rows = firms ? QStringLiteral("firmi") : QStringLiteral("lica");
    const auto nothingStored = [&](int added, const char* until) {
        return QStringLiteral("\nUvoz je prekinut i ništa nije upisano (%1 novih %2: %3).")
            .arg(QString::fromUtf8(until), rows)
            .arg(added);
    };
    const int total = lineCount(text);
    int lineNo = 0;
    int added = 0;
    try {
        db::Transaction tx(*p.Firma);
        ui::Progress progress(total, firms ? QStringLiteral("Uvoz podataka (firme)...") : QStringLiteral("Uvoz podataka (lica)..."),
                              ui::Progress::Stoppable{});
        progress.setText(QStringLiteral("0"));
        Target target(p, kind);
        QElapsedTimer shown;
        shown.start();
        Lines all(text);
        while (all.next(line)) {
            ++lineNo;
            target.line(line);
            added = target.added();
            // The window is drawn and "Prekini" heard a few times a second.
            if (shown.elapsed() >= 40) {
                progress.setText(QString::number(lineNo));
                progress.setPosition(lineNo);
                shown.restart();
            }
            if (progress.stopRequested())
                return {QStringLiteral("Uvoz je prekinut u redu %1 datoteke \"%2\".").arg(lineNo).arg(name) +
                        nothingStored(added, "do prekida")};
        }
        progress.setText(QString::number(lineNo));
        progress.setPosition(lineNo);
        tx.commit();
    } catch (const LineRefused& e) {
        return {QStringLiteral("Red %1 datoteke \"%2\": %3.").arg(lineNo).arg(name, e.why) + nothingStored(added, "pre tog reda")};
    } catch (const db::Abort&) {
        return {QStringLiteral("Red %1 datoteke \"%2\" nije upisan.").arg(lineNo).arg(name) + nothingStored(added, "pre tog reda")};
    } catch (const db::Error& e) {
        const QString where = lineNo > 0 ? QStringLiteral("Red %1 datoteke \"%2\" nije upisan: ").arg(lineNo).arg(name)
                                         : QString();
        return {where + db::userMessage(e) + nothingStored(added, "pre tog reda")};
    }
    // The shared lists show the new rows; one being edited in a window is left to it.
    if (db::Dataset* shared = p.DataSet(firms ? QStringLiteral("VrAnal") : QStringLiteral("Proj")))
        if (shared->active() && shared->state() == db::DataSetState::Browse)
            shared->refresh();
    return {QStringLiteral("Unseno novih ") + QString::number(added) + QLatin1Char(' ') + rows, added, true};
}

} // namespace exchange
