/*
 * Finds the severity and the actions that apply to one event in a loaded alert configuration. The
 * event table is asked first; a rule there settles both. Otherwise the severity code is turned
 * into a name and the first global rule of that severity supplies the action names. Either way the
 * names are resolved against the configured actions, and writeAlertRule puts the result into the
 * event's document unless the configuration proved unusable.
 */
#include "plugins/core/eventmonitoring/AlertEventLookup.h"

#include "plugins/support/MemberReads.h"

#include "json/Elements.h"

#include <cctype>
#include <limits>
#include <utility>

namespace plugins {
namespace alertconfig {

namespace {

// The "type" of the first action of that name; with `activeOnly`, each
// active action of the name.
void deliver(const json::Array& actions, const std::string& name, bool everyActive, json::Array& delivered)
{
    for (const json::UnknownElement& element : actions) {
        if (!element.Is<json::Object>()) {
            continue;
        }
        const json::Object& action = element.CastTo<json::Object>();
        if (support::textAt(action, NAME) != name) {
            continue;
        }
        if (everyActive && !support::booleanAt(action, IS_ACTIVE)) {
            continue;
        }
        json::Object item;
        item[NAME] = json::String(name);
        item[TYPE] = json::String(support::textAt(action, TYPE));
        delivered.Insert(item);
        if (!everyActive) {
            return;
        }
    }
    // A name without an action still gets an entry for a per-event rule, so such a rule yields
    // exactly one entry per name; under a global rule it yields none.
    if (!everyActive) {
        json::Object item;
        item[NAME] = json::String(name);
        item[TYPE] = json::String("");
        delivered.Insert(item);
    }
}

} // namespace

std::string severityName(std::int64_t code)
{
    switch (code) {
    case 0:
        return "INFO";
    case 1:
        return "WARNING";
    case 2:
        return "CRITICAL";
    case 3:
        return "FATAL";
    default:
        return "PROGRESS";
    }
}

// Event code and severity code: both read from the one event record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Delivery deliveryFor(const json::Object& document, const EventTable& table, std::int64_t eventCode,
                     std::int64_t severityCode)
{
    const json::Object& properties = propertiesOf(document);
    const json::Array& actions = support::arrayAt(properties, ACTIONS);
    Delivery delivery;
    // A code outside the 32-bit range matches no rule.
    const bool inRange = eventCode >= std::numeric_limits<std::int32_t>::min() &&
                         eventCode <= std::numeric_limits<std::int32_t>::max();
    // Without the range test the cast could wrap: 4294967297 would become 1 and match that event's
    // rule.
    const auto rule = inRange ? table.find(static_cast<std::int32_t>(eventCode)) : table.end();
    if (rule != table.end()) {
        // The row must not be empty: its first text is the severity, the rest are action names.
        // {"FATAL", "a", "b"} gives FATAL and two entries.
        delivery.severity = rule->second.front();
        for (std::size_t index = 1; index < rule->second.size(); ++index) {
            deliver(actions, rule->second[index], false, delivery.actions);
        }
        return delivery;
    }
    delivery.severity = severityName(severityCode);
    for (const json::UnknownElement& element : support::arrayAt(properties, GLOBAL)) {
        const json::Object* global = json::find<json::Object>(element);
        // Only rules up to the matching one are examined, so a malformed one behind it goes
        // unnoticed.
        if (global == nullptr) {
            delivery.unusable = true;
            return delivery;
        }
        if (support::textAt(*global, SEVERITY) != delivery.severity) {
            continue;
        }
        for (const json::UnknownElement& name : support::arrayAt(*global, ACTIONS)) {
            deliver(actions, support::textAt(name), true, delivery.actions);
        }
        break;
    }
    return delivery;
}

bool writeAlertRule(const LoadedConfiguration& loaded, std::int64_t eventCode, std::int64_t severityCode,
                    json::Object& rule)
{
    Delivery delivery = deliveryFor(loaded.document, loaded.table, eventCode, severityCode);
    // Tested before the first write, which keeps `rule` untouched on failure.
    if (delivery.unusable) {
        return false;
    }
    rule["severity"] = json::String(delivery.severity);
    rule["alertDelivery"] = std::move(delivery.actions);
    return true;
}

} // namespace alertconfig
} // namespace plugins
