// The alert configuration plugin: its REST table and handlers.
#include "plugins/core/eventmonitoring/AlertConfigurationPlugin.h"

#include "plugins/core/eventmonitoring/AlertActionConfiguration.h"
#include "plugins/core/eventmonitoring/AlertConfigurationRules.h"
#include "plugins/core/eventmonitoring/AlertConfigurationUpdate.h"
#include "plugins/core/eventmonitoring/AlertEventLookup.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"
#include "json/Find.h"

#include <optional>
#include <string>

namespace plugins {

using HTTP = http::HTTPCommand;
namespace ac = alertconfig;

namespace {

// Put in front of the paths of the links the handlers answer with. It is read from the preferences
// on each call, so no copy kept here can go stale.
std::string uriPrefix()
{
    return utils::Preferences::get_instance()->get_uri_prefix();
}

// An answer to a request: every "EMAIL" action without its password.
json::Object withoutPasswords(const json::Object& properties)
{
    // The work is done on a copy: the caller's properties stay as they are, and only what goes out
    // loses its passwords.
    json::Object answer = properties;
    const json::Object::iterator actions = answer.Find(ac::ACTIONS);
    // Properties without an action list, or with one of another kind, have no action to strip and
    // are answered as they stand. The end() test must come first, since the iterator is
    // dereferenced right after it.
    if (actions == answer.end() || !actions->element.Is<json::Array>()) {
        return answer;
    }
    for (json::UnknownElement& element : actions->element.ConvertTo<json::Array>()) {
        // An entry that is no object is left in its place, so the answer's list keeps the length
        // and order of the stored one.
        if (!element.Is<json::Object>()) {
            continue;
        }
        // A reference into the copied array: the assignment at the end of the loop replaces the
        // entry in `answer` itself. Taken by value, it would change a temporary and the password
        // would go out.
        json::Object& action = element.ConvertTo<json::Object>();
        if (support::textAt(action, ac::TYPE) != ac::EMAIL_TYPE) {
            continue;
        }
        action = ac::withoutPassword(action);
    }
    return answer;
}

// The outcome of an update or rollback through the catalogue.
HTTP::HTTPStatus_ answer(support::Reply& reply, const ac::Outcome& outcome)
{
    // Four kinds have a reply of their own and return at once. InvalidConfiguration leaves the
    // switch, because the outcome's HTTP status still has to choose between two replies. There is
    // no default label, so a kind added later without a case would also end at that choice.
    switch (outcome.kind) {
    case ac::Outcome::Success:
        return reply.success();
    case ac::Outcome::InvalidUriParameter:
        return reply.invalidUriParameter(outcome.reason);
    case ac::Outcome::NotWritten:
        return reply.internalFailure();
    case ac::Outcome::ServerFileUnusable:
        return reply.serverFileUnusable(outcome.file, outcome.reason);
    case ac::Outcome::InvalidConfiguration:
        break;
    }
    // A 500 puts the unusable configuration on the server's side, and that reply is given no
    // reason. With any other status the client's configuration is at fault, and the reason is
    // passed on to it.
    return outcome.httpStatus == HTTP::HTTP_SERVER_ERROR_INTERNAL
               ? reply.invalidAlertConfigurationServerError()
               : reply.invalidAlertConfiguration(outcome.reason);
}

} // namespace

AlertConfigurationPlugin::AlertConfigurationPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
    // The one place where m_loaded is set. The handlers that read it see the configuration as it
    // was when this object was made; an update or rollback run through the same object does not
    // replace it here.
    m_loaded = ac::currentAlertConfiguration(utils::Preferences::get_instance()->get_alert_config_file());
}

AlertConfigurationPlugin::~AlertConfigurationPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<AlertConfigurationPlugin>& AlertConfigurationPlugin::routes()
{
    using http::RestApi;
    using P = AlertConfigurationPlugin;
    static const std::string configuration = "/servers/{server_id}/alertConfiguration";
    // Built once, on the first call, and shared by all plugin objects; `configuration` has to
    // stand before it because several rows are made from it. A row gives the method, path, access,
    // handler and, for PUT and POST, the body contract. The GET rows ask for Session access, the
    // PUT and POST rows for Full, and the handlers rely on that without testing it again.
    static const RouteTable<P> table = {
        {RestApi::GET, configuration, Access::Session, &P::getAlertConfiguration},
        {RestApi::GET, "/servers/{server_id}/alerts/actionConfig/{action_name}", Access::Session,
         &P::getActionsConfig, Terms::ContentByAccess},
        {RestApi::GET, "/alerts/event/{event_code}/severity/{severity_code}", Access::Session,
         &P::getAlertConfigurationByEventId},
        {RestApi::PUT, configuration, Access::Full, &P::updateAlertConfiguration, ac::updateBody()},
        {RestApi::POST, "/rollback", Access::Full, &P::rollbackAlertConfiguration, support::noBody()},
        {RestApi::GET, configuration + "/operations/test", Access::Session, &P::getAllowedOperations},
        {RestApi::GET, "/loadSeverityList", Access::Session, &P::loadAlertSeverityFromFileToJson},
        {RestApi::POST, configuration + "/operations/test", Access::Full, &P::executeAllowedOperations,
         ac::testBody()},
    };
    return table;
}

HTTP::HTTPStatus_ AlertConfigurationPlugin::getAlertConfiguration(const RequestTarget& params,
                                                                  const json::Object&, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The server and a working copy.
    const std::string serverId = params.serverId();
    // A copy, because m_loaded points to a const configuration and the factory file may take the
    // place of this document below.
    json::Object working = m_loaded->document;
    // 2. The factory file when asked for.
    utils::formatted_log_t(utils::DEBUG, "Query String from url request = %1%") %
        getHTTPCommand()->getQuery();
    bool fromDefault = false;
    const std::optional<std::string> asked = getHTTPCommand()->findQueryValue("alertconfig");
    // The value is compared only when the parameter is there, and without regard to case:
    // "?alertconfig=DEFAULT" asks for the factory file as "default" does.
    const bool factory = asked && utils::StringHelper::compare_ignore_case(*asked, "default");
    // A current file that is no JSON is answered, never shown as an empty
    // or an older configuration; the one in force stays (see its fault).
    if (!factory && !m_loaded->fault.empty()) {
        return reply.serverFileUnusable(ac::CURRENT_FILE, m_loaded->fault);
    }
    if (factory) {
        const std::string path = utils::Preferences::get_instance()->get_default_alert_config_file();
        utils::formatted_log_t(utils::DEBUG, "Read default Alert configuration - file name:  %1%") % path;
        // Emptied before the read, so that no member of the current configuration can stand in the
        // answer for one that the factory file lacks.
        working = json::Object();
        fromDefault = ac::readDocument(path, working);
    } else if (asked) {
        // Another value, such as "?alertconfig=current", still answers the current document. From
        // here on the flag decides only whether the debug line below is written.
        fromDefault = true;
    }
    if (!fromDefault) {
        utils::formatted_log_t(
            utils::DEBUG, "There is no query parameter retrieved, proceed with current alert configuration");
    }
    // 3.-6. The document.
    reply.success();
    json::Object self;
    self["uri"] = json::String(getHTTPCommand()->getRequestURI());
    self["type"] = json::String("ALERT-CONFIGURATION");
    json::Object uris;
    uris["systemdetail"] = json::String(uriPrefix() + "/servers/" + serverId);
    json::Object value;
    value["self"] = self;
    // Both sources, current and factory, pass through `working`, so this one call strips the
    // passwords of either.
    value["properties"] = withoutPasswords(ac::propertiesOf(working));
    value["uris"] = uris;
    response["value"] = value;
    // 7.
    return reply.status();
}

HTTP::HTTPStatus_ AlertConfigurationPlugin::getActionsConfig(const RequestTarget& params, const json::Object&,
                                                             json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The server.
    if (params.serverId().empty()) {
        return reply.schemaValidationError();
    }
    // 2.-4. The first action of the name; its password only to the monitor.
    json::Object configuration;
    // The lookup fills `configuration` and tells by its result whether that counts. Only Found
    // copies it into the response; the two refusals leave it out. The monitor flag comes from the
    // request's access, which is why the row is marked ContentByAccess.
    switch (ac::actionConfiguration(m_loaded->document, params.actionName(), params.access().monitor,
                                    configuration)) {
    case ac::ActionLookup::Found:
        response["configuration"] = std::move(configuration);
        return reply.success();
    case ac::ActionLookup::NoActions:
        // A configuration without an action list holds no action of any name.
        utils::formatted_log_t(utils::ERROR, "alert configuration without actions");
        return reply.refusedWithoutBody();
    case ac::ActionLookup::Absent:
        break;
    }
    // Reached only for Absent: there is an action list, but no action in it has the name. It is
    // refused differently from a configuration that has no list at all.
    return reply.refusedWithoutBodyGone();
}

HTTP::HTTPStatus_ AlertConfigurationPlugin::getAlertConfigurationByEventId(const RequestTarget& params,
                                                                           const json::Object&,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The codes, held to their range: the producer's class -1 arrives
    // as 18446744073709551615.
    const std::int64_t eventCode = leadingInteger(params.eventCode());
    const std::int64_t severityCode = leadingInteger(params.severityCode());
    // 2.-3. The event's rule, or the global rule of its severity.
    // 4. "severity" and "alertDelivery".
    if (!ac::writeAlertRule(*m_loaded, eventCode, severityCode, response)) {
        // 5.
        utils::formatted_log_t(utils::DEBUG, "a global alert rule is no object");
        return reply.invalidAlertConfiguration();
    }
    // Returned directly and not through reply.success(): the members of this answer are those that
    // writeAlertRule put into the response.
    return HTTP::HTTP_SUCCESS_OK;
}

HTTP::HTTPStatus_ AlertConfigurationPlugin::updateAlertConfiguration(const RequestTarget&,
                                                                     const json::Object& request,
                                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. Full access only (the row's access).
    // 2.-3. The update the body asks for.
    const ac::Outcome outcome =
        ac::updateAlertConfiguration(request, utils::Preferences::get_instance()->get_alert_config_file());
    // The reply is written first and "uri" added after it, the reverse of the rollback's order. A
    // refused update gets no "uri".
    const HTTP::HTTPStatus_ status = answer(reply, outcome);
    if (outcome.kind == ac::Outcome::Success) {
        json::Object uri;
        uri["self"] = json::String(getHTTPCommand()->getRequestURI());
        response["uri"] = uri;
    }
    return status;
}

HTTP::HTTPStatus_ AlertConfigurationPlugin::rollbackAlertConfiguration(const RequestTarget&,
                                                                       const json::Object&,
                                                                       json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. Full access only (the row's access).
    // 2.-7. The factory file over the current one.
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    // Source first, target second. Both are plain paths, so exchanging them would still compile,
    // but would name the factory file as the one to overwrite.
    const ac::Outcome outcome = ac::rollbackAlertConfiguration(preferences->get_default_alert_config_file(),
                                                               preferences->get_alert_config_file());
    // 8. "uri" ahead of "status".
    if (outcome.kind == ac::Outcome::Success) {
        json::Object uri;
        uri["self"] = json::String(getHTTPCommand()->getRequestURI());
        uri["root"] = json::String(uriPrefix() + "/summary");
        response["uri"] = uri;
    }
    // The reply comes last so that "uri" is already in the response; this is why success is tested
    // on the outcome above and not on the returned status.
    return answer(reply, outcome);
}

HTTP::HTTPStatus_ AlertConfigurationPlugin::loadAlertSeverityFromFileToJson(const RequestTarget&,
                                                                            const json::Object&,
                                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // This handler reads the file again and does not use m_loaded, so it takes the configuration's
    // lock itself, before the read, and holds it until it returns.
    utils::UniqueLock_SMutex hold(&ac::lock(), false);
    const std::string path = utils::Preferences::get_instance()->get_alert_config_file();
    utils::formatted_log_t(utils::DEBUG, "Load Alert configuration - file name:  %1%") % path;
    json::Object document;
    // The result is not tested: `document` starts empty, and a document without the list is
    // refused below.
    ac::readDocument(path, document);
    // The older list directly under "alertConfiguration"; a file of the
    // current form has none, and neither answers an event without a numeric
    // code and severity: the request is refused without a status object.
    support::Reply reply(response);
    const json::Array* list = json::find<json::Array>(document, ac::ALERT_CONFIGURATION, ac::EVENTS);
    if (list == nullptr) {
        utils::formatted_log_t(utils::ERROR, "the alert configuration holds no severity list");
        return reply.refusedWithoutBody();
    }
    json::Array events;
    for (const json::UnknownElement& element : *list) {
        // A null pointer stands for a member that is missing as well as for one that is no number:
        // {"code": "12", "severity": 1} is refused because its code is a text.
        const json::Number* code = json::find<json::Number>(element, "code");
        const json::Number* severity = json::find<json::Number>(element, "severity");
        if (code == nullptr || severity == nullptr) {
            utils::formatted_log_t(utils::ERROR,
                                   "an event of the severity list without its code or severity");
            // One unusable event refuses the whole list. The events gathered so far are only in
            // the local array, so no partial list reaches the response.
            return reply.refusedWithoutBody();
        }
        // A new object with just the two numbers; other members of the stored event are not passed
        // on.
        json::Object item;
        item["code"] = *code;
        item["severity"] = *severity;
        events.Insert(item);
    }
    // Set only after every event has passed. A list that is there but empty is no failure and
    // answers an empty "events".
    response["events"] = events;
    return HTTP::HTTP_SUCCESS_OK;
}

} // namespace plugins
