#pragma once

// Which firmware states a drive may be moved to from the state it is in now
// (the STATE-CHANGE descriptor): the states offered, whether the session may
// move it, and whether the move destroys data on the drive.
//
// The reads that only some drives need (the partitions of an exposed or JBOD
// drive, whether the exposing logical drive may be deleted) are handed in as
// functions and run only when a rule asks for them.

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plugins {
namespace physicaldisk {

// The behaviour modes of the automatic-configuration record.
constexpr std::uint16_t kBehaviourEpd = 5;
constexpr std::uint16_t kBehaviourJbod = 6;

struct StateOfferInput {
    drovex::ConstRecord drive{nullptr, 0}; // PDInfo
    bool makeEpd = false;                  // ConfigAllowedOps
    std::uint16_t behaviourMode = 0;       // AutoConfigInfo, 0 when not read
    std::uint32_t progressActive = 0;      // PDProgress active bits
    bool fullAccess = false;
    bool localServer = false; // the request names this host
    // Whether the drive's logical drives carry partitions (either flag).
    std::function<bool()> holdsPartitions;
    // Whether the logical drive that exposes the drive exists and may be deleted.
    std::function<bool()> exposingDriveDeletable;
};

struct StateOffer {
    std::vector<std::string> allowedState;
    std::vector<bool> isAllowed; // not one per state: see stateOffer
    bool isDestructive = false;
    // "parameters" is written: a state is offered and one isAllowed is true.
    bool showsParameters() const
    {
        return !allowedState.empty() &&
               std::find(isAllowed.begin(), isAllowed.end(), true) != isAllowed.end();
    }
};

// The offer rules: the busy rule (an online or rebuilding drive that is not
// exposed and runs or pauses an operation may go offline), then exactly one
// of the unconfigured-good, exposed and other-drive cases. "isAllowed" holds
// one false, or one true per offered state when the session has full access
// and a state was offered by a case (the busy rule's own true comes first).
HUBREX_EXPORT StateOffer stateOffer(const StateOfferInput& input);

} // namespace physicaldisk
} // namespace plugins
