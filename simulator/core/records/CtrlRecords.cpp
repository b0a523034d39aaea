/*
 * Builds the records that describe the controller itself: the large information record, its
 * properties, alarm state, PCI location, clock and driver version. buildCtrlInfo allocates one
 * zeroed buffer and hands it to a chain of helpers, each filling its own group of fields, so
 * whatever no helper sets stays zero. Values come partly from the Controller and partly from
 * constants of the simulated product. The helper for properties runs last and ends with the
 * family-specific writers, which can therefore replace common values set before them.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "simulator/core/EventFactory.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <ctime>

namespace drovexsim {

using namespace drovex;

namespace {

// The SSD cache in use, in the whole gigabytes (10^9 bytes) that its
// readers show: the size of every SSD-cache drive, a part counted whole.
std::uint64_t ssdCacheGigabytes(const Controller& c)
{
    // Adding one less than the divisor rounds up. 1,953,125 blocks of 512 bytes are exactly 10^9
    // bytes and give 1; one block more gives 2, and no cache gives 0.
    constexpr std::uint64_t kBytesPerGB = 1000ull * 1000 * 1000;
    std::uint64_t bytes = 0;
    for (const auto& v : c.virtualDrives) {
        // Block counts are taken as 512-byte units, whatever block size the member drives have.
        bytes += v.sscd ? v.blocks * 512 : 0;
    }
    return (bytes + kBytesPerGB - 1) / kBytesPerGB;
}

// The PCI identity, the host interface and the SAS ports.
void writeHostInterface(const Controller& c, MutableRecord& r)
{
    r.set(ctrlinfo::kPciVendorId, c.pciVendorId);
    r.set(ctrlinfo::kPciDeviceId, c.pciDeviceId);
    r.set(ctrlinfo::kPciSubVendorId, c.pciVendorId);
    r.set(ctrlinfo::kPciSubDeviceId, c.pciDeviceId + 0x9000u);
    // Copies at most the field's width, so a long revision cannot run into the next field; a short
    // one leaves the remaining bytes zero.
    r.setBytes(ctrlinfo::kPciChipRevision.offset, c.settings.chipRevision.data(),
               std::min<std::size_t>(c.settings.chipRevision.size(), ctrlinfo::kPciChipRevision.width));
    r.set(ctrlinfo::kHostPcie, 1);
    r.set(ctrlinfo::kHostInterfaceMaxPciLinkSpeed, 3);
    r.set(ctrlinfo::kHostInterfacePciLinkSpeed, 3);
    r.set(ctrlinfo::kDeviceInterfaceBits, 0x7E); // SAS 3/6/12G, SATA 1.5/3/6G
    r.set(ctrlinfo::kHostPortCount, 1);
    r.set(ctrlinfo::kHostPortAddr0, c.sasAddress);
    r.set(ctrlinfo::kDevicePortCount, 8);
    // The bound must equal the port count stored above. The ports get consecutive addresses from
    // 0x10 to 0x17 past the controller's own, each in an 8-byte place.
    for (unsigned i = 0; i < 8; ++i) {
        r.setU64(ctrlinfo::kDevicePortAddr + std::size_t{8} * i, c.sasAddress + 0x10 + i);
    }
}

// The firmware image components and their versions.
void writeImageComponents(const Controller& c, MutableRecord& r)
{
    static const char* const kComponents[] = {"APP", "BIOS", "NVDATA", "BOOT"};
    // Must match the number of names in kComponents, as must the loop bound.
    r.set(ctrlinfo::kImageComponentCount, 4);
    for (unsigned i = 0; i < 4; ++i) {
        std::size_t base = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
        r.setText(base + ctrlinfo::kImageComponentName.offset, ctrlinfo::kImageComponentName.width,
                  kComponents[i]);
        // Only the first component, APP, follows the configured firmware version; the others carry
        // a fixed one.
        r.setText(base + ctrlinfo::kImageComponentVersion.offset, ctrlinfo::kImageComponentVersion.width,
                  i == 0 ? c.firmwareVersion : "7.21.0.0");
        r.setText(base + ctrlinfo::kImageComponentBuildDate.offset, ctrlinfo::kImageComponentBuildDate.width,
                  "Mar 15 2017");
        r.setText(base + ctrlinfo::kImageComponentBuildTime.offset, ctrlinfo::kImageComponentBuildTime.width,
                  "15:51:25");
    }
}

// Configuration limits, the product's names and the hardware present.
void writeLimitsAndHardware(const Controller& c, MutableRecord& r)
{
    r.set(ctrlinfo::kMaxArms, 32);
    r.set(ctrlinfo::kMaxSpans, 8);
    r.set(ctrlinfo::kMaxArrays, 128);
    r.set(ctrlinfo::kMaxLds, 64);
    r.setText(ctrlinfo::kProductName, c.productName);
    r.setText(ctrlinfo::kSerialNo, c.serial);

    // Energy pack, alarm and memory follow the simulated hardware, with a memory size of 0 meaning
    // that there is none. The other hardware flags are constant.
    r.set(ctrlinfo::kHwEnergyPack, c.energyPack.present ? 1 : 0);
    r.set(ctrlinfo::kHwAlarm, c.alarmPresent ? 1 : 0);
    r.set(ctrlinfo::kHwNvram, 1);
    r.set(ctrlinfo::kHwMemory, c.memoryMB != 0 ? 1 : 0);
    r.set(ctrlinfo::kHwFlash, 1);
    r.set(ctrlinfo::kHwTempSensorRoc, 1);
    r.set(ctrlinfo::kHwTempSensorCtrl, 1);
}

// What the configuration holds now: present, degraded and failed elements, memory sizes.
void writePresentCounts(const Controller& c, MutableRecord& r)
{
    // Fully and partially degraded drives go into one count, and offline ones are counted apart,
    // so a virtual drive is in at most one of the two.
    unsigned degraded = 0, offline = 0;
    for (const auto& v : c.virtualDrives) {
        degraded += (v.state == kLdDegraded || v.state == kLdPartiallyDegraded) ? 1 : 0;
        offline += v.state == kLdOffline ? 1 : 0;
    }
    unsigned failed = 0;
    for (const auto& d : c.drives) {
        failed += (d.fwState == kPdFailed) ? 1 : 0;
    }
    r.set(ctrlinfo::kLdPresentCount, c.virtualDrives.size());
    r.set(ctrlinfo::kLdDegradedCount, degraded);
    r.set(ctrlinfo::kLdOfflineCount, offline);
    // Enclosures count as physical devices here, which agrees with the entry count of buildPdList;
    // the disk count next to it leaves them out.
    r.set(ctrlinfo::kPdPresentCount, c.drives.size() + c.enclosures.size());
    r.set(ctrlinfo::kPdDiskPresentCount, c.drives.size());
    r.set(ctrlinfo::kPdDiskFailedCount, failed);
    r.set(ctrlinfo::kNvramSize, 32);
    r.set(ctrlinfo::kMemorySize, c.memoryMB);
    r.set(ctrlinfo::kFlashSize, 16);
    r.set(ctrlinfo::kClusterPermitted, c.settings.clusterNodes);
}

// The adapter, logical-drive and physical-drive operations the controller supports.
void writeOperations(const Controller& c, MutableRecord& r)
{
    // Capabilities: rates, alarm control, spanning, spares, foreign import,
    // global spares, enclosure enumeration, allowed operations, security.
    r.set(ctrlinfo::kAdapterOperations, 0x1F | (c.alarmPresent ? 0x20u : 0) | 0x80 | 0x100 | 0x200 | 0x800 |
                                            0x4000 | 0x200000 | 0x400000 | 0x4000000);
    // Single named flags are written after the whole operation words. In the other order, a word
    // would wipe any flag that lies within it.
    r.set(ctrlinfo::kAdapterOperationsRevertibleHotSpare, 1);
    r.set(ctrlinfo::kLdOperations, 0x3F);
    r.set(ctrlinfo::kLdOperationsSupportHideVD, 1);
    r.set(ctrlinfo::kPdOperations, 0x807);
    r.set(ctrlinfo::kPdOperationsSupportPowerState, 1);
    r.set(ctrlinfo::kPdMixSupport, 0x3 | 0x4 | 0x8);
    r.set(ctrlinfo::kStatusLockKeyAssigned, c.lockKeyAssigned ? 1 : 0);
    r.set(ctrlinfo::kStatusCacheIsPinned, c.pinnedCache ? 1 : 0);
}

// The properties, further limits and capabilities, and the family's own fields.
void writePropertiesAndFamilyFields(const Controller& c, MutableRecord& r)
{
    std::size_t props = ctrlinfo::kCtrlProp;
    // Copies the stored property block into its place, cut at the size of that area so that it
    // cannot spill into later fields.
    r.setBytes(props, c.ctrlProp.data(), std::min<std::size_t>(c.ctrlProp.size(), ctrlprop::kSize));
    // Comes after the copy so that the alarm flag follows alarmEnabled and not whatever the stored
    // block holds. buildCtrlProp does the same, which keeps both records in agreement.
    r.set(ctrlinfo::kCtrlPropAlarmEnable, c.alarmEnabled ? 1 : 0);

    r.setText(ctrlinfo::kPackageVersion, c.packageVersion);
    r.set(ctrlinfo::kMaxPds, 240);
    r.set(ctrlinfo::kMaxDedHSPs, 16);
    r.set(ctrlinfo::kMaxGlobalHSPs, 16);
    r.set(ctrlinfo::kDdfSize, 512);
    r.set(ctrlinfo::kMaxLdsPerArray, 16);
    r.set(ctrlinfo::kLockKeyBinding, c.lockKeyAssigned ? 1 : 0);
    r.set(ctrlinfo::kMaxConfigurableSSCSize, 512);
    // For other families the current cache size stays zero, even when SSD-cache drives exist.
    if (c.family == Family::BK) {
        r.set(ctrlinfo::kCurrentSSCsize, ssdCacheGigabytes(c));
    }
    r.set(ctrlinfo::kCacheMemorySize, c.memoryMB);
    r.set(ctrlinfo::kAdapterOperations2, 0x80 | 0x200 | 0x800);
    r.set(ctrlinfo::kAdapterOperations2SupportResetNow, c.selfResetAfterFlash ? 1 : 0);
    r.set(ctrlinfo::kSesAssociationSelectable, 1);
    r.set(ctrlinfo::kTemperatureRoc, c.temperatureRoc);
    // A configured temperature of 0 means unset; the value is then derived as 10 below the ROC's,
    // so 55 there gives 45 here.
    r.set(ctrlinfo::kTemperatureCtrl,
          c.settings.temperatureCtrl != 0 ? c.settings.temperatureCtrl : c.temperatureRoc - 10);
    r.set(ctrlinfo::kMaxConfigurablePds, 240);
    r.set(ctrlinfo::kMaxTransportableLds, 8);
    r.set(ctrlinfo::kAdapterOperations3SupportPersonalityChange, 1);
    r.set(ctrlinfo::kAdapterOperations3SupportExtendedSchedules, 1);
    r.set(ctrlinfo::kAdapterOperations5SupportProfileChange, 1);
    r.set(ctrlinfo::kAdapterOperations5SupportPCIeLanes, c.settings.pcieLaneSpeeds.empty() ? 0 : 1);
    // The family writers follow the common fields and may overwrite them, so new common fields
    // belong above this point. writeConfigurationCapabilities is called without a test because it
    // returns at once unless the family is BK or YGV.
    if (c.family == Family::GX3) {
        writeGxControllerInfo(c, r);
    }
    writeConfigurationCapabilities(r, c);
    if (c.family == Family::GX2) {
        writeGx2ControllerInfo(c, r);
    }
    if (c.family == Family::ZQ) {
        writeZqControllerInfo(c, r);
    }
    writeGx2ConfigurationCapabilities(r, c);
}

} // namespace

// Runs the helpers over one shared buffer. writePropertiesAndFamilyFields has to stay last,
// because its family writers may replace values of the earlier steps.
Bytes buildCtrlInfo(const Controller& c)
{
    Bytes b(ctrlinfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    writeHostInterface(c, r);
    writeImageComponents(c, r);
    writeLimitsAndHardware(c, r);
    writePresentCounts(c, r);
    writeOperations(c, r);
    writePropertiesAndFamilyFields(c, r);
    return b;
}

// Starts from the stored properties and then overwrites the alarm flag with the live state. The
// temporary MutableRecord writes straight into b, so nothing has to be copied back.
Bytes buildCtrlProp(const Controller& c)
{
    Bytes b(ctrlprop::kSize, 0);
    copyPrefix(c.ctrlProp, b);
    MutableRecord(b.data(), b.size()).set(ctrlprop::kAlarmEnable, c.alarmEnabled ? 1 : 0);
    return b;
}

Bytes buildAlarmState(const Controller& c)
{
    return Bytes{static_cast<std::uint8_t>(c.alarmEnabled ? 1 : 0)};
}

Bytes buildPciInfo(const Controller& c)
{
    Bytes b(pciinfo::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(pciinfo::kBusNumber, c.pciBus);
    r.set(pciinfo::kDeviceNumber, c.pciDevice);
    r.set(pciinfo::kFunctionNumber, c.pciFunction);
    return b;
}

Bytes buildCtrlTime(const Controller& c)
{
    Bytes b(ctrltime::kSize, 0);
    // The controller counts seconds from the start of 2000; 946684800 is the distance from the
    // Unix epoch, 1 January 1970, to that moment in UTC.
    std::time_t t = static_cast<std::time_t>(controllerSeconds(c)) + 946684800;
    std::tm tm{};
    // Splits the time in UTC, so the record does not depend on the host's time zone. It fills the
    // caller's tm and not a shared static one. tm_year counts from 1900: 2017 arrives as 117 and
    // is stored as 17.
    gmtime_r(&t, &tm);
    MutableRecord r(b.data(), b.size());
    // The controller keeps the year less 2000.
    r.set(ctrltime::kYear, static_cast<std::uint64_t>(tm.tm_year) + 1900 - 2000);
    // tm_mon runs from 0 to 11, the record's month from 1 to 12.
    r.set(ctrltime::kMonth, static_cast<std::uint64_t>(tm.tm_mon) + 1);
    r.set(ctrltime::kDay, static_cast<std::uint64_t>(tm.tm_mday));
    r.set(ctrltime::kHour, static_cast<std::uint64_t>(tm.tm_hour));
    r.set(ctrltime::kMinute, static_cast<std::uint64_t>(tm.tm_min));
    r.set(ctrltime::kSecond, static_cast<std::uint64_t>(tm.tm_sec));
    return b;
}

Bytes buildDriverVersion(const Controller& c)
{
    Bytes b(driverversion::kSize, 0);
    MutableRecord r(b.data(), b.size());
    r.setText(driverversion::kName, c.driverName);
    r.setText(driverversion::kVersion, c.driverVersion);
    return b;
}

} // namespace drovexsim
