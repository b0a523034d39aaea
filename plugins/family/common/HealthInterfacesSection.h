#pragma once

// The health, PCI, OEM, host-interface and device-interface members of the
// Brimlok controller document.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

// The display name of an OEM id: the maker's name for 1 and unknown ids.
HUBREX_EXPORT const char* oemDisplayName(std::uint8_t oemId);
// "DEFAULT", "GEN1" ... "GEN3"; null above 3.
HUBREX_EXPORT const char* pciLinkSpeedText(std::uint8_t code);
// The first host interface flag from bit 0 up; null when none is set.
HUBREX_EXPORT const char* hostInterfaceText(std::uint8_t flags);
// The text of a lane's supported-speed code; null for codes without one.
HUBREX_EXPORT const char* laneCodeText(std::uint8_t code);
// The lane-speed text of the highest bit of a supported-speed mask.
HUBREX_EXPORT const char* laneSpeedText(std::uint32_t supportedMask);
// Type and speed text of the back-end interface byte.
HUBREX_EXPORT void deviceInterfaceTexts(std::uint8_t bits, std::string& type, std::string& speeds);

// "hostInterface": the family's type text (null: none) with the maximum and
// negotiated PCI link speeds; when none of the three is known, an empty
// object if `always`, else nothing.
HUBREX_EXPORT void writeHostInterfaceMembers(const char* type, const drovex::ConstRecord& info, bool always,
                                             json::ObjectBuilder& properties);
// "pci": the bus location (3 for each part when it cannot be read) and the
// PCI ids of the controller-info record.
HUBREX_EXPORT void writePci(BKControllerAccess& access, const drovex::ConstRecord& info,
                            json::ObjectBuilder& properties);

// "health", "pci", "OEM", "subOEMId", "hostInterface", "deviceInterfaces".
HUBREX_EXPORT void writeHealthAndInterfaces(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
