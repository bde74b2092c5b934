/*
 * Registers the data module with the running program under the name dmVrenk() looks up, and has
 * the program forget it on destruction.
 */
#include "shell/DataModules.h"

#include "shell/PodaciF.h"
#include "shell/Program.h"

TdmVrenk* dmVrenk() { return static_cast<TdmVrenk*>(shell::CurrentProgram().Module(QStringLiteral("TdmVrenk"))); }

TdmVrenk::TdmVrenk(TPodaciF& podaci, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmVrenk"));
    podaci.Program().SetModule(QStringLiteral("TdmVrenk"), this);
}

TdmVrenk::~TdmVrenk()
{
    shell::Program::Forget(this);
}
