/*
 * Reads a controller's information record, then its personality record only if the first reports
 * support, and decodes both into the fields of the object. A failed read returns at once, so the
 * fields decoded after it keep their former values; use them only after a return of 0.
 */
#include "plugins/controlleroperations/ControllerModes.h"

#include "plugins/controlleroperations/OperationFrame.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"

namespace plugins {
namespace ctrlops {

namespace pi = drovex::personalityinfo;

int ControllerModes::read(const FrameRequest& r)
{
    // Both buffers are zeroed at full size first, so a reused object keeps no bytes from an
    // earlier read.
    info.assign(drovex::ctrlinfo::kSize, 0);
    personality.assign(pi::kSize, 0);
    int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                            r.sessionId.c_str());
    if (status != 0) {
        return status;
    }
    const drovex::ConstRecord ctrlInfo(info.data(), info.size());
    support = ctrlInfo.get(drovex::ctrlinfo::kAdapterOperations3SupportPersonalityChange);
    pinned = ctrlInfo.flag(drovex::ctrlinfo::kStatusCacheIsPinned);
    if (support != 0) {
        status = r.table->getControllerPersonalityInfo(r.controllerId.value(), personality.data(),
                                                       r.serverId.c_str(), r.sessionId.c_str());
        if (status != 0) {
            return status;
        }
    }
    // With support 0 this decodes the zero-filled buffer, so both codes come out 0.
    const drovex::ConstRecord record(personality.data(), personality.size());
    current = static_cast<std::uint8_t>(record.get(pi::kCurrentMode));
    pending = static_cast<std::uint8_t>(record.get(pi::kPendingMode));
    return 0;
}

} // namespace ctrlops
} // namespace plugins
