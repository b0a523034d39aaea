// The event consumer's handling of one event: the drop rules, the events
// file of the event's controller and the alert actions its rule lists.
#include "plugins/core/eventmonitoring/EventConsumerPlugin.h"

#include "plugins/core/eventmonitoring/AlertActionConfiguration.h"
#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertLogger.h"
#include "plugins/core/eventmonitoring/EmailAlertDetails.h"
#include "plugins/core/eventmonitoring/EventsFile.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"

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
using HTTP = http::HTTPCommand;

namespace {

const int kFirstInternalType = 20001;
const int kLastInternalType = 20009;

bool hasSeverityRank(const std::string& severity)
{
    return severity == "INFO" || severity == "WARNING" || severity == "CRITICAL" || severity == "FATAL";
}

int truncated(const json::UnknownElement& number)
{
    return static_cast<int>(static_cast<const json::Number&>(number).Value());
}

std::string controllersPath(const std::string& systemId)
{
    return "/" + std::string(JsonConstants::SERVERS) + "/" + systemId + "/" + JsonConstants::SAS_ADDRESSES;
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
    try {
        storeEvent(properties);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "\nException during write an event to standared log file");
    }
    // 4, 5.
    try {
        runActions(event);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "\nException during handle an event: %1%") % typeId;
    }
}

void EventConsumerPlugin::storeEvent(json::Object& properties)
{
    const std::string systemId = properties[JsonConstants::SERVER_ID].ConvertTo<json::String>().Value();
    support::getChild(*this, controllersPath(systemId), json::Object(), m_controllers);
    const int controllerId =
        static_cast<int>(properties[JsonConstants::CONTROLLER_ID].ConvertTo<json::Number>().Value());
    const json::Array& controllers = m_controllers[JsonConstants::CONTROLLERS].ConvertTo<json::Array>();
    for (const json::UnknownElement& element : controllers) {
        const json::Object& controller = element;
        if (truncated(controller[JsonConstants::CTRL_ID]) == controllerId) {
            json::Object event;
            event[JsonConstants::PROPERTIES] = properties;
            logToStandaredLogFile(event);
            return;
        }
    }
}

void EventConsumerPlugin::logToStandaredLogFile(const json::Object& event)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    // 2.
    const json::Object& properties = event[JsonConstants::PROPERTIES];
    const std::string systemId =
        static_cast<const json::String&>(properties[JsonConstants::SERVER_ID]).Value();
    // 3.
    if (support::getChild(*this, controllersPath(systemId), json::Object(), m_controllers) !=
        HTTP::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Not able to retrieve SASAddresses. can't add an event to standared log file");
        return;
    }
    // 4.
    const int controllerId = truncated(properties[JsonConstants::CONTROLLER_ID]);
    // 5.
    std::string sasAddress;
    std::string fileName;
    const json::Array& controllers = m_controllers[JsonConstants::CONTROLLERS].ConvertTo<json::Array>();
    for (const json::UnknownElement& element : controllers) {
        const json::Object& controller = element;
        if (truncated(controller[JsonConstants::CTRL_ID]) == controllerId) {
            sasAddress = static_cast<const json::String&>(controller[JsonConstants::SAS_ADDRESS]).Value();
            fileName = eventsFileName(sasAddress, static_cast<std::uint32_t>(controllerId));
            utils::formatted_log_t(utils::DEBUG, "the standared log file name = %1%") % fileName;
            break;
        }
    }
    // 7.
    if (fileName.empty()) {
        utils::formatted_log_t(
            utils::CRITICAL,
            "Problem in write alert string in standared log file - invalid SASAddress: %1%") %
            fileName;
        return;
    }
    // 6.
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
