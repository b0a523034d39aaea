/*
 * Translates a binary event notice into the JSON document used for events. Fixed offsets in the
 * notice give the numbers, AlertSpecification the texts, a BKJsonEvent worker the parameters and
 * affected elements, and the caller's alert rule the severity and actions. The parameters must be
 * read before the message is built, because the message is composed from them and building it also
 * yields the display texts. The singleton keeps no data of its own; results go into the caller's
 * document.
 */
#include "plugins/core/eventmonitoring/MonitorJsonEvent.h"

#include "plugins/core/eventmonitoring/AlertDescription.h"
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "common/JsonConstants.h"
#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"

#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"

#include <cstdio>
#include <memory>

namespace plugins {

using constants::JsonConstants;

namespace {

// Flag bit in the notice; it is inverted on output, so a clear bit gives isPersistent true.
const std::uint8_t kNotPersistent = 0x01;
const char* const kOriginator = "FW";

// The table's text for an event code; the code itself when there is none.
std::string codeText(const AlertSpecification::Table& table, std::uint32_t code)
{
    const std::string key = std::to_string(code);
    return table != nullptr ? table->get_resource_key_value(key) : key;
}

struct LocaleText {
    std::uint16_t locale;
    const char* text;
};

// Rows are compared with the whole locale value, not bit by bit, and their order is the order of
// the texts when kLocaleAll selects them all.
const LocaleText kLocaleTexts[] = {
    {drovex::kLocaleLd, "VIRTUALDRIVE"},
    {drovex::kLocalePd, "PHYSICALDEVICE"},
    {drovex::kLocaleEnclosure, "ENCLOSURE"},
    {drovex::kLocaleEnergyPack, "ENERGYPACK"},
    {drovex::kLocaleSas, "SAS"},
    {drovex::kLocaleController, "CONTROLLER"},
    {drovex::kLocaleConfiguration, "CONFIGURATION"},
    {128, "CLUSTER"},
};

} // namespace

MonitorJsonEvent& MonitorJsonEvent::get_instance()
{
    LOG_FUNCTION_ENTRY();
    static MonitorJsonEvent instance;
    return instance;
}

MonitorJsonEvent::MonitorJsonEvent()
{
    LOG_FUNCTION_ENTRY();
}

MonitorJsonEvent::~MonitorJsonEvent()
{
    LOG_FUNCTION_ENTRY();
}

std::string MonitorJsonEvent::dateTimeText(std::uint32_t timeStamp)
{
    namespace ed = drovex::eventdetail;
    // All bits of the mark must be set for a boot-relative stamp. The remaining bits are the
    // seconds, padded to two digits: a remainder of 5 gives "05 seconds from Reboot", 130 gives
    // "130 seconds from Reboot".
    if ((timeStamp & ed::kBootRelativeMark) == ed::kBootRelativeMark) {
        char seconds[16];
        std::snprintf(seconds, sizeof(seconds), "%.2lu",
                      static_cast<unsigned long>(timeStamp & ~ed::kBootRelativeMark));
        return std::string(seconds) + " seconds from Reboot";
    }
    return BKJsonEvent::toDateText(timeStamp);
}

json::Array MonitorJsonEvent::localeTexts(std::uint16_t locale)
{
    json::Array texts;
    for (const LocaleText& entry : kLocaleTexts) {
        if (locale == entry.locale || locale == drovex::kLocaleAll) {
            texts.Insert(json::String(entry.text));
        }
    }
    // Reached by a value that equals neither a row nor kLocaleAll, so the array is never empty.
    if (texts.Size() == 0) {
        texts.Insert(json::String("SAS"));
    }
    return texts;
}

void MonitorJsonEvent::getMonitorJsonEvent(const void* notice, bool duringBoot, json::Object& document,
                                           const _COMMAND_HELPER_INFO* commandTable, json::Object alertRule,
                                           const std::string& serverId, bool rawParameters)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    namespace en = drovex::eventnotice;
    namespace ed = drovex::eventdetail;
    const drovex::ConstRecord record(notice, en::kSize);
    const auto* bytes = static_cast<const std::uint8_t*>(notice);
    // The offset is added only to a non-null notice; otherwise the worker would get a small
    // invalid address in place of null.
    const void* detail = bytes != nullptr ? bytes + en::kDetail : nullptr;
    const std::uint32_t controllerId = record.u32(en::kCtrlId);
    const std::uint32_t sequence = record.u32(en::kDetail + ed::kSequence);
    const std::uint32_t code = record.u32(en::kDetail + ed::kCode);
    const std::uint8_t kind = record.u8(en::kDetail + ed::kArgKind);
    AlertSpecification& alertTexts = AlertSpecification::get_instance();

    // 2.
    document[JsonConstants::DISPLAY_ID] = json::String(std::to_string(sequence));
    // Provisional value: the boot-time branch further down overwrites it with false.
    document[JsonConstants::CLIENT_PROCESS_REQ] = json::Boolean(true);
    document[JsonConstants::CONTROLLER_ID] = json::Number(controllerId);
    document[JsonConstants::SEQ_NUM] = json::Number(sequence);
    document[JsonConstants::TYPE_ID] = json::Number(code);
    // 3.
    document[JsonConstants::TYPE] = json::String(codeText(alertTexts.getEventCodeData(), code));
    // 4.
    document[JsonConstants::ARG_TYPE] = json::Number(kind);
    document[JsonConstants::DATE_TIME] = json::String(dateTimeText(record.u32(en::kDetail + ed::kTimeStamp)));
    // 5, 6.
    const auto worker = std::make_unique<BKJsonEvent>(controllerId, detail, commandTable, serverId);
    // Kept in a local because the list is used twice: for the message text and, with
    // rawParameters, as the "parameters" member itself.
    const json::Array parameters = worker->getParameters();
    AlertDescription description;
    json::Array displayTexts;
    document[JsonConstants::MESSAGE] = json::String(description.createGenericAlertString(
        ids::Controller(controllerId), code, kind, parameters, displayTexts));
    // 7.
    document[JsonConstants::MESSAGE_FORMAT] = json::String(codeText(alertTexts.getEventSpecData(), code));
    // 8.
    if (rawParameters) {
        document[JsonConstants::PARAMETERS] = parameters;
    } else {
        // The controller id leads the list. With controller 0 and a display text "Slot 3", the
        // result is "0", "SLOT 3".
        json::Array display;
        display.Insert(json::String(std::to_string(controllerId)));
        for (const json::UnknownElement& entry : displayTexts) {
            // Converted on a copy, which leaves the entries of displayTexts as they were.
            json::UnknownElement copy = entry;
            std::string text = copy.ConvertTo<json::String>();
            utils::StringHelper::to_upper(text);
            display.Insert(json::String(text));
        }
        document[JsonConstants::PARAMETERS] = display;
    }
    // 9, 10.
    document[JsonConstants::IS_PRESISTENT] = json::Boolean((record.u8(en::kFlags) & kNotPersistent) == 0);
    document[JsonConstants::IS_DURING_BOOT] = json::Boolean(duringBoot);
    if (duringBoot) {
        document[JsonConstants::CLIENT_PROCESS_REQ] = json::Boolean(false);
    }
    // 11, 12.
    document[JsonConstants::ORIGINATOR] = json::String(kOriginator);
    document[JsonConstants::LOCALE] = localeTexts(record.u16(en::kDetail + ed::kLocale));
    // 13.
    document[JsonConstants::SEVERITY] = alertRule[JsonConstants::SEVERITY];
    // The rule's delivery list becomes "actions" and is converted to an array. alertRule is passed
    // by value, so these lookups work on this call's own copy.
    document[JsonConstants::ACTIONS] = alertRule[JsonConstants::ALERT_DELIVERY].ConvertTo<json::Array>();
    // 14, 15 (the worker ends with this call).
    document[JsonConstants::AFFECTED_ELEMENTS] = worker->getAffectedElements();
}

} // namespace plugins
