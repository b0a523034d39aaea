#pragma once

// The texts a drive document gives its coded drive values, and the two small
// sub-documents built straight from the drive record (security flags and
// inquiry identity). Each vocabulary reads one field of the 512-byte drive
// record (PDInfo); a code outside its table gives the table's default text.
// The drive-list services of the configuration read these texts: they are
// part of the document's contract.

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

// properties piType: "NONE", "TYPE-1", "TYPE2", "TYPE-3"; 4 to 7 "NONE".
HUBREX_EXPORT std::string protectionTypeText(const drovex::ConstRecord& drive);
// A drive speed code (deviceSpeed, linkSpeed): "UNKNOWN", "1.5G" .. "12G",
// "2.5GT" .. "16GT" for 128 to 131; "" for any other.
HUBREX_EXPORT std::string linkSpeedText(std::uint16_t code);
// powerState: "SPIN-UP", "SPIN-DOWN", "TRANSITIONING"; "" for any other.
HUBREX_EXPORT std::string powerStateText(const drovex::ConstRecord& drive);
// fwState: "UNCONFIGURED-GOOD" ... "JBOD"; a hot spare is dedicated when
// isSpare is set; the shield states and unknown codes give "".
HUBREX_EXPORT std::string driveStateText(const drovex::ConstRecord& drive);
// mediaType: "ROTATIONAL", "SSD", "SSMFLASH"; "" for any other.
HUBREX_EXPORT std::string mediaTypeText(const drovex::ConstRecord& drive);
// fwState is one of the three shield states (128, 130, 144).
HUBREX_EXPORT bool isShielded(const drovex::ConstRecord& drive);
// fwState is a hot spare's, shielded or not (2, 130): the configuration
// lists the drive among its spares.
HUBREX_EXPORT bool isHotSpare(const drovex::ConstRecord& drive);
// The interface code of pdType: "UNKNOWN", "SCSI", "SAS", "SATA", "FC",
// "PCIe", "AHCI"; "" for 7 to 15.
HUBREX_EXPORT std::string interfaceText(const drovex::ConstRecord& drive);
// scsiDevType: "DISK", "TAPE", "CDROM", "ENCLOSURE"; "" for any other.
HUBREX_EXPORT std::string deviceTypeText(const drovex::ConstRecord& drive);
// How the drive is shown to the host: an exposed drive (isEPD) follows the
// controller's automatic-configuration option (5 "EPD", 6 "JBOD",
// 2 "PHYSICAL-DEVICE", else ""); any other is "JBOD" in fwState 64, else
// "PHYSICAL-DEVICE".
HUBREX_EXPORT std::string exposureText(const drovex::ConstRecord& drive, std::uint32_t autoConfigOption);

// Sets "fdeCapable", "fdeEnabled", "secured", "locked", "foreign" and
// "needsEKM" (booleans of the security bits), in this order.
HUBREX_EXPORT void addSecurityFlags(json::Object& target, const drovex::ConstRecord& drive);
// The identity in standard inquiry data (at least 68 bytes; shorter data
// give empty texts), white space removed: the product is "Backplane" for
// "SGPIO"; `info` is the vendor-specific text, shown as a serial number.
struct InquiryIdentity {
    std::string vendor;
    std::string product;
    std::string revision;
    std::string info;
};
HUBREX_EXPORT InquiryIdentity inquiryIdentity(const drovex::ConstRecord& inquiry);

} // namespace model
} // namespace plugins
