/*
 * Writes the inventory and status part of the enclosure document into the caller's properties. The
 * type, the slot values and most counts are copied from the list details already held in the
 * context, while the sensor arrays are decoded from two status records fetched here. The context
 * therefore needs its table, controller, device, server, session and details set beforehand. A
 * failed status command does not fail the document; it only leaves that record's sensors out.
 */
#include "plugins/enclosure/EnclosureStatusSection.h"

#include "plugins/enclosure/EnclosureSensors.h"
#include "plugins/support/MemberReads.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/EnclosureStatus.h"
#include "utils/Logger.h"

namespace plugins {
namespace enclosure {

using support::arrayAt;

void writeStatus(EnclosureDocumentContext& context, json::Object& properties)
{
    json::Object& details = context.details;
    // inventory, sensors, fans and power supplies
    properties["type"] = details["enclosureType"];
    properties["slotCount"] = details["slotCount"];
    properties["slotOffset"] = details["slotOffset"];
    // Both buffers are zero-filled at full record size before the commands write to them, and must
    // live until enclosureStatusObject returns, since it gets pointers to them.
    Bytes statusExt(drovex::enclstatusext::kBufferSize, 0);
    Bytes statusPlain(drovex::enclstatus::kSize, 0);
    const bool extOk =
        context.table->getEnclosureStatusExt(context.controller.value(), context.device, statusExt.data(),
                                             context.server.c_str(), context.session.c_str()) == 0;
    const bool plainOk =
        context.table->getEnclosureStatus(context.controller.value(), context.device, statusPlain.data(),
                                          context.server.c_str(), context.session.c_str()) == 0;
    if (!plainOk) {
        utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist");
    }
    const json::Object sensors =
        enclosure::enclosureStatusObject(extOk ? &statusExt : nullptr, plainOk ? &statusPlain : nullptr);
    // This count comes from the list details, the array from the status page. If the extended read
    // fails, the count is still written while "temperatureSensors" is absent.
    properties["tempSensorCount"] = details["tempSensorCount"];
    if (!arrayAt(sensors, "tempSensor").Empty()) {
        properties["temperatureSensors"] = arrayAt(sensors, "tempSensor");
    }
    const json::Array& voltages = arrayAt(sensors, "voltageSensors");
    // Counted from the sensors actually decoded, not from the details, so it is 0 when the
    // extended read failed.
    properties["voltageSensorCount"] = json::Number(static_cast<double>(voltages.Size()));
    if (!voltages.Empty()) {
        properties["voltageSensors"] = voltages;
    }
    properties["powerSupplyCount"] = details["powerSupplyCount"];
    // Needs no test for empty: enclosureStatusObject supplies an "UNKNOWN" entry when no power
    // supply was read.
    properties["powerSupplys"] = arrayAt(sensors, "powerSupply");
    properties["fanCount"] = details["fanCount"];
    if (!arrayAt(sensors, "fan").Empty()) {
        properties["fans"] = arrayAt(sensors, "fan");
    }
    properties["alarmCount"] = details["alarmCount"];
    properties["SIMCount"] = details["SIMCount"];
}

} // namespace enclosure
} // namespace plugins
