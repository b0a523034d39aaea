// The GX3 edition of the controller access library ("drovexgx-3.so"): a thin
// entry point over the shared simulator core.
#include "simulator/editions/EditionExport.h"

#include "controllerlib/EntryPoints.h"
#include "simulator/core/Simulator.h"

extern "C" DROVEX_EDITION_EXPORT int ProcessLibCommandGX3(drovex::LibCommandParam* param)
{
    return DrovexSimProcess(2, param);
}
