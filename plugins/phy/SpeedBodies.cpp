/*
 * Builds the body contracts of the two speed operations from one shared shape, which differs in
 * the member name and the accepted texts.
 */
#include "plugins/phy/SpeedBodies.h"

#include "plugins/phy/PhyTexts.h"

#include "common/JsonConstants.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace phy {

namespace {

using constants::JsonConstants;

// SET with the one speed member of "parameters", one of `speeds`.
support::BodyContract speedBody(const char* member, std::vector<std::string> speeds)
{
    // Both the body and "parameters" are closed, and the speed member is required, so an empty
    // "parameters" does not pass.
    return support::checkedByHandler(
        {support::action({JsonConstants::ACTION_SET}),
         support::required(support::closed(support::object(JsonConstants::PARAMETERS))),
         support::required(support::oneOf(support::parameterPath(member), std::move(speeds)))},
        &support::Reply::operationNotAllowed, support::Closed::Yes);
}

} // namespace

const support::BodyContract& linkSpeedBody()
{
    // Built once, on first use, and returned by reference; later calls do not ask for the texts
    // again.
    static const support::BodyContract contract = speedBody(JsonConstants::MAX_LNK_SPEED, linkSpeedTexts());
    return contract;
}

const support::BodyContract& laneSpeedBody()
{
    static const support::BodyContract contract =
        speedBody(JsonConstants::MAX_LANE_SPEED, settableLaneSpeeds());
    return contract;
}

} // namespace phy
} // namespace plugins
