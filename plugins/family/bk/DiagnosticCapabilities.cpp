/*
 * Turns a raw controller information record into the capability members of a JSON object.
 * writeDiagnosticCapabilities is the entry point and writes straight into the caller's object,
 * combining single numbers, texts and nested objects. Packed words go through capabilityWord,
 * which reads them with tables of name, first bit and bit count; plain fields go through
 * writeNumbers with a list of name and field. The record is only read, and the tables are built on
 * first use and shared afterwards, so calls keep no state between them.
 */
#include "plugins/family/bk/DiagnosticCapabilities.h"

#include "plugins/support/DocumentValues.h"

#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

#include <algorithm>
#include <string>

namespace plugins {
namespace bk {

namespace ci = drovex::ctrlinfo;

namespace {

// A number member from a field of the record.
struct NumberField {
    // Becomes the member name as it stands, so changing it changes the document that clients read.
    const char* name;
    drovex::Field field;
};

// Numbers are held as doubles, so values up to 2^53 are exact and larger ones are rounded. A value
// that needs all 64 bits has to be written as text, as backendAddresses does.
json::Number number(std::uint64_t value)
{
    return json::Number(static_cast<double>(value));
}

// Members are assigned in the order of the list. Splitting a list over two calls lets the caller
// place another member between them, which ctrlProp does for onOffProperties.
void writeNumbers(json::Object& target, const drovex::ConstRecord& record,
                  std::initializer_list<NumberField> fields)
{
    for (const NumberField& f : fields) {
        target[f.name] = number(record.get(f.field));
    }
}

json::Object stripeSizeOptions(const drovex::ConstRecord& record)
{
    json::Object options;
    options["min"] = number(record.get(ci::kStripeSizeOperationsMin));
    options["max"] = number(record.get(ci::kStripeSizeOperationsMax));
    return options;
}

json::Array perfTunerValues(const drovex::ConstRecord& record)
{
    json::Array values;
    // Every slot is written, since no count of used entries is consulted. Entries are two bytes
    // each, so entry 3 starts at kPerfTunerValues + 6.
    for (std::size_t i = 0; i < ci::kMaxPerfTuners; ++i) {
        const std::size_t entry = ci::kPerfTunerValues + 2 * i;
        json::Object tuner;
        tuner["maxFlushLines"] = number(record.u8(entry));
        tuner["numOrderIOs"] = number(record.u8(entry + 1));
        // The firmware keeps both in the entry's second byte.
        tuner["maxPdLatencyMsBeforeIssuingOrderedTag"] = number(record.u8(entry + 1));
        values.Insert(tuner);
    }
    return values;
}

// Builds the nested controller properties. The softwareRaid flag affects nothing but the number of
// entries taken from the on/off table.
json::Object ctrlProp(const drovex::ConstRecord& record, bool softwareRaid)
{
    json::Object prop;
    // The rates are written in the order clients know, not the byte order.
    writeNumbers(prop, record,
                 {{"sequenceNumber", ci::kCtrlPropSequenceNumber},
                  {"predFailPollInterval", ci::kCtrlPropPredFailPollInterval},
                  {"intThrottleCount", ci::kCtrlPropIntThrottleCount},
                  {"intThrottleTimeUs", ci::kCtrlPropIntThrottleTimeUs},
                  {"rebuildRate", ci::kCtrlPropRebuildRate},
                  {"ccRate", ci::kCtrlPropCcRate},
                  {"patrolReadRate", ci::kCtrlPropPatrolReadRate},
                  {"bgiRate", ci::kCtrlPropBgiRate},
                  {"reconRate", ci::kCtrlPropReconRate},
                  {"cacheFlushInterval", ci::kCtrlPropCacheFlushInterval},
                  {"spinupDriveCount", ci::kCtrlPropSpinupDriveCount},
                  {"spinupDelay", ci::kCtrlPropSpinupDelay},
                  {"clusterEnable", ci::kCtrlPropClusterEnable},
                  {"coercionMode", ci::kCtrlPropCoercionMode},
                  {"alarmEnable", ci::kCtrlPropAlarmEnable},
                  {"disableAutoRebuild", ci::kCtrlPropDisableAutoRebuild},
                  {"disableEnergyPackWarning", ci::kCtrlPropDisableEnergyPackWarning},
                  {"eccBucketSize", ci::kCtrlPropEccBucketSize},
                  {"eccBucketLeakRate", ci::kCtrlPropEccBucketLeakRate},
                  {"restoreHotSpareOnInsertion", ci::kCtrlPropRestoreHotSpareOnInsertion},
                  {"exposeEnclosureDevices", ci::kCtrlPropExposeEnclosureDevices},
                  {"maintainPdFailHistory", ci::kCtrlPropMaintainPdFailHistory},
                  {"disallowHostRequestReordering", ci::kCtrlPropDisallowHostRequestReordering},
                  {"abortCCOnError", ci::kCtrlPropAbortCCOnError},
                  {"loadBalanceMode", ci::kCtrlPropLoadBalanceMode},
                  {"disableAutoDetectBackplane", ci::kCtrlPropDisableAutoDetectBackplane},
                  {"snapVDSpace", ci::kCtrlPropSnapVDSpace}});
    // Software RAID gets only the leading entries of the table. The constant therefore has to
    // equal the number of entries above the marker comment in onOffPropertiesBits, 18 as the table
    // stands, and must change along with it.
    const std::size_t onOffCount = softwareRaid ? SOFTWARE_RAID_ON_OFF_COUNT : onOffPropertiesBits().size();
    prop["onOffProperties"] =
        capabilityWord(record.get(ci::kOnOffProperties), onOffPropertiesBits(), onOffCount);
    // A second batch, so that these members are assigned after onOffProperties.
    writeNumbers(prop, record,
                 {{"autoSnapVDSpace", ci::kCtrlPropAutoSnapVDSpace},
                  {"viewSpace", ci::kCtrlPropAutoSnapVDSpace}, // one byte serves both
                  {"spinDownTime", ci::kCtrlPropSpinDownTime},
                  {"defaultLdPSPolicy", ci::kCtrlPropDefaultLdPSPolicy},
                  {"disableLdPSInterval", ci::kCtrlPropDisableLdPSInterval},
                  {"disableLdPSTime", ci::kCtrlPropDisableLdPSTime},
                  {"spinupEnclDriveCount", ci::kCtrlPropSpinupEnclDriveCount},
                  {"spinupEnclDelay", ci::kCtrlPropSpinupEnclDelay}});
    // The mode sits in an object of its own, while the tuner entries go into a sibling array and
    // not inside it.
    json::Object perfTuners;
    perfTuners["mode"] = number(record.get(ci::kCtrlPropPerfTunersMode));
    prop["perfTuners"] = perfTuners;
    prop["perfTunerValues"] = perfTunerValues(record);
    return prop;
}

json::Array backendAddresses(const drovex::ConstRecord& record)
{
    json::Array addresses;
    // The port count comes from the record, so it is limited to the address slots the layout has;
    // a larger count would read past them into other fields. A count of 0 gives an empty array.
    const std::size_t ports =
        std::min<std::size_t>(record.get(ci::kDeviceInterfacePortCount), ci::kMaxDevicePorts);
    for (std::size_t i = 0; i < ports; ++i) {
        json::Object port;
        // Addresses are eight bytes apart, so port 2 is read at kDevicePortAddr + 16. They are
        // written as hexadecimal text because a double cannot hold every 64-bit value.
        port["backendSASAddress"] =
            json::String(support::hexAddress64(record.u64(ci::kDevicePortAddr + 8 * i)));
        addresses.Insert(port);
    }
    return addresses;
}

json::Object pdsForRaidLevels(const drovex::ConstRecord& record)
{
    // Ties the suffix of the member names to the two bit fields holding the smallest and largest
    // drive number of that level.
    struct Level {
        const char* name;
        drovex::BitField min;
        drovex::BitField max;
    };
    static const Level levels[] = {
        {"0", ci::kRaid0Min, ci::kRaid0Max},
        {"1", ci::kRaid1Min, ci::kRaid1Max},
        {"5", ci::kRaid5Min, ci::kRaid5Max},
        {"1E", ci::kRaid1EMin, ci::kRaid1EMax},
        {"6", ci::kRaid6Min, ci::kRaid6Max},
        {"10", ci::kRaid10Min, ci::kRaid10Max},
        {"50", ci::kRaid50Min, ci::kRaid50Max},
        {"60", ci::kRaid60Min, ci::kRaid60Max},
        {"1E_RLQ0", ci::kRaid1ERLQ0Min, ci::kRaid1ERLQ0Max},
        {"1E0_RLQ0", ci::kRaid1E0RLQ0Min, ci::kRaid1E0RLQ0Max},
    };
    json::Object pds;
    for (const Level& level : levels) {
        // Each level yields two members side by side: the entry "1E" gives minPdRaidLevel_1E and
        // maxPdRaidLevel_1E. The std::string is needed because two character pointers cannot be
        // joined with +.
        pds[std::string("minPdRaidLevel_") + level.name] = number(record.get(level.min));
        pds[std::string("maxPdRaidLevel_") + level.name] = number(record.get(level.max));
    }
    return pds;
}

} // namespace

// Each entry is a name, its first bit and its number of bits. The table covers bits 0 to 30
// without a gap, and bit 31 is not reported. A word of 0x21 has bits 0 and 5 set, so rebuildRate
// and alarmControl become 1 and the other members 0.
const std::vector<CapabilityBit>& adapterOperationsBits()
{
    static const std::vector<CapabilityBit> bits = {
        {"rebuildRate", 0, 1},
        {"ccRate", 1, 1},
        {"bgiRate", 2, 1},
        {"reconRate", 3, 1},
        {"patrolRate", 4, 1},
        {"alarmControl", 5, 1},
        {"clusterSupported", 6, 1},
        {"energypack", 7, 1},
        {"spanningAllowed", 8, 1},
        {"dedicatedHotSpares", 9, 1},
        {"revertibleHotSpare", 10, 1},
        {"foreignConfigImport", 11, 1},
        {"selfDiagnostic", 12, 1},
        {"allowMixedRedundancyOnArray", 13, 1},
        {"globalHotSpares", 14, 1},
        {"denySCSIPassthrough", 15, 1},
        {"denySMPPassthrough", 16, 1},
        {"denySTPPassthrough", 17, 1},
        {"supportMoreThan8Phys", 18, 1},
        {"fwAndEventTimeInGMT", 19, 1},
        {"supportEnhForeignImport", 20, 1},
        {"supportEnclEnumeration", 21, 1},
        {"supportAllowedOps", 22, 1},
        {"abortConsistencyCheckOnError", 23, 1},
        {"supportMultipath", 24, 1},
        {"supportOddEveninRAID1E", 25, 1},
        {"supportSecurity", 26, 1},
        {"supportConfigPageModel", 27, 1},
        {"supportOCEwithNoDriveAddition", 28, 1},
        {"supportEKM", 29, 1},
        {"supportSnapshot", 30, 1},
    };
    return bits;
}

// Covers bits 0 to 18 in order; higher bits of the word are dropped. A word of 0x600 sets bits 9
// and 10, which makes ldbbm and supportRillway 1.
const std::vector<CapabilityBit>& ldOperationsBits()
{
    static const std::vector<CapabilityBit> bits = {
        {"readPolicy", 0, 1},
        {"writePolicy", 1, 1},
        {"ioPolicy", 2, 1},
        {"accessPolicy", 3, 1},
        {"diskCachePolicy", 4, 1},
        {"reconstruction", 5, 1},
        {"denyLocate", 6, 1},
        {"denyCC", 7, 1},
        {"allowCtrlEncryption", 8, 1},
        {"ldbbm", 9, 1},
        {"supportRillway", 10, 1},
        {"performanceMetrics", 11, 1},
        {"supportPowerSavings", 12, 1},
        {"supportPSMaxWithCache", 13, 1},
        {"supportBreakMirror", 14, 1},
        {"supportSSCWriteBack", 15, 1},
        {"supportSSCAssociation", 16, 1},
        {"supportSSCBoost", 17, 1},
        {"supportRillwayWB", 18, 1},
    };
    return bits;
}

// Positions are stated and not implied by the order, which matters here: bits 12 and 13 have no
// entry, and supportNCQ is read from bit 14. A word of 0x4000 sets that member alone, while 0x3000
// leaves every member 0.
const std::vector<CapabilityBit>& pdOperationsBits()
{
    static const std::vector<CapabilityBit> bits = {
        {"forceOnline", 0, 1},
        {"forceOffline", 1, 1},
        {"forceRebuild", 2, 1},
        {"denyForceFailed", 3, 1},
        {"denyForceGoodBad", 4, 1},
        {"denyMissingReplace", 5, 1},
        {"denyClear", 6, 1},
        {"denyLocate", 7, 1},
        {"supportPowerState", 8, 1},
        {"setPowerStateForCfg", 9, 1},
        {"supportT10PowerState", 10, 1},
        {"supportTemperature", 11, 1},
        {"supportNCQ", 14, 1},
    };
    return bits;
}

// Covers the low eight bits of the word. A value of 0x03 gives 1 for ctrlSupportsSAS and
// ctrlSupportsSATA and 0 for the six others.
const std::vector<CapabilityBit>& pdMixSupportBits()
{
    static const std::vector<CapabilityBit> bits = {
        {"ctrlSupportsSAS", 0, 1},    {"ctrlSupportsSATA", 1, 1},      {"allowMixInEnclosure", 2, 1},
        {"allowMixInLD", 3, 1},       {"allowSataInCluster", 4, 1},    {"allowSSDMixInLD", 5, 1},
        {"allowMixSSDHDDInLD", 6, 1}, {"allowMixSSMandSFMinLD", 7, 1},
    };
    return bits;
}

// Bit 8 has no entry, so sSCPolicyWB comes from bit 9 although it is ninth in the list: 0x200 sets
// it, and 0x100 shows up nowhere.
const std::vector<CapabilityBit>& adapterStatusBits()
{
    static const std::vector<CapabilityBit> bits = {
        {"supportPdFwDownload", 0, 1},   {"lockKeyAssigned", 1, 1},    {"lockKeyFailed", 2, 1},
        {"lockKeyNotBackedup", 3, 1},    {"biosNotDetected", 4, 1},    {"cacheIsPinned", 5, 1},
        {"lockKeyRebootRequired", 6, 1}, {"rollbackInProgress", 7, 1}, {"sSCPolicyWB", 9, 1},
        {"safeModeBoot", 10, 1},
    };
    return bits;
}

// Bits 10 and 12 have no entry. The last entry is two bits wide, so activePassive ranges from 0 to
// 3: a word of 0x04000000 has bit 26 set and bit 25 clear, which gives 2.
const std::vector<CapabilityBit>& adapterOperations2Bits()
{
    static const std::vector<CapabilityBit> bits = {
        {"supportPIcontroller", 0, 1},
        {"supportLdPIType1", 1, 1},
        {"supportLdPIType2", 2, 1},
        {"supportLdPIType3", 3, 1},
        {"supportLdBBMInfo", 4, 1},
        {"supportShieldState", 5, 1},
        {"blockSSDWriteCacheChange", 6, 1},
        {"supportSuspendResumeBGops", 7, 1},
        {"supportEmergencySpares", 8, 1},
        {"supportSetLinkSpeed", 9, 1},
        {"supportJBOD", 11, 1},
        {"supportPerfTuning", 13, 1},
        {"supportSSDPatrolRead", 14, 1},
        {"realTimeScheduler", 15, 1},
        {"supportResetNow", 16, 1},
        {"supportEmulatedDrives", 17, 1},
        {"headlessMode", 18, 1},
        {"dedicatedHotSparesLimited", 19, 1},
        {"supportUnevenSpans", 20, 1},
        {"supportPointInTimeProgress", 21, 1},
        {"supportDataLDonSSCArray", 22, 1},
        {"mpio", 23, 1},
        {"supportConfigAutoBalance", 24, 1},
        {"activePassive", 25, 2},
    };
    return bits;
}

// The order of this table carries meaning and is not the bit order. Software RAID receives a
// leading part of it, so a new entry goes above or below the marker depending on whether software
// RAID should show it, and one added above also needs the count constant raised. Every bit from 0
// to 22 appears once.
const std::vector<CapabilityBit>& onOffPropertiesBits()
{
    static const std::vector<CapabilityBit> bits = {
        {"copyBackDisabled", 0, 1},
        {"useFdeOnly", 3, 1},
        {"sMARTerEnabled", 1, 1},
        {"prCorrectUnconfiguredAreas", 2, 1},
        {"disableNCQ", 4, 1},
        {"sSDSMARTerEnabled", 5, 1},
        {"sSDPatrolReadEnabled", 6, 1},
        {"enableSpinDownUnconfigured", 7, 1},
        {"autoEnhancedImport", 8, 1},
        {"disableOnlineCtrlReset", 10, 1},
        {"allowBootWithPinnedCache", 11, 1},
        {"disableSpinDownHS", 12, 1},
        {"enableJBOD", 13, 1},
        {"disableCacheBypass", 14, 1},
        {"useDiskActivityForLocate", 15, 1},
        {"enablePI", 16, 1},
        {"preventPIImport", 17, 1},
        {"forceSGPIOForQuadOnly", 21, 1},
        // Not shown for software RAID:
        {"useEmergencySparesOnSMARTError", 20, 1},
        {"enableSecretKeyControl", 9, 1},
        {"enableConfigAutoBalance", 22, 1},
        {"useGlobalSparesForEmergency", 18, 1},
        {"useUnconfigureForEmergency", 19, 1},
    };
    return bits;
}

// Writes the first `count` entries of a table; a count beyond the table's end is cut to its size.
// The result has a member for every entry taken, with 0 for clear bits, so clients see the same
// names whatever the word holds.
json::Object capabilityWord(std::uint64_t word, const std::vector<CapabilityBit>& bits, std::size_t count)
{
    json::Object object;
    for (std::size_t i = 0; i < count && i < bits.size(); ++i) {
        const CapabilityBit& bit = bits[i];
        // Moves the field down to bit 0 and masks off what lies above it. For first 25 and count 2
        // the mask is (1 << 2) - 1 = 3. Both first and count must stay below 64, as a wider shift
        // is undefined; the 64-bit one keeps masks wider than an int valid.
        object[bit.name] = number((word >> bit.first) & ((std::uint64_t{1} << bit.count) - 1));
    }
    return object;
}

// The whole table, for words whose members do not depend on the kind of controller.
json::Object capabilityWord(std::uint64_t word, const std::vector<CapabilityBit>& bits)
{
    return capabilityWord(word, bits, bits.size());
}

// Adds to an object the caller owns and may already have filled; members under other names are
// left alone. The record must be a controller information record, since every field is looked up
// by its offsets. Nothing here reports an error.
void writeDiagnosticCapabilities(json::Object& ctrlInfo, const drovex::ConstRecord& record, bool softwareRaid)
{
    ctrlInfo["adapterOperations"] =
        capabilityWord(record.get(ci::kAdapterOperations), adapterOperationsBits());
    ctrlInfo["ldOperations"] = capabilityWord(record.get(ci::kLdOperations), ldOperationsBits());
    ctrlInfo["stripeSizeOptions"] = stripeSizeOptions(record);
    ctrlInfo["pdOperations"] = capabilityWord(record.get(ci::kPdOperations), pdOperationsBits());
    ctrlInfo["pdMixSupport"] = capabilityWord(record.get(ci::kPdMixSupport), pdMixSupportBits());
    ctrlInfo["eccBucketCount"] = number(record.get(ci::kEccBucketCount));
    ctrlInfo["adapterStatus"] = capabilityWord(record.get(ci::kAdapterStatus), adapterStatusBits());
    // These three are plain fields and not bits of a word, so they skip the tables.
    writeNumbers(ctrlInfo, record,
                 {{"bkAPIVersion", ci::kBkAPIVersion},
                  {"bkAPIFwdCompatibility", ci::kBkAPIFwdCompatibility},
                  {"bkAPIBkwdCompatibility", ci::kBkAPIBkwdCompatibility}});
    // The one member that depends on softwareRaid.
    ctrlInfo["ctrlProp"] = ctrlProp(record, softwareRaid);
    ctrlInfo["packageVersion"] = json::String(record.text(ci::kPackageVersion));
    ctrlInfo["deviceInterfacePortAddr2"] = backendAddresses(record);
    ctrlInfo["pdsForRaidLevels"] = pdsForRaidLevels(record);
    // Limits and sizes are copied as the record gives them, with no change of unit.
    writeNumbers(ctrlInfo, record,
                 {{"maxPds", ci::kMaxPds},
                  {"maxDedHSPs", ci::kMaxDedHSPs},
                  {"maxGlobalHSPs", ci::kMaxGlobalHSPs},
                  {"ddfSize", ci::kDdfSize},
                  {"maxLdsPerArray", ci::kMaxLdsPerArray},
                  {"partitionsInDDF", ci::kPartitionsInDDF},
                  {"lockKeyBinding", ci::kLockKeyBinding},
                  {"maxPITsPerLd", ci::kMaxPITsPerLd},
                  {"maxTargetId", ci::kMaxTargetId},
                  {"maxBvlVdSize", ci::kMaxBvlVdSize},
                  {"maxConfigurableSSCSize", ci::kMaxConfigurableSSCSize},
                  {"currentSSCsize", ci::kCurrentSSCsize}});
    ctrlInfo["expanderFwVersion"] = json::String(record.text(ci::kExpanderFwVersion));
    ctrlInfo["cacheMemorySize"] = number(record.get(ci::kCacheMemorySize));
    // Taken from a second word with its own table; bit numbers start again at 0 and have nothing
    // to do with those of adapterOperations.
    ctrlInfo["adapterOperations2"] =
        capabilityWord(record.get(ci::kAdapterOperations2), adapterOperations2Bits());
}

} // namespace bk
} // namespace plugins
