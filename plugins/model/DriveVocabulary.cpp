/*
 * Translates coded fields of a drive record into the fixed texts of the drive document. Most
 * functions read one field and pass it to lookup over a constant table; the drive state and the
 * exposure first branch on a flag or state that a single table cannot express. The shield states
 * have no text of their own and are recognised by isShielded and isHotSpare instead. Inquiry data
 * takes a separate path, cut by byte position rather than by code. No function keeps state between
 * calls apart from its constant table, built on first use.
 */
#include "plugins/model/DriveVocabulary.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"

#include <map>

namespace plugins {
namespace model {

using constants::JsonConstants;
namespace pdinfo = drovex::pdinfo;

namespace {

// A code missing from the table is not an error: it gives the fallback, which is empty unless the
// caller names one. Keys are 64 bits wide, so the narrower codes passed in widen without loss.
std::string lookup(const std::map<std::uint64_t, std::string>& table, std::uint64_t code,
                   const std::string& fallback = std::string())
{
    const auto found = table.find(code);
    return found == table.end() ? fallback : found->second;
}

// Inquiry text of `width` bytes at `offset`, up to a NUL, white space removed.
std::string inquiryText(const drovex::ConstRecord& inquiry, std::size_t offset, std::size_t width)
{
    // A null pointer here means the range could not be supplied, and the text is then empty
    // instead of being read from beyond the data.
    const std::uint8_t* bytes = inquiry.bytes(offset, width);
    return bytes == nullptr ? std::string()
                            : utils::Conversion::U8ArrayToString(bytes, static_cast<std::uint32_t>(width));
}

// Firmware states of a drive in shield, kept apart from the ordinary ones: a hot spare is 130 here
// but 2 outside shield, so a test for the ordinary state alone misses it.
constexpr std::uint64_t kStateShieldUnconfigured = 128;
constexpr std::uint64_t kStateShieldHotSpare = 130;
constexpr std::uint64_t kStateShieldConfigured = 144;

} // namespace

std::string protectionTypeText(const drovex::ConstRecord& drive)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::getPIType");
    // "TYPE2" has no hyphen, unlike its neighbours. These texts are part of the document's
    // contract, so changing the spelling would break readers that compare it.
    static const std::map<std::uint64_t, std::string> texts = {
        {0, "NONE"}, {1, "TYPE-1"}, {2, "TYPE2"}, {3, "TYPE-3"}};
    // The explicit fallback makes an unlisted code such as 5 read as "NONE", where the other
    // vocabularies here give an empty text.
    return lookup(texts, drive.get(pdinfo::kPiType), "NONE");
}

std::string linkSpeedText(std::uint16_t code)
{
    LOG_FUNCTION_ENTRY();
    // The codes form two ranges, 0 to 4 in gigabits and 128 to 131 in gigatransfers. A code
    // between them, such as 5, gives an empty text, not "UNKNOWN", which belongs to code 0 alone.
    static const std::map<std::uint64_t, std::string> texts = {
        {0, "UNKNOWN"},
        {1, "1.5G"},
        {2, "3G"},
        {3, "6G"},
        {4, "12G"},
        {128, JsonConstants::TYPE_2_5_GT},
        {129, JsonConstants::TYPE_5_GT},
        {130, JsonConstants::TYPE_8_GT},
        {131, JsonConstants::TYPE_16_GT},
    };
    return lookup(texts, code);
}

std::string powerStateText(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    static const std::map<std::uint64_t, std::string> texts = {
        {0, "SPIN-UP"}, {1, "SPIN-DOWN"}, {255, "TRANSITIONING"}};
    return lookup(texts, drive.get(pdinfo::kPowerState));
}

std::string driveStateText(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    const std::uint64_t state = drive.get(pdinfo::kFwState);
    // Handled before the table because the state alone does not decide the text: the spare flag
    // separates dedicated from global. A shielded spare (130) does not match here and ends with an
    // empty text from the table.
    if (state == drovex::kPdHotSpare) {
        return drive.flag(pdinfo::kIsSpare) ? "DEDICATED-HOT-SPARE" : "GLOBAL-HOT-SPARE";
    }
    static const std::map<std::uint64_t, std::string> texts = {
        {drovex::kPdUnconfiguredGood, "UNCONFIGURED-GOOD"},
        {drovex::kPdUnconfiguredBad, "UNCONFIGURED-BAD"},
        {drovex::kPdOffline, "OFFLINE"},
        {drovex::kPdFailed, "FAILED"},
        {drovex::kPdRebuild, "REBUILD"},
        {drovex::kPdOnline, "ONLINE"},
        {drovex::kPdCopyback, "COPYBACK"},
        {drovex::kPdSystem, "JBOD"},
    };
    return lookup(texts, state);
}

std::string mediaTypeText(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    static const std::map<std::uint64_t, std::string> texts = {
        {0, "ROTATIONAL"}, {1, "SSD"}, {2, "SSMFLASH"}};
    return lookup(texts, drive.get(pdinfo::kMediaType));
}

bool isShielded(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    const std::uint64_t state = drive.get(pdinfo::kFwState);
    return state == kStateShieldUnconfigured || state == kStateShieldHotSpare ||
           state == kStateShieldConfigured;
}

bool isHotSpare(const drovex::ConstRecord& drive)
{
    const std::uint64_t state = drive.get(pdinfo::kFwState);
    // Both codes must be tested, since driveStateText gives a shielded spare no text by which a
    // caller could recognise it.
    return state == drovex::kPdHotSpare || state == kStateShieldHotSpare;
}

std::string interfaceText(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    static const std::map<std::uint64_t, std::string> texts = {
        {0, "UNKNOWN"}, {1, "SCSI"}, {2, "SAS"}, {3, "SATA"}, {4, "FC"}, {5, "PCIe"}, {6, "AHCI"}};
    return lookup(texts, drive.get(pdinfo::kInterface));
}

std::string deviceTypeText(const drovex::ConstRecord& drive)
{
    LOG_FUNCTION_ENTRY();
    static const std::map<std::uint64_t, std::string> texts = {
        {drovex::pdlist::kScsiTypeDisk, "DISK"},
        {drovex::pdlist::kScsiTypeTape, "TAPE"},
        {drovex::pdlist::kScsiTypeCdRom, "CDROM"},
        {drovex::pdlist::kScsiTypeEnclosure, "ENCLOSURE"},
    };
    return lookup(texts, drive.get(pdinfo::kScsiDevType));
}

std::string exposureText(const drovex::ConstRecord& drive, std::uint32_t autoConfigOption)
{
    const bool exposed = drive.flag(pdinfo::kIsEpd);
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.ref.deviceId:%1%") % (drive.get(pdinfo::kDeviceId));
    utils::formatted_log_t(utils::DEBUG, "bkPDInfo.properties.isEPD:%1%") % (exposed ? 1 : 0);
    utils::formatted_log_t(utils::DEBUG, "nAutoConfigOption:%1%") % (autoConfigOption);
    // For an exposed drive the controller's option alone decides and the firmware state is not
    // consulted: option 6 gives "JBOD" whatever the state, and an unlisted option such as 0 gives
    // an empty text. For any other drive the option is ignored.
    if (exposed) {
        static const std::map<std::uint64_t, std::string> texts = {
            {5, JsonConstants::EPD}, {6, "JBOD"}, {2, JsonConstants::TYPE_PHYSICALDEVICE}};
        return lookup(texts, autoConfigOption);
    }
    return drive.get(pdinfo::kFwState) == drovex::kPdSystem ? "JBOD" : JsonConstants::TYPE_PHYSICALDEVICE;
}

void addSecurityFlags(json::Object& target, const drovex::ConstRecord& drive)
{
    // Each flag is written even when it is clear, so a reader finds false and not a missing
    // member.
    target[JsonConstants::FDE_CAPABLE] = json::Boolean(drive.flag(pdinfo::kFdeCapable));
    target[JsonConstants::FDE_ENABLED] = json::Boolean(drive.flag(pdinfo::kFdeEnabled));
    target["secured"] = json::Boolean(drive.flag(pdinfo::kSecuritySecured));
    target["locked"] = json::Boolean(drive.flag(pdinfo::kSecurityLocked));
    target["foreign"] = json::Boolean(drive.flag(pdinfo::kSecurityForeign));
    target["needsEKM"] = json::Boolean(drive.flag(pdinfo::kSecurityNeedsEkm));
}

InquiryIdentity inquiryIdentity(const drovex::ConstRecord& inquiry)
{
    InquiryIdentity identity;
    // The four fields are cut by fixed position: vendor 8 to 15, product 16 to 31, revision 32 to
    // 35, info 36 to 67. The last byte needed is therefore 67, which is where the 68-byte minimum
    // comes from.
    identity.product = inquiryText(inquiry, 16, 16);
    utils::formatted_log_t(utils::DEBUG, "strProduct:%1%") % (identity.product);
    // The comparison works on the stripped text; the raw field is 16 bytes wide, so padding blanks
    // would otherwise make it fail. The log line above still shows the name as the device reported
    // it.
    if (identity.product == "SGPIO") {
        identity.product = "Backplane";
    }
    identity.vendor = inquiryText(inquiry, 8, 8);
    identity.revision = inquiryText(inquiry, 32, 4);
    identity.info = inquiryText(inquiry, 36, 32);
    return identity;
}

} // namespace model
} // namespace plugins
