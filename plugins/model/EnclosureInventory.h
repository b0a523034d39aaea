#pragma once

// The inventory, inquiry strings, disk count and health of one enclosure,
// decoded from its records. Plain functions over bounded record views.

#include "plugins/support/PhysicalDeviceList.h"

#include "hubrex_export.h"
#include "plugins/framework/ElementIds.h"
#include "json/Elements.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

using Bytes = std::vector<std::uint8_t>;

// "UNKNOWN", "SAFTE", "SES", "SGPIO", "SC"; the empty text for other codes.
HUBREX_EXPORT std::string enclosureTypeText(std::uint32_t code);

// The offsets of the elements of an extended enclosure list, walked within
// its total size (and the bytes held): each element must have a size of at
// least 30 bytes and no more than the bytes that remain, else the walk stops
// (support::extendedEnclosureElements).
HUBREX_EXPORT std::vector<std::size_t> extendedListElements(const Bytes& list);

// The index of the first standard-list record with this device id among the
// first min(count, 32) records; false when there is none.
HUBREX_EXPORT bool findListRecord(const Bytes& list, ids::Enclosure enclosureId, std::size_t& offset);

// The last such record: the record the document takes its type code from.
HUBREX_EXPORT bool lastListRecord(const Bytes& list, ids::Enclosure enclosureId, std::size_t& offset);

// The fourteen inventory members from a standard-list record at `offset` or
// from an extended-list element at `offset`, in the document's order.
HUBREX_EXPORT void listInventory(const Bytes& list, std::size_t offset, json::Object& out);
HUBREX_EXPORT void extendedInventory(const Bytes& list, std::size_t offset, json::Object& out);

// The type code of a standard-list record / extended-list element.
HUBREX_EXPORT std::uint8_t listType(const Bytes& list, std::size_t offset);
HUBREX_EXPORT std::uint8_t extendedType(const Bytes& list, std::size_t offset);
HUBREX_EXPORT std::uint16_t extendedDeviceId(const Bytes& list, std::size_t offset);

// "vendorId", "enclosureModel", "productRevLevel", "serialNumber" from the
// inquiry data of the enclosure device's drive information.
HUBREX_EXPORT void inquiryStrings(const Bytes& pdInfo, std::uint32_t typeCode, json::Object& out);

// The disks (SCSI device type 0) of the enclosure among the list's entries.
HUBREX_EXPORT std::uint32_t disksInEnclosure(const std::vector<PhysicalDeviceList::Entry>& entries,
                                             ids::Enclosure enclosureId);

// The health object from the device's firmware state: "state" and, for an
// unhealthy state, "details" with one issue of the health-spec file.
// Throws json::Exception when the health-spec file lacks the condition.
HUBREX_EXPORT json::Object enclosureHealth(std::uint16_t fwState, const json::Object& spec,
                                           const std::string& uri);

} // namespace model
} // namespace plugins
