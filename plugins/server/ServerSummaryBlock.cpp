// One controller's block of the server summary, built from its controller
// document, its alarm, the alert configuration's test operation, its
// configuration data and, when it reports foreign drives, a foreign scan.
#include "plugins/server/ServerSummaryPlugin.h"

#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cmath>
#include <limits>
#include <vector>

namespace plugins {

using JC = constants::JsonConstants;

namespace {

// Controller numbers the foreign scan takes from "displayId".
constexpr std::uint32_t MAX_CONTROLLER_NUMBER = 0xFFFF;
// The segment of the two foreign links, which name a controller but no server.
const char* const CONTROLLER_SEGMENT = "controller";
const char* const SERVER_REPORT_PATH = "/server/operations/REPORT";
// The firmware link carries no controller number, so it is the same in each block that has it.
const char* const FIRMWARES_PATH = "/controllers/firmwares";

// N of a controller document: the integer part of "controllerId", 0 when it
// is no number or does not fit.
std::uint32_t controllerNumber(const json::Object& controller)
{
    // Truncation drops the fraction toward zero: 2.9 gives 2, and -0.5 gives negative zero, which
    // passes the test below and ends as 0.
    const double id = std::trunc(support::numberAt(controller, JC::PROPERTIES, JC::CONTROLLER_ID));
    // Written as a negation so that NaN, for which each comparison is false, is caught too. The
    // upper bound keeps the cast defined: 4294967295 still passes, 4294967296 gives 0.
    if (!(id >= 0) || id > std::numeric_limits<std::uint32_t>::max()) {
        return 0;
    }
    return static_cast<std::uint32_t>(id);
}

// The "build" of the last image component whose "id" is "FW"; "" without one.
std::string firmwareVersion(const json::Object& controller)
{
    std::string version;
    for (const json::UnknownElement& component : support::arrayAt(controller, JC::PROPERTIES, JC::IMG_CMPS)) {
        if (support::textAt(component, JC::ID) == JC::FW) {
            version = support::textAt(component, JC::BUILD);
        }
    }
    return version;
}

// True when at least one entry of the hardware list reads as the energy pack's text; an empty list
// gives false.
bool energyPackPresent(const json::Object& controller)
{
    bool present = false;
    for (const json::UnknownElement& part :
         support::arrayAt(controller, JC::PROPERTIES, JC::HARDWARE_PRESENT)) {
        // The old value comes first, so a match is kept and later entries are no longer read.
        present = present || support::textAt(part) == JC::TYPE_ENERGYPACK;
    }
    return present;
}

} // namespace

// An unusable "displayId" and a failed scan also give 0, each with a log entry, so the caller can
// still finish the block. The scan runs at most once per block.
std::uint32_t ServerSummaryPlugin::foreignConfigCount(const json::Object& controller,
                                                      const Context& context) const
{
    // No foreign drive: no scan.
    if (support::numberAt(controller, JC::PROPERTIES, JC::PHYSICAL_DEVICES_COUNT, JC::DISK, JC::FOREIGN) ==
        0) {
        return 0;
    }
    // The controller "displayId" names, when it is a controller number.
    std::uint32_t number = 0;
    const std::string displayId = support::textAt(controller, JC::PROPERTIES, JC::DISPLAY_ID);
    if (!plugins::parseDecimalId(displayId, MAX_CONTROLLER_NUMBER, number)) {
        utils::formatted_log_t(utils::ERROR, "displayId '%1%' names no controller; no foreign scan") %
            displayId;
        return 0;
    }
    // The record is sized by the layout's own constant and starts as zeros; the command fills it
    // through the raw pointer.
    std::vector<std::uint8_t> scan(drovex::foreignscan::kSize, 0);
    const int status = context.table->scanForeignConfig(number, scan.data(), context.serverId.c_str(),
                                                        context.session.c_str());
    // The record is read only after status 0, so a failed scan's buffer never supplies the count.
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "foreign scan of controller %1% failed: %2%") % number % status;
        return 0;
    }
    return static_cast<std::uint32_t>(
        drovex::ConstRecord(scan.data(), scan.size()).get(drovex::foreignscan::kConfigCount));
}

// Most members are copied from the controller document; the alarm, the foreign count, the alerts
// and the drive groups are asked for on the way. A failure in one of those leaves its part empty
// or 0 and does not stop the block. The caller must have set the context's prefix, which the links
// below are built from.
json::Object ServerSummaryPlugin::controllerBlock(const json::Object& controller, Variant variant,
                                                  const Context& context) const
{
    using support::copyAt;
    const char* const P = JC::PROPERTIES;
    // 2. N and C.
    const std::uint32_t number = controllerNumber(controller);
    // The same number names the controller in the alarm and configuration commands and in the
    // links, while the foreign scan takes its own from "displayId".
    const std::string numberText = std::to_string(number);
    json::Object block;
    // 3.-4. Identity and versions.
    block[JC::PRODUCT_NAME] = copyAt(controller, P, JC::PRODUCT_NAME);
    block[JC::CTRL_ID] = copyAt(controller, P, JC::CONTROLLER_ID);
    block[JC::CTRL_TYPE] = copyAt(controller, P, JC::TYPE);
    block[JC::SUB_TYPE] = copyAt(controller, P, JC::SUB_TYPE);
    block[JC::DRIVER_VERSION] = copyAt(controller, P, JC::DRIVER_VERSION);
    block[JC::FW_VERSION] = json::String(firmwareVersion(controller));
    // 5. The alarm.
    json::Object alarm;
    // The helper writes under its own alarm member, so only that member is taken over; otherwise
    // the block would nest one alarm object in another. Without a readable alarm the local object
    // stays empty.
    getAlarmInformation(alarm, number, context);
    block[JC::ALARM] = copyAt(alarm, JC::ALARM);
    // 6.-7. Energy pack, identity, devices.
    block[JC::ENERGY_PACK_PRESENT] = json::Boolean(energyPackPresent(controller));
    block[JC::SERIAL_NO] = copyAt(controller, P, JC::SERIAL_NUMBER);
    block[JC::SAS_ADDRESS] = copyAt(controller, P, JC::SAS_ADDRESS);
    block[JC::BUS_ID] = copyAt(controller, P, JC::PCI, JC::BUS);
    block[JC::DEVICE_ID] = copyAt(controller, P, JC::PCI, JC::DEVICE);
    // The reference writes the four device counts straight into the block's nested object.
    json::Object& devices = block[JC::PHYSICAL_DEVICES];
    devices[JC::PHYSICAL_DISK_COUNT] = copyAt(controller, P, JC::PHYSICAL_DEVICES_COUNT, JC::DISK, JC::TOTAL);
    devices[JC::FOREIGN_PD_COUNT] = copyAt(controller, P, JC::PHYSICAL_DEVICES_COUNT, JC::DISK, JC::FOREIGN);
    devices[JC::ENCLOSURE_COUNT] = copyAt(controller, P, JC::PHYSICAL_DEVICES_COUNT, JC::ENCLOSURE);
    devices[JC::UNCONFIG_PHYSICAL_DISK_COUNT] =
        copyAt(controller, P, JC::PHYSICAL_DEVICES_COUNT, JC::DISK, JC::UNCONFIGURED);
    // 8. Foreign configurations.
    block[JC::FOREIGN_CONFIG_COUNT] = json::Number(foreignConfigCount(controller, context));
    // 9. Configuration, logical drives, health, storage.
    block[JC::IS_CONFIG_ALLOWED][JC::ADD_CONFIG] = json::Boolean(true);
    // Like the flag above, a fixed value: nothing in the controller document changes it.
    block[JC::IS_CONFIG_ALLOWED][JC::CLEAR_CONFIG] = json::Boolean(true);
    block[JC::LOGICAL][JC::DRIVE_COUNT] = copyAt(controller, P, JC::VIRTUAL_DRIVES_COUNT, JC::TOTAL);
    block[JC::HEALTH] = copyAt(controller, P, JC::HEALTH);
    json::Object& storage = block[JC::STORAGE];
    // "Configured" is the document's used amount. Size and unit are copied separately and
    // unconverted, so a reader must take each pair together.
    storage[JC::CONFIGURED][JC::SIZE] = copyAt(controller, P, JC::STORAGE_SIZE, JC::USED, JC::VALUE);
    storage[JC::CONFIGURED][JC::UNIT] = copyAt(controller, P, JC::STORAGE_SIZE, JC::USED, JC::UNIT);
    storage[JC::TOTAL][JC::SIZE] = copyAt(controller, P, JC::STORAGE_SIZE, JC::TOTAL, JC::VALUE);
    storage[JC::TOTAL][JC::UNIT] = copyAt(controller, P, JC::STORAGE_SIZE, JC::TOTAL, JC::UNIT);
    // 10. Optimal blocks repeat the unconfigured drive count.
    if (variant == Variant::OPTIMAL) {
        block[JC::UNCONFIG_PHYSICAL_DISK_COUNT] =
            copyAt(controller, P, JC::PHYSICAL_DEVICES_COUNT, JC::DISK, JC::UNCONFIGURED);
    }
    // 11. Jobs: no resource answers them.
    block[JC::JOBS] = json::Object();
    // 12. Alerts.
    json::Object alerts;
    // The request depends only on the server, so it is repeated for each block and does not
    // describe this controller.
    getAlertInformation(alerts, context);
    json::Array alertList;
    // The list has one element even when the test operation did not answer; that element is then
    // an empty object.
    alertList.Insert(alerts);
    block[JC::ALERTS] = alertList;
    // 13. Drive groups.
    json::Object driveGroups;
    // When the configuration can't be read the object stays empty, but the member is still written
    // below.
    getDriveGroupInformation(driveGroups, number, context);
    block[JC::DRIVE_GROUP] = driveGroups;
    // 14. Links.
    const std::string server = "/" + std::string(JC::SERVERS) + "/" + context.serverId;
    const std::string self = context.prefix + server + "/" + JC::CONTROLLERS + "/" + numberText;
    // For controller 3 this is the prefix followed by "/controller/3/"; the closing slash lets the
    // resource name be appended directly.
    const std::string legacy = context.prefix + "/" + CONTROLLER_SEGMENT + "/" + numberText + "/";
    json::Object& links = block[JC::URI];
    links[JC::SELF] = json::String(self);
    links[JC::SERVER_REPORT] = json::String(server + SERVER_REPORT_PATH);
    // Taken from the controller document's own links, not built here.
    links[JC::DIAGNOSTIC] = copyAt(controller, JC::URIS, JC::DIAGNOSTIC);
    // A block that needs attention gets a link built from its own address; the other lists copy
    // the document's. The explicit element type gives both branches of the conditional one common
    // type.
    links[JC::OPERATIONS] = variant == Variant::NEED_ATTENTION
                                ? json::UnknownElement(json::String(self + "/" + JC::OPERATIONS))
                                : copyAt(controller, JC::URIS, JC::OPERATIONS);
    links[JC::FOREIGN] = json::String(legacy + JC::FOREIGN_CONFIGURATION);
    links[JC::FOREIGN_SPARE_DISKS] = json::String(legacy + JC::FOREIGN_SPARE_DISKS);
    links[JC::EVENT_HISTORY] = json::String(self + "/" + JC::EVENT_HISTORY);
    // Critical and need-attention blocks offer the firmware update; getServerSummary drops
    // controllers of no known state before they get here.
    if (variant != Variant::OPTIMAL) {
        links[JC::UPDATE_FW] = json::String(context.prefix + FIRMWARES_PATH);
    }
    return block;
}

} // namespace plugins
