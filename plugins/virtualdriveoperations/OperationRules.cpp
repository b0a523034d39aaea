/*
 * Turns the progress and allowed-operation bits of one LDInfo record into the actions a drive
 * offers and the state it shows. The three functions for actions return one flag for each action
 * in the order the header names, so length and positions are part of the contract with the caller.
 * Each works by early returns, which makes the order of the tests the priority of the rules. The
 * two state functions look at the record alone.
 */
#include "plugins/virtualdriveoperations/OperationRules.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"

namespace plugins {
namespace vdops {

namespace ld = drovex::ldinfo;
using JC = constants::JsonConstants;

namespace {

const char* const GENERATION_BK = "BK";

// Tests flags inside a whole word, such as the progress words; set() below reads a field that is
// already a bit field of its own.
bool bit(const drovex::ConstRecord& record, drovex::Field word, std::uint32_t mask)
{
    return (record.get(word) & mask) != 0;
}

bool set(const drovex::ConstRecord& record, drovex::BitField field)
{
    return record.get(field) != 0;
}

} // namespace

std::vector<bool> consistencyCheckAllowed(const drovex::ConstRecord& ldInfo, bool fullAccess,
                                          const ControllerFacts& controller)
{
    std::vector<bool> none(4, false);
    // A running erase blocks every action, even STOP. Primary level 0 is refused as well, since
    // RAID 0 keeps no redundancy that a check could compare.
    if (!fullAccess || bit(ldInfo, ld::kProgActive, ld::kOpErase) || ldInfo.get(ld::kPrimaryRaidLevel) == 0) {
        return none;
    }
    const bool running = bit(ldInfo, ld::kProgActive, ld::kOpCc);
    const bool paused = bit(ldInfo, ld::kProgPause, ld::kOpCc);
    if (running || paused) {
        // Asked only for a running or paused check, so an idle drive is answered without the
        // controller's generation. When it cannot be read, nothing is offered.
        const std::string generation = controller.generation();
        if (generation.empty()) {
            return none;
        }
        // On any other generation a check can only be stopped, whether it is running or paused.
        if (generation != GENERATION_BK) {
            return {false, true, false, false};
        }
        utils::formatted_log_t(utils::DEBUG, "ldInfo.progInfo.pause.cc:%1%") % (paused ? 1 : 0);
        // Paused is tested first: with both bits set the drive offers STOP and RESUME, not PAUSE.
        if (paused) {
            return {false, true, false, true};
        }
        // PAUSE needs a controller that is not software RAID: there the result is {false, true,
        // true, false}, on software RAID {false, true, false, false}.
        return {false, true, !controller.softwareRaid(), false};
    }
    if (bit(ldInfo, ld::kProgActive, ld::kOpInit)) {
        return none;
    }
    // Idle case: only START can be offered, and the controller's own allowed-operation bit decides
    // it.
    return {set(ldInfo, ld::kAllowStartCc), false, false, false};
}

const char* consistencyCheckState(const drovex::ConstRecord& ldInfo)
{
    if (bit(ldInfo, ld::kProgActive, ld::kOpCc)) {
        return JC::STATE_ON_GOING;
    }
    if (bit(ldInfo, ld::kProgPause, ld::kOpCc) && set(ldInfo, ld::kAllowCcPausedShown)) {
        return JC::STATE_PAUSED;
    }
    return JC::STATE_NOT_RUNNING;
}

std::vector<bool> initializationAllowed(const drovex::ConstRecord& ldInfo, bool fullAccess,
                                        const ControllerFacts& controller)
{
    std::vector<bool> none(5, false);
    // An unreadable generation is empty, differs from "BK" and so also ends here with nothing
    // offered.
    if (controller.generation() != GENERATION_BK || !fullAccess ||
        bit(ldInfo, ld::kProgActive, ld::kOpErase)) {
        return none;
    }
    // Tested before kAllowStartFgi, so stopping a running initialization does not depend on
    // whether a new one may start.
    if (bit(ldInfo, ld::kProgActive, ld::kOpInit)) {
        return {false, true, false, false, false};
    }
    if (bit(ldInfo, ld::kProgActive, ld::kOpCc) || !set(ldInfo, ld::kAllowStartFgi)) {
        return none;
    }
    // This bit withholds only the full initialization. With it set the result is {false, false,
    // true, false, false}, so FAST stays on offer. RESUME and PAUSE are false on every path.
    const bool full = !set(ldInfo, ld::kFullFgiDisallowed);
    return {full, false, true, false, false};
}

std::vector<bool> backgroundInitializationAllowed(const drovex::ConstRecord& ldInfo, bool fullAccess,
                                                  const ControllerFacts& controller)
{
    std::vector<bool> none(4, false);
    if (controller.generation() != GENERATION_BK || !fullAccess ||
        bit(ldInfo, ld::kProgActive, ld::kOpErase)) {
        return none;
    }
    // The last two positions are RESUME, then PAUSE, the reverse of the consistency check's order.
    // A running operation can be paused only off software RAID.
    if (bit(ldInfo, ld::kProgActive, ld::kOpBgi)) {
        return {false, true, false, !controller.softwareRaid()};
    }
    if (bit(ldInfo, ld::kProgPause, ld::kOpBgi)) {
        return {false, true, true, false};
    }
    // Neither running nor paused: nothing to act on, and START is false on every path of this
    // function.
    return none;
}

// The active bit wins over the pause bit, so an operation with both set shows as ONGOING.
const char* runningState(const drovex::ConstRecord& ldInfo, std::uint32_t mask)
{
    if (bit(ldInfo, ld::kProgActive, mask)) {
        return JC::STATE_ON_GOING;
    }
    return bit(ldInfo, ld::kProgPause, mask) ? JC::STATE_PAUSED : JC::STATE_NOT_RUNNING;
}

} // namespace vdops
} // namespace plugins
