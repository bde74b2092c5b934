#pragma once
// The program's subsystems, one object of each line of subsystems.txt, in its
// order. The start-up, the data-root tool and the tests walk this one list.
#include "shell/Subsystem.h"

namespace app {

const shell::SubsystemList& Subsystems();

} // namespace app
