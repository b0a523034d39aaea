// The alarm plugin: its REST table, the alarm resource in its modern and
// legacy form, and the STATE-CHANGE POST.
#include "plugins/alarm/AlarmPlugin.h"

#include "plugins/support/BodyContract.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ServerIdentity.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

// Serves both as the last segment of the alarm's URI and as the element name in the refusals, so a
// change here alters both, and the URI must still match the routes.
const char* const ALARM_ELEMENT = "alarm";
const char* const AVAILABLE = "available";
const char* const ROOT = "root";

// Values 0 to 3 are indexes into ACTIONS, so the two lists must keep the same order.
enum Action { ENABLE, DISABLE, SILENCE, TEST };

} // namespace

// The position of a name carries meaning: actionAllowed, runAction and the descriptor's arrays all
// go by it. The loops over it count to a literal 4, which has to change along with the array's
// size.
const char* const AlarmPlugin::ACTIONS[4] = {"ENABLE", "DISABLE", "SILENCE", "TEST"};

AlarmPlugin::AlarmPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // The rows hold member pointers, which need an object to be called on, so the shared table is
    // passed together with this instance.
    bindRoutes(this, routes());
}

AlarmPlugin::~AlarmPlugin()
{
    LOG_FUNCTION_ENTRY();
}

namespace {

// The STATE-CHANGE body, checked once the alarm has answered for itself: an
// action that is no text 400 {1}, one of no name it has 400 {69637}.
const support::BodyContract& stateChangeBody()
{
    // Built once, on the first call. The permitted names are taken from ACTIONS, so the contract
    // and the search in setAlarmState accept the same texts.
    static const support::BodyContract contract = support::checkedByHandler(
        {support::refusedWith(support::required(support::text(JC::ACTION)),
                              &support::Reply::unusableRequestValue),
         support::oneOf(JC::ACTION, {AlarmPlugin::ACTIONS[0], AlarmPlugin::ACTIONS[1],
                                     AlarmPlugin::ACTIONS[2], AlarmPlugin::ACTIONS[3]})},
        &support::Reply::operationNotAllowed);
    return contract;
}

} // namespace

const RouteTable<AlarmPlugin>& AlarmPlugin::routes()
{
    using http::RestApi;
    using P = AlarmPlugin;
    // Must stand before the table, whose rows are put together from it.
    static const std::string alarm = "/servers/{server_id}/controllers/{controller_id}/alarm";
    // The four GET rows ask for a session only; the POST is the one row that asks for full access,
    // and setAlarmState relies on that instead of checking the level itself.
    static const RouteTable<P> table = {
        {RestApi::GET, alarm, Access::Session, &P::getAlarmStatus},
        {RestApi::GET, "/controller/{controller_id}/alarm", Access::Session, &P::getAlarmState},
        {RestApi::GET, alarm + "/operations/STATE-CHANGE", Access::Session, &P::getAlarmOperations},
        {RestApi::POST, alarm + "/operations/STATE-CHANGE", Access::Full, &P::setAlarmState,
         stateChangeBody()},
        {RestApi::GET, alarm + "/operations", Access::Session, &P::getAlarmOperationCollection},
    };
    return table;
}

// Expects an index below 4: a larger one would reach the default branch and count as allowed. The
// descriptor's loop stops at 3, and setAlarmState turns 4 away before it calls this.
bool AlarmPlugin::actionAllowed(const AlarmState& state, std::size_t action)
{
    if (!state.present) {
        return false;
    }
    switch (action) {
    case ENABLE:
        return !state.enabled;
    case DISABLE:
        return state.enabled;
    // SILENCE and TEST depend only on the alarm being there, not on whether it is enabled.
    default:
        return true;
    }
}

std::string AlarmPlugin::controllerUri(const Target& target)
{
    return support::controllerUri(target.serverId, target.controllerText);
}

std::string AlarmPlugin::alarmUri(const Target& target)
{
    // Built from the ids and not from the request URI, which in the operations calls goes on past
    // the alarm.
    return controllerUri(target) + "/" + ALARM_ELEMENT;
}

// Has to succeed before readAlarm, which dereferences the table without a check of its own.
bool AlarmPlugin::reachTable(support::Reply& reply, Target& target) const
{
    target.table = support::commandTable();
    if (target.table == nullptr) {
        reply.repositoryNotInitialized();
        return false;
    }
    return true;
}

// Needs the table, both ids, the session and the URI in the target. A controller without an alarm
// is no failure here: the call returns true and the caller decides by state.present.
bool AlarmPlugin::readAlarm(support::Reply& reply, Target& target) const
{
    const int status = model::readAlarmState(*target.table, target.controllerId, target.serverId,
                                             target.session, target.state);
    if (status != 0) {
        support::answerCommandFailure(reply, *target.table, status, target.uri);
        return false;
    }
    return true;
}

AlarmPlugin::Status AlarmPlugin::getAlarmStatus(const RequestTarget& params, const json::Object& /*request*/,
                                                json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    // Kept from the start because a failed command is answered with it and the links are built on
    // it.
    target.uri = getHTTPCommand()->getRequestURI();
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId) ||
        !support::readControllerId(params, reply, target.controllerId)) {
        return reply.status();
    }
    target.controllerText = params.controller().text();
    target.session = support::sessionIdText(*getHTTPCommand());
    if (!reachTable(reply, target) || !readAlarm(reply, target)) {
        return reply.status();
    }
    json::Object value;
    value[JC::SELF][JC::URI] = json::String(target.uri);
    value[JC::SELF][JC::TYPE] = json::String(JC::TYPE_ALARM);
    json::Object properties;
    properties[JC::IS_AVAILABLE] = json::Boolean(target.state.present);
    // The document is still local at this point, so nothing half built has reached the response
    // when the alarm turns out to be missing.
    if (!target.state.present) {
        return reply.elementNotFound(ALARM_ELEMENT);
    }
    properties[JC::STATE] = json::String(target.state.enabled ? JC::PROP_ENABLED : JC::PROP_DISABLED);
    reply.success();
    value[JC::PROPERTIES] = properties;
    value[JC::URIS][JC::CONTROLLER] = json::String(controllerUri(target));
    // Appending to the request URI works because in this call it is the alarm's own.
    value[JC::URIS][JC::OPERATIONS] = json::String(target.uri + "/" + JC::OPERATIONS);
    response[JC::VALUE] = value;
    return reply.status();
}

AlarmPlugin::Status AlarmPlugin::getAlarmState(const RequestTarget& params, const json::Object& /*request*/,
                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Target target;
    target.uri = getHTTPCommand()->getRequestURI();
    // The legacy form names no server: it is the local one.
    target.serverId = utils::LOCAL_SERVER_ID;
    target.session = support::sessionIdText(*getHTTPCommand());
    // Only the controller id can be refused as a path value here, since the server is fixed above.
    if (!support::readControllerId(params, reply, target.controllerId)) {
        return reply.status();
    }
    target.controllerText = params.controller().text();
    if (!reachTable(reply, target) || !readAlarm(reply, target)) {
        return reply.status();
    }
    json::Object alarm;
    alarm[AVAILABLE] = json::Boolean(target.state.present);
    if (!target.state.present) {
        return reply.elementNotFound(ALARM_ELEMENT);
    }
    alarm[JC::STATE] = json::String(target.state.enabled ? JC::PROP_ENABLED : JC::PROP_DISABLED);
    // The legacy form puts the alarm straight into the response, not under a value member with
    // properties as getAlarmStatus does.
    response[JC::ALARM] = alarm;
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    // A reference into the response, so each link assigned below lands there directly.
    json::Object& links = response[JC::URI];
    links[JC::SELF] = json::String(target.uri);
    // For controller text "0" this gives the prefix followed by /controller/0, the legacy path
    // without a server.
    links[JC::CONTROLLER] = json::String(prefix + "/controller/" + target.controllerText);
    links[ROOT] = json::String(prefix + "/summary");
    // Returns the plain status without calling reply.success(), which the modern form does call.
    return HTTP::HTTP_SUCCESS_OK;
}

// The action must already be one of ACTIONS, because whatever is not matched below runs the alarm
// test. setAlarmState makes sure of that.
int AlarmPlugin::runAction(const Target& target, const std::string& action)
{
    // Both pointers borrow from the target's strings, which outlive the command call.
    const char* server = target.serverId.c_str();
    const char* session = target.session.c_str();
    if (action == ACTIONS[ENABLE]) {
        return target.table->enableAlarm(target.controllerId.value(), server, session);
    }
    if (action == ACTIONS[DISABLE]) {
        return target.table->disableAlarm(target.controllerId.value(), server, session);
    }
    if (action == ACTIONS[SILENCE]) {
        return target.table->silenceAlarm(target.controllerId.value(), server, session);
    }
    return target.table->testAlarm(target.controllerId.value(), server, session);
}

// The alarm's state is read before the body is checked, so an unreachable controller or a missing
// alarm is answered first, even when the body is wrong as well. The command runs last, once the
// action is known and allowed.
AlarmPlugin::Status AlarmPlugin::setAlarmState(const RequestTarget& params, const json::Object& request,
                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. Only a session with full access may change the alarm (the row's access).
    // 2. Template values, the command table and the controller information.
    Target target;
    target.uri = getHTTPCommand()->getRequestURI();
    target.session = support::sessionIdText(*getHTTPCommand());
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, target.serverId) ||
        !support::readControllerId(params, reply, target.controllerId)) {
        return reply.status();
    }
    target.controllerText = params.controller().text();
    if (!reachTable(reply, target) || !readAlarm(reply, target)) {
        return reply.status();
    }
    // 3. A controller without an alarm.
    if (!target.state.present) {
        return reply.elementNotFoundBadRequest(ALARM_ELEMENT);
    }
    // 4. The action, compared exactly; the state must allow it.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    // Null means there is no text to compare; it must be ruled out before Value() is called.
    const json::String* actionText = json::find<json::String>(request, JC::ACTION);
    if (actionText == nullptr) {
        utils::formatted_log_t(utils::ERROR, "no action text in the request");
        return reply.unusableRequestValue();
    }
    const std::string& action = actionText->Value();
    std::size_t index = 0;
    // "SILENCE" stops at index 2, while "silence" matches nothing and ends at 4. The bound is
    // tested first, so ACTIONS[4] is never read.
    while (index < 4 && action != ACTIONS[index]) {
        ++index;
    }
    if (index == 4) {
        return reply.operationNotAllowed();
    }
    // The alarm is known to be present by now, so only ENABLE on an enabled alarm or DISABLE on a
    // disabled one is refused here.
    if (!actionAllowed(target.state, index)) {
        return reply.stateDoesNotSupportOperation(ALARM_ELEMENT);
    }
    // 5. The action's slot; 6. success.
    const int status = runAction(target, action);
    // A failed action is answered the same way as a failed read of the state.
    if (status != 0) {
        return support::answerCommandFailure(reply, *target.table, status, target.uri);
    }
    return reply.success();
}

} // namespace plugins
