// The helpers of the argument-kind steps: where a drive sits (asked of the
// controller through the command table), the device id of a drive address,
// the sense description number, and the property and date objects.
#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "plugins/core/eventmonitoring/SenseCodeDescriptions.h"
#include "plugins/model/EnclosureEntries.h"

#include "common/JsonConstants.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/EnclosureStatus.h"
#include "controllerlib/records/EventArguments.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

namespace plugins {

using constants::JsonConstants;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Passed as the session in each command-table call of these helpers.
const char* const kSession = "0";
// This enclosure is looked up in the plain list even when the controller supports the extended
// one.
const std::uint16_t kVirtualEnclosure = 252;
// Marks a missing connector both in an enclosure entry and in the two paths of a drive.
const std::uint8_t kNoConnector = 0xFF;
const char* const kUnknownConnector = "UNKNOWN";
// An extended enclosure entry reaches its connector index at offset 20.
const std::size_t kMinimumExtendedEntry =
    drovex::encllistext::kConnectorIndex.offset + drovex::encllistext::kConnectorIndex.width;

// The controller information; all zero when it cannot be read.
bool readControllerInfo(const _COMMAND_HELPER_INFO* table, std::uint32_t controllerId,
                        const std::string& serverId, Bytes& info)
{
    // Cleared before the read, so without a command table the support flag reads as unset and the
    // callers, which ignore the result, take the plain enclosure calls.
    info.assign(drovex::ctrlinfo::kSize, 0);
    return table != nullptr &&
           table->getControllerInfo(controllerId, info.data(), serverId.c_str(), kSession) == 0;
}

bool supportsExtendedEnclosures(const Bytes& info)
{
    return drovex::ConstRecord(info.data(), info.size())
        .flag(drovex::ctrlinfo::kAdapterOperations2SupportExtEnclDrvCount);
}

// The name of connector `index`, or UNKNOWN outside the connector list.
std::string connectorName(const Bytes& connectors, std::uint8_t index)
{
    namespace sc = drovex::sasconnectors;
    const drovex::ConstRecord record(connectors.data(), connectors.size());
    const std::uint64_t count = record.get(sc::kCount);
    // Two limits are needed: the count comes from the controller's data and could exceed the
    // entries the record has room for.
    if (index >= count || index >= sc::kCapacity) {
        return kUnknownConnector;
    }
    // Entries have a fixed size, so index 2 starts two entry sizes after kEntries; the name is
    // read at its own offset within that entry.
    return record.text(sc::kEntries + index * sc::kEntrySize + sc::kFullName.offset, sc::kFullName.width);
}

// The table is used without a null check, so callers must have ruled out null, as getEnclLocation
// and getBackPlaneInfo do.
bool readConnectors(const _COMMAND_HELPER_INFO* table, std::uint32_t controllerId,
                    const std::string& serverId, Bytes& connectors)
{
    connectors.assign(drovex::sasconnectors::kSize, 0);
    return table->getSASConnectors(controllerId, connectors.data(), serverId.c_str(), kSession) == 0;
}

} // namespace

// Tries the short form first: an argument that names an enclosure gives just its index, for
// example "32" for device id 32 with enclosure index 32. A drive, or an enclosure whose status
// cannot be read, gets the longer connector text.
std::string BKJsonEvent::getPDString(std::uint32_t controllerId, const DriveArgument& drive,
                                     const _COMMAND_HELPER_INFO* commandTable, std::uint16_t locale,
                                     const std::string& serverId) const
{
    LOG_FUNCTION_ENTRY();
    // 1. The controller information.
    Bytes info;
    // The result is not needed: a failed read only decides which of the two status calls is made.
    readControllerInfo(commandTable, controllerId, serverId, info);
    // 2. An enclosure named by the argument: its index when its status reads.
    if (commandTable != nullptr &&
        (drive.deviceId == drive.enclosureIndex || locale == drovex::kLocaleEnclosure)) {
        int status = 0;
        if (supportsExtendedEnclosures(info)) {
            // The buffer is there because the call fills one; only the return status is used, as
            // proof that the enclosure answers.
            Bytes buffer(drovex::enclstatusext::kBufferSize, 0);
            status = commandTable->getEnclosureStatusExt(controllerId, drive.enclosureIndex, buffer.data(),
                                                         serverId.c_str(), kSession);
        } else {
            Bytes buffer(drovex::enclstatus::kSize, 0);
            status = commandTable->getEnclosureStatus(controllerId, drive.enclosureIndex, buffer.data(),
                                                      serverId.c_str(), kSession);
        }
        if (status == 0) {
            return std::to_string(drive.enclosureIndex);
        }
    }
    // 3. The connector text.
    return getEnclosureConnector(controllerId, drive, commandTable, serverId);
}

// Puts the slot behind the location. For slot 7 a failed lookup gives "255:7", an enclosure that
// is not listed "-:-:7", and another controller family "-:-7", without the colon before the slot.
// When the generation name cannot be read the text is "-:-" with no slot at all.
std::string BKJsonEvent::getEnclosureConnector(std::uint32_t controllerId, const DriveArgument& drive,
                                               const _COMMAND_HELPER_INFO* commandTable,
                                               const std::string& serverId) const
{
    LOG_FUNCTION_ENTRY();
    // 1. The generation name.
    char generation[5] = {};
    if (commandTable == nullptr ||
        commandTable->getControllerGenName(static_cast<std::uint16_t>(controllerId), generation,
                                           serverId.c_str(), kSession) != 0) {
        return "-:-";
    }
    // The length is bounded by the array, so a name that fills all five bytes without a terminator
    // is not read past its end.
    const std::string name(generation, strnlen(generation, sizeof(generation)));
    const std::string slot = std::to_string(drive.slot);
    // 2. Other families have no connector information.
    if (name != "BK") {
        std::string text = "-:-" + slot;
        utils::formatted_log_t(utils::DEBUG, "Controller type GX, no connector Info exist %1%") % text;
        return text;
    }
    // 3. The enclosure's connector and position, then the slot.
    return getEnclLocation(controllerId, ids::Enclosure(drive.enclosureIndex), ids::Device(drive.deviceId), 0,
                           commandTable, serverId) +
           ":" + slot;
}

// Gives the part of the location before the slot. A connector named C0 with the enclosure at
// position 1 gives "C0:1", to which getEnclosureConnector adds the slot, as in "C0:1:4".
std::string BKJsonEvent::getEnclLocation(std::uint32_t controllerId, ids::Enclosure enclosureDeviceId,
                                         ids::Device driveDeviceId, std::uint8_t /*unused*/,
                                         const _COMMAND_HELPER_INFO* commandTable,
                                         const std::string& serverId) const
{
    LOG_FUNCTION_ENTRY();
    if (commandTable == nullptr) {
        return "255";
    }
    // 1, 2. The list the controller supports.
    Bytes info;
    readControllerInfo(commandTable, controllerId, serverId, info);
    // The choice must fit the controller: the extended list is asked for only when the support
    // flag is set, and not for enclosure 252.
    const bool extended = supportsExtendedEnclosures(info) && enclosureDeviceId.value() != kVirtualEnclosure;
    // 3, 4, 8. The first entry of the enclosure (an extended list is released
    // inside the lookup, whatever it gives).
    const model::EnclosureLookup lookup =
        model::findEnclosure(*commandTable, ids::Controller(controllerId), extended, enclosureDeviceId,
                             serverId, kSession, kMinimumExtendedEntry);
    // A list that could not be read is kept apart from a list without the enclosure: the first
    // gives "255", the second "-:-".
    if (lookup.status != 0) {
        return "255";
    }
    if (!lookup.found) {
        return "-:-";
    }
    // 5. The connectors.
    Bytes connectors;
    // Read before the backplane case is looked at, so a failure here gives "-:-" for those drives
    // too; getBackPlaneInfo then reads the connectors again for itself.
    if (!readConnectors(commandTable, controllerId, serverId, connectors)) {
        return "-:-";
    }
    // 6. A backplane without connector: the drive's own connector.
    if (lookup.entry.connectorIndex == kNoConnector && lookup.entry.type == drovex::kEnclSgpio) {
        return getBackPlaneInfo(controllerId, driveDeviceId.value(), commandTable, serverId);
    }
    // 7. Connector name and position.
    return connectorName(connectors, lookup.entry.connectorIndex) + ":" +
           std::to_string(lookup.entry.position);
}

// Finds the connector through the drive, because the enclosure entry names none. The position is 0
// in every result, so with slot 3 a failed read ends up as "-:0:3".
std::string BKJsonEvent::getBackPlaneInfo(std::uint32_t controllerId, std::uint16_t driveDeviceId,
                                          const _COMMAND_HELPER_INFO* commandTable,
                                          const std::string& serverId) const
{
    LOG_FUNCTION_ENTRY();
    // 1. The drive information.
    Bytes pdInfo(drovex::pdinfo::kSize, 0);
    // The null check stands first, so the call behind it is not reached without a table.
    if (commandTable == nullptr ||
        commandTable->getPhysicalDeviceInfo(controllerId, driveDeviceId, pdInfo.data(), serverId.c_str(),
                                            kSession) != 0) {
        return "-:0";
    }
    // 2. The connector of the first path that has one.
    const drovex::ConstRecord drive(pdInfo.data(), pdInfo.size());
    // Path 0 is preferred and path 1 is read only when path 0 has no connector: 0xFF and 2 give
    // index 2.
    std::uint8_t index = static_cast<std::uint8_t>(drive.get(drovex::pdinfo::kConnectorIndex0));
    if (index == kNoConnector) {
        index = static_cast<std::uint8_t>(drive.get(drovex::pdinfo::kConnectorIndex1));
    }
    if (index == kNoConnector) {
        // With no connector on either path the first one in the list is named, so the text still
        // has a connector part.
        index = 0;
    }
    // 3, 4. Its name.
    Bytes connectors;
    if (!readConnectors(commandTable, controllerId, serverId, connectors)) {
        return "-:0";
    }
    // An index outside the connector list gives "UNKNOWN:0".
    return connectorName(connectors, index) + ":0";
}

std::string BKJsonEvent::getPDAddrString(std::uint32_t /*controllerId*/, const drovex::ConstRecord& address,
                                         const _COMMAND_HELPER_INFO* /*commandTable*/,
                                         const std::string& /*serverId*/) const
{
    LOG_FUNCTION_ENTRY();
    // The id is already in the address record, so the controller is not asked and the other
    // arguments stay unused.
    return std::to_string(address.get(drovex::eventargs::pdaddress::kDeviceId));
}

int BKJsonEvent::getAdditionalSenseCodeDescription(std::uint16_t value)
{
    LOG_FUNCTION_ENTRY();
    return senseDescriptionNumber(value);
}

// Writes into the caller's object and leaves members of other names in place; propertyChange
// passes a new object for each record. The policies go out as the raw field values, with no
// translation to texts.
void BKJsonEvent::to_json(const drovex::ConstRecord& properties, json::Object& target)
{
    LOG_FUNCTION_ENTRY();
    namespace lp = drovex::eventargs::ldprops;
    // Hides the member function of the same name, which a static method could not call anyway:
    // this one sets a named member of the target and does not append a parameter.
    auto number = [&](const char* name, std::uint64_t value) {
        target[name] = json::Number(static_cast<double>(value));
    };
    target[JsonConstants::NAME] = json::String(properties.text(lp::kName));
    number(JsonConstants::DEFAULT_CACHE_POLICY, properties.get(lp::kDefaultCachePolicy));
    number(JsonConstants::ACCESS_POLICY, properties.get(lp::kAccessPolicy));
    number(JsonConstants::DISK_CACHE_POLICY, properties.get(lp::kDiskCachePolicy));
    number(JsonConstants::CURRENT_CACHE_POLICY, properties.get(lp::kCurrentCachePolicy));
    number(JsonConstants::NO_BGI, properties.get(lp::kNoBgi));
    number(JsonConstants::AUTOSNAPSHOT, properties.get(lp::kAutoSnapshot));
    number(JsonConstants::DSBL_AUTO_DEL_OLDST_PIT, properties.get(lp::kDisableAutoDeleteOldestPit));
    number(JsonConstants::EXCL_ACCESS, properties.get(lp::kExclusiveAccess));
    number(JsonConstants::EML_TYPE, properties.get(lp::kEmulationType));
    number(JsonConstants::DEFAULT_PS_POLICY, properties.get(lp::kDefaultPsPolicy));
    number(JsonConstants::CURRENT_PS_POLICY, properties.get(lp::kCurrentPsPolicy));
}

void BKJsonEvent::toDateJson(const std::tm& time, json::Object& target)
{
    json::Object date;
    // std::tm counts years from 1900 and months from 0, so tm_year 114 and tm_mon 2 become 2014
    // and 3. The day already starts at 1 and needs no change.
    date[JsonConstants::YEAR] = json::Number(time.tm_year + 1900);
    date[JsonConstants::MONTH] = json::Number(time.tm_mon + 1);
    date[JsonConstants::DAY] = json::Number(time.tm_mday);
    date[JsonConstants::HOUR] = json::Number(time.tm_hour);
    date[JsonConstants::MINUTE] = json::Number(time.tm_min);
    date[JsonConstants::SECOND] = json::Number(time.tm_sec);
    target[JsonConstants::DATE] = date;
}

std::string BKJsonEvent::toDateText(std::uint32_t clock)
{
    const std::tm* time = utils::Conversion::rtcToTimePtr(clock);
    // A clock value that cannot be converted gives an empty text, so callers must expect one
    // without a date.
    if (time == nullptr) {
        return std::string();
    }
    std::ostringstream text;
    // The additions bind tighter than the stream operators, so 1900 and 1 are added before the
    // output. As the numbers are unpadded, the texts do not sort by time: "2014-10-1" comes before
    // "2014-3-7".
    text << time->tm_year + 1900 << "-" << time->tm_mon + 1 << "-" << time->tm_mday << "T" << time->tm_hour
         << ":" << time->tm_min << ":" << time->tm_sec;
    return text.str();
}

} // namespace plugins
