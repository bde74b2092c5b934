// Commands of the finance menu that the voucher drafts, the year-end closings
// and the year-transition tools start.
#include "ledger/windows/LedgerCommands.h"

#include <QMdiArea>
#include "ledger/windows/TemeljniceF.h"
#include "ledger/YearEnd.h"
#include "platform/core/Locale.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Progress.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

const QString kGreska = QStringLiteral("Greska");
const QString kPitanje = QStringLiteral("Pitanje");

// The step of an operation drives the progress window; pending events run
// after each record, so the windows repaint meanwhile. A new total (the next
// part of the work) starts the bar again.
StepFn progressStep(ui::Progress& progress)
{
    // The total starts at -1, so the first call sets the bar even when n is 0. For the calls (1,
    // 10), (2, 10), (1, 5) the total is set at the first and the third. The progress window is
    // held by reference and must outlive the returned function.
    return [&progress, total = qint64(-1)](qint64 done, qint64 n) mutable {
        if (n != total) {
            total = n;
            progress.setTotal(int(n));
        }
        progress.setPosition(int(done));
    };
}

// Hands the current lock state to the listener, if there is one.
void announceYearLock(TPodaciF& p)
{
    if (p.onYearClosed)
        p.onYearClosed(p.YearClosed());
}

// The refusals come first, then the question, and only a Yes starts the work on the draft.
void Closing(TGlavnaF& main, ClosingKind kind)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // Stops while a child window is still open in the main window.
    if (!main.mdiArea()->subWindowList().isEmpty()) {
        shell::ShowNumberedMessage(2080, QStringLiteral("Upozorenje"), 0);
        return;
    }
    // Tested before the question, so that the user is not asked to confirm a closing that is
    // already made. The result of MakeClosingDraft is tested again below.
    if (ClosingDraftExists(*p, kind)) {
        shell::ShowNumberedMessage(2079, kGreska, 0);
        return;
    }
    if (shell::ShowNumberedMessage(1018, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    // Progress steps let pending events run, so the same command could arrive again during the
    // work. The guard makes that second call return.
    ui::ReentryGuard guard(QStringLiteral("ZakljucnaKnjizenja"));
    if (!guard)
        return;
    // Declared outside the block because the block's end removes the busy cursor and the progress
    // window before a message is shown.
    ClosingResult r;
    {
        ui::BusyCursor busy;
        ui::Progress progress(0, nullptr, QStringLiteral("Zakljucna knjizenja u toku ..."));
        r = MakeClosingDraft(*p, kind, progressStep(progress));
    }
    if (r.alreadyMade) {   // made meanwhile on another workstation
        shell::ShowNumberedMessage(2079, kGreska, 0);
        return;
    }
    announceYearLock(*p);
    switch (kind) {
    case ClosingKind::Classes47:
        ui::interaction().information(QString::fromUtf8("Zatvaranje klasa 4 i 7 uspešno okončano."));
        break;
    case ClosingKind::Classes5689:
        ui::interaction().information(QString::fromUtf8("Zatvaranje klasa 5,6,8 i 9 uspešno okončano."));
        break;
    case ClosingKind::Classes0123:
        // Only this group looks at the balance: a remainder is shown in place of the success text,
        // and nothing is undone here.
        if (!r.balance.isZero())
            ui::interaction().information(QStringLiteral("Nalog nije u ravnotezi.\nSaldo: ") +
                                          core::formatMoney(r.balance));
        else
            ui::interaction().information(QString::fromUtf8("Zatvaranje klasa 0,1,2 i 3 uspešno okončano."));
        break;
    }
}

void OpeningBalance()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const QString folder = PreviousYearFolder(*p);
    // Zero means no objection; any other value is itself the number of the message to show.
    int refused = 0;
    {
        ui::BusyCursor busy;
        refused = CheckOpeningBalance(*p, folder);
    }
    if (refused) {
        shell::ShowNumberedMessage(refused, kGreska, 0);
        return;
    }
    if (shell::ShowNumberedMessage(1021, kPitanje, 2) != ui::Yes)
        return;
    ui::ReentryGuard guard(QStringLiteral("OtvaranjePocetnogStanja"));
    if (!guard)
        return;
    ui::BusyCursor busy;
    qint64 made = 0;
    {
        // The line count gives the bar its length before the first step; progressStep sets the
        // total again when that step reports.
        ui::Progress progress(int(OpeningBalanceLineCount(*p, folder)), *ui::PrenosAnim(),
                              QStringLiteral("Otvaranje pocetnog stanja u toku ..."));
        made = MakeOpeningBalanceDraft(*p, folder, progressStep(progress));
    }
    if (made == 0)   // opened meanwhile on another workstation
        shell::ShowNumberedMessage(2086, kGreska, 0);
}

// Asks for a year, looks up the folder that belongs to it and, after a confirmation, transfers the
// journal from there.
void Transfer()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const QString typed =
        ui::interaction().inputBox(QStringLiteral("Izaberite godinu"), QStringLiteral("Izaberite godinu"),
                                   QStringLiteral("2007"));
    bool ok = false;
    // Spaces around the year are accepted; empty text or letters set ok to false and end in the
    // message.
    const int year = typed.trimmed().toInt(&ok);
    if (!ok) {
        ui::interaction().information(QStringLiteral("Nije dobar format godine."));
        return;
    }
    const QString folder = TransferSourceFolder(*p, year);
    if (folder.isEmpty()) {
        shell::ShowNumberedMessage(2084, kGreska, 0);
        return;
    }
    if (shell::ShowNumberedMessage(1025, kPitanje, 2) != ui::Yes)
        return;
    ui::ReentryGuard guard(QStringLiteral("PrenosNaloga"));
    if (!guard)
        return;
    ui::BusyCursor busy;
    // The amount of work is not known yet, so the bar starts with a total of 0 and progressStep
    // sets the real one at the first step.
    ui::Progress progress(0, *ui::PrenosAnim(), QString::fromUtf8("Prenos kniženja iz prethodne godine u toku ..."));
    TransferJournal(*p, folder, progressStep(progress));
}

void Storno()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    if (!ui::interaction().question(
            QStringLiteral("Da li zelite da stornirate sve naloge tekuce godine (finansijsko knjigovodstvo)?"),
            kPitanje))
        return;
    // As in Closing, this keeps a second start out while the steps let events run.
    ui::ReentryGuard guard(QStringLiteral("StorniranjeGodine"));
    if (!guard)
        return;
    ui::BusyCursor busy;
    ui::Progress progress(0, *ui::PrenosAnim(), QStringLiteral("Storniranje godine ..."));
    StornoYear(*p, progressStep(progress));
}

} // namespace

void InstallLedgerCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Automatskokontiranjeveleprodajnihraunapravljenjetemeljnica1"),
                    [] { OpenVoucherDrafts(); });
    // The three closings differ only in the class group. They need main because Closing looks at
    // its open child windows.
    main.SetCommand(QStringLiteral("Zatvaranjeklase4i71"), [&main] { Closing(main, ClosingKind::Classes47); });
    main.SetCommand(QStringLiteral("Zatvaranjekontaklasa568i91"), [&main] { Closing(main, ClosingKind::Classes5689); });
    main.SetCommand(QStringLiteral("Zatvaranjeklase012i31"), [&main] { Closing(main, ClosingKind::Classes0123); });
    main.SetCommand(QStringLiteral("Otvaranjepocetnogstanja1"), [] { OpeningBalance(); });
    // Although its name differs from the one above only in the last digit, this command starts the
    // journal transfer and not the opening balance.
    main.SetCommand(QStringLiteral("Otvaranjepocetnogstanja2"), [] { Transfer(); });
    main.SetCommand(QStringLiteral("Storniranjegodine1"), [] { Storno(); });
}

} // namespace ledger
