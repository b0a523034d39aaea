/*
 * Turns one event and one e-mail action's configuration into a single SMTP delivery. EventLog
 * first turns away a configuration of another type or an inactive one, then takes server,
 * recipients, sender and login from the configuration and date, severity and system id from the
 * event, and has subject() build the subject line. The message text arrives ready made from the
 * consumer, which has already added the details to it. Nothing is kept between calls.
 */
#include "plugins/core/eventmonitoring/EmailNotifier.h"

#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/LocalServer.h"
#include "plugins/core/eventmonitoring/SendMail.h"

#include "common/JsonConstants.h"
#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "utils/System.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using constants::JsonConstants;

namespace {

const char* const kEventOccuredOn = "Event occured on";

std::string text(json::Object& object, const char* name)
{
    return object[name].ConvertTo<json::String>().Value();
}

} // namespace

// The object comes from a plain new, so whoever receives it has to delete it.
AlertLogger* EmailNotifier::create()
{
    return new EmailNotifier();
}

std::string EmailNotifier::Type()
{
    utils::formatted_log_t(utils::DEBUG, "log type '%1%'") % JsonConstants::PERFORM_EMAIL;
    return JsonConstants::PERFORM_EMAIL;
}

// Severity and system id: read from the one event.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string EmailNotifier::subject(const std::string& severity, const std::string& systemId)
{
    // 6. This server by its host name, another by its systemId.
    std::string host = systemId;
    if (isLocalServer(systemId)) {
        // Cleared first, so without a System instance the host stays empty and the subject ends
        // after the colon and the space.
        host.clear();
        if (utils::System* system = utils::System::get_instance()) {
            system->getHostName(host);
        }
    }
    // 7.
    const AlertSpecification::Table table = AlertSpecification::get_instance().getAlertParamsLocaData();
    // Without a parameter table the key itself is the label: severity CRITICAL and another server
    // with id srv2 give "CRITICAL | Event occured on: srv2".
    const std::string label =
        table != nullptr ? table->get_resource_key_value(kEventOccuredOn) : kEventOccuredOn;
    return severity + " | " + label + ": " + host;
}

int EmailNotifier::EventLog(std::string message, const json::Object& event, json::Object& configuration)
{
    LOG_FUNCTION_ENTRY();
    // 1.
    utils::formatted_log_t(utils::DEBUG, "Inside performEmailNotification");
    // 2.
    if (text(configuration, JsonConstants::TYPE) != JsonConstants::EMAIL_TYPE) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Invalid action config received. E-mail functionality will not work");
        // runActions does not look at this value: it goes on with the event's next action either
        // way.
        return 1;
    }
    // 3.
    if (!configuration[JsonConstants::IS_ACTIVE].ConvertTo<json::Boolean>().Value()) {
        utils::formatted_log_t(utils::WARNING,
                               "SMTP configuration is not done yet. E-mail functionality will not work");
        return 1;
    }
    // 4.
    const std::string host = text(configuration, JsonConstants::SMTP_SERVER_NAME);
    const json::Array& to = configuration[JsonConstants::RCPTS_EMAIL_ID].ConvertTo<json::Array>();
    utils::formatted_log_t(utils::DEBUG, "Length of jsonReptArray is: %1%") % to.Size();
    std::vector<std::string> recipients;
    for (const json::UnknownElement& address : to) {
        recipients.push_back(static_cast<const json::String&>(address).Value());
    }
    const std::string sender = text(configuration, JsonConstants::SENDER_EMAIL_ID);
    json::Object& authentication = configuration[JsonConstants::AUTHENTICATION].ConvertTo<json::Object>();
    // A type other than NONE turns authentication on. User name and password are read in both
    // cases and handed over together with this flag.
    const bool authenticate = text(authentication, JsonConstants::TYPE) != JsonConstants::NONE;
    const std::string userName = text(configuration, JsonConstants::USERNAME);
    const std::string password = text(configuration, JsonConstants::PASSWORD);
    const int port = static_cast<int>(configuration[JsonConstants::PORT].ConvertTo<json::Number>().Value());
    // 5.
    const json::Object& properties = event[JsonConstants::PROPERTIES];
    // An exception thrown while reading these values leaves EventLog and is caught in handleEvent,
    // outside the loop over the actions, so the event's later actions do not run either.
    const std::string dateTime =
        static_cast<const json::String&>(properties[JsonConstants::DATE_TIME]).Value();
    const std::string severity =
        static_cast<const json::String&>(properties[JsonConstants::SEVERITY]).Value();
    const std::string systemId =
        static_cast<const json::String&>(properties[JsonConstants::SERVER_ID]).Value();
    // 6 to 8. The configured password is already Base64.
    SendMail mail;
    mail.DeliverMail(host, recipients, message, sender, subject(severity, systemId), dateTime, userName,
                     password, port, false, authenticate);
    return 0;
}

} // namespace plugins
