#pragma once

// What one argument-kind step of plugins::BKJsonEvent reads: the event's
// controller, its argument union (bounded to 96 bytes), locale, command
// table and server id, with the URI and field forms every step shares.

#include "plugins/core/eventmonitoring/BKJsonEvent.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EventArguments.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {

// Element types of the affected elements.
namespace elementtype {
constexpr const char* kController = "CONTROLLER";
constexpr const char* kVirtualDrive = "VIRTUAL-DRIVE";
constexpr const char* kPhysicalDevice = "PHYSICAL-DEVICE";
constexpr const char* kVirtualDriveUnderscore = "VIRTUAL_DRIVE";
constexpr const char* kPhysicalDeviceUnderscore = "PHYSICAL_DEVICE";
constexpr const char* kPhysicalDevices = "PHYSICAL-DEVICES";
constexpr const char* kEnergyPack = "ENERGYPACK";
} // namespace elementtype

struct BKJsonEvent::Step {
    std::uint32_t controllerId;
    drovex::ConstRecord args;
    std::uint16_t locale;
    std::uint8_t kind;
    const _COMMAND_HELPER_INFO* table;
    std::string serverId;

    // The URIs: the configured prefix, the server and the controller, then
    // the element; ids in unsigned decimal.
    std::string controllerUri() const;
    std::string virtualDriveUri(std::size_t ldArgument) const;
    std::string physicalDeviceUri(std::size_t driveArgument) const;
    std::string energyPackUri() const;

    std::uint16_t targetId(std::size_t ldArgument) const;
    std::uint16_t deviceId(std::size_t driveArgument) const;
    DriveArgument drive(std::size_t at) const;
    // A sub-record of the union (clipped to the union).
    drovex::ConstRecord sub(std::size_t at, std::size_t size) const;
    // Text from `at` up to its first zero byte, at most `width` bytes and
    // never past the union.
    std::string textField(std::size_t at, std::size_t width) const;
    std::uint64_t field(drovex::Field f) const { return args.get(f); }
};

// "0x" and the lower-case digits without leading zeros.
std::string hex64(std::uint64_t value);

} // namespace plugins
