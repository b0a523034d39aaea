/*
 * Builds the contracts that the bodies of drive operations are checked against, one function for
 * each operation. A contract is a function-local static: it is made on the first call, once even
 * when threads race for it, and the returned reference stays good until the program's statics are
 * destroyed. Every contract but the global spare's goes through operationBody, which puts the
 * action rule and the "parameters" rule ahead of the operation's own members and sets
 * operationNotAllowed as the refusal.
 */
#include "plugins/physicaldisk/DriveOperationBodies.h"

#include "common/JsonConstants.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace physicaldisk {

namespace {

using JC = constants::JsonConstants;

// A required action of `actions`, "parameters" an object, and `members`.
support::BodyContract operationBody(std::vector<std::string> actions,
                                    std::vector<support::MemberRule> members = {})
{
    // After the drive's own openings and reads, which answer first whatever the body.
    members.insert(members.begin(), {support::action(std::move(actions)), support::object(JC::PARAMETERS)});
    return support::checkedByHandler(std::move(members), &support::Reply::operationNotAllowed);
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
    // The lambda fills in `offers` on a modifiable copy before the static becomes const;
    // operationBody itself sets only members and the refusal.
    static const support::BodyContract contract = [] {
        support::BodyContract made = operationBody(
            {JC::ACTION_START}, {support::required(support::object(JC::PARAMETERS)),
                                 support::required(support::text(support::parameterPath(JC::STATE)))});
        made.offers = {{JC::ACTION_START, JC::STATE, JC::ALLOWED_STATE, support::Bound::Listed}};
        return made;
    }();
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
    // operationBody already adds a plain object rule for "parameters"; the one passed here is
    // wrapped in required and comes after it, ahead of the rule for the member inside.
    static const support::BodyContract contract =
        operationBody({JC::ACTION_CREATE, JC::ACTION_REMOVE},
                      {support::required(support::object(JC::PARAMETERS)),
                       support::required(support::text(support::parameterPath("spareType")))});
    return contract;
}

const support::BodyContract& eraseBody()
{
    static const support::BodyContract contract =
        operationBody({JC::ACTION_START, JC::ACTION_STOP},
                      {support::boolean(support::parameterPath(JC::DELETE_AFTER_ERASE))});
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

const support::BodyContract& globalSpareBody()
{
    // Skips operationBody because this body carries no action or "parameters"; "hotSpare" is not
    // wrapped in required, so its absence is left to the handler.
    static const support::BodyContract contract = support::checkedByHandler(
        {support::boolean(JC::HOT_SPARE)}, &support::Reply::invalidInput, support::Closed::Yes);
    return contract;
}

} // namespace physicaldisk
} // namespace plugins
