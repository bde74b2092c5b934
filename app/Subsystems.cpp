#include "app/Subsystems.h"
#include "codelists/CodeListsSubsystem.h"

// A subsystem plugs in here: include its header and add its object to the list.
// (Its library, rulendo_<folder>, is linked by app/CMakeLists.txt.)

namespace app {

const shell::SubsystemList& Subsystems()
{
    static codelists::CodeListsSubsystem codeLists;
    static const shell::SubsystemList list{&codeLists};
    return list;
}

} // namespace app
