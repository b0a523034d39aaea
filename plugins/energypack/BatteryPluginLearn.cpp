// The learn operations of the energy pack:
//   POST .../energypack/operations/LEARN  {"action": "START" | "SCHEDULE", "parameters": {...}}
//   POST .../energypack/Operations        {"action": "START" | "STOP" | "SCHEDULE", flat members}
// Both check access first (403/5062 before any command), then the template
// values, the repository, the controller and its energy pack, then the body.
// SCHEDULE reads the properties record, changes the fields the body gives
// and writes all 32 bytes back (LearnRequest.h decides what changes).
#include "plugins/energypack/BatteryPlugin.h"

#include "plugins/energypack/LearnRequest.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/EnergyPack.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

using energypack::LearnPlan;

// Carries out a plan: the refusal, or the write and then the learn start.
HTTP::HTTPStatus_ carryOut(const LearnPlan& plan, support::Reply& reply, const _COMMAND_HELPER_INFO& table,
                           std::uint16_t controller, std::vector<std::uint8_t>& properties,
                           const char* server, const char* session, const std::string& uri)
{
    switch (plan.refusal) {
    case LearnPlan::NONE:
        break;
    case LearnPlan::INVALID_PARAMETER:
        return reply.invalidUriParameter();
    case LearnPlan::INVALID_PARAMETER_NOT_FOUND:
        return reply.invalidUriParameterNotFound();
    case LearnPlan::NOT_ALLOWED:
        return reply.operationNotAllowed();
    case LearnPlan::NOT_ALLOWED_NOT_FOUND:
        return reply.operationNotAllowedNotFound();
    }
    if (plan.write) {
        const int status = table.setBBUProperties(controller, properties.data(), server, session);
        if (status != 0) {
            return support::answerCommandFailure(reply, table, status, uri);
        }
    }
    if (plan.start) {
        const int status = table.startBBULearn(controller, server, session);
        if (status != 0) {
            return support::answerCommandFailure(reply, table, status, uri);
        }
    }
    return reply.success();
}

} // namespace

BatteryPlugin::Status BatteryPlugin::setEnergyPackOperationLearn(const RequestTarget& params,
                                                                 const json::Object& request,
                                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerLearnRequest(params, request, response, false);
}

BatteryPlugin::Status BatteryPlugin::setEnergyPackOperations(const RequestTarget& params,
                                                             const json::Object& request,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerLearnRequest(params, request, response, true);
}

// The two forms differ after the action is read: the collection form
// accepts STOP without effect and answers another action 404 (the LEARN form
// 400, STOP included), and takes its schedule from the flat body.
BatteryPlugin::Status BatteryPlugin::answerLearnRequest(const RequestTarget& params,
                                                        const json::Object& request, json::Object& response,
                                                        bool collection) const
{
    support::Reply reply(response);
    try {
        // 2-8. Access, template values, repository, controller, energy pack.
        Target target;
        if (!readLearnTarget(params, reply, target)) {
            return reply.status();
        }
        if (collection && !support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        const _COMMAND_HELPER_INFO& table = *target.table;
        const char* server = target.serverId.c_str();
        const char* session = target.session.c_str();
        // 9-10. The action, compared exactly; a missing one, or one that is
        // no text, is refused as an unknown one is.
        const support::StrictMember<std::string> actionText =
            support::strictText(support::memberOf(request, JC::ACTION));
        if (!actionText.valid()) {
            return reply.operationNotAllowed();
        }
        const std::string& action = actionText.value;
        std::vector<std::uint8_t> properties;
        if (action == JC::ACTION_START) {
            LearnPlan start;
            start.start = true;
            return carryOut(start, reply, table, target.controllerId.value(), properties, server, session,
                            target.uri);
        }
        if (collection && action == JC::ACTION_STOP) {
            // Accepted without effect; nothing is written into the answer.
            return HTTP::HTTP_SUCCESS_OK;
        }
        if (action != JC::ACTION_SCHEDULE) {
            return collection ? reply.operationNotAllowedNotFound() : reply.operationNotAllowed();
        }
        // 12. The properties as the controller holds them, then the body's changes.
        properties.assign(drovex::bbuproperties::kSize, 0);
        const int status =
            table.getBBUProperties(target.controllerId.value(), properties.data(), server, session);
        if (status != 0) {
            return commandFailure(reply, target, status);
        }
        if (collection) {
            return carryOut(energypack::scheduleOperations(request, properties), reply, table,
                            target.controllerId.value(), properties, server, session, target.uri);
        }
        const support::StrictMember<const json::Object*> parameters =
            support::strictObject(support::memberOf(request, JC::PARAMETERS));
        // The schedule's members are required: none, or no object, is refused.
        if (!parameters.valid()) {
            return reply.invalidUriParameter();
        }
        const LearnPlan plan = energypack::scheduleLearn(*parameters.value, properties);
        return carryOut(plan, reply, table, target.controllerId.value(), properties, server, session,
                        target.uri);
    } catch (...) {
        utils::formatted_log_t(utils::ERROR, "plugins::BatteryPlugin learn request failed");
        return reply.internalFailure();
    }
}

} // namespace plugins
