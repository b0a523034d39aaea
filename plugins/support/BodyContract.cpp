#include "plugins/support/BodyContract.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/ServerIdentity.h"

#include <cstdint>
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
    return generationName(*table, static_cast<std::uint16_t>(params.controller().value()), serverId,
                          sessionIdText(command));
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

const BodyContract& bodyNotRead()
{
    static const BodyContract contract;
    return contract;
}

BodyContract checkedByHandler(std::vector<MemberRule> members, Reply::Answer refusal)
{
    BodyContract contract;
    contract.members = std::move(members);
    contract.refusal = refusal;
    contract.checked = Checked::ByHandler;
    return contract;
}

BodyContract closedByHandler(std::vector<MemberRule> members, Reply::Answer refusal)
{
    BodyContract contract = checkedByHandler(std::move(members), refusal);
    contract.closed = Closed::Yes;
    return contract;
}

bool bodyKeepsContract(const BodyContract& contract, const json::Object& body, RuleBreach& breach)
{
    return checkRules(body, contract.members, contract.closed == Closed::Yes, breach);
}

bool keepsContract(const BodyContract& contract, const json::Object& body, const RequestTarget& params,
                   const http::HTTPCommand& command, Reply& reply)
{
    RuleBreach breach;
    if (!bodyKeepsContract(contract, body, breach)) {
        utils::formatted_log_t(utils::WARNING, "%1% refused: %2%") % command.getRequestURI() % breach.text();
        reply.refusedBecause(breach.refusal != nullptr ? breach.refusal : contract.refusal, breach.text());
        return false;
    }
    if (contract.family.empty()) {
        return true;
    }
    const std::string generation = namedGeneration(params, command);
    if (generation.empty() || generation == contract.family) {
        return true;
    }
    const std::string reason = "controller " + params.controller().text() + " is of the " + generation +
                               " family; this route acts on " + contract.family + " controllers only";
    utils::formatted_log_t(utils::WARNING, "%1% refused: %2%") % command.getRequestURI() % reason;
    reply.refusedBecause(contract.refusal, reason);
    return false;
}

bool keepsDeclaredBody(const RequestTarget& params, const http::HTTPCommand& command, Reply& reply)
{
    const BodyContract* contract = params.declaredBody();
    return contract == nullptr || keepsContract(*contract, command.getRequestBody(), params, command, reply);
}

} // namespace support
} // namespace plugins
