/*
 * Writes the opening members of the controller document in two steps that share the
 * BKDocumentContext. writeIdentity names the controller and loads the manufacturing defaults into
 * context.mfcDefaults, which writeProperties reads afterwards, so it has to run before that call.
 * writePersonalityAndProfile fetches the personality record and hands it to helpers that add the
 * personality, its behaviour mode and the active profile. A read that fails leads to a fallback
 * value, a NONE text or a left-out member; neither step reports an error to its caller.
 */
#include "plugins/family/bk/IdentitySection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "plugins/support/DocumentValues.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cstdio>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const char* const TYPE_BK = "BK";

// Adds the "parameters" object from the auto-configuration record. Several record fields say
// "disable" while the document says "enable", so those are negated: disableSESManagement set gives
// enableSESManagement false. The raw value is logged before each conversion, which lets a log be
// compared with the document.
void writeEpdParameters(const ConstRecord& autoCfg, json::ObjectBuilder& behavior)
{
    json::ObjectBuilder parameters = behavior.AddObject(JC::PARAMETERS);
    utils::formatted_log_t(utils::DEBUG, "disableSESManagement:%1%") %
        autoCfg.get(autoconfig::kDisableSesManagement);
    parameters.Add(JC::ENABLE_SES_MANAGEMENT,
                   json::Boolean(!autoCfg.flag(autoconfig::kDisableSesManagement)));
    utils::formatted_log_t(utils::DEBUG, "autoSecureSED:%1%") % autoCfg.get(autoconfig::kAutoSecureSed);
    parameters.Add(JC::ENABLE_AUTO_SECURE, json::Boolean(autoCfg.flag(autoconfig::kAutoSecureSed)));
    utils::formatted_log_t(utils::DEBUG, "lowLatencyBadBBU:%1%") % autoCfg.get(autoconfig::kLowLatencyBadBbu);
    parameters.Add(JC::ENABLE_LOW_LATENCY_DRAM, json::Boolean(autoCfg.flag(autoconfig::kLowLatencyBadBbu)));
    utils::formatted_log_t(utils::DEBUG, "lowLatencyOptions:%1%") %
        autoCfg.get(autoconfig::kLowLatencyOptions);
    // This field is compared as a number and not tested as a flag: 1 gives true, while 0 or 2
    // gives false.
    parameters.Add(JC::ENABLE_FORCE_LOW_LATENCY,
                   json::Boolean(autoCfg.get(autoconfig::kLowLatencyOptions) == 1));
    utils::formatted_log_t(utils::DEBUG, "disableErrorRecovery:%1%") %
        autoCfg.get(autoconfig::kDisableErrorRecovery);
    parameters.Add(JC::ENABLE_ERROR_RECOVERY,
                   json::Boolean(!autoCfg.flag(autoconfig::kDisableErrorRecovery)));
    utils::formatted_log_t(utils::DEBUG, "disableFailOnError:%1%") %
        autoCfg.get(autoconfig::kDisableFailOnError);
    parameters.Add(JC::ENABLE_FAIL_ON_ERROR, json::Boolean(!autoCfg.flag(autoconfig::kDisableFailOnError)));
    utils::formatted_log_t(utils::DEBUG, "disablePinnedCache:%1%") %
        autoCfg.get(autoconfig::kDisablePinnedCache);
    parameters.Add(JC::ENABLE_PINNED_CACHE_ALLOWED,
                   json::Boolean(!autoCfg.flag(autoconfig::kDisablePinnedCache)));
    // The smart mode goes to the log only; no member of the document carries it.
    utils::formatted_log_t(utils::DEBUG, "BKIEMode:%1%") % autoCfg.get(autoconfig::kSmartMode);
}

// Finds the list entry whose id equals the header's current profile id and writes it with its
// device limits. currentMode serves only the log line of each entry and has no part in the choice.
void writeProfile(BKDocumentContext& context, json::ObjectBuilder& properties, std::uint8_t currentMode)
{
    // Without support for profile changes the list is not requested, and the document has no
    // "profile" member.
    if (context.ctrlInfo.get(ctrlinfo::kAdapterOperations5SupportProfileChange) == 0) {
        return;
    }
    Bytes list;
    int status = context.access.getControllerProfileInfo(list);
    utils::formatted_log_t(utils::DEBUG, "getControllerProfileInfo nRetValue: %1%") % status;
    if (status != 0) {
        return;
    }
    ConstRecord header(list.data(), list.size());
    std::size_t count = header.u16(profilelist::kEntryCount.offset);
    utils::formatted_log_t(utils::DEBUG, "profileEntryCount:%1%") % count;
    // Never past the block the repository handed over.
    std::size_t held = list.size() > profilelist::kHeaderSize
                           ? (list.size() - profilelist::kHeaderSize) / profilelist::kEntrySize
                           : 0;
    // The division drops a partial entry at the end of the block. If the header announces 10
    // entries and the block has room for 3 whole ones, the loop visits 3; a block no longer than
    // the header gives 0.
    count = std::min(count, held);
    std::uint16_t current = header.u16(profilelist::kCurrentProfileId.offset);
    // The current profile is the last entry of its id.
    const std::uint8_t* found = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* bytes = list.data() + profilelist::kHeaderSize + i * profilelist::kEntrySize;
        ConstRecord entry(bytes, profilelist::kEntrySize);
        std::uint16_t id = entry.u16(profilelist::kProfileId.offset);
        utils::formatted_log_t(utils::DEBUG, "personalityMode:%1% current:%2% profileId:%3%") %
            static_cast<unsigned>(entry.u8(profilelist::kPersonalityMode.offset)) %
            static_cast<unsigned>(currentMode) % id;
        if (id == current) {
            found = bytes;
        }
    }
    // No entry has the current id, or the list is empty: the member is left out rather than
    // written with empty limits.
    if (found == nullptr) {
        return;
    }
    // found points into list, so list must stay alive and unchanged until the last limit has been
    // written.
    ConstRecord entry(found, profilelist::kEntrySize);
    json::ObjectBuilder profile = properties.AddObject(JC::PROFILE);
    profile.Add(JC::ID, json::Number(current));
    // The pending request and the optimized mark are fixed values here, not read from the entry.
    profile.Add(JC::PENDING_REQUEST, json::Number(0));
    profile.Add(JC::IS_DEFAULT, json::Boolean(entry.flag(profilelist::kIsDefault)));
    profile.Add(JC::IS_OPTIMIZED, json::Boolean(false));
    profile.Add(JC::IS_COMPATIBLE, json::Boolean(entry.flag(profilelist::kIsCompatibleWithCurTopology)));
    json::ObjectBuilder limits = profile.AddObject(JC::MAX_LIMIT);
    limits.Add(JC::VIRTUAL_DRIVE, json::Number(entry.u16(profilelist::kMaxVirtualDrives.offset)));
    limits.Add(JC::PHYSICAL_DEVICE, json::Number(entry.u16(profilelist::kMaxPhysicalDevices.offset)));
    limits.Add(JC::SATA_DEVICE, json::Number(entry.u16(profilelist::kMaxSataDevices.offset)));
    limits.Add(JC::PCI_DEVICE, json::Number(entry.u16(profilelist::kMaxPcieDevices.offset)));
}

// "personality" {"mode", "pendingRequest", "behavior"}; the behaviour mode
// read goes into the context.
void writePersonality(BKDocumentContext& context, int personalityStatus, const ConstRecord& personality,
                      json::ObjectBuilder& properties)
{
    json::ObjectBuilder object = properties.AddObject(JC::PERSONALITY);
    // A nonzero status also stands for a controller without personality support, for which the
    // caller passes -1. All three members still appear, as NONE, and context.behaviourMode keeps
    // its earlier value.
    if (personalityStatus != 0) {
        object.Add(JC::MODE, json::String(JC::NONE));
        object.Add(JC::PENDING_REQUEST, json::String(JC::NONE));
        object.AddObject(JC::BEHAVIOR).Add(JC::MODE, json::String(JC::NONE));
        return;
    }
    object.Add(JC::MODE, json::String(personalityText(personality.u8(personalityinfo::kCurrentMode.offset))));
    object.Add(JC::PENDING_REQUEST,
               json::String(personalityText(personality.u8(personalityinfo::kPendingMode.offset))));

    Bytes autoCfg(autoconfig::kSize, 0);
    json::ObjectBuilder behavior = object.AddObject(JC::BEHAVIOR);
    // Without the auto-configuration there is no option to translate. The object keeps its shape
    // with a NONE mode, and context.behaviourMode is not touched.
    if (context.access.getControllerAutoConfig(autoCfg) != 0) {
        behavior.Add(JC::MODE, json::String(JC::NONE));
        return;
    }
    ConstRecord a(autoCfg.data(), autoCfg.size());
    auto option = static_cast<std::uint16_t>(a.get(autoconfig::kAutoCfgOption));
    utils::formatted_log_t(utils::DEBUG, "autoCfgOption:%1%") % option;
    // The raw option code is kept, even one that behaviorConfigOptionText can only turn into NONE.
    context.behaviourMode = option;
    std::string mode = behaviorConfigOptionText(option);
    behavior.Add(JC::MODE, json::String(mode));
    // The EPD parameters need both the SDS personality and the EPD option. mode is a std::string,
    // so the comparison is by characters and not by pointer.
    if (personality.u8(personalityinfo::kCurrentMode.offset) == personalityinfo::kModeSds &&
        mode == JC::EPD) {
        writeEpdParameters(a, behavior);
    }
}

} // namespace

// Unpacks year (bits 9-15, counted from 2000), month (bits 5-8) and day (bits 0-4). For example
// 0x2EB1 holds 23, 5 and 17 and gives "2023-05-17T00:00:00Z". Nothing is range-checked: a zero
// word gives "2000-00-00T00:00:00Z".
std::string manufacturingDateText(std::uint16_t word)
{
    unsigned year = (word >> 9) & 0x7F;
    unsigned month = (word >> 5) & 0xF;
    unsigned day = word & 0x1F;
    // The longest text, from a word with all bits set, is "20127-15-31", which fits with room to
    // spare.
    char text[32];
    std::snprintf(text, sizeof text, "20%02u-%02u-%02u", year, month, day);
    return std::string(text) + "T00:00:00Z";
}

// Matches whole codes and does not test bits, so a combined value such as 3 gives NONE. The result
// is never null by way of a missing case, and callers build a JSON string from it directly.
const char* personalityText(std::uint8_t mode)
{
    switch (mode) {
    case personalityinfo::kModeRaid:
        return JC::PERSONALITY_DEFAULT_RAID;
    case personalityinfo::kModeHba:
        return JC::HBA;
    case personalityinfo::kModeSds:
        return JC::SDS;
    case personalityinfo::kModeJbod:
        return JC::EPD_PASSTHROUGH_JBOD;
    default:
        return JC::NONE;
    }
}

// writePersonality compares this result with JC::EPD to decide on the EPD parameters, so changing
// the text of that case also changes which controllers get them. An option without a case gives
// NONE.
const char* behaviorConfigOptionText(std::uint16_t option)
{
    switch (option) {
    case 1:
        return JC::BEHAVIOR_MODE_SINGLE_SSC_R0;
    case 2:
        return JC::BEHAVIOR_MODE_SINGLE_NON_SSC_R0;
    case 3:
        return JC::BEHAVIOR_MODE_SSC_NONSSC_RO;
    case 4:
        return JC::BEHAVIOR_MODE_SINGLE_R0_ALL_PDS;
    case autoconfig::kModeEpd:
        return JC::EPD;
    case autoconfig::kModeEpdPassthrough:
        return JC::EPD_PASSTHROUGH_JBOD;
    default:
        return JC::NONE;
    }
}

// Adds the names common to both kinds of controller, then those that only a hardware controller
// has. The manufacturing defaults are read before the software RAID return because writeProperties
// takes the drive activity LED setting from them for software RAID too.
void writeIdentity(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    const ConstRecord& info = context.ctrlInfo;
    properties.Add(JC::PRODUCT_NAME, json::String(info.text(ctrlinfo::kProductName)));
    properties.Add(JC::TYPE, json::String(TYPE_BK));
    properties.Add(JC::SUB_TYPE, json::String(context.kind));

    context.mfcDefaults.assign(mfcdefaults::kSize, 0);
    int mfcStatus = context.access.getMfcDefaults(context.mfcDefaults);
    if (mfcStatus != 0) {
        // Clears whatever a failed read may have left behind, so that later readers of the context
        // find zeros in a record of full size.
        context.mfcDefaults.assign(mfcdefaults::kSize, 0);
    }
    if (context.softwareRaid) {
        return;
    }
    // The address comes from the manufacturing defaults, else from the first host port if the
    // controller reports at least one. With neither, the member is still written, with an empty
    // text.
    std::string sasAddress;
    if (mfcStatus == 0) {
        ConstRecord mfc(context.mfcDefaults.data(), context.mfcDefaults.size());
        sasAddress = support::hexAddress64(mfc.get(mfcdefaults::kSasAddress));
    } else if (info.get(ctrlinfo::kHostInterfacePortCount) > 0) {
        sasAddress = support::hexAddress64(info.get(ctrlinfo::kHostPortAddr0));
    }
    properties.Add(JC::SAS_ADDRESS, json::String(sasAddress));
    properties.Add(JC::SERIAL_NUMBER, json::String(info.text(ctrlinfo::kSerialNo)));
    properties.Add(JC::REVISION, json::String(utils::Conversion::U8ArrayToString(
                                     info.bytes(ctrlinfo::kPciChipRevision.offset, 2), 2)));

    Bytes mfg(mfcmfg::kSize, 0);
    // Both dates come from this one record, so a failed read leaves out both.
    if (context.access.getControllerMFCMFG(mfg) == 0) {
        ConstRecord r(mfg.data(), mfg.size());
        properties.Add(JC::MANUFACTURE_DATE, json::String(manufacturingDateText(
                                                 static_cast<std::uint16_t>(r.get(mfcmfg::kMfgDate)))));
        properties.Add(JC::REWORK_DATE, json::String(manufacturingDateText(
                                            static_cast<std::uint16_t>(r.get(mfcmfg::kReworkDate)))));
    }
}

// Adds nothing for software RAID. Otherwise "personality" is written in every case, while
// "profile" depends on the checks in writeProfile.
void writePersonalityAndProfile(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    if (context.softwareRaid) {
        return;
    }
    Bytes personality(personalityinfo::kSize, 0);
    // Stays -1 when personality changes are not supported and no read is made; writePersonality
    // treats that like a failed read.
    int status = -1;
    if (context.ctrlInfo.get(ctrlinfo::kAdapterOperations3SupportPersonalityChange) != 0) {
        status = context.access.getControllerPersonalityInfo(personality);
    }
    utils::formatted_log_t(utils::DEBUG, "getControllerPersonalityInfo nRetVal:%1%") % status;
    ConstRecord p(personality.data(), personality.size());
    writePersonality(context, status, p, properties);
    writeProfile(context, properties, p.u8(personalityinfo::kCurrentMode.offset));
}

} // namespace bk
} // namespace plugins
