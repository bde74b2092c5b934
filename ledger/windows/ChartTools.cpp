/*
 * Replaces the chart of accounts of the open year and moves journal lines from old accounts to new
 * ones, in two separate steps. The first step may copy another folder's chart over the year's one,
 * and then stores each line's present account in "Konto_Stari". The second step, started from the
 * small window at the end, finds lines by that stored account and writes only "Sifra konta", so it
 * depends on the first having filled the column. Both steps update the lines through one helper
 * that works in ranges of "Record", and both refresh the open journal afterwards.
 */
#include "ledger/windows/ChartTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include "ledger/FinDM.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/Widgets.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace ledger {

namespace {

struct ChartSource {
    QString text;
    QString folder;
};

// True when the folder's database holds a chart of accounts.
bool holdsChart(const QString& folder)
{
    // The file is looked for before anything is opened, so a folder without a database is answered
    // with false and no connection is tried. A database that connects but has no table "Konta"
    // gives false as well.
    const QString file = core::resolvePath(core::joinPath(folder, db::Database::fileName()));
    if (!QFileInfo(file).isFile())
        return false;
    db::Database source(QStringLiteral("Kontni plan"), db::DatabaseKind::Godina);
    source.setApplySchemaOnConnect(false);
    source.setFolder(folder);
    return source.connect() && source.tableExists(QStringLiteral("Konta"));
}

// Runs an UPDATE of the year's lines whose condition ends in a range of
// Record (":lo" and ":hi"), part by part in one transaction, so the progress
// window of the run shows how far it is over a large year.
void updateLinesInParts(db::Database& godina, const QString& caption, const QString& sql, db::Params params)
{
    // The step counts ranges of "Record", not rows, so gaps left by deleted lines make some parts
    // smaller. With records 1 to 45000 the progress gets 44999 / 20000 + 1 = 3 steps, and the loop
    // runs 1-20000, 20001-40000 and 40001-60000.
    constexpr qint64 kPart = 20000;
    const QList<db::Row> range = godina.select(QStringLiteral("SELECT min(\"Record\"), max(\"Record\") FROM finstavke"));
    // min and max over an empty table still return one row, holding nulls, so the null test is
    // what catches a year without lines.
    if (range.isEmpty() || range.first().value(0).isNull())
        return;
    const qint64 first = range.first().value(0).toLongLong();
    const qint64 last = range.first().value(1).toLongLong();
    ui::Progress progress(int((last - first) / kPart + 1), *ui::PrenosAnim(), caption);
    // One transaction spans all the parts: an error in the third part also takes back the first
    // two, and no year is left half re-posted.
    db::inTransaction(godina, [&] {
        for (qint64 lo = first; lo <= last; lo += kPart) {
            // `params` is the function's own copy. The bounds are replaced on each pass, while the
            // caller's values, such as the new and the old account, stay in it.
            params.insert(QStringLiteral("lo"), lo);
            params.insert(QStringLiteral("hi"), lo + kPart - 1);
            godina.exec(sql, params);
            progress.step();
        }
    });
}

} // namespace

void ChangeChartDuringYear()
{
    // Pending events run while the lines are updated: not started twice.
    ui::ReentryGuard guard(QStringLiteral("PromenaKontnogPlana"));
    if (!guard)
        return;
    if (shell::ShowNumberedMessage(1026, QStringLiteral("Pitanje"), 2) != ui::Yes)
        return;
    TPodaciF& p = *PodaciF();
    const QString target = p.Godina->folder();
    const int year = p.Option(QStringLiteral("Tren akt god")).toInt();
    // The parent of the year's folder is taken, so the years must lie side by side, and folder()
    // must come without a trailing slash, or absolutePath() would give the year's folder itself.
    const QString previous = core::joinPath(QFileInfo(target).absolutePath(), core::yearFolderName(year - 1));
    // Choice 0 is the blank one and has no folder. It leaves the chart as it is, which is why the
    // copy below asks for an index above 0.
    QList<ChartSource> choices{{QString(), QString()}};
    if (QFileInfo(previous).isDir())
        choices.append({QStringLiteral("Kontni plan iz prethodne godine"), previous});
    for (const shell::ChartTemplate& t : shell::ChartTemplates(p.DataRoot()))
        choices.append({t.caption, t.folder});
    QStringList texts;
    // The previous year's chart is preselected when its folder exists; otherwise the selection
    // stays on the blank choice 0.
    int preselect = 0;
    for (int i = 0; i < choices.size(); ++i) {
        texts.append(choices.at(i).text);
        if (choices.at(i).text == QLatin1String("Kontni plan iz prethodne godine"))
            preselect = i;
    }
    const std::optional<int> chosen =
        ui::interaction().choose({QStringLiteral("Izbor kontnog plana"), QStringLiteral("Kontni plan:"), texts, preselect, 0, 0});
    ui::BusyCursor busy;
    if (chosen && *chosen > 0 && *chosen < choices.size()) {
        const QString source = choices.at(*chosen).folder;
        if (!holdsChart(source)) {
            shell::ShowNumberedMessage(2006, QStringLiteral("Greska"), 1);
        } else {
            TFinDM* m = FinDM();
            // The chart's dataset is closed while its table is replaced and opened again after the
            // copy. Without a data module there is nothing open to close.
            if (m)
                m->Konta->close();
            p.Godina->copyTableFrom(source, QStringLiteral("Konta"));
            if (m)
                p.OpenDataSet(*m->Konta);
        }
    }
    // Runs whether or not a chart was copied. From here on "Konto_Stari" holds the account each
    // line had at this moment, and a second run overwrites it with the accounts of that later
    // moment.
    updateLinesInParts(*p.Godina, QStringLiteral("Promena kontnog plana u toku ..."),
                       QStringLiteral("UPDATE finstavke SET \"Konto_Stari\" = \"Sifra konta\" "
                                      "WHERE \"Record\" BETWEEN :lo AND :hi"),
                       {});
    if (TFinDM* m = FinDM(); m && m->FinStavke->active())
        m->FinStavke->refresh();
}

// Checks both accounts before touching a line and answers each refusal with its own message. Lines
// are matched by "Konto_Stari", which is not changed here, so re-postings do not chain: after
// 241000 to 242000, a run from 242000 to 243000 leaves the lines just moved alone.
QString RepostAccount(const QString& oldAccount, const QString& newAccount)
{
    bool ok = false;
    if (oldAccount.size() < 6)
        return QString::fromUtf8("Stari konto mora biti analitički.");
    // The number itself is not used; the conversion only refuses text that is not a whole number,
    // such as "24100a".
    oldAccount.toLongLong(&ok);
    if (!ok)
        return QStringLiteral("Nije dobar format starog konta.");
    if (newAccount.size() < 6)
        return QString::fromUtf8("Novi konto mora biti analitički.");
    newAccount.toLongLong(&ok);
    if (!ok)
        return QStringLiteral("Nije dobar format novog konta.");
    TPodaciF& p = *PodaciF();
    updateLinesInParts(*p.Godina, QStringLiteral("Preknjizavanje konta u toku ..."),
                       QStringLiteral("UPDATE finstavke SET \"Sifra konta\" = :novi WHERE \"Konto_Stari\" = :stari "
                                      "AND \"Record\" BETWEEN :lo AND :hi"),
                       {{QStringLiteral("novi"), newAccount}, {QStringLiteral("stari"), oldAccount}});
    if (TFinDM* m = FinDM(); m && m->FinStavke->active())
        m->FinStavke->refresh();
    return QString::fromUtf8("Ažuriranje uspešno obavljeno");
}

} // namespace ledger

TPreknjizavanjeF::TPreknjizavanjeF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PreknjizavanjeF"));
    // The window deletes itself when it is closed, so a pointer kept to it is invalid from then
    // on.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* g = new QGridLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    g->addWidget(new QLabel(QStringLiteral("Stari konto:"), this), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Novi konto:"), this), 1, 0);
    g->addWidget(Edit2, 1, 1);
    Button1 = new ui::PushButton(QString::fromUtf8("Ažuriranje"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    g->addWidget(Button1, 2, 1);
    auto* panel = new ui::Panel(this);
    auto* pl = new QHBoxLayout(panel);
    BitBtn1 = new ui::PushButton(QStringLiteral("Izlaz"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    pl->addStretch(1);
    pl->addWidget(BitBtn1);
    g->addWidget(panel, 3, 0, 1, 2);
    connect(Button1, &QPushButton::clicked, this, &TPreknjizavanjeF::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    // The size is fixed last, when the layout holds all its rows and sizeHint() can count them.
    setFixedSize(sizeHint().expandedTo(QSize(320, 150)));
}

void TPreknjizavanjeF::Button1Click()
{
    ui::ReentryGuard guard(QStringLiteral("PreknjizavanjeKonta"));
    if (!guard)
        return;
    ui::BusyCursor busy;
    const QString message = ledger::RepostAccount(Edit1->text().trimmed(), Edit2->text().trimmed());
    ui::interaction().information(message);
}
