// The event consumer's handling of one event: the drop rules, the events
// file of the event's controller and the alert actions its rule lists.
#include "plugins/core/eventmonitoring/EventConsumerPlugin.h"

#include "plugins/core/eventmonitoring/AlertActionConfiguration.h"
#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertLogger.h"
#include "plugins/core/eventmonitoring/EmailAlertDetails.h"
#include "plugins/core/eventmonitoring/EventsFile.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <exception>
#include <memory>

namespace plugins {

using constants::JsonConstants;

namespace {

const int kFirstInternalType = 20001;
const int kLastInternalType = 20009;

bool hasSeverityRank(const std::string& severity)
{
    return severity == "INFO" || severity == "WARNING" || severity == "CRITICAL" || severity == "FATAL";
}

} // namespace

void EventConsumerPlugin::handleEvent(json::Object event)
{
    json::Object& properties = event[JsonConstants::PROPERTIES].ConvertTo<json::Object>();
    // 1, 2.
    const std::string severity = properties[JsonConstants::SEVERITY].ConvertTo<json::String>().Value();
    const int typeId = static_cast<int>(properties[JsonConstants::TYPE_ID].ConvertTo<json::Number>().Value());
    if ((typeId >= kFirstInternalType && typeId <= kLastInternalType) || !hasSeverityRank(severity)) {
        return;
    }
    // 3.
    // The events file's write-out can run out of room: the event's actions run all the same.
    try {
        storeEvent(properties);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "\nException during write an event to standared log file");
    }
    // 4, 5.
    // An action (a mail, a log of the system) reports its failure by throwing: the consumer goes on with the
    // next event.
    try {
        runActions(event);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "\nException during handle an event: %1%") % typeId;
    }
}

void EventConsumerPlugin::storeEvent(json::Object& properties)
{
    const std::string systemId = properties[JsonConstants::SERVER_ID].ConvertTo<json::String>().Value();
    const int controllerId =
        static_cast<int>(properties[JsonConstants::CONTROLLER_ID].ConvertTo<json::Number>().Value());
    // The controller's SAS address names its events file: a controller that
    // the server's list does not hold, or a list that cannot be read, has none.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (systemId.empty() || table == nullptr) {
        return;
    }
    const model::ControllerSasAddresses listed(*table, systemId, support::sessionIdText(*getHTTPCommand()));
    // A negative controller id names none of the list.
    const model::ControllerSasAddress* controller =
        controllerId < 0 ? nullptr : listed.find(ids::Controller(static_cast<std::uint32_t>(controllerId)));
    if (controller != nullptr) {
        json::Object event;
        event[JsonConstants::PROPERTIES] = properties;
        logToStandaredLogFile(event, *controller);
    }
}

void EventConsumerPlugin::logToStandaredLogFile(const json::Object& event,
                                                const model::ControllerSasAddress& controller)
{
    LOG_FUNCTION_ENTRY();
    const std::string fileName = eventsFileName(controller.addressText(), controller.controllerId);
    utils::formatted_log_t(utils::DEBUG, "the standared log file name = %1%") % fileName;
    EventsFile& files = EventsFile::get_instance();
    files.setLogFileName(fileName);
    files.writeEvent(event);
    utils::formatted_log_t(utils::DEBUG, "Event writted in standared log file ");
}

void EventConsumerPlugin::runActions(json::Object& event)
{
    json::Object& properties = event[JsonConstants::PROPERTIES].ConvertTo<json::Object>();
    // 4.
    const std::string message = properties[JsonConstants::MESSAGE].ConvertTo<json::String>().Value();
    // 5.
    const json::Array actions = properties[JsonConstants::ACTIONS].ConvertTo<json::Array>();
    const std::shared_ptr<const alertconfig::LoadedConfiguration> loaded =
        alertconfig::currentAlertConfiguration(utils::Preferences::get_instance()->get_alert_config_file());
    const http::SessionCookie* cookie = getHTTPCommand()->getSessionCookie();
    const bool monitorSession = cookie != nullptr && host().isMonitorSession(cookie->getSessionId());
    for (const json::UnknownElement& element : actions) {
        // 5.1.
        json::Object entry = element;
        const std::string name = entry[JsonConstants::NAME].ConvertTo<json::String>().Value();
        // 5.2., 5.3. As the monitor's session sees it, with the configuration's secrets.
        json::Object configuration;
        if (alertconfig::actionConfiguration(loaded->document, name, monitorSession, configuration) !=
            alertconfig::ActionLookup::Found) {
            utils::formatted_log_t(utils::CRITICAL, "internal error getting alert configuration");
            continue;
        }
        // 5.4. Each action starts from the event's own message; e-mail details
        // stay in that e-mail.
        std::string text = message;
        if (configuration[JsonConstants::TYPE].ConvertTo<json::String>().Value() ==
            JsonConstants::EMAIL_TYPE) {
            std::string details;
            if (!composeEmailDetails(event, support::commandTable(), m_sessionId, details)) {
                continue;
            }
            text += "\n" + details;
        }
        // 5.5.
        if (std::unique_ptr<AlertLogger> action = AlertLogger::create(name)) {
            action->EventLog(text, event, configuration);
        }
    }
}

} // namespace plugins
