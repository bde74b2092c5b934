#pragma once
// Handing a finished workbook to the user: saved in its output folder under a name that never
// replaces an earlier file, then opened with the desktop's spreadsheet program.
#include <functional>
#include <QString>
#include "platform/workbook/Workbook.h"

namespace workbook {

// Whether finished workbooks are opened for the user. On, unless setOpenForUser(false) was
// called, the environment variable RULENDO_OPEN_WORKBOOKS is "0", or the run has no screen
// (QT_QPA_PLATFORM=offscreen, as the tests run, or CI=true).
bool openForUser();
void setOpenForUser(bool on);

// What opens a file; by default the desktop's handler for its type. Tests put their own.
using Opener = std::function<bool(const QString& path)>;
void setOpener(Opener opener);                 // an empty one restores the default

// The templates folder of the program (<program folder>/Obrasci): Workbook::save, saveBiff5
// and saveForUser write nothing into it.
QString templatesFolder();

// A path in `folder` for `fileName` that names no existing file: "Izvoz.xlsx", else
// "Izvoz (2).xlsx", "Izvoz (3).xlsx", ...
QString freePath(const QString& folder, const QString& fileName);

enum class Opened { Yes, TurnedOff, Failed };
struct Handed {
    QString path;                              // where the workbook was saved
    Opened opened = Opened::TurnedOff;
};

// Saves `wb` as `fileName` in `folder` (created if missing) under a free name, as xlsx or, for
// a name ending in ".xls" when biff5 is set, as Excel 5.0/95; then opens it unless turned off.
// Throws Error when it cannot be saved or the folder is the templates folder. Opened::Failed
// means no program opened it: the caller tells the user, naming the saved file.
Handed saveForUser(Workbook& wb, const QString& folder, const QString& fileName, bool biff5 = false);

// The last step of saveForUser for a workbook already saved at `path` (a form whose file
// name is fixed and replaces the earlier one): names it in the status line and opens it
// unless turned off.
Handed handOver(const QString& path);

} // namespace workbook
