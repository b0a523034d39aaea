// The ZQ edition of the controller access library ("drovexzq.so"): a thin
// entry point over the shared simulator core.
#include "simulator/editions/EditionExport.h"

#include "controllerlib/EntryPoints.h"
#include "simulator/core/Simulator.h"

extern "C" DROVEX_EDITION_EXPORT int ProcessLibCommandZQ(drovex::LibCommandParam* param)
{
    return DrovexSimProcess(1, param);
}
