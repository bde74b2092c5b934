#pragma once
// The program's subsystems, in the order they plug into the shell. The start-up,
// the data-root tool and the tests walk this one list.
#include "shell/Subsystem.h"

namespace app {

const shell::SubsystemList& Subsystems();

} // namespace app
