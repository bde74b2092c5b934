#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include "platform/core/Paths.h"
#include "shell/Program.h"

// The shell's own datasets of the active firm and year with their places in
// the activation (shell::ActivatedDataset): the subsystems declare theirs at
// places between these (docs/shell-data-module.md lists the places).
namespace {

const QList<QPair<const char*, int>>& shellFirmYearPlaces()
{
    static const QList<QPair<const char*, int>> places = {{"OpcijeGod", 1810}, {"PozBr", 1820}};
    return places;
}

} // namespace

const QStringList& TPodaciF::FirmYearDatasetOrder()
{
    static const QStringList order = [] {
        QStringList l;
        for (const auto& [n, place] : shellFirmYearPlaces())
            l.append(QString::fromLatin1(n));
        return l;
    }();
    return order;
}

void TPodaciF::DeclareDatasets(const QList<shell::ActivatedDataset>& datasets)
{
    if (m_activation.isEmpty())
        for (const auto& [n, place] : shellFirmYearPlaces())
            m_activation.append({QString::fromLatin1(n), place});
    for (const shell::ActivatedDataset& d : datasets) {
        // after every entry of a lower or equal place: equal places keep the order declared
        auto at = std::upper_bound(m_activation.begin(), m_activation.end(), d.place,
                                   [](int place, const shell::ActivatedDataset& e) { return place < e.place; });
        m_activation.insert(at, d);
    }
}

QStringList TPodaciF::FirmYearOrder() const
{
    if (m_activation.isEmpty())
        return FirmYearDatasetOrder();
    QStringList l;
    for (const shell::ActivatedDataset& d : m_activation)
        l.append(d.name);
    return l;
}

void TPodaciF::SetYearClosed(bool closed)
{
    m_program->yearClosed = closed;
    if (onYearClosed)
        onYearClosed(closed);
}

bool TPodaciF::ValidYearSuffix(const QString& suffix)
{
    return suffix.isEmpty() || suffix.compare(QLatin1String("NK"), Qt::CaseInsensitive) == 0;
}

namespace {

// The folder when it lies inside the data root, else empty.
QString insideRoot(const QString& root, const QString& folder)
{
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    return f.startsWith(r + QLatin1Char('/')) ? f : QString();
}

} // namespace

QString TPodaciF::FirmFolder(int firmNumber) const
{
    const QString root = DataRoot();
    if (root.isEmpty() || firmNumber <= 0)
        return {};
    return insideRoot(root, core::resolvePath(core::joinPath(root, core::firmFolderName(firmNumber))));
}

QString TPodaciF::YearFolder(int firmNumber, int year, const QString& suffix) const
{
    const QString f = FirmFolder(firmNumber);
    if (f.isEmpty() || year <= 0 || year > 9999 || !ValidYearSuffix(suffix))
        return {};
    return insideRoot(DataRoot(), core::resolvePath(core::joinPath(f, core::yearFolderName(year, suffix))));
}

bool TPodaciF::OpenWhileShown(db::Dataset& ds, QObject* window)
{
    m_shown.removeIf([](const Shown& s) { return !s.ds || !s.window; });
    if (window && std::none_of(m_shown.begin(), m_shown.end(),
                               [&](const Shown& s) { return s.ds == &ds && s.window == window; }))
        m_shown.append({&ds, window});
    return ds.active() || OpenDataSet(ds);
}

bool TPodaciF::OpenShown()
{
    m_shown.removeIf([](const Shown& s) { return !s.ds || !s.window; });
    bool ok = true;
    // a copy: opening a dataset may run a window's code
    const QList<Shown> shown = m_shown;
    for (const Shown& s : shown)
        if (s.ds && s.window && !s.ds->active())
            ok = OpenDataSet(*s.ds) && ok;
    return ok;
}

bool TPodaciF::ActivateFirmYear(int firmNumber, int year, const QString& suffix)
{
    bool result = true;
    // Its reads are made once each (an activation again prepares them again,
    // a few milliseconds in all): their statements, about 2 MB at the
    // program's start, are not kept for the session.
    const db::StatementsNotKept once{Root, Stalni, Firma, Godina};
    Firma->disconnect();
    Godina->disconnect();
    // Stored numbers and suffixes become folders: only valid ones inside the data root.
    const QString f = FirmFolder(firmNumber);
    const QString y = YearFolder(firmNumber, year, suffix);
    if (f.isEmpty() || !QFileInfo(f).isDir())
        result = false;
    if (y.isEmpty() || !QFileInfo(y).isDir())
        result = false;
    m_activationError.clear();
    if (result) {
        for (const auto& [d, folder] : {std::pair{Firma, f}, std::pair{Godina, y}}) {
            if (!ConnectTo(d, folder) && m_activationError.isEmpty())
                m_activationError = ConnectProblem(d);
        }
    }
    result = Firma->isConnected() && Godina->isConnected();
    if (!result) {
        Firma->disconnect();
        Godina->disconnect();
        return false;
    }

    m_program->firm = firmNumber;
    m_program->year = year;
    m_program->yearSuffix = suffix;
    if (m_activation.isEmpty())
        DeclareDatasets({});
    // A copy: a hook may declare or register datasets.
    const QList<shell::ActivatedDataset> order = m_activation;
    for (const shell::ActivatedDataset& entry : order) {
        db::Dataset* ds = ListedDataSet(entry.name);
        if (!ds)
            continue;
        result = OpenDataSet(*ds) && result;
        if (entry.opened)
            entry.opened(*this, *ds);
    }
    result = OpenAppended(Opening::FirmYear) && result;
    result = OpenShown() && result;
    for (const std::function<void()>& hook : std::as_const(afterFirmYearActivated))
        hook();
    return result;
}
