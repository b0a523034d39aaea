/*
 * Turns the controller information record into a JSON object by reading fixed byte offsets, so
 * names, offsets and bits are mostly data in tables. Bit words pass through flags(), while
 * numbers, texts and hex ids pass through a Writer that ties the record to one JSON object.
 * diagnosticRecord() drives it all: helpers build the nested members, and its own Writer fills the
 * top level. Apart from the driver version, which is asked of the controller access, everything
 * comes from the record passed in. The functions keep no state between calls, so the helpers can
 * run in any order.
 */
#include "plugins/family/gx3/GX3DiagnosticRecord.h"

#include "plugins/family/common/GX3FirmwareSection.h"

#include "plugins/support/DocumentValues.h"

#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "json/Array.h"
#include "json/Elements.h"

#include <algorithm>

namespace plugins {
namespace gx3 {

using namespace drovex;

namespace {

// A flag of a bit word: its member name and bit.
struct Flag {
    const char* name;
    // Counted from the least significant bit. It has to lie inside the word the table is applied
    // to, because flags() shifts the word right by it.
    unsigned bit;
};

// A numeric field: member name, offset and width in bytes.
struct Number {
    const char* name;
    std::size_t offset;
    std::size_t width;
};

// Applied to the single byte at 0x020, so a bit above 7 would always read as 0 here.
const Flag HOST_INTERFACE[] = {{"pcix", 0}, {"pcie", 1}, {"iSCSI", 2}, {"sas_3G", 3}, {"sriov", 4}};
const Flag DEVICE_INTERFACE[] = {{"spi", 0},    {"sas_3G", 1},  {"sata_1_5G", 2}, {"sata_3G", 3},
                                 {"sas_6G", 4}, {"sas_12G", 5}, {"sata_6G", 6}};
// Bits 0, 1, 8 and 9 have no row, so they do not appear in the output even when set.
const Flag HW_PRESENT[] = {{"nvram", 2},      {"uart", 3},     {"memory", 4},          {"FLASH", 5},
                           {"tPM", 6},        {"expander", 7}, {"ROC-TEMPSENSOR", 10}, {"tempSensorCtrl", 11},
                           {"ssmSupport", 12}};
// The table skips bits 0, 5, 7 and 26, so a row's position is not its bit number. A new row must
// state its bit explicitly.
const Flag ADAPTER_OPERATIONS[] = {
    {"ccRate", 1},
    {"bgiRate", 2},
    {"reconRate", 3},
    {"patrolRate", 4},
    {"clusterSupported", 6},
    {"spanningAllowed", 8},
    {"dedicatedHotSpares", 9},
    {"revertibleHotSpare", 10},
    {"foreignConfigImport", 11},
    {"selfDiagnostic", 12},
    {"allowMixedRedundancyOnArray", 13},
    {"globalHotSpares", 14},
    {"denySCSIPassthrough", 15},
    {"denySMPPassthrough", 16},
    {"denySTPPassthrough", 17},
    {"supportMoreThan8Phys", 18},
    {"fwAndEventTimeInGMT", 19},
    {"supportEnhForeignImport", 20},
    {"supportEnclEnumeration", 21},
    {"supportAllowedOps", 22},
    {"abortConsistencyCheckOnError", 23},
    {"supportMultipath", 24},
    {"supportOddEveninRAID1E", 25},
    {"supportConfigPageModel", 27},
    {"supportOCEwithNoDriveAddition", 28},
    {"supportEKM", 29},
    {"supportSnapshot", 30},
};
const Flag LD_OPERATIONS[] = {
    {"readPolicy", 0},
    {"writePolicy", 1},
    {"ioPolicy", 2},
    {"accessPolicy", 3},
    {"diskCachePolicy", 4},
    {"reconstruction", 5},
    {"denyLocate", 6},
    {"denyCC", 7},
    {"allowCtrlEncryption", 8},
    {"ldbbm", 9},
    {"supportRillway", 10},
    {"performanceMetrics", 11},
    {"supportPowerSavings", 12},
    {"supportPSMaxWithCache", 13},
    {"supportBreakMirror", 14},
    {"supportSSCWriteBack", 15},
    {"supportSSCAssociation", 16},
    {"supportSSCBoost", 17},
    {"supportRillwayWB", 18},
};
const Flag PD_OPERATIONS[] = {
    {"forceOnline", 0},         {"forceOffline", 1},
    {"denyForceFailed", 3},     {"denyForceGoodBad", 4},
    {"denyMissingReplace", 5},  {"denyClear", 6},
    {"denyLocate", 7},          {"supportPowerState", 8},
    {"setPowerStateForCfg", 9}, {"supportT10PowerState", 10},
    {"supportTemperature", 11}, {"supportNCQ", 14},
};
const Flag PD_MIX_SUPPORT[] = {
    {"ctrlSupportsSAS", 0},    {"ctrlSupportsSATA", 1},      {"allowMixInEnclosure", 2},
    {"allowMixInLD", 3},       {"allowSataInCluster", 4},    {"allowSSDMixInLD", 5},
    {"allowMixSSDHDDInLD", 6}, {"allowMixSSMandSFMinLD", 7},
};
// Read from a two-byte word, which limits usable bits to 0 through 15.
const Flag ADAPTER_STATUS[] = {{"lockKeyAssigned", 1}, {"lockKeyFailed", 2},         {"biosNotDetected", 4},
                               {"cacheIsPinned", 5},   {"lockKeyRebootRequired", 6}, {"safeModeBoot", 10}};
// Rows are not in bit order (bit 3 stands before bit 1). This is harmless because each row carries
// its own bit.
const Flag ON_OFF_PROPERTIES[] = {
    {"copyBackDisabled", 0},
    {"useFdeOnly", 3},
    {"sMARTerEnabled", 1},
    {"prCorrectUnconfiguredAreas", 2},
    {"disableNCQ", 4},
    {"sSDSMARTerEnabled", 5},
    {"sSDPatrolReadEnabled", 6},
    {"enableSpinDownUnconfigured", 7},
    {"autoEnhancedImport", 8},
    {"disableSpinDownHS", 12},
    {"disableCacheBypass", 14},
    {"useDiskActivityForLocate", 15},
    {"enablePI", 16},
    {"preventPIImport", 17},
    {"forceSGPIOForQuadOnly", 21},
};
// Bits 25 and 26 of the same word are not flags: diagnosticRecord() reads them together as
// "activePassive".
const Flag ADAPTER_OPERATIONS_2[] = {
    {"supportPIcontroller", 0},
    {"supportLdPIType1", 1},
    {"supportLdPIType2", 2},
    {"supportLdPIType3", 3},
    {"supportLdBBMInfo", 4},
    {"blockSSDWriteCacheChange", 6},
    {"supportSuspendResumeBGops", 7},
    {"supportEmergencySpares", 8},
    {"supportSetLinkSpeed", 9},
    {"supportJBOD", 11},
    {"supportPerfTuning", 13},
    {"supportSSDPatrolRead", 14},
    {"realTimeScheduler", 15},
    {"supportResetNow", 16},
    {"supportEmulatedDrives", 17},
    {"headlessMode", 18},
    {"dedicatedHotSparesLimited", 19},
    {"supportUnevenSpans", 20},
    {"supportPointInTimeProgress", 21},
    {"supportDataLDonSSCArray", 22},
    {"mpio", 23},
    {"supportConfigAutoBalance", 24},
};
const Flag CLUSTER[] = {{"isPeerPresent", 0},
                        {"isPeerCompatible", 1},
                        {"isHWCompatible", 2},
                        {"fwVersionMismatch", 3},
                        {"ctrlPropIncompatible", 4}};

// Maps a component name found in the record to the JSON member that receives its version.
struct Component {
    const char* name;
    const char* member;
};
// "NVDT" and "NVDATA" lead to the same member, so either name fills "nvdtVersion". If a record
// holds both, the entry later in the record decides.
const Component COMPONENTS[] = {{"APP", "fwVersion"},    {"BIOS", "biosVersion"}, {"PCLI", "pcliVersion"},
                                {"BCON", "bconVersion"}, {"NVDT", "nvdtVersion"}, {"NVDATA", "nvdtVersion"},
                                {"BTBL", "btblVersion"}, {"BOOT", "bootVersion"}};
// The index is the position of the level's word in the record's table, so the order is fixed by
// the record. These texts also end the member names, as in "minPdRaidLevel_1E".
const char* const RAID_LEVELS[] = {"0", "1", "5", "1E", "6", "10", "50", "60", "1E_RLQ0", "1E0_RLQ0"};

constexpr std::size_t kImageCheckWord = 0x0B0;
constexpr std::size_t kSerialNumber = 0x590;
constexpr std::size_t kDrivesPerRaidLevel = 0x760;
// Must equal the number of entries in RAID_LEVELS, since drivesPerRaidLevel() indexes that array
// up to this bound.
constexpr std::size_t kRaidLevels = 10;
constexpr std::size_t kExpanderFwVersion = 0x794;
constexpr std::size_t kIov = 0x7E4;

// Writes one member per table row, 1 or 0, so a clear flag is present as 0 rather than left out.
// With HOST_INTERFACE and the word 0x12 (bits 1 and 4), "pcie" and "sriov" become 1 and the other
// three 0. Bits without a row are dropped.
template <std::size_t N> json::Object flags(std::uint64_t word, const Flag (&table)[N])
{
    json::Object object;
    for (const Flag& flag : table) {
        object[flag.name] = json::Number(static_cast<double>((word >> flag.bit) & 1u));
    }
    return object;
}

// Copies record fields into one JSON object under a given name. It holds references only, so both
// the record and the object must outlive it; the helpers here use it on a local object and then
// return that object.
class Writer {
public:
    Writer(const ConstRecord& record, json::Object& object) : r(record), o(object) {}

    void number(const char* name, std::size_t offset, std::size_t width)
    {
        // A double represents integers exactly up to 2^53, which covers the fields of up to four
        // bytes written this way. Eight-byte addresses go through hex64() as text instead, since
        // they could lose their low digits.
        o[name] = json::Number(static_cast<double>(r.get(Field{offset, width})));
    }
    // The row count is deduced from the array, so adding a row needs no other change. The argument
    // must be a real array, not a pointer.
    template <std::size_t N> void numbers(const Number (&table)[N])
    {
        for (const Number& n : table) {
            number(n.name, n.offset, n.width);
        }
    }
    void text(const char* name, std::size_t offset, std::size_t width)
    {
        o[name] = json::String(r.text(offset, width));
    }
    void hex16(const char* name, std::size_t offset)
    {
        o[name] = json::String(support::hexId16(static_cast<std::uint16_t>(r.get(Field{offset, 2}))));
    }
    void hex64(const char* name, std::size_t offset)
    {
        o[name] = json::String(utils::Conversion::U64ToHexString(r.get(Field{offset, 8})));
    }
    template <std::size_t N>
    void flagsOf(const char* name, std::size_t offset, std::size_t width, const Flag (&table)[N])
    {
        // The width must reach the highest bit in the table; a narrower read would make the upper
        // flags 0.
        o[name] = flags(r.get(Field{offset, width}), table);
    }

    const ConstRecord& r;
    json::Object& o;
};

// Gives the versions keyed by member name, not by position. A component whose name is not in
// COMPONENTS adds nothing, and a member is missing when the record has no such component.
json::Object componentVersions(const ConstRecord& r)
{
    json::Object versions;
    // The count comes from the record itself, so it is capped at the table's capacity. Without the
    // cap, a larger count would make the loop read the bytes after the table as components.
    const std::size_t count =
        std::min<std::size_t>(r.get(ctrlinfo::kImageComponentCount), ctrlinfo::kMaxImageComponents);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
        const std::string name = imageComponentName(r, i);
        for (const Component& c : COMPONENTS) {
            // The whole name has to match, including case. This works because imageComponentName()
            // has already removed the trailing white space.
            if (name == c.name) {
                versions[c.member] = json::String(r.text(entry + ctrlinfo::kImageComponentVersion.offset,
                                                         ctrlinfo::kImageComponentVersion.width));
                break;
            }
        }
    }
    return versions;
}

json::Object controllerProperties(const ConstRecord& r)
{
    json::Object prop;
    Writer w(r, prop);
    // Each row has its own offset, so the order of rows does not affect what is read ("ccRate" at
    // 0x60B stands before 0x609).
    static const Number HEAD[] = {
        {"sequenceNumber", 0x600, 2},
        {"predFailPollInterval", 0x602, 2},
        {"intThrottleCount", 0x604, 2},
        {"intThrottleTimeUs", 0x606, 2},
        {"ccRate", 0x60B, 1},
        {"patrolReadRate", 0x609, 1},
        {"bgiRate", 0x60A, 1},
        {"reconRate", 0x60C, 1},
        {"cacheFlushInterval", 0x60D, 1},
        {"spinupDriveCount", 0x60E, 1},
        {"spinupDelay", 0x60F, 1},
        {"clusterEnable", 0x610, 1},
        {"coercionMode", 0x611, 1},
        {"eccBucketSize", 0x615, 1},
        {"eccBucketLeakRate", 0x616, 2},
        {"restoreHotSpareOnInsertion", 0x618, 1},
        {"exposeEnclosureDevices", 0x619, 1},
        {"maintainPdFailHistory", 0x61A, 1},
        {"disallowHostRequestReordering", 0x61B, 1},
        {"abortCCOnError", 0x61C, 1},
        {"loadBalanceMode", 0x61D, 1},
        {"disableAutoDetectBackplane", 0x61E, 1},
        {"snapVDSpace", 0x61F, 1},
    };
    w.numbers(HEAD);
    w.flagsOf("onOffProperties", 0x620, 4, ON_OFF_PROPERTIES);
    static const Number TAIL[] = {
        {"autoSnapVDSpace", 0x624, 1},      {"viewSpace", 0x624, 1},           {"spinDownTime", 0x626, 2},
        {"defaultLdPSPolicy", 0x628, 1},    {"disableLdPSInterval", 0x629, 1}, {"disableLdPSTime", 0x62A, 2},
        {"spinupEnclDriveCount", 0x62C, 1}, {"spinupEnclDelay", 0x62D, 1},
    };
    w.numbers(TAIL);
    json::Object tuners;
    // A two-bit value taken from the low end of the byte at 0x62F, hence 0 to 3.
    tuners["mode"] = json::Number(static_cast<double>(r.get(BitField{0x62F, 1, 0, 2})));
    prop["perfTuners"] = tuners;
    json::Array values;
    for (std::size_t i = 0; i < ctrlinfo::kMaxPerfTuners; ++i) {
        // Each entry takes two bytes, so entry 3 begins 6 bytes after the start of the table. All
        // kMaxPerfTuners entries are written, including those that are zero.
        const std::size_t at = ctrlinfo::kPerfTunerValues + 2 * i;
        json::Object tuner;
        tuner["maxFlushLines"] = json::Number(r.u8(at));
        tuner["numOrderIOs"] = json::Number(r.u8(at + 1));
        tuner["maxPdLatencyMsBeforeIssuingOrderedTag"] = json::Number(r.u8(at + 1));
        values.Insert(tuner);
    }
    prop["perfTunerValues"] = values;
    return prop;
}

// Lists one object per port, in port order. A port count of 0 gives an empty array.
json::Array backendAddresses(const ConstRecord& r)
{
    json::Array addresses;
    // Capped for the same reason as the component count: the addresses are eight bytes each in a
    // table of fixed size, and the count is read from the record.
    const std::size_t ports =
        std::min<std::size_t>(r.get(ctrlinfo::kDevicePortCount), ctrlinfo::kMaxDevicePorts);
    for (std::size_t i = 0; i < ports; ++i) {
        json::Object port;
        port["backendSASAddress"] = json::String(
            utils::Conversion::U64ToHexString(r.get(Field{ctrlinfo::kDevicePortAddr + 8 * i, 8})));
        addresses.Insert(port);
    }
    return addresses;
}

// Splits each level's 16-bit word into a minimum in the low 4 bits and a maximum in the upper 12.
// For level "5" (k = 2) the word is at 0x764; a value of 0x0203 gives a minimum of 3 and a maximum
// of 0x20, or 32.
json::Object drivesPerRaidLevel(const ConstRecord& r)
{
    json::Object levels;
    for (std::size_t k = 0; k < kRaidLevels; ++k) {
        const auto word = static_cast<std::uint16_t>(r.get(Field{kDrivesPerRaidLevel + 2 * k, 2}));
        levels[std::string("minPdRaidLevel_") + RAID_LEVELS[k]] = json::Number(word & 0xF);
        levels[std::string("maxPdRaidLevel_") + RAID_LEVELS[k]] = json::Number(word >> 4);
    }
    return levels;
}

// The PCI identity.
json::Object pciIdentity(const ConstRecord& r)
{
    json::Object pci;
    Writer p(r, pci);
    p.hex16("vendorId", 0x000);
    p.hex16("deviceId", 0x002);
    p.hex16("subVendorId", 0x004);
    p.hex16("subDeviceId", 0x006);
    p.number("controllerId", 0x008, 2);
    return pci;
}

json::Object hostInterface(const ConstRecord& r)
{
    // The flags create the object, and the Writer then adds to it. Assigning flags() after the
    // Writer calls would replace what they wrote.
    json::Object host = flags(r.u8(0x020), HOST_INTERFACE);
    Writer h(r, host);
    h.number("maxPciLinkSpeed", 0x021, 1);
    h.number("pciLinkSpeed", 0x022, 1);
    h.number("portCount", 0x027, 1);
    h.hex64("portAddr", 0x028);
    return host;
}

json::Object deviceInterface(const ConstRecord& r)
{
    json::Object device = flags(r.u8(0x068), DEVICE_INTERFACE);
    Writer d(r, device);
    d.number("type", 0x069, 1);
    d.number("portCount", 0x06F, 1);
    // This is the address of the first port only; backendAddresses() starts at the same offset and
    // lists the others too.
    d.hex64("portAddr", ctrlinfo::kDevicePortAddr);
    return device;
}

json::Object stripeSizeOptions(const ConstRecord& r)
{
    json::Object stripe;
    Writer s(r, stripe);
    s.number("min", 0x5E8, 1);
    s.number("max", 0x5E9, 1);
    return stripe;
}

// The I/O virtualization: virtual functions supported and enabled.
json::Object ioVirtualization(const ConstRecord& r)
{
    json::Object iov;
    Writer v(r, iov);
    // Three consecutive single bytes, starting at kIov.
    v.number("maxVFsSupported", kIov, 1);
    v.number("numVFsEnabled", kIov + 1, 1);
    v.number("requestorId", kIov + 2, 1);
    return iov;
}

} // namespace

json::Object diagnosticRecord(const ConstRecord& r, bk::BKControllerAccess& access)
{
    json::Object info;
    Writer w(r, info);

    info["pci"] = pciIdentity(r);

    info["hostInterface"] = hostInterface(r);

    info["deviceInterface"] = deviceInterface(r);

    w.number("imageCheckWord", kImageCheckWord, 4);
    // Written as the record states it, without the cap used in componentVersions(), so it can be
    // larger than the number of versions listed.
    w.number("imageComponentCount", ctrlinfo::kImageComponentCount.offset, 4);
    info["imageComponent"] = componentVersions(r);
    static const Number LIMITS[] = {
        {"maxArms", 0x53C, 1}, {"maxSpans", 0x53D, 1}, {"maxArrays", 0x53E, 1}, {"maxLDs", 0x53F, 1}};
    w.numbers(LIMITS);
    w.text("productName", ctrlinfo::kProductName.offset, ctrlinfo::kProductName.width);
    // The 32 bytes from 0x590 end at 0x5B0, exactly where the hardware word read next begins.
    w.text("serialNo", kSerialNumber, 32);
    w.flagsOf("hwPresent", 0x5B0, 4, HW_PRESENT);
    static const Number COUNTS[] = {
        {"currentFwTime", 0x5B4, 4},
        {"maxConcurrentCmds", 0x5B8, 2},
        {"maxSGECount", 0x5BA, 2},
        {"maxRequestSize", 0x5BC, 4},
        {"ldPresentCount", 0x5C0, 2},
        {"ldDegradedCount", 0x5C2, 2},
        {"ldOfflineCount", 0x5C4, 2},
        {"pdPresentCount", 0x5C6, 2},
        {"pdDiskPresentCount", 0x5C8, 2},
        {"pdDiskPredFailureCount", 0x5CA, 2},
        {"pdDiskFailedCount", 0x5CC, 2},
        {"nvramSize", 0x5CE, 2},
        {"memorySize", 0x5D0, 2},
        {"flashSize", 0x5D2, 2},
        {"memCorrectableErrorCount", 0x5D4, 2},
        {"memUnCorrectableErrorCount", 0x5D6, 2},
        {"maxHANodes", 0x5D8, 1},
        {"clusterPermitted", 0x5D8, 1},
        {"clusterActive", 0x5D9, 1},
        {"maxStripsPerIo", 0x5DA, 2},
    };
    w.numbers(COUNTS);
    w.flagsOf("adapterOperations", 0x5E0, 4, ADAPTER_OPERATIONS);
    w.flagsOf("ldOperations", 0x5E4, 4, LD_OPERATIONS);
    info["stripeSizeOptions"] = stripeSizeOptions(r);
    w.flagsOf("pdOperations", 0x5EC, 4, PD_OPERATIONS);
    w.flagsOf("pdMixSupport", 0x5F0, 4, PD_MIX_SUPPORT);
    w.number("eccBucketCount", 0x5F4, 2);
    w.flagsOf("adapterStatus", 0x5F8, 2, ADAPTER_STATUS);
    static const Number API[] = {{"bkAPIVersion", 0x5FA, 2},
                                 {"bkAPIFwdCompatibility", 0x5FC, 2},
                                 {"bkAPIBkwdCompatibility", 0x5FE, 2}};
    w.numbers(API);
    info["ctrlProp"] = controllerProperties(r);
    info["packageVersion"] = json::String(packageVersion(r));
    info["deviceInterfacePortAddr2"] = backendAddresses(r);
    info["pdsForRaidLevels"] = drivesPerRaidLevel(r);
    static const Number LIMITS_2[] = {
        {"maxPds", 0x780, 2},
        {"maxDedHSPs", 0x782, 2},
        {"maxGlobalHSPs", 0x784, 2},
        {"ddfSize", 0x786, 2},
        {"maxLdsPerArray", 0x788, 1},
        {"partitionsInDDF", 0x789, 1},
        {"lockKeyBinding", 0x78A, 1},
        {"maxPITsPerLd", 0x78B, 1},
        {"maxTargetId", 0x78D, 1},
        {"maxBvlVdSize", 0x78E, 2},
        {"maxConfigurableSSCSize", 0x790, 2},
        {"currentSSCsize", 0x792, 2},
    };
    w.numbers(LIMITS_2);
    w.text("expanderFwVersion", kExpanderFwVersion, 12);
    w.number("cacheMemorySize", 0x7A2, 2);
    // Kept in a local object so that "activePassive", taken from the same word, can join the flags
    // before the whole is stored.
    json::Object operations2 = flags(r.get(Field{0x7A4, 4}), ADAPTER_OPERATIONS_2);
    // A two-bit value from bit 25 up, just above the table's last flag at bit 24. It ranges from 0
    // to 3, so it cannot be a row of the flag table.
    operations2["activePassive"] = json::Number(static_cast<double>(r.get(BitField{0x7A4, 4, 25, 2})));
    info["adapterOperations2"] = operations2;

    // Sized and zeroed before the call, because the version is then taken from a fixed offset and
    // width within this buffer.
    bk::Bytes driver(driverversion::kSize, 0);
    // Any status other than 0 just leaves the member out. The rest of the record is still written,
    // and the caller learns of the failure only from the missing member.
    if (access.getDriverVersion(driver) == 0) {
        info["driverVersion"] = json::String(utils::Conversion::U8ArrayToString(
            driver.data() + driverversion::kVersion.offset, driverversion::kVersion.width));
    }
    static const Number TEMPERATURES[] = {{"maxDAPdCountSpinup60", 0x7C8, 1},
                                          {"temperatureROC", 0x7C9, 1},
                                          {"temperatureCtrl", 0x7CA, 1},
                                          {"maxConfigurablePds", 0x7CC, 2}};
    w.numbers(TEMPERATURES);
    w.flagsOf("cluster", 0x7D0, 4, CLUSTER);
    w.text("clusterId", ctrlinfo::kClusterId.offset, ctrlinfo::kClusterId.width);
    info["iov"] = ioVirtualization(r);
    return info;
}

} // namespace gx3
} // namespace plugins
