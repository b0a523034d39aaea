// The test e-mail operation of the alert configuration: its descriptor, and
// one e-mail sent with the e-mail action that the client is about to store.
#include "plugins/core/eventmonitoring/AlertConfigurationPlugin.h"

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

#include <exception>
#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;
using constants::JsonConstants;

namespace {

const char* const TEST_MESSAGE = "Test Email Successfully Sent";
const char* const EMAIL_ACTION = "EMAIL";

json::Object uriAndType(const std::string& uri, const std::string& type)
{
    json::Object object;
    object["uri"] = json::String(uri);
    object["type"] = json::String(type);
    return object;
}

using support::memberOf;

// The checks of an e-mail action before it is tried.
bool emailActionComplete(const json::Object& action)
{
    if (!memberOf(action, JsonConstants::SENDER_EMAIL_ID) ||
        !memberOf(action, JsonConstants::SMTP_SERVER_NAME) ||
        !memberOf(action, JsonConstants::RCPTS_EMAIL_ID)) {
        return false;
    }
    const json::UnknownElement& to = action[JsonConstants::RCPTS_EMAIL_ID];
    if (!to.Is<json::Array>() || to.CastTo<json::Array>().Empty()) {
        return false;
    }
    if (!memberOf(action, JsonConstants::AUTHENTICATION) ||
        !action[JsonConstants::AUTHENTICATION].Is<json::Object>()) {
        return false;
    }
    const json::Object& authentication = action[JsonConstants::AUTHENTICATION].CastTo<json::Object>();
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
    // 4. The members, in this order.
    for (const char* name : {JsonConstants::SUB_TYPE, JsonConstants::ACTION, JsonConstants::PARAMETERS}) {
        if (!memberOf(request, name)) {
            return reply.invalidUriParameter();
        }
    }
    // 7. A member of another kind: the client's configuration is unusable.
    const auto unusable = [&reply]() {
        utils::formatted_log_t(utils::CRITICAL,
                               "Invalid alertConfig received from client - test alert configuration");
        return reply.invalidAlertConfiguration();
    };
    const json::String* type = json::find<json::String>(request, JsonConstants::ACTION);
    const json::Object* parameters = json::find<json::Object>(request, JsonConstants::PARAMETERS);
    if (json::find<json::String>(request, JsonConstants::SUB_TYPE) == nullptr || type == nullptr ||
        parameters == nullptr) {
        return unusable();
    }
    // 5. The last action of that type.
    json::Object tested;
    if (const json::UnknownElement* actions = memberOf(*parameters, JsonConstants::ACTIONS)) {
        if (!actions->Is<json::Array>()) {
            return unusable();
        }
        for (const json::UnknownElement& action : actions->CastTo<json::Array>()) {
            if (!action.Is<json::Object>()) {
                return unusable();
            }
            if (support::textAt(action, JsonConstants::TYPE) == type->Value()) {
                tested = action.CastTo<json::Object>();
            }
        }
    }
    // 6. An e-mail action must be complete.
    if (type->Value() == EMAIL_ACTION && !emailActionComplete(tested)) {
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
    // 2. A host that resolves.
    const std::string host = support::textAt(action, JsonConstants::SMTP_SERVER_NAME);
    utils::System* system = utils::System::get_instance();
    if (host.empty() || system == nullptr || system->getHostByName(host) == nullptr) {
        failure = "\"host\" " + host + " does not resolve to an address";
        return false;
    }
    // 3. The recipients: texts only.
    std::vector<std::string> recipients;
    const auto to = action.Find(JsonConstants::RCPTS_EMAIL_ID);
    if (to != action.end() && to->element.Is<json::Array>()) {
        const json::Array& list = to->element.CastTo<json::Array>();
        utils::formatted_log_t(utils::DEBUG, "Length of jsonReptArray is: %1%") % list.Size();
        for (const json::UnknownElement& address : list) {
            if (!address.Is<json::String>()) {
                failure = "\"to\" holds a value that is no text";
                return false;
            }
            recipients.push_back(address.CastTo<json::String>().Value());
        }
    }
    // 4. Sender, login and port.
    bool authenticate = true;
    const auto authentication = action.Find(JsonConstants::AUTHENTICATION);
    if (authentication != action.end() && authentication->element.Is<json::Object>()) {
        authenticate = support::textAt(authentication->element.CastTo<json::Object>(), JsonConstants::TYPE) !=
                       JsonConstants::NONE;
    }
    int port = 0;
    const auto portMember = action.Find(JsonConstants::PORT);
    if (portMember != action.end() && portMember->element.Is<json::Number>()) {
        port = static_cast<int>(portMember->element.CastTo<json::Number>().Value());
    }
    // 5.-6. The message, with the password in clear for the client to encode.
    SendMail mail;
    const bool sent =
        mail.DeliverMail(host, recipients, message, support::textAt(action, JsonConstants::SENDER_EMAIL_ID),
                         EmailNotifier::subject("INFO", serverId), utils::DateTime::getCurrentDateTime(),
                         support::textAt(action, JsonConstants::USERNAME),
                         support::textAt(action, JsonConstants::PASSWORD), port, true, authenticate) == 0;
    failure = sent ? std::string() : mail.deliveryFailure();
    return sent;
}

} // namespace plugins
