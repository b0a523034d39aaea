#pragma once

// The capability run of the Brimlok diagnostic document's "ctrlInfo": the
// adapter, virtual-drive and physical-drive capability words, drive-mix
// rules, adapter status, firmware interface versions, the controller
// properties, the backend SAS addresses, the drive counts per RAID level and
// the configuration limits, from "adapterOperations" to "adapterOperations2".
//
// Every bit becomes the number 0 or 1; a field its unsigned value; a text its
// bytes up to the first zero byte inside the field.

#include "controllerlib/RecordAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <vector>

namespace plugins {
namespace bk {

// One member of a capability word: its name and the first bit and the
// number of bits it takes.
struct CapabilityBit {
    const char* name;
    unsigned first;
    unsigned count;
};

// Members of a capability word in the order they are written.
HUBREX_EXPORT const std::vector<CapabilityBit>& adapterOperationsBits();
HUBREX_EXPORT const std::vector<CapabilityBit>& ldOperationsBits();
HUBREX_EXPORT const std::vector<CapabilityBit>& pdOperationsBits();
HUBREX_EXPORT const std::vector<CapabilityBit>& pdMixSupportBits();
HUBREX_EXPORT const std::vector<CapabilityBit>& adapterStatusBits();
HUBREX_EXPORT const std::vector<CapabilityBit>& adapterOperations2Bits();
// The on/off properties in their written order; a software-RAID controller
// gets the first SOFTWARE_RAID_ON_OFF_COUNT of them.
HUBREX_EXPORT const std::vector<CapabilityBit>& onOffPropertiesBits();
constexpr std::size_t SOFTWARE_RAID_ON_OFF_COUNT = 18;

// {name: bits of the word, ...} for the first `count` members of `bits`.
HUBREX_EXPORT json::Object capabilityWord(std::uint64_t word, const std::vector<CapabilityBit>& bits,
                                          std::size_t count);
HUBREX_EXPORT json::Object capabilityWord(std::uint64_t word, const std::vector<CapabilityBit>& bits);

// Appends the run to `ctrlInfo`, in its order.
HUBREX_EXPORT void writeDiagnosticCapabilities(json::Object& ctrlInfo, const drovex::ConstRecord& record,
                                               bool softwareRaid);

} // namespace bk
} // namespace plugins
