#include "app/Subsystems.h"

// A subsystem plugs in here: include its header and add its object to the list.
// (Its library, rulendo_<folder>, is linked by app/CMakeLists.txt.)

namespace app {

const shell::SubsystemList& Subsystems()
{
    static const shell::SubsystemList list{};
    return list;
}

} // namespace app
