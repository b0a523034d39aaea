// The main edition of the controller access library ("drovex.so"): a thin
// entry point over the shared simulator core.
#include "simulator/editions/EditionExport.h"

#include "controllerlib/EntryPoints.h"
#include "simulator/core/Simulator.h"

extern "C" DROVEX_EDITION_EXPORT int ProcessLibCommand(drovex::LibCommandParam* param)
{
    return DrovexSimProcess(0, param);
}
