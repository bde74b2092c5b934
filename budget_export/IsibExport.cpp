/*
 * Gathers what a request writer needs from the running program, then carries one generated
 * document to disk and into the register. ContextOf fills the ExportContext, RequestFolder and
 * AskSavePath settle the path, and SaveAndMark calls the writer's build function and stores its
 * result. File and register are kept in step by the order inside SaveAndMark: mark the rows,
 * rename the file, commit. IdsOfLines and NumberToUse turn list lines and typed text into numbers.
 */
#include "budget_export/IsibExport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include "budget_export/IsibText.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"

namespace budget_export {

namespace {

// A missing, closed or empty table and an unknown column all give an empty string, so the year in
// ContextOf becomes 0 instead of failing.
QString fieldText(db::Table* t, const char* column)
{
    if (!t || !t->active() || t->isEmpty())
        return {};
    db::Field* f = t->findField(QString::fromLatin1(column));
    return f ? f->value().toString() : QString();
}

} // namespace

// The option function holds a pointer to p, so p must outlive every copy of the context. Options
// are read at the moment of the call, while today and the organisation fields keep the values they
// had here.
ExportContext ContextOf(TPodaciF& p, BatchDialog dialog)
{
    ExportContext c;
    c.godina = p.Godina;
    c.firma = p.Firma;
    c.stalni = p.Stalni;
    c.orgCode = fieldText(p.AktFirma, "Sifra_org_klas");
    c.functionCode = fieldText(p.AktFirma, "Sifra_funkc_klas");
    c.firmName = fieldText(p.AktFirma, "Naziv firme");
    c.year = fieldText(p.AktGodina, "Godina").toInt();
    TPodaciF* podaci = &p;
    c.option = [podaci](const QString& column) { return podaci->Option(column).toString(); };
    c.programFolder = core::programFolder();
    c.today = QDate::currentDate();
    c.dialog = std::move(dialog);
    const QSettings settings(shell::SettingsFilePath(), QSettings::IniFormat);
    c.schemaNamespace = settings.value(QStringLiteral("IsibSchemaNamespace")).toString();
    c.taxReceiverPib = settings.value(QStringLiteral("IsibTaxReceiverPib")).toString();
    // Without a connected firma database the account stays empty. Among several matching rows the
    // one with the lowest Record wins.
    if (p.Firma && p.Firma->isConnected())
        c.contractConstantsAccount = p.Firma->scalar(QStringLiteral("select \"Racun1\" from Sifrarnici where \"Sifrarnik\" = "
                                                                    "'Konstante' and \"Konstante\" = 'autor' order by "
                                                                    "\"Record\" limit 1"))
                                         .toString();
    return c;
}

QString RequestFolder(const ExportContext& c, int docType, const QDate& date)
{
    const QString folder = QDir(c.programFolder)
                               .filePath(QStringLiteral("Isib/%1/%2")
                                             .arg(docType == Payment ? QStringLiteral("Placanja") : QStringLiteral("Obaveze"),
                                                  CompactDate(date)));
    // mkpath also succeeds when the folder is already there, so a second run for the same date
    // passes.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("Folder %1 nije napravljen.").arg(QDir::toNativeSeparators(folder)).toStdString());
    return folder;
}

QString AskSavePath(const QString& folder, const QString& fileName)
{
    ui::FileDialogRequest r;
    r.title = QStringLiteral("Snimi XML fajl");
    r.folder = folder;
    r.fileName = fileName;
    r.filter = QStringLiteral("XML fajlovi (*.xml)");
    r.defaultSuffix = QStringLiteral("xml");
    // SaveAndMark replaces an existing file without asking, so the question has to be put here.
    r.overwritePrompt = true;
    return ui::interaction().saveFile(r);
}

void SaveAndMark(const ExportContext& c, int docType, const QString& path, const std::function<Generated()>& build)
{
    // Opened before build(), so that the numbers drawn there and the rows marked below belong to
    // one transaction.
    db::Transaction tx(*c.godina);
    const Generated g = build();
    CheckWellFormed(g.bytes);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(g.bytes) != g.bytes.size())
        throw std::runtime_error(QStringLiteral("Fajl %1 nije snimljen: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    // Marking comes before the rename: if an update throws, nothing has been put at path yet and
    // the uncommitted QSaveFile discards its temporary file.
    MarkGenerated(*c.godina, g.rows, docType, QDir::toNativeSeparators(path), g.dateNumber, c.today);
    // The rename onto path happens here, while the marks are still uncommitted, so its failure can
    // still undo them.
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Fajl %1 nije snimljen: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    try {
        tx.commit();
    } catch (...) {
        QFile::remove(path);   // the register does not name it: no half of the run stays
        throw;
    }
    ui::announceSaved(path);
}

QList<qint64> IdsOfLines(const QStringList& lines)
{
    QList<qint64> ids;
    for (const QString& l : lines)
        if (const std::optional<qint64> id = IdOfLine(l))
            ids.append(*id);
    return ids;
}

// With proposal 57 and 58 drawn now, a typed 57 gives 58 and a typed 70 stays 70. The comparison
// is by number, so 000057 also counts as the untouched proposal.
qint64 NumberToUse(const QString& typed, qint64 proposal, qint64 drawnNow)
{
    const qint64 n = WholeNumber(typed);
    return n == proposal ? drawnNow : n;
}

} // namespace budget_export
