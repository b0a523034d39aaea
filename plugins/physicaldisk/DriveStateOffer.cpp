/*
 * Builds a StateOffer from a drive's record and the caller's input. stateOffer applies the busy
 * rule first, then hands the drive to exactly one of three case functions, and fills in the rest
 * of isAllowed last. The cases write through a shared Offer, which adds state names to the result
 * and remembers whether a case offered something; the busy rule bypasses it. That flag and
 * fullAccess together decide the closing isAllowed entries.
 */
#include "plugins/physicaldisk/DriveStateOffer.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;
using namespace drovex::pdinfo;

namespace {

constexpr std::uint32_t kAnyOperation = drovex::kPdProgRebuild | drovex::kPdProgPatrol |
                                        drovex::kPdProgClear | drovex::kPdProgCopyback | drovex::kPdProgErase;

bool stoppedOrFailed(std::uint64_t state)
{
    return state == drovex::kPdOnline || state == drovex::kPdOffline || state == drovex::kPdFailed;
}

// Holds a reference, so the result must outlive it. The flag is kept apart from allowedState
// because the list can also be filled by the busy rule, which does not count as an offer.
class Offer {
public:
    explicit Offer(StateOffer& result) : m_result(result) {}
    void append(const char* state)
    {
        m_result.allowedState.push_back(state);
        m_offered = true;
    }
    bool holds(const char* state) const
    {
        return std::find(m_result.allowedState.begin(), m_result.allowedState.end(), state) !=
               m_result.allowedState.end();
    }
    bool offered() const { return m_offered; }
    void setOffered(bool offered) { m_offered = offered; }

private:
    StateOffer& m_result;
    bool m_offered = false;
};

// Case U: an unconfigured-good drive.
void unconfiguredGood(const StateOfferInput& in, Offer& offer)
{
    // A foreign drive is not converted, nor is one with an active clear or erase; a running
    // patrol, for instance, does not stand in the way.
    const bool convertible = in.makeEpd && !in.drive.flag(kIsForeign) &&
                             (in.progressActive & (drovex::kPdProgClear | drovex::kPdProgErase)) == 0;
    if (convertible && in.behaviourMode == kBehaviourEpd) {
        offer.append(JsonConstants::STATE_EPD);
    } else if (convertible && in.behaviourMode == kBehaviourJbod) {
        offer.append(JsonConstants::STATE_JBOD);
    }
    if (in.drive.flag(kAllowMakeBad)) {
        offer.append(JsonConstants::STATE_UNCONFIGURED_BAD);
    }
    if (in.drive.flag(kAllowMakeSystem)) {
        offer.append(JsonConstants::STATE_JBOD);
    }
}

// Case E: an exposed drive that is not foreign.
void exposed(const StateOfferInput& in, Offer& offer, StateOffer& result)
{
    const std::uint64_t state = in.drive.get(kFwState);
    if (in.behaviourMode == kBehaviourEpd && stoppedOrFailed(state)) {
        offer.append(JsonConstants::STATE_UNCONFIGURED_GOOD);
    } else if (in.behaviourMode == kBehaviourJbod && stoppedOrFailed(state)) {
        result.isDestructive = in.holdsPartitions();
        offer.append(JsonConstants::STATE_UNCONFIGURED_GOOD);
    }
    if (state == drovex::kPdFailed) {
        if (in.drive.flag(kAllowMakeOnline)) {
            offer.append(JsonConstants::STATE_ONLINE);
        }
        if (in.drive.flag(kAllowMakeOffline)) {
            offer.append(JsonConstants::STATE_OFFLINE);
        }
    } else if (state == drovex::kPdOffline) {
        offer.append(JsonConstants::STATE_ONLINE);
    } else if (state == drovex::kPdOnline) {
        offer.append(JsonConstants::STATE_OFFLINE);
    }
    // Replaces whatever the appends above did to the flag: when the exposing logical drive may not
    // be deleted, the names stay listed but isAllowed gets a single false. The function is called
    // in every state here, so it must be set for an exposed drive.
    offer.setOffered(in.exposingDriveDeletable());
}

// Case N: every other drive.
void otherDrive(const StateOfferInput& in, Offer& offer, StateOffer& result)
{
    switch (in.drive.get(kFwState)) {
    case drovex::kPdUnconfiguredBad:
        offer.append(JsonConstants::STATE_UNCONFIGURED_GOOD);
        break;
    case drovex::kPdOffline:
        offer.append(JsonConstants::STATE_ONLINE);
        break;
    case drovex::kPdFailed:
        if (in.drive.flag(kAllowMakeOnline)) {
            offer.append(JsonConstants::STATE_ONLINE);
        }
        if (in.drive.flag(kAllowMakeOffline)) {
            offer.append(JsonConstants::STATE_OFFLINE);
        }
        break;
    case drovex::kPdOnline:
        if (in.drive.flag(kAllowMakeFailed)) {
            offer.append(JsonConstants::STATE_FAILED);
        }
        // For an online drive the busy rule may already have listed this state; the check keeps it
        // from appearing twice.
        if (in.drive.flag(kAllowMakeOffline) && !offer.holds(JsonConstants::STATE_OFFLINE)) {
            offer.append(JsonConstants::STATE_OFFLINE);
        }
        break;
    case drovex::kPdSystem:
        if (in.drive.flag(kAllowMakeUnconfigured)) {
            offer.append(JsonConstants::STATE_UNCONFIGURED_GOOD);
            // For another server the partitions are not looked up and the move counts as
            // destructive.
            result.isDestructive = in.localServer ? in.holdsPartitions() : true;
        }
        break;
    default:
        break;
    }
}

} // namespace

StateOffer stateOffer(const StateOfferInput& in)
{
    StateOffer result;
    Offer offer(result);
    const std::uint64_t state = in.drive.get(kFwState);
    const bool isEpd = in.drive.flag(kIsEpd);
    // 5. The busy rule: offered without the offer flag, with its own isAllowed.
    const bool busy = ((in.drive.get(kProgActive) | in.drive.get(kProgPause)) & kAnyOperation) != 0;
    // Has to run before the cases, because otherDrive looks for this entry. The exposed case needs
    // isEpd, so its own unchecked append of the same state never meets this one.
    if (busy && !isEpd && (state == drovex::kPdOnline || state == drovex::kPdRebuild)) {
        result.allowedState.push_back(JsonConstants::STATE_OFFLINE);
        result.isAllowed.push_back(in.fullAccess);
    }
    // 6. One case.
    if (state == drovex::kPdUnconfiguredGood) {
        unconfiguredGood(in, offer);
    } else if (isEpd && !in.drive.flag(kIsForeign)) {
        exposed(in, offer, result);
    } else {
        otherDrive(in, offer, result);
    }
    // 7. isAllowed.
    if (offer.offered() && in.fullAccess) {
        // Counts every listed state, the busy rule's included. A busy online drive that may also
        // be made failed lists two states under full access and gets one true from the busy rule
        // plus two here, three in all, so isAllowed cannot be indexed by state.
        result.isAllowed.insert(result.isAllowed.end(), result.allowedState.size(), true);
    } else {
        result.isAllowed.push_back(false);
    }
    return result;
}

} // namespace physicaldisk
} // namespace plugins
