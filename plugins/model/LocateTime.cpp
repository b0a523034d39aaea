/*
 * Caps the configured locate time and describes the body a locate request must have.
 */
#include "plugins/model/LocateTime.h"

#include "common/JsonConstants.h"
#include "utils/Preferences.h"

#include <algorithm>

namespace plugins {
namespace model {

namespace {

constexpr unsigned COMMAND_SECONDS = 255; // the command's one byte

} // namespace

unsigned longestLocateSeconds()
{
    // A configured 600 gives 255, while 60 stays 60.
    return std::min(utils::Preferences::get_instance()->getDriveLocateTimeInterval(), COMMAND_SECONDS);
}

support::BodyContract locateBody(support::Reply::Answer refusal)
{
    using JC = constants::JsonConstants;
    support::BodyContract contract;
    // The upper bound here is the largest unsigned 32-bit value, so an accepted time still has to
    // be held against longestLocateSeconds().
    contract.members = {
        support::required(support::oneOf(JC::ACTION, {JC::ACTION_START, JC::ACTION_STOP})),
        support::object(JC::PARAMETERS),
        support::whole(std::string(JC::PARAMETERS) + "." + JC::LOCATE_TIME_IN_SEC, 0, 4294967295.0),
    };
    contract.refusal = refusal;
    return contract;
}

} // namespace model
} // namespace plugins
