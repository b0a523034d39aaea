/*
 * Builds each of the two body contracts on first use and hands out references that stay valid for
 * the rest of the program. One function makes both, and its flag decides whether the action is
 * mandatory and when the check runs.
 */
#include "plugins/model/ReportBodies.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace model {

namespace {

using JC = constants::JsonConstants;

support::BodyContract reportContract(bool actionRequired)
{
    const support::MemberRule action = support::oneOf(JC::ACTION, {JC::DOWNLOAD});
    support::BodyContract contract =
        support::checkedByHandler({actionRequired ? support::required(action) : action,
                                   support::closed(support::object(JC::PARAMETERS))},
                                  &support::Reply::invalidUriParameter, support::Closed::Yes);
    if (!actionRequired) {
        // checkedByHandler() serves both forms, so the one with the optional action has to move
        // its check ahead of the handler here.
        contract.checked = support::Checked::BeforeHandler;
    }
    return contract;
}

} // namespace

const support::BodyContract& reportBody()
{
    static const support::BodyContract contract = reportContract(false);
    return contract;
}

const support::BodyContract& downloadBody()
{
    static const support::BodyContract contract = reportContract(true);
    return contract;
}

} // namespace model
} // namespace plugins
