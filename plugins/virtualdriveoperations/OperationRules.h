#pragma once

// Which actions of the consistency check, the initialization and the
// background initialization a virtual drive offers now, from its LDInfo
// record, the session's access and what the controller is. The controller
// facts are asked only where a rule needs them.

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <functional>
#include <string>
#include <vector>

namespace plugins {
namespace vdops {

struct ControllerFacts {
    // The generation text ("BK", ...), empty when it cannot be read.
    std::function<std::string()> generation;
    // A software-RAID controller.
    std::function<bool()> softwareRaid;
};

// START, STOP, PAUSE, RESUME.
HUBREX_EXPORT std::vector<bool> consistencyCheckAllowed(const drovex::ConstRecord& ldInfo, bool fullAccess,
                                                        const ControllerFacts& controller);
// "ONGOING", "PAUSED" (paused and allowedOps bit 18) or "NOT-RUNNING".
HUBREX_EXPORT const char* consistencyCheckState(const drovex::ConstRecord& ldInfo);

// START, STOP, FAST, RESUME, PAUSE.
HUBREX_EXPORT std::vector<bool> initializationAllowed(const drovex::ConstRecord& ldInfo, bool fullAccess,
                                                      const ControllerFacts& controller);
// START, STOP, RESUME, PAUSE.
HUBREX_EXPORT std::vector<bool> backgroundInitializationAllowed(const drovex::ConstRecord& ldInfo,
                                                                bool fullAccess,
                                                                const ControllerFacts& controller);
// "ONGOING", "PAUSED" or "NOT-RUNNING" of the operation of `bit`.
HUBREX_EXPORT const char* runningState(const drovex::ConstRecord& ldInfo, std::uint32_t bit);

} // namespace vdops
} // namespace plugins
