/*
 * Decides whether a write request's body, and the controller it names, fit the contract declared
 * with the route. The command-level checks lead to keepsBody, which runs the member rules, and
 * only a body that passes goes on to the family comparison. Each refusal passes through one helper
 * that logs it, fills the reply and returns false, so a caller has only to stop at the first
 * false.
 */
#include "plugins/support/BodyContract.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/ServerIdentity.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace plugins {
namespace support {

namespace {

// The generation of the controller the request names; empty when it names
// none in range or the read fails (the handler answers those).
std::string namedGeneration(const RequestTarget& params, const http::HTTPCommand& command)
{
    const _COMMAND_HELPER_INFO* table = commandTable();
    if (table == nullptr || !params.controller().inRange()) {
        return std::string();
    }
    const std::string serverId =
        params.serverId().empty() ? std::string(utils::LOCAL_SERVER_ID) : params.serverId();
    // The cast to 16 bits relies on the inRange test above, so that test has to stay ahead of it.
    return generationName(*table, static_cast<std::uint16_t>(params.controller().value()), serverId,
                          sessionIdText(command));
}

// Refuses the request for `what` (its URI) on `reply` with `refusal` and
// `reason`, logged.
bool refused(const std::string& what, Reply& reply, Reply::Answer refusal, const std::string& reason)
{
    utils::formatted_log_t(utils::WARNING, "%1% refused: %2%") % what % reason;
    reply.refusedBecause(refusal, reason);
    return false;
}

} // namespace

std::string parameterPath(const std::string& name)
{
    return "parameters." + name;
}

MemberRule action(std::vector<std::string> actions)
{
    return required(oneOf("action", std::move(actions)));
}

BodyContract checkedByHandler(std::vector<MemberRule> members, Reply::Answer refusal, Closed closed)
{
    BodyContract contract;
    contract.members = std::move(members);
    contract.closed = closed;
    contract.refusal = refusal;
    contract.checked = Checked::ByHandler;
    return contract;
}

const BodyContract& noBody()
{
    // Without any rule, the closed body refuses its first member: {"a": 1} gives "a" takes no
    // member of this name; given 1.
    static const BodyContract contract = [] {
        BodyContract made;
        made.closed = Closed::Yes;
        return made;
    }();
    return contract;
}

bool bodyKeepsContract(const BodyContract& contract, const json::Object& body, RuleBreach& breach)
{
    return checkRules(body, contract.members, contract.closed == Closed::Yes, breach);
}

const BodyContract& fileBody()
{
    static const BodyContract contract = [] {
        BodyContract made;
        made.checked = Checked::ByHandler;
        made.content = Content::File;
        return made;
    }();
    return contract;
}

bool keepsBody(const BodyContract& contract, const json::Object& body, const std::string& what, Reply& reply)
{
    RuleBreach breach;
    // For a file the rules are skipped and the JSON body is not looked at.
    if (contract.content == Content::File || bodyKeepsContract(contract, body, breach)) {
        return true;
    }
    // The broken rule's own refusal wins; the contract's stands in when the rule set none.
    return refused(what, reply, breach.refusal != nullptr ? breach.refusal : contract.refusal, breach.text());
}

bool keepsContract(const BodyContract& contract, const json::Object& body, const RequestTarget& params,
                   const http::HTTPCommand& command, Reply& reply)
{
    if (!keepsBody(contract, body, command.getRequestURI(), reply)) {
        return false;
    }
    if (contract.family.empty()) {
        return true;
    }
    const std::string generation = namedGeneration(params, command);
    // familyOf is called before the empty test below, so it has to accept an empty generation.
    const std::string family = contract.familyOf != nullptr ? contract.familyOf(generation) : generation;
    // An unread generation passes, leaving the answer to the handler. With family "GX3" and no
    // familyOf, generation "BK" is refused.
    if (generation.empty() || family == contract.family) {
        return true;
    }
    const std::string reason = "controller " + params.controller().text() + " is of the " + generation +
                               " family; this route acts on " + contract.family + " controllers only";
    return refused(command.getRequestURI(), reply,
                   contract.familyRefusal != nullptr ? contract.familyRefusal : contract.refusal, reason);
}

bool keepsOffer(const json::Object& body, const MemberRule& offered, Reply::Answer refusal,
                const http::HTTPCommand& command, Reply& reply)
{
    // The offered rule is made required, so a body without the member is refused too. Other
    // members of the body are not judged here.
    const std::optional<RuleBreach> breach = firstBreach(body, {required(offered)});
    // The caller's refusal is used even if the offered rule carries one of its own.
    return !breach || refused(command.getRequestURI(), reply, refusal, breach->text());
}

bool keepsDeclaredBody(const RequestTarget& params, const http::HTTPCommand& command, Reply& reply)
{
    const BodyContract* contract = params.declaredBody();
    return contract == nullptr || keepsContract(*contract, command.getRequestBody(), params, command, reply);
}

} // namespace support
} // namespace plugins
