// Reads of the command table whose records the simulator does not model yet:
// they answer the controller's configured blob, else zeros, with status 0.
// Moving a read from here to a handler of its own is how a record gets modelled.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"

namespace drovexsim {

using namespace drovex;

const std::vector<Command>& recordReadCommands()
{
    static const std::vector<Command> commands = {
        {"getControllerPCIOEMInfo", dcmd::kCtrlGetPciOemInfo, kNoLegacy, answerBlobOrZeros},
        {"getControllerBIOSData", dcmd::kCtrlGetBiosData, kNoLegacy, answerBlobOrZeros},
        {"getMfcDefaults", dcmd::kMfcGetDefaults, kNoLegacy, answerBlobOrZeros},
        {"getControllerMFCMFG", dcmd::kMfcGetMfg, kNoLegacy, answerBlobOrZeros},
        {"getPinnedCacheList", dcmd::kPinnedCacheGetList, kNoLegacy, answerBlobOrZeros},
        {"getPatrolReadProperties", dcmd::kPatrolReadGetProperties, legacyOf(legacy::kPatrolReadProperties),
         answerBlobOrZeros},
        {"getCCScheduleProperties", dcmd::kCcScheduleGetProperties, kNoLegacy, answerBlobOrZeros},
        {"getCCScheduleStatus", dcmd::kCcScheduleGetStatus, kNoLegacy, answerBlobOrZeros},
        {"getLinkConfig", dcmd::kLaneGetLinkConfig, kNoLegacy, answerBlobOrZeros},
        {"getPdSMARTInfo", dcmd::kPdGetSmart, kNoLegacy, answerBlobOrZeros},
        {"getLdAllVfMap", dcmd::kLdGetAllVfMap, kNoLegacy, answerBlobOrZeros},
        {"gxAccepted010E0101", dcmd::kGxAccepted010E0101, kNoLegacy, answerBlobOrZeros},
        {"gxAccepted01130000", dcmd::kGxAccepted01130000, kNoLegacy, answerBlobOrZeros},
        {"gxAccepted07040000", dcmd::kGxAccepted07040000, kNoLegacy, answerBlobOrZeros},
        {"getLDsofPD", 0, legacyOf(legacy::kPdLdsOfPd), answerBlobOrZeros},
        {"getDDInfo", 0, legacyOf(legacy::kDdInfo), answerBlobOrZeros},
        {"getSSDInfo", 0, legacyOf(legacy::kSsdInfo), answerBlobOrZeros},
    };
    return commands;
}

} // namespace drovexsim
