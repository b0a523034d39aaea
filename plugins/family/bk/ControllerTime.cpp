// The controller clock routes, read and set through the model's clock
// (plugins/model/ControllerClock.h, which the monitor's hourly clock check
// calls itself): in-process requests only, and only the monitor's session and
// full-access sessions set it (the rows' access; any in-process path reaches
// here, a batch sub-request too).
#include "plugins/family/bk/ControllerPluginBK.h"

#include "plugins/model/ControllerClock.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;

// Keys of the clock answer. The minute's key is "min", while the others are full words, so clients
// depend on this exact spelling.
const char* const YEAR = "year";
const char* const MONTH = "month";
const char* const DAY = "day";
const char* const HOUR = "hour";
const char* const MINUTE = "min";
const char* const SECOND = "second";

// The path values and the command table that both clock handlers need.
struct ClockRequest {
    std::string serverId;
    ids::Controller controllerId;
    // Null until readClockRequest has succeeded. Both handlers dereference it without a further
    // test, so they must return when that call fails.
    const _COMMAND_HELPER_INFO* table = nullptr;
};

// On false the refusal is already in the reply and the clock may be only partly filled, so the
// caller returns reply.status() and uses none of it.
bool readClockRequest(const RequestTarget& params, support::Reply& reply, ClockRequest& clock)
{
    // The server id is read first and the test stops at the first failure, so a request with both
    // ids wrong is answered for the server id alone. The member pointer picks the refusal used for
    // a bad server id.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, clock.serverId) ||
        !support::readControllerId(params, reply, clock.controllerId)) {
        return false;
    }
    clock.table = support::commandTable();
    if (clock.table == nullptr) {
        reply.repositoryNotInitialized();
        return false;
    }
    return true;
}

} // namespace

// The time members are written only after the read has succeeded, so a failed read leaves none of
// them in the response.
HTTP::HTTPStatus_ ControllerPluginBK::getControllerTime(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    ClockRequest clock;
    if (!readClockRequest(params, reply, clock)) {
        return reply.status();
    }
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    model::ControllerClock time;
    const int status =
        model::readControllerClock(*clock.table, clock.controllerId, clock.serverId, session, time);
    if (status != 0) {
        return support::answerCommandFailure(reply, *clock.table, status, uri);
    }
    // Plain numbers without padding: five past nine is hour 9 and min 5.
    response[YEAR] = json::Number(time.year);
    response[MONTH] = json::Number(time.month);
    response[DAY] = json::Number(time.day);
    response[HOUR] = json::Number(time.hour);
    response[MINUTE] = json::Number(time.minute);
    response[SECOND] = json::Number(time.second);
    return reply.success();
}

// Takes no time from the client: the request body is ignored and the model sets the controller to
// local time. The checks and failure answers are those of getControllerTime.
HTTP::HTTPStatus_ ControllerPluginBK::setControllerTime(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    ClockRequest clock;
    if (!readClockRequest(params, reply, clock)) {
        return reply.status();
    }
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const int status =
        model::setControllerClockToLocalTime(*clock.table, clock.controllerId, clock.serverId, session);
    if (status != 0) {
        return support::answerCommandFailure(reply, *clock.table, status, uri);
    }
    // The answer does not include the time that was set; a client that wants it has to read the
    // clock.
    return reply.success();
}

} // namespace plugins
