/*
 * Translates the property fields of the controller information, the manufacturing defaults and two
 * further records read here into members of the controller document. writeProperties drives the
 * helpers in document order and expects context.ctrlInfo and context.mfcDefaults to be filled
 * already; writeIdentity does the latter. Software RAID controllers get a shorter set of members,
 * chosen through the "full" argument or a check of context.softwareRaid. Code values without a
 * known text lead to a left-out member, an empty array or an empty string, depending on the
 * member.
 */
#include "plugins/family/bk/PropertiesSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const char* const COERCION_128MB = "128MB";
const char* const COERCION_1GB = "1GB";

// Reads a field of whatever width its Field describes, despite the name, and widens it to double
// for the JSON number.
json::Number byteAt(const ConstRecord& info, Field field)
{
    return json::Number(static_cast<double>(info.get(field)));
}

// Adds the polling interval, task rates and single-field settings. Fields that hold a "disable"
// setting are compared with 0, so that the document states whether the function is enabled.
void writeRatesAndSettings(const ConstRecord& info, bool full, json::ObjectBuilder& properties)
{
    properties.Add(JC::PRED_FAIL_POLL_INTERVAL_IN_SEC, byteAt(info, ctrlinfo::kCtrlPropPredFailPollInterval));
    {
        json::ObjectBuilder rates = properties.AddObject(JC::OPERATION_RATE);
        rates.Add(JC::REBUILD_PERC, byteAt(info, ctrlinfo::kCtrlPropRebuildRate));
        rates.Add(JC::PATROL_PERC, byteAt(info, ctrlinfo::kCtrlPropPatrolReadRate));
        rates.Add(JC::BGI_PERC, byteAt(info, ctrlinfo::kCtrlPropBgiRate));
        rates.Add(JC::CC_PERC, byteAt(info, ctrlinfo::kCtrlPropCcRate));
        rates.Add(JC::RECON_PERC, byteAt(info, ctrlinfo::kCtrlPropReconRate));
    }
    properties.Add(JC::CACHE_FLUSH_INTERVAL_IN_SEC, byteAt(info, ctrlinfo::kCtrlPropCacheFlushInterval));
    // An unknown coercion code adds no member at all, so a reader of the document must accept its
    // absence. The load balance mode below follows the same rule.
    switch (info.get(ctrlinfo::kCtrlPropCoercionMode)) {
    case 0:
        properties.Add(JC::COERCION_MODE, json::String(JC::NONE));
        break;
    case 1:
        properties.Add(JC::COERCION_MODE, json::String(COERCION_128MB));
        break;
    case 2:
        properties.Add(JC::COERCION_MODE, json::String(COERCION_1GB));
        break;
    default:
        break;
    }
    properties.Add(JC::ENBL_AUTO_REBUILD,
                   json::Boolean(info.get(ctrlinfo::kCtrlPropDisableAutoRebuild) == 0));
    // The energy pack warning is reported for hardware controllers only.
    if (full) {
        properties.Add(JC::ENBL_BATT_WARNING,
                       json::Boolean(info.get(ctrlinfo::kCtrlPropDisableEnergyPackWarning) == 0));
    }
    properties.Add(JC::RESTORE_HSP,
                   json::Boolean(info.get(ctrlinfo::kCtrlPropRestoreHotSpareOnInsertion) != 0));
    properties.Add(JC::MAINTAIN_DRV_FAIL_HISTORY,
                   json::Boolean(info.get(ctrlinfo::kCtrlPropMaintainPdFailHistory) != 0));
    properties.Add(JC::ABORT_CC_ERROR, json::Boolean(info.get(ctrlinfo::kCtrlPropAbortCCOnError) != 0));
    switch (info.get(ctrlinfo::kCtrlPropLoadBalanceMode)) {
    case 0:
        properties.Add(JC::LOAD_BAL_MO, json::String(JC::AUTO));
        break;
    case 1:
        properties.Add(JC::LOAD_BAL_MO, json::String(JC::NONE));
        break;
    default:
        break;
    }
}

// Writes the single-bit properties. Each one needs the right choice between the two helpers below,
// since some bits mean "enabled" and others "disabled".
void writeOnOffProperties(const ConstRecord& info, bool full, json::ObjectBuilder& properties)
{
    // on reports the bit as it stands and off reports its opposite: a set DisableNCQ bit passed to
    // off gives false for the NCQ member. Both borrow info by reference and are used only within
    // this call.
    auto on = [&](BitField f) { return json::Boolean(info.flag(f)); };
    auto off = [&](BitField f) { return json::Boolean(!info.flag(f)); };
    properties.Add(JC::ENBL_COPY_BACK, off(ctrlinfo::kCtrlPropOnOffPropertiesCopyBackDisabled));
    properties.Add(JC::ENBL_HDD_AUTO_COPY, on(ctrlinfo::kCtrlPropOnOffPropertiesSMARTerEnabled));
    properties.Add(JC::ENBL_SSD_AUTO_COPY, on(ctrlinfo::kCtrlPropOnOffPropertiesSSDSMARTerEnabled));
    properties.Add(JC::CORRECT_UCG_AREAS, on(ctrlinfo::kCtrlPropOnOffPropertiesPrCorrectUnconfiguredAreas));
    properties.Add(JC::ENBL_NCQ, off(ctrlinfo::kCtrlPropOnOffPropertiesDisableNCQ));
    // These members are left out for software RAID, not written as false.
    if (full) {
        properties.Add(JC::ENBL_SECKEY_CTRL, on(ctrlinfo::kCtrlPropOnOffPropertiesEnableSecretKeyControl));
        properties.Add(JC::ENBL_SSD_PR, on(ctrlinfo::kCtrlPropOnOffPropertiesSSDPatrolReadEnabled));
        properties.Add(JC::ALLOW_BOOT_PINNED_CACHE,
                       on(ctrlinfo::kCtrlPropOnOffPropertiesAllowBootWithPinnedCache));
        properties.Add(JC::ENBL_JBOD, on(ctrlinfo::kCtrlPropOnOffPropertiesEnableJBOD));
        properties.Add(JC::ENBL_CFG_AUTO_BAL, on(ctrlinfo::kCtrlPropOnOffPropertiesEnableConfigAutoBalance));
        properties.Add(JC::USE_GHS_EMER, on(ctrlinfo::kCtrlPropOnOffPropertiesUseGlobalSparesForEmergency));
        properties.Add(JC::USE_UG_EMER, on(ctrlinfo::kCtrlPropOnOffPropertiesUseUnconfigureForEmergency));
        properties.Add(JC::ENBL_PROTECTION, on(ctrlinfo::kCtrlPropOnOffPropertiesEnablePI));
        properties.Add(JC::USE_ESP_SMART,
                       on(ctrlinfo::kCtrlPropOnOffPropertiesUseEmergencySparesOnSMARTError));
    }
    properties.Add(JC::LIMIT_MAX_RATE_SATA_3G, on(ctrlinfo::kCtrlPropOnOffPropertiesLimitMaxRateSATA3G));
}

void writePowerSaving(const ConstRecord& info, json::ObjectBuilder& properties)
{
    json::ObjectBuilder power = properties.AddObject(JC::POWER_SAVING);
    power.Add(JC::ENBL_SPINDOWN_UG,
              json::Boolean(info.flag(ctrlinfo::kCtrlPropOnOffPropertiesEnableSpinDownUnconfigured)));
    power.Add(JC::ENBL_SPIN_DOWN_HS,
              json::Boolean(!info.flag(ctrlinfo::kCtrlPropOnOffPropertiesDisableSpinDownHS)));
    power.Add(JC::SPIN_DOWN_TIME_IN_MIN, byteAt(info, ctrlinfo::kCtrlPropSpinDownTime));
    power.Add(JC::MAX_SPINUP_DRV_CNT, byteAt(info, ctrlinfo::kCtrlPropSpinupDriveCount));
    power.Add(JC::SPINUP_DELAY_IN_SEC, byteAt(info, ctrlinfo::kCtrlPropSpinupDelay));
    power.Add(JC::MAX_SPINUP_ENCL_DRV_CNT, byteAt(info, ctrlinfo::kCtrlPropSpinupEnclDriveCount));
    power.Add(JC::SPINUP_ENCL_DRV_IN_SEC, byteAt(info, ctrlinfo::kCtrlPropSpinupEnclDelay));
    {
        // The array is present even when powerSavingPolicyText does not know the code; it is then
        // empty. The null check must come before the JSON string is built from the text.
        json::ObjectBuilder defaults = power.AddObject(JC::DEFAULT);
        json::ArrayBuilder policy = defaults.AddArray(JC::POWER_SAVING_POLICY);
        if (const char* text = powerSavingPolicyText(info.u8(ctrlinfo::kCtrlPropDefaultLdPSPolicy.offset))) {
            policy.Add(json::String(text));
        }
    }
    // Both midnight values are fixed at 0 and are not taken from the record.
    power.Add(JC::DSBL_PS_AFTER_MIDNIGHT_MIN, json::Number(0));
    power.Add(JC::DSBL_PS_AFTER_MIDNIGHT_HOUR, json::Number(0));
}

// Takes the tuning mode from the manufacturing defaults that writeIdentity stored in the context.
// Where that read failed the record is all zeros, so mode 0 is reported as BESTIOPS.
void writePerformanceTuning(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    if (context.softwareRaid) {
        return;
    }
    ConstRecord mfc(context.mfcDefaults.data(), context.mfcDefaults.size());
    {
        json::ArrayBuilder modes = properties.AddArray(JC::PERF_TUNERS_MODE);
        // An unknown mode leaves the array present and empty.
        switch (mfc.get(mfcdefaults::kPerfTunerMode)) {
        case 0:
            modes.Add(json::String(JC::BESTIOPS));
            break;
        case 1:
            modes.Add(json::String(JC::LEAST_LATENCY));
            break;
        default:
            break;
        }
    }
    properties.Add(JC::HDD_THERMAL_POLL_SEC, json::Number(0));
    properties.Add(JC::SSD_THERMAL_POLL_SEC, json::Number(0));
}

} // namespace

// Matches single codes only, so 3 is unknown although 1 and 2 are not. Unknown codes give null and
// not a text, which callers have to test for.
const char* powerSavingPolicyText(std::uint8_t policy)
{
    switch (policy) {
    case 0:
        return JC::VALUE_DEFAULT;
    case 1:
        return JC::AUTO;
    case 2:
        return JC::MAX;
    case 4:
        return JC::NO_CACHE;
    case 8:
        return JC::T10;
    case 254:
        return JC::NONE;
    default:
        return nullptr;
    }
}

// Unlike powerSavingPolicyText this never signals an unknown code with null, so writeBios can pass
// the result straight on. Values that combine codes, such as 3, give the empty text.
const char* ekmStatusText(std::uint8_t status)
{
    switch (status) {
    case 0:
        return JC::TYPE_UNKNOWN;
    case 1:
        return JC::BOOT_AGENT_OK;
    case 2:
        return JC::BOOT_AGENT_NOT_SUPP;
    case 4:
        return JC::BOOT_AGENT_FAILED;
    case 8:
        return JC::BOOT_AGENT_UNCONFIGURED;
    case 16:
        return JC::EKMC_PRESENT;
    default:
        return "";
    }
}

// Fills an object the caller has opened, and reads nothing from the controller itself. Unknown
// codes of the boot and verbose modes are written as empty texts, so these members are always
// present.
void writeBios(const ConstRecord& bios, json::ObjectBuilder& object)
{
    object.Add(JC::BOOT_DEVICE_TYPE,
               json::String(bios.get(biosdata::kBootDeviceIsPhysical) != 0 ? JC::PHYSICAL : JC::VIRTUAL));
    object.Add(JC::BOOT_DEVICE_ID, json::Number(static_cast<double>(bios.get(biosdata::kBootDeviceId))));
    object.Add(JC::EXPOSE_VD, json::Boolean(bios.get(biosdata::kDisableVdExpose) == 0));
    // The position in the table is the code in the record, so the order must not change. The table
    // holds the addresses of the text members, and the text itself is fetched by the dereference
    // below.
    static const char* const* const kBootModes[] = {&JC::USER, &JC::COE, &JC::HCOE, &JC::HSM};
    auto bootMode = bios.get(biosdata::kBootMode);
    // The limit must match the table's length: code 3 is the last entry, and 4 or more gives the
    // empty text without touching the table.
    object.Add(JC::BOOT_MODE, json::String(bootMode < 4 ? *kBootModes[bootMode] : ""));
    static const char* const* const kVerboseModes[] = {&JC::NORMAL, &JC::MINIMAL, &JC::VERBOSE};
    auto verbose = bios.get(biosdata::kVerboseMode);
    object.Add(JC::VERBOSE_MODE, json::String(verbose < 3 ? *kVerboseModes[verbose] : ""));
    // 0 and 1 both read as ALL; from 2 on the number itself is written as text, so 16 gives "16".
    auto exposed = bios.get(biosdata::kMaxExposedDevices);
    object.Add(JC::MAX_EXPOSED_DEVICES,
               json::String(exposed <= 1 ? JC::ALL : utils::Conversion::to_string(exposed)));
    object.Add(JC::EKM_STATUS, json::String(ekmStatusText(bios.u8(biosdata::kEkmStatus.offset))));
    object.Add(JC::ENBL_AUTO_SELECT_BOOT_DEVICE,
               json::Boolean(bios.get(biosdata::kAutoSelectBootDevice) != 0));
}

// Writes the settings already held in the context first, then reads the BIOS and controller
// properties records. Members added before a failure stay in the document, so a false result means
// a document cut short and not an untouched one.
bool writeProperties(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    const ConstRecord& info = context.ctrlInfo;
    bool full = !context.softwareRaid;
    writeRatesAndSettings(info, full, properties);
    writeOnOffProperties(info, full, properties);
    ConstRecord mfc(context.mfcDefaults.data(), context.mfcDefaults.size());
    properties.Add(JC::ENBL_DRV_ACTIVITY_LED, json::Boolean(mfc.get(mfcdefaults::kDriveActivityLed) != 0));
    writePowerSaving(info, properties);
    writePerformanceTuning(context, properties);

    Bytes bios(biosdata::kSize, 0);
    // The BIOS settings are optional: if they cannot be read, the object is left out and the rest
    // goes on.
    if (context.access.getControllerBIOSData(bios) == 0) {
        json::ObjectBuilder object = properties.AddObject(JC::BIOS_L);
        writeBios(ConstRecord(bios.data(), bios.size()), object);
    }
    Bytes ctrlProperties(ctrlprop::kSize, 0);
    // This read is made for software RAID as well, although only hardware controllers use its
    // content, so its failure ends the document for both kinds.
    int status = context.access.getControllerProp(ctrlProperties);
    if (status != 0) {
        writeCommandFailure(context, status);
        return false;
    }
    if (full) {
        bool byPort =
            ConstRecord(ctrlProperties.data(), ctrlProperties.size()).flag(ctrlprop::kSesAssociationByPort);
        properties.Add(JC::SES_ASSOCIATION_MULTIPATH, json::String(byPort ? JC::PORT_CAPS : JC::LUN));
    }
    return true;
}

} // namespace bk
} // namespace plugins
