#pragma once

// The switches of a behaviour record (16 bytes, controllerlib autoconfig)
// as the BEHAVIOR descriptor lists them and as its change applies them:
//
//   enableSESManagement       byte 12 bit 2, negated
//   enableAutoSecure          byte 12 bit 1
//   enableLowLatencyWithDRAM  EPDParams bit 2
//   enableForceLowLatency     EPDParams bits 0-1 hold 1
//   enableErrorRecovery       EPDParams bit 3, negated
//   enableFailOnError         EPDParams bit 4, negated
//   enablePinnedCache         EPDParams bit 7, negated
//   enableMultipath           EPDParams bit 8
//   enableXCopy               EPDParams bit 9
//   enableMultiInit           EPDParams bit 10
//   smartMode                 EPDParams bits 5-6, as text

#include "plugins/support/BodyRules.h"

#include "hubrex_export.h"

#include "json/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace ctrlops {

// The switches whose field is not 0 in `supported`, each {"default": from
// `values`, "allowed": [true, false] or the four SMART texts}.
HUBREX_EXPORT json::Object supportedSwitches(const std::vector<std::uint8_t>& supported,
                                             const std::vector<std::uint8_t>& values);

// The six basic switches (SES management to pinned cache): changeable, their
// values in `record` and [true, false]; else false and [false].
HUBREX_EXPORT json::Object basicSwitches(const std::vector<std::uint8_t>& record, bool changeable);

// Whether every switch `members` holds keeps to its kind: a truth value, or
// for "smartMode" one of the four SMART texts. A change with any other is
// refused before anything is written.
HUBREX_EXPORT bool switchesKeepTheirKinds(const json::Object& members);

// The same as body rules for the switches of the object at `path` of a
// body ("parameters.parameters"): each switch of its kind, and no member
// that is no switch.
HUBREX_EXPORT std::vector<support::MemberRule> switchRules(const std::string& path);

// The members of a change request in the order of the table (each of its
// kind, see switchesKeepTheirKinds). Multipath and XCOPY only with several
// behaviour modes.
HUBREX_EXPORT void applySwitches(const json::Object& members, bool severalModes,
                                 std::vector<std::uint8_t>& record);

} // namespace ctrlops
} // namespace plugins
