// The controller information of a GX3 controller: an integrated-RAID host
// bus adapter with two virtual drives at most (maximum virtual drives 2 is
// what marks the GX line), RAID 0, 1, 1E and 10 on up to ten drives, 64 KB
// stripes only, SR-IOV, an onboard expander and a cluster peer. Written over
// the fields that every controller's record shares (CtrlRecords.cpp).
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/CtrlInfo.h"

namespace drovexsim {

using namespace drovex;

namespace {

struct ImageComponent {
    const char* name;
    const char* version; // null: the controller's application firmware version
    const char* buildDate;
    const char* buildTime;
};

const ImageComponent kGxImageComponents[] = {
    {"APP", nullptr, "Nov 21 2019", "02:17:44"},          {"BIOS", "8.37.00.00", "Sep 04 2019", "11:05:12"},
    {"NVDATA", "10.01.00.06", "Oct 30 2019", "16:42:09"}, {"BTBL", "4.03.00.00", "Aug 12 2019", "09:30:51"},
    {"BCON", "18.00.03.00", "Oct 02 2019", "21:58:36"},
};

// Drive counts per RAID level (0, 1, 5, 1E, 6, 10, 50, 60, 1E RLQ0, 1E0
// RLQ0): bits 0-3 the fewest, bits 4-15 the most; 0 for a level not offered.
constexpr std::uint16_t drives(unsigned fewest, unsigned most)
{
    return static_cast<std::uint16_t>((most << 4) | fewest);
}
const std::uint16_t kDrivesPerLevel[] = {
    drives(2, 10), drives(2, 2), 0, drives(3, 10), 0, drives(4, 10), 0, 0, drives(3, 9), drives(4, 10)};

const std::uint16_t kPerformanceTuners[] = {4, 8, 16, 32, 64, 128, 256, 512};

} // namespace

void writeGxControllerInfo(const Controller& c, const MutableRecord& r)
{
    using namespace ctrlinfo;
    r.set(kPciControllerId, 0x00D3);
    r.set(kHostInterfaceSriov, 1);
    r.set(kHostInterfaceMaxPciLinkSpeed, 3);
    r.set(kHostInterfacePciLinkSpeed, 2);
    r.set(kDeviceInterfaceType, 1);
    r.set(kImageCheckWord, 0x5A3C1E0Fu);

    const std::size_t components = sizeof(kGxImageComponents) / sizeof(kGxImageComponents[0]);
    r.set(kImageComponentCount, components);
    for (std::size_t i = 0; i < components; ++i) {
        const ImageComponent& ic = kGxImageComponents[i];
        const std::size_t base = kImageComponents + i * kImageComponentSize;
        const std::uint8_t empty[kImageComponentSize] = {};
        r.setBytes(base, empty, kImageComponentSize);
        r.setText(base + kImageComponentName.offset, kImageComponentName.width, ic.name);
        r.setText(base + kImageComponentVersion.offset, kImageComponentVersion.width,
                  ic.version != nullptr ? ic.version : c.firmwareVersion);
        r.setText(base + kImageComponentBuildDate.offset, kImageComponentBuildDate.width, ic.buildDate);
        r.setText(base + kImageComponentBuildTime.offset, kImageComponentBuildTime.width, ic.buildTime);
    }

    r.set(kMaxArms, 10);
    r.set(kMaxSpans, 2);
    r.set(kMaxArrays, 2);
    r.set(kMaxLDs, 2);

    r.set(kHwPresentUart, 1);
    r.set(kHwPresentExpander, 1);
    r.set(kHwPresentSsmSupport, 1);
    r.set(kHwPresentPowerMonitor, 1);
    r.set(kCurrentFwTime, 627177600); // seconds since 2000: 2019-11-16
    r.set(kMaxConcurrentCmds, 1720);
    r.set(kMaxSGECount, 128);
    r.set(kMaxRequestSize, 2048);
    r.set(kNvramSize, 128);
    r.set(kFlashSize, 8);
    if (c.settings.clusterNodes == 0) {
        r.set(kClusterPermitted, 2);
    }
    r.set(kClusterActive, 1);
    r.set(kMaxStripsPerIo, 42);

    r.set(kRaidLevelsRaidLevel0, 1);
    r.set(kRaidLevelsRaidLevel1, 1);
    r.set(kRaidLevelsRaidLevel1E, 1);
    r.set(kAdapterOperationsSupportOddEveninRAID1E, 1);
    r.set(kLdOperationsSupportPowerSavings, 1);
    r.set(kStripeSizeOperationsMin, 7); // 64 KB
    r.set(kStripeSizeOperationsMax, 7);
    r.set(kEccBucketCount, 16);
    r.set(kBkAPIVersion, 0x0206);
    r.set(kBkAPIFwdCompatibility, 0x0200);
    r.set(kBkAPIBkwdCompatibility, 0x0105);
    for (std::size_t i = 0; i < kMaxPerfTuners; ++i) {
        r.setU16(kPerfTunerValues + 2 * i, kPerformanceTuners[i]);
    }

    for (std::size_t i = 0; i < sizeof(kDrivesPerLevel) / sizeof(kDrivesPerLevel[0]); ++i) {
        r.setU16(kRaid0Min.offset + 2 * i, kDrivesPerLevel[i]);
    }
    r.set(kMaxPds, 256);
    r.set(kMaxDedHSPs, 8);
    r.set(kMaxGlobalHSPs, 4);
    r.set(kDdfSize, 64);
    r.set(kMaxLdsPerArray, 1);
    r.set(kPartitionsInDDF, 1);
    r.set(kMaxPITsPerLd, 0);
    r.set(kMaxTargetId, 1);
    r.set(kMaxBvlVdSize, 2048);
    r.set(kMaxConfigurableSSCSize, 256);
    r.set(kCurrentSSCsize, 0);
    r.setText(kExpanderFwVersion, "0E.10.00.00");
    r.set(kMaxDAPdCountSpinup60, 4);
    r.set(kMaxConfigurablePds, 64);
    r.set(kClusterIsPeerPresent, 1);
    r.setText(kClusterId, "GXCL-" + c.serial);
    r.set(kIovMaxVFsSupported, 16);
    r.set(kIovNumVFsEnabled, 4);
    r.set(kIovRequestorId, 9);
    // Spans arrays: the configuration is read in its extended form.
    r.set(kSpanningFlagA, 1);
    r.set(kSpanningFlagB, 1);
}

} // namespace drovexsim
