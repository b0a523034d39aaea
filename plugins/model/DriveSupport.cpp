/*
 * Derives a drive's mixing group from records the caller already holds, and reads its serial
 * number and temperature with commands of their own. The two readers follow one pattern: a zeroed
 * page on the stack, one call through the command table, then a field taken from the page. They
 * log a failed call and return a fallback value instead of the status, so callers need no error
 * path but cannot see the cause either.
 */
#include "plugins/model/DriveSupport.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace plugins {
namespace model {

namespace {
constexpr std::size_t kSerialTextSize = 32;
constexpr std::uint8_t kInterfaceOffset = 3;
const char* const NOT_AVAILABLE = "N/A";
} // namespace

// The drive's and the controller's records: read side by side by each caller.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::uint16_t mixingGroup(const drovex::ConstRecord& drive, const drovex::ConstRecord& controller)
{
    // Each property that must match adds its share, and a property the controller allows to mix is
    // left out. With neither kind of mixing allowed, media type 1, interface 2 and 512-byte blocks
    // give 1 + (2 + 3) + 512 = 518; with both allowed, the group is just 512.
    std::uint16_t group = 0;
    if (!controller.flag(drovex::ctrlinfo::kPdMixSupportAllowMixSSDHDDInLD)) {
        group = static_cast<std::uint16_t>(group + drive.get(drovex::pdinfo::kMediaType));
    }
    if (!controller.flag(drovex::ctrlinfo::kPdMixSupportAllowMixInLD)) {
        group = static_cast<std::uint16_t>(
            group + static_cast<std::uint8_t>(drive.get(drovex::pdinfo::kInterface) + kInterfaceOffset));
    }
    return static_cast<std::uint16_t>(group + drive.get(drovex::pdinfo::kUserDataBlockSize));
}

std::string serialNumberOfPage(const drovex::ConstRecord& page)
{
    const std::size_t stated = page.get(drovex::scsipage::kSerialLength);
    // The comparison comes before the subtraction because both sizes are unsigned: a page shorter
    // than the text's offset would otherwise wrap to a huge room.
    const std::size_t room =
        page.size() > drovex::scsipage::kSerialText ? page.size() - drovex::scsipage::kSerialText : 0;
    // The smallest of the three limits wins: a stated length of 200 in a full page is cut to 32,
    // while a stated length of 20 is kept.
    std::string serial = page.text(drovex::scsipage::kSerialText, std::min({stated, kSerialTextSize, room}));
    // The cast to unsigned char is needed because isspace is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    serial.erase(std::remove_if(serial.begin(), serial.end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }),
                 serial.end());
    return serial.empty() ? NOT_AVAILABLE : serial;
}

std::string readSerialNumber(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                             ids::Device deviceId, const std::string& serverId, const std::string& sessionId)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::getSerialNumber");
    std::array<std::uint8_t, drovex::scsipage::kSize> page{};
    const int status = table.getPhysicalDeviceSerialNumber(controllerId.value(), deviceId.value(),
                                                           page.data(), serverId.c_str(), sessionId.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "Error Fetching PD Serial Number %1%") % status;
        // The same text stands for a blank serial number, so the result alone does not tell a
        // failed read from an empty page.
        return NOT_AVAILABLE;
    }
    std::string serial = serialNumberOfPage(drovex::ConstRecord(page.data(), page.size()));
    utils::formatted_log_t(utils::DEBUG, "Serial number requested for:%1%") % deviceId;
    utils::formatted_log_t(utils::DEBUG, "strSerialNum: %1%") % serial;
    return serial;
}

std::uint8_t readTemperature(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                             ids::Device deviceId, const std::string& serverId, const std::string& sessionId)
{
    std::array<std::uint8_t, drovex::scsipage::kSize> page{};
    const int status = table.getPhysicalDeviceTemperature(controllerId.value(), deviceId.value(), page.data(),
                                                          serverId.c_str(), sessionId.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::DEBUG, "%1%") % status;
        // A reading of 0 looks the same to the caller; only the log line tells the two apart.
        return 0;
    }
    return static_cast<std::uint8_t>(
        drovex::ConstRecord(page.data(), page.size()).get(drovex::scsipage::kTemperature));
}

} // namespace model
} // namespace plugins
