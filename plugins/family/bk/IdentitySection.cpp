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

void writeEpdParameters(const ConstRecord& autoCfg, json::Object& behavior)
{
    json::Object& parameters = behavior[JC::PARAMETERS];
    utils::formatted_log_t(utils::DEBUG, "disableSESManagement:%1%") %
        autoCfg.get(autoconfig::kDisableSesManagement);
    parameters[JC::ENABLE_SES_MANAGEMENT] = json::Boolean(!autoCfg.flag(autoconfig::kDisableSesManagement));
    utils::formatted_log_t(utils::DEBUG, "autoSecureSED:%1%") % autoCfg.get(autoconfig::kAutoSecureSed);
    parameters[JC::ENABLE_AUTO_SECURE] = json::Boolean(autoCfg.flag(autoconfig::kAutoSecureSed));
    utils::formatted_log_t(utils::DEBUG, "lowLatencyBadBBU:%1%") % autoCfg.get(autoconfig::kLowLatencyBadBbu);
    parameters[JC::ENABLE_LOW_LATENCY_DRAM] = json::Boolean(autoCfg.flag(autoconfig::kLowLatencyBadBbu));
    utils::formatted_log_t(utils::DEBUG, "lowLatencyOptions:%1%") %
        autoCfg.get(autoconfig::kLowLatencyOptions);
    parameters[JC::ENABLE_FORCE_LOW_LATENCY] =
        json::Boolean(autoCfg.get(autoconfig::kLowLatencyOptions) == 1);
    utils::formatted_log_t(utils::DEBUG, "disableErrorRecovery:%1%") %
        autoCfg.get(autoconfig::kDisableErrorRecovery);
    parameters[JC::ENABLE_ERROR_RECOVERY] = json::Boolean(!autoCfg.flag(autoconfig::kDisableErrorRecovery));
    utils::formatted_log_t(utils::DEBUG, "disableFailOnError:%1%") %
        autoCfg.get(autoconfig::kDisableFailOnError);
    parameters[JC::ENABLE_FAIL_ON_ERROR] = json::Boolean(!autoCfg.flag(autoconfig::kDisableFailOnError));
    utils::formatted_log_t(utils::DEBUG, "disablePinnedCache:%1%") %
        autoCfg.get(autoconfig::kDisablePinnedCache);
    parameters[JC::ENABLE_PINNED_CACHE_ALLOWED] =
        json::Boolean(!autoCfg.flag(autoconfig::kDisablePinnedCache));
    utils::formatted_log_t(utils::DEBUG, "BKIEMode:%1%") % autoCfg.get(autoconfig::kSmartMode);
}

void writeProfile(BKDocumentContext& context, json::Object& properties, std::uint8_t currentMode)
{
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
    count = std::min(count, held);
    std::uint16_t current = header.u16(profilelist::kCurrentProfileId.offset);
    for (std::size_t i = 0; i < count; ++i) {
        ConstRecord entry(list.data() + profilelist::kHeaderSize + i * profilelist::kEntrySize,
                          profilelist::kEntrySize);
        std::uint16_t id = entry.u16(profilelist::kProfileId.offset);
        utils::formatted_log_t(utils::DEBUG, "personalityMode:%1% current:%2% profileId:%3%") %
            static_cast<unsigned>(entry.u8(profilelist::kPersonalityMode.offset)) %
            static_cast<unsigned>(currentMode) % id;
        if (id != current) {
            continue;
        }
        json::Object& profile = properties[JC::PROFILE];
        profile[JC::ID] = json::Number(id);
        profile[JC::PENDING_REQUEST] = json::Number(0);
        profile[JC::IS_DEFAULT] = json::Boolean(entry.flag(profilelist::kIsDefault));
        profile[JC::IS_OPTIMIZED] = json::Boolean(false);
        profile[JC::IS_COMPATIBLE] = json::Boolean(entry.flag(profilelist::kIsCompatibleWithCurTopology));
        json::Object& limits = profile[JC::MAX_LIMIT];
        limits[JC::VIRTUAL_DRIVE] = json::Number(entry.u16(profilelist::kMaxVirtualDrives.offset));
        limits[JC::PHYSICAL_DEVICE] = json::Number(entry.u16(profilelist::kMaxPhysicalDevices.offset));
        limits[JC::SATA_DEVICE] = json::Number(entry.u16(profilelist::kMaxSataDevices.offset));
        limits[JC::PCI_DEVICE] = json::Number(entry.u16(profilelist::kMaxPcieDevices.offset));
    }
}

} // namespace

std::string manufacturingDateText(std::uint16_t word)
{
    unsigned year = (word >> 9) & 0x7F;
    unsigned month = (word >> 5) & 0xF;
    unsigned day = word & 0x1F;
    char text[32];
    std::snprintf(text, sizeof text, "20%02u-%02u-%02u", year, month, day);
    return std::string(text) + "T00:00:00Z";
}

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

void writeIdentity(BKDocumentContext& context, json::Object& properties)
{
    LOG_FUNCTION_ENTRY();
    const ConstRecord& info = context.ctrlInfo;
    properties[JC::PRODUCT_NAME] = json::String(info.text(ctrlinfo::kProductName));
    properties[JC::TYPE] = json::String(TYPE_BK);
    properties[JC::SUB_TYPE] = json::String(context.kind);

    context.mfcDefaults.assign(mfcdefaults::kSize, 0);
    int mfcStatus = context.access.getMfcDefaults(context.mfcDefaults);
    if (mfcStatus != 0) {
        context.mfcDefaults.assign(mfcdefaults::kSize, 0);
    }
    if (context.softwareRaid) {
        return;
    }
    std::string sasAddress;
    if (mfcStatus == 0) {
        ConstRecord mfc(context.mfcDefaults.data(), context.mfcDefaults.size());
        sasAddress = support::hexAddress64(mfc.get(mfcdefaults::kSasAddress));
    } else if (info.get(ctrlinfo::kHostInterfacePortCount) > 0) {
        sasAddress = support::hexAddress64(info.get(ctrlinfo::kHostPortAddr0));
    }
    properties[JC::SAS_ADDRESS] = json::String(sasAddress);
    properties[JC::SERIAL_NUMBER] = json::String(info.text(ctrlinfo::kSerialNo));
    properties[JC::REVISION] =
        json::String(utils::Conversion::U8ArrayToString(info.bytes(ctrlinfo::kPciChipRevision.offset, 2), 2));

    Bytes mfg(mfcmfg::kSize, 0);
    if (context.access.getControllerMFCMFG(mfg) == 0) {
        ConstRecord r(mfg.data(), mfg.size());
        properties[JC::MANUFACTURE_DATE] =
            json::String(manufacturingDateText(static_cast<std::uint16_t>(r.get(mfcmfg::kMfgDate))));
        properties[JC::REWORK_DATE] =
            json::String(manufacturingDateText(static_cast<std::uint16_t>(r.get(mfcmfg::kReworkDate))));
    }
}

void writePersonalityAndProfile(BKDocumentContext& context, json::Object& properties)
{
    LOG_FUNCTION_ENTRY();
    if (context.softwareRaid) {
        return;
    }
    Bytes personality(personalityinfo::kSize, 0);
    int status = -1;
    if (context.ctrlInfo.get(ctrlinfo::kAdapterOperations3SupportPersonalityChange) != 0) {
        status = context.access.getControllerPersonalityInfo(personality);
    }
    utils::formatted_log_t(utils::DEBUG, "getControllerPersonalityInfo nRetVal:%1%") % status;
    ConstRecord p(personality.data(), personality.size());
    std::uint8_t currentMode = p.u8(personalityinfo::kCurrentMode.offset);
    json::Object& object = properties[JC::PERSONALITY];
    if (status != 0) {
        object[JC::MODE] = json::String(JC::NONE);
        object[JC::PENDING_REQUEST] = json::String(JC::NONE);
        object[JC::BEHAVIOR][JC::MODE] = json::String(JC::NONE);
        writeProfile(context, properties, currentMode);
        return;
    }
    object[JC::MODE] = json::String(personalityText(currentMode));
    object[JC::PENDING_REQUEST] = json::String(personalityText(p.u8(personalityinfo::kPendingMode.offset)));

    Bytes autoCfg(autoconfig::kSize, 0);
    json::Object& behavior = object[JC::BEHAVIOR];
    if (context.access.getControllerAutoConfig(autoCfg) != 0) {
        behavior[JC::MODE] = json::String(JC::NONE);
        writeProfile(context, properties, currentMode);
        return;
    }
    ConstRecord a(autoCfg.data(), autoCfg.size());
    auto option = static_cast<std::uint16_t>(a.get(autoconfig::kAutoCfgOption));
    utils::formatted_log_t(utils::DEBUG, "autoCfgOption:%1%") % option;
    context.behaviourMode = option;
    std::string mode = behaviorConfigOptionText(option);
    behavior[JC::MODE] = json::String(mode);
    if (currentMode == personalityinfo::kModeSds && mode == JC::EPD) {
        writeEpdParameters(a, behavior);
    }
    writeProfile(context, properties, currentMode);
}

} // namespace bk
} // namespace plugins
