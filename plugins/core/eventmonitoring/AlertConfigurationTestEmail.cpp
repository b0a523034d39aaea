// The test e-mail operation of the alert configuration: its descriptor, and
// one e-mail sent with the e-mail action that the client is about to store.
#include "plugins/core/eventmonitoring/AlertConfigurationPlugin.h"

#include "plugins/core/eventmonitoring/AlertConfigurationRules.h"
#include "plugins/core/eventmonitoring/EmailNotifier.h"
#include "plugins/core/eventmonitoring/SendMail.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/DateTime.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"
#include "json/Elements.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;
using constants::JsonConstants;

namespace {

const char* const TEST_MESSAGE = "Test Email Successfully Sent";
const char* const EMAIL_ACTION = "EMAIL";

// URI and type of one link: the callers pass constants side by side.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object uriAndType(const std::string& uri, const std::string& type)
{
    json::Object object;
    object["uri"] = json::String(uri);
    object["type"] = json::String(type);
    return object;
}

using support::memberOf;

// The checks of an e-mail action before it is tried: the members it cannot
// go without.
bool emailActionComplete(const json::Object& action)
{
    for (const char* name :
         {JsonConstants::SENDER_EMAIL_ID, JsonConstants::SMTP_SERVER_NAME, JsonConstants::PORT,
          JsonConstants::RCPTS_EMAIL_ID, JsonConstants::AUTHENTICATION}) {
        if (!memberOf(action, name)) {
            return false;
        }
    }
    if (support::arrayAt(action, JsonConstants::RCPTS_EMAIL_ID).Empty()) {
        return false;
    }
    const json::Object& authentication = support::objectAt(action, JsonConstants::AUTHENTICATION);
    if (!memberOf(authentication, JsonConstants::TYPE)) {
        return false;
    }
    return support::textAt(authentication, JsonConstants::TYPE) == JsonConstants::NONE ||
           (memberOf(action, JsonConstants::USERNAME) && memberOf(action, JsonConstants::PASSWORD));
}

} // namespace

HTTP::HTTPStatus_ AlertConfigurationPlugin::getAllowedOperations(const RequestTarget& params,
                                                                 const json::Object&, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.schemaValidationError();
    }
    json::Object descriptor;
    descriptor["self"] = uriAndType(getHTTPCommand()->getRequestURI(), "OPERATION");
    descriptor["upon"] = uriAndType(utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" +
                                        serverId + "/alertConfiguration",
                                    "ALERT-CONFIGURATION");
    json::Object properties;
    properties["type"] = json::String("TEST");
    properties["subType"] = json::String(JsonConstants::NONE);
    json::Array actions;
    actions.Insert(json::String(EMAIL_ACTION));
    properties["action"] = actions;
    json::Array allowed;
    allowed.Insert(json::Boolean(true));
    properties["isAllowed"] = allowed;
    json::Array reboot;
    reboot.Insert(json::Boolean(false));
    properties["isRebootRequired"] = reboot;
    properties["isProgressAvailable"] = json::Boolean(false);
    properties["state"] = json::String("ONGOING");
    descriptor["properties"] = properties;
    reply.success();
    response["value"] = descriptor;
    return HTTP::HTTP_SUCCESS_OK;
}

HTTP::HTTPStatus_ AlertConfigurationPlugin::executeAllowedOperations(const RequestTarget& params,
                                                                     const json::Object& request,
                                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1.-2. Full access (the row's) and the server.
    const std::string serverId = params.serverId();
    if (serverId.empty()) {
        return reply.invalidUriParameter();
    }
    // 3.
    json::Object uri;
    uri["self"] = json::String(getHTTPCommand()->getRequestURI());
    response["uri"] = uri;
    // 4. The members, and 7. their kinds (the row's body): a member missing
    // is the request's fault, one of another kind makes the client's
    // configuration unusable; the answer names the member.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    // Every action as the alert configuration would store it.
    const std::string actionsPath = std::string(JsonConstants::PARAMETERS) + "." + JsonConstants::ACTIONS;
    if (const std::optional<support::RuleBreach> breach = alertconfig::actionsBreach(
            support::arrayAt(support::objectAt(request, JsonConstants::PARAMETERS), JsonConstants::ACTIONS),
            actionsPath)) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Invalid alertConfig received from client - test alert configuration: %1%") %
            breach->text();
        return reply.invalidAlertConfiguration(breach->text());
    }
    // 5. The last action of that type.
    const std::string type = support::textAt(request, JsonConstants::ACTION);
    json::Object tested;
    for (const json::UnknownElement& action :
         support::arrayAt(support::objectAt(request, JsonConstants::PARAMETERS), JsonConstants::ACTIONS)) {
        if (support::textAt(action, JsonConstants::TYPE) == type) {
            tested = action.CastTo<json::Object>();
        }
    }
    // 6. An e-mail action must be complete.
    if (type == EMAIL_ACTION && !emailActionComplete(tested)) {
        return reply.invalidUriParameter();
    }
    // 8.
    std::string failure;
    if (!performTestEmail(TEST_MESSAGE, tested, serverId, failure)) {
        return reply.testEmailFailed(failure);
    }
    return reply.success();
}

bool AlertConfigurationPlugin::performTestEmail(const std::string& message, const json::Object& action,
                                                const std::string& serverId, std::string& failure)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "Inside performTestEmail");
    // 2. A host that resolves. An action of another type than "EMAIL" is
    // not checked before: a host or port of another kind is said missing,
    // never named as a value the client did not send.
    const json::String* hostText = json::find<json::String>(action, JsonConstants::SMTP_SERVER_NAME);
    if (hostText == nullptr) {
        failure = "the action tested has no \"host\" text";
        return false;
    }
    const std::string host = hostText->Value();
    utils::System* system = utils::System::get_instance();
    if (system == nullptr || system->getHostByName(host) == nullptr) {
        failure = "\"host\" " + host + " does not resolve to an address";
        return false;
    }
    // 3. The recipients: texts only.
    std::vector<std::string> recipients;
    const json::Array& list = support::arrayAt(action, JsonConstants::RCPTS_EMAIL_ID);
    utils::formatted_log_t(utils::DEBUG, "Length of jsonReptArray is: %1%") % list.Size();
    for (const json::UnknownElement& address : list) {
        if (!address.Is<json::String>()) {
            failure = "\"to\" holds a value that is no text";
            return false;
        }
        recipients.push_back(address.CastTo<json::String>().Value());
    }
    // 4. Sender, login and port.
    const bool authenticate = support::textAt(support::objectAt(action, JsonConstants::AUTHENTICATION),
                                              JsonConstants::TYPE) != JsonConstants::NONE;
    const support::StrictMember<std::uint64_t> port =
        support::strictWhole(memberOf(action, JsonConstants::PORT), 1, 65535);
    if (!port.valid()) {
        failure = "the action tested has no \"port\" from 1 to 65535";
        return false;
    }
    // 5.-6. The message, with the password in clear for the client to encode.
    SendMail mail;
    const bool sent =
        mail.DeliverMail(host, recipients, message, support::textAt(action, JsonConstants::SENDER_EMAIL_ID),
                         EmailNotifier::subject("INFO", serverId), utils::DateTime::getCurrentDateTime(),
                         support::textAt(action, JsonConstants::USERNAME),
                         support::textAt(action, JsonConstants::PASSWORD), static_cast<int>(port.value), true,
                         authenticate) == 0;
    failure = sent ? std::string() : mail.deliveryFailure();
    return sent;
}

} // namespace plugins
