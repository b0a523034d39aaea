/*
 * Turns one raw event record of a controller into an event history item. firmwareEventItem first
 * has firmwareEventDocument wrap the bytes in a notice, find the alert rule for the event's code
 * and class and let MonitorJsonEvent build the document. It then adjusts that document and hands
 * it to EventProducer, which makes the item. An unusable alert configuration ends this path early,
 * before the caller's document or item is written.
 */
#include "plugins/core/eventmonitoring/FirmwareEventItem.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertEventLookup.h"
#include "plugins/core/eventmonitoring/EventProducer.h"
#include "plugins/core/eventmonitoring/MonitorJsonEvent.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"

#include <array>
#include <cstring>
#include <memory>

namespace plugins {
namespace eventhistory {

namespace {

using constants::JsonConstants;

// Compared with the event's typeId: 20000 loses "argType", 20001 keeps it.
const double FIRST_TYPE_WITH_ARG_TYPE = 20001;

// The document without "argType".
json::Object withoutArgType(const json::Object& document)
{
    // A separate object is filled, so the result can be assigned back to the very document that
    // was passed in.
    json::Object kept;
    for (const json::Object::Member& member : document) {
        if (member.name != JsonConstants::ARG_TYPE) {
            kept[member.name] = member.element;
        }
    }
    return kept;
}

} // namespace

bool firmwareEventDocument(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                           const std::uint8_t* detail, const std::string& serverId, bool duringBoot,
                           json::Object& document)
{
    namespace en = drovex::eventnotice;
    namespace ed = drovex::eventdetail;
    // The notice the document builder reads: persistent, this controller.
    std::array<std::uint8_t, en::kSize> notice{};
    // The flag byte stays zero from the initializer, and MonitorJsonEvent reports a clear bit 0x01
    // as persistent.
    drovex::MutableRecord(notice.data(), notice.size()).setU32(en::kCtrlId, controllerId);
    std::memcpy(notice.data() + en::kDetail, detail, drovex::kEventDetailSize);
    const drovex::ConstRecord event(detail, drovex::kEventDetailSize);
    const std::uint32_t code = event.u32(ed::kCode);
    // The class is a signed byte: 0xFF in the record means class -1, not 255, and the rule is
    // looked up by that value.
    const auto eventClass = static_cast<std::int8_t>(event.u8(ed::kEventClass));
    // The alert rule of the event's code and class.
    json::Object rule;
    // Holding the shared pointer keeps this configuration alive until the rule is written, even if
    // another one becomes current meanwhile.
    const std::shared_ptr<const alertconfig::LoadedConfiguration> loaded =
        alertconfig::currentAlertConfiguration(utils::Preferences::get_instance()->get_alert_config_file());
    if (!alertconfig::writeAlertRule(*loaded, code, eventClass, rule)) {
        utils::formatted_log_t(
            utils::CRITICAL,
            "Exception during getting AlertConfiguration for event can't proceed futher %1%") %
            code;
        return false;
    }
    // The last argument asks for the controller id and upper-cased display texts as "parameters",
    // not the raw ones.
    MonitorJsonEvent::get_instance().getMonitorJsonEvent(notice.data(), duringBoot, document, &table, rule,
                                                         serverId, false);
    return true;
}

bool firmwareEventItem(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                       // Server id and system id: every caller passes its own pair.
                       // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                       const std::uint8_t* detail, const std::string& serverId, const std::string& systemId,
                       json::Object& item)
{
    json::Object document;
    // Passing true marks the event as a boot-time one, which also turns the document's
    // CLIENT_PROCESS_REQ member to false.
    if (!firmwareEventDocument(table, controllerId, detail, serverId, true, document)) {
        return false;
    }
    if (!systemId.empty()) {
        document[JsonConstants::SERVER_ID] = json::String(systemId);
    }
    // This has to precede eventItem, which takes the document as it stands at that call.
    if (support::numberAt(document, JsonConstants::TYPE_ID) < FIRST_TYPE_WITH_ARG_TYPE) {
        document = withoutArgType(document);
    }
    const drovex::ConstRecord event(detail, drovex::kEventDetailSize);
    item = EventProducer::eventItem(document, "0", ids::Controller(controllerId),
                                    event.u32(drovex::eventdetail::kSequence));
    return true;
}

} // namespace eventhistory
} // namespace plugins
