// The STATE-CHANGE descriptor of the alarm, at its own URI and as the one
// member of the alarm's operations collection. Neither asks the session's
// access level: "isAllowed" follows the alarm's state only.
#include "plugins/alarm/AlarmPlugin.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// The self and upon links: both named from the alarm's own URI.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object AlarmPlugin::descriptor(const std::string& self, const std::string& upon,
                                     const AlarmState& state)
{
    json::Object descriptor;
    descriptor[JC::SELF][JC::URI] = json::String(self);
    descriptor[JC::SELF][JC::TYPE] = json::String(JC::TYPE_OPERATION);
    descriptor[JC::UPON][JC::URI] = json::String(upon);
    descriptor[JC::UPON][JC::TYPE] = json::String(JC::TYPE_ALARM);
    json::Object& properties = descriptor[JC::PROPERTIES];
    properties[JC::TYPE] = json::String(JC::TYPE_STATE_CHANGE);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    properties[JC::STATE] = json::String(JC::NONE);
    // The three arrays run in parallel: position i in each one speaks of the same action, so they
    // have to be filled in one loop and in the order of ACTIONS.
    json::Array actions;
    json::Array reboot;
    json::Array allowed;
    for (std::size_t i = 0; i < 4; ++i) {
        actions.Insert(json::String(ACTIONS[i]));
        reboot.Insert(json::Boolean(false));
        // An alarm that is present and enabled gives false, true, true, true: ENABLE is pointless,
        // the others may run. Without an alarm all four are false.
        allowed.Insert(json::Boolean(actionAllowed(state, i)));
    }
    properties[JC::ACTION] = actions;
    properties[JC::IS_REBOOT_REQUIRED] = reboot;
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JC::IS_ALLOWED] = allowed;
    return descriptor;
}

// The table is asked for before the controller id is read, so without a table a bad controller id
// gets the table's answer. readAlarm comes last because it needs every field set before it.
bool AlarmPlugin::readDescriptorTarget(const RequestTarget& params, support::Reply& reply,
                                       Target& target) const
{
    // Set before the first check, since readAlarm hands the URI to the failure answer.
    target.uri = getHTTPCommand()->getRequestURI();
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId) ||
        !reachTable(reply, target) || !support::readControllerId(params, reply, target.controllerId)) {
        return false;
    }
    // The text as it stood in the path goes into the links; the parsed id goes to the command.
    target.controllerText = params.controller().text();
    target.session = support::sessionIdText(*getHTTPCommand());
    return readAlarm(reply, target);
}

AlarmPlugin::Status AlarmPlugin::getAlarmOperations(const RequestTarget& params,
                                                    const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    if (!readDescriptorTarget(params, reply, target)) {
        return reply.status();
    }
    // A missing alarm is no error here, unlike in getAlarmStatus: the descriptor still goes out,
    // with no action allowed.
    json::Object value = descriptor(target.uri, alarmUri(target), target.state);
    reply.success();
    response[JC::VALUE] = value;
    return reply.status();
}

AlarmPlugin::Status AlarmPlugin::getAlarmOperationCollection(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    if (!readDescriptorTarget(params, reply, target)) {
        return reply.status();
    }
    json::Array values;
    // The request URI is the collection's own, so the member's self adds one segment to it and
    // must lead to the route of getAlarmOperations. The upon link is built from the ids instead,
    // because the request URI is longer than the alarm's.
    values.Insert(descriptor(target.uri + "/" + JC::TYPE_STATE_CHANGE, alarmUri(target), target.state));
    reply.success();
    response[JC::VALUE_S] = values;
    // Taken from the array, so it stays right if another operation is inserted; now it is 1.
    response[JC::COUNT] = json::UInt64(values.Size());
    return reply.status();
}

} // namespace plugins
