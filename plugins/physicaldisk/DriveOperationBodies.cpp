#include "plugins/physicaldisk/DriveOperationBodies.h"

#include "common/JsonConstants.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace physicaldisk {

namespace {

using JC = constants::JsonConstants;

std::string parameter(const char* name)
{
    return std::string(JC::PARAMETERS) + "." + name;
}

// A required action of `actions`, "parameters" an object, and `members`.
support::BodyContract operationBody(std::vector<std::string> actions,
                                    std::vector<support::MemberRule> members = {})
{
    support::BodyContract contract;
    contract.members = {support::required(support::oneOf(JC::ACTION, std::move(actions))),
                        support::object(JC::PARAMETERS)};
    contract.members.insert(contract.members.end(), members.begin(), members.end());
    contract.refusal = &support::Reply::operationNotAllowed;
    // After the drive's own openings and reads, which answer first whatever the body.
    contract.checked = support::Checked::ByHandler;
    return contract;
}

} // namespace

const support::BodyContract& rebuildBody()
{
    static const support::BodyContract contract =
        operationBody({JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_PAUSE, JC::ACTION_RESUME});
    return contract;
}

const support::BodyContract& copybackBody()
{
    static const support::BodyContract contract =
        operationBody({JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_PAUSE, JC::ACTION_RESUME});
    return contract;
}

const support::BodyContract& stateChangeBody()
{
    static const support::BodyContract contract =
        operationBody({JC::ACTION_START}, {support::required(support::object(JC::PARAMETERS)),
                                           support::required(support::text(parameter(JC::STATE)))});
    return contract;
}

const support::BodyContract& clearBody()
{
    static const support::BodyContract contract = operationBody({JC::ACTION_START, JC::ACTION_STOP});
    return contract;
}

const support::BodyContract& removalBody()
{
    static const support::BodyContract contract = operationBody({JC::ACTION_PREPARE, JC::ACTION_UNDO});
    return contract;
}

const support::BodyContract& spareBody()
{
    static const support::BodyContract contract = operationBody(
        {JC::ACTION_CREATE, JC::ACTION_REMOVE}, {support::required(support::object(JC::PARAMETERS)),
                                                 support::required(support::text(parameter("spareType")))});
    return contract;
}

const support::BodyContract& eraseBody()
{
    static const support::BodyContract contract = operationBody(
        {JC::ACTION_START, JC::ACTION_STOP}, {support::boolean(parameter(JC::DELETE_AFTER_ERASE))});
    return contract;
}

const support::BodyContract& securityBody()
{
    static const support::BodyContract contract = operationBody({JC::ACTION_ENABLE});
    return contract;
}

const support::BodyContract& initializationBody()
{
    static const support::BodyContract contract =
        operationBody({JC::ACTION_START, JC::ACTION_STOP, "FAST", JC::ACTION_RESUME, JC::ACTION_PAUSE});
    return contract;
}

} // namespace physicaldisk
} // namespace plugins
