#pragma once

// The drives that may join a drive group in a migration: unconfigured,
// usable drives at least as large as the group's span, of its block size,
// compatible with its encryption and protection and with the controller's
// rules on mixing drive kinds; and whether a group is made of
// self-encrypting drives only.

#include "controllerlib/RecordAccess.h"
#include "json/Array.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace dgops {

// What a candidate must match, taken from the drive group.
struct CandidateRules {
    std::uint16_t blockSize = 0;
    bool fdeOnly = false;
    std::uint8_t dataProtection = 0;
    std::uint64_t requiredSize = 0; // blocks per drive of the group's span
    std::uint8_t encryptionType = 0;
    bool mixInArray = false; // pdMixSupport allowMixInLD
    bool mixSsdHdd = false;  // pdMixSupport allowMixSSDHDDInLD
};

// Whether the drive whose PDInfo this is passes every rule.
HUBREX_EXPORT bool isCandidate(const drovex::ConstRecord& pdInfo, const CandidateRules& rules);

// Where the filter sends its commands.
struct ControllerAccess {
    const _COMMAND_HELPER_INFO& table;
    std::uint16_t controllerId;
    std::string serverId;
    std::string session;
};

// The candidates' device ids in the order of the controller's drive list.
// The mixing rules are read from the controller; a failed drive read ends
// the walk.
HUBREX_EXPORT std::vector<std::uint16_t> candidateDeviceIds(const ControllerAccess& controller,
                                                            CandidateRules rules);

// The same as URIs: <baseUri>/physicaldevices/<device id>.
HUBREX_EXPORT json::Array filterUnconfiguredPDs(const ControllerAccess& controller, CandidateRules rules,
                                                const std::string& baseUri);

// Whether every listed drive can encrypt; true when a drive cannot be read.
HUBREX_EXPORT bool isFdeOnlyDriveGroup(const ControllerAccess& controller,
                                       const std::vector<std::uint16_t>& deviceIds);

} // namespace dgops
} // namespace plugins
