#pragma once

// The "settings" section of the configuration service: three profiles of
// virtual-drive settings, each property with its proposed default and the
// values a client may choose. Profile 1 serves ordinary drive groups,
// profiles 2 and 3 SSD-cache virtual drives.

#include "plugins/model/VirtualDrivePropertyMapper.h"

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {
namespace model {

// A write policy as offered: the default name and the allowed names (none:
// no "allowed" member).
struct WritePolicyOffer {
    std::string defaultName;
    std::vector<std::string> allowed;
};

// The write policy of profile 1 by CtrlInfo logical-drive operations bit 1
// (w1), the manufacturing defaults write back (m12) and forced write back
// (m14), CtrlInfo adapter operations bit 7 (w7) and the software-RAID kind.
HUBREX_EXPORT WritePolicyOffer profile1WritePolicy(bool w1, bool m12, bool m14, bool w7, bool ygv);

// {"default": name, "allowed": [names]}; no "allowed" when nothing is allowed.
HUBREX_EXPORT json::Object settingChoice(const std::string& defaultName,
                                         const std::vector<std::string>& allowed);

// {"value", "unit"} of a stripe-size code.
HUBREX_EXPORT json::Object stripeSizeOf(int code);
// The stripe sizes of codes `smallest` up to `largest` (none past
// `largestShown`), ascending, logged at the debug level.
HUBREX_EXPORT json::Array allowedStripeSizes(int smallest, int largest, int largestShown = 255);

// Appends profiles 1, 2 and 3 to `settings`.
HUBREX_EXPORT void buildSettingsProfiles(const drovex::ConstRecord& ctrlInfo,
                                         const drovex::ConstRecord& mfcDefaults,
                                         const VirtualDrivePropertyMapper& mapper, bool ygv,
                                         json::Array& settings);

} // namespace model
} // namespace plugins
