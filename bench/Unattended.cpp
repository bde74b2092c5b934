// Linked into every benchmark: no user watches a benchmark, so a message box
// (a table missing while the year opens, a refused step) ends the process at
// once with its text on stderr and a non-zero exit, instead of waiting unseen.
// A benchmark that scripts its own answers (ui::ScopedInteraction) still gets
// them inside its scope.
#include "platform/ui/core/Interaction.h"

namespace {

const bool g_unattended = (ui::setInteraction(&ui::unattendedInteraction()), true);

} // namespace
