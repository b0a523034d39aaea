// The GX2 edition of the controller access library ("drovexgx-2.so"): a thin
// entry point over the shared simulator core.
#include "simulator/editions/EditionExport.h"

#include "controllerlib/EntryPoints.h"
#include "simulator/core/Simulator.h"

extern "C" DROVEX_EDITION_EXPORT int ProcessLibCommandGX2(drovex::LibCommandParam* param)
{
    return DrovexSimProcess(3, param);
}
