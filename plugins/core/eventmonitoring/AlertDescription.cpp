#include "plugins/core/eventmonitoring/AlertDescription.h"

#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/model/AlertArgumentFormatter.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <exception>

namespace plugins {

AlertDescription::AlertDescription()
{
    LOG_FUNCTION_ENTRY();
}

AlertDescription::~AlertDescription()
{
    LOG_FUNCTION_ENTRY();
}

// The event code and the argument kind: two fields of the one event record, each read by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string AlertDescription::createGenericAlertString(ids::Controller controllerId, std::uint32_t code,
                                                       int kind, const json::Array& parameters,
                                                       json::Array& texts)
{
    LOG_FUNCTION_ENTRY();
    AlertSpecification& alertTexts = AlertSpecification::get_instance();
    // 1. The parameter table, kept until the texts are made.
    const AlertSpecification::Table table = alertTexts.getAlertParamsLocaData();
    const model::AlertArgumentFormatter formatter(table.get(), model::AlertArgumentPolicy::description());
    // 2, 3. The event's entry.
    json::Object alertSpec;
    alertTexts.getAlertSpecification(alertSpec);
    json::UnknownElement entryElement = alertSpec[std::to_string(code)];
    const json::Object entry = entryElement.ConvertTo<json::Object>();
    const std::string controller = std::to_string(controllerId.value());
    // 6, 7. The display texts; a failure leaves the caller's array as it was.
    json::Array made;
    // A parameter of another kind than its format reads throws json::Exception: the alert keeps its head.
    try {
        formatter.getEventArgsLocFormat(kind & 0xFF, parameters, made);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL,
                               "\nException during createGenericAlertString of an event: %1%") %
            code;
        return model::AlertArgumentFormatter::alertHead(entry, controller);
    }
    for (const json::UnknownElement& text : made) {
        texts.Insert(text);
    }
    // 4, 5, 8, 9.
    std::string message = model::AlertArgumentFormatter::alertMessage(entry, controller, made);
    utils::formatted_log_t(utils::DEBUG, "\n#### Generic message %1%") % message;
    return message;
}

} // namespace plugins
