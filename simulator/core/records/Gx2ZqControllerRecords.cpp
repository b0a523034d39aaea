// The controller information of GX2 and ZQ controllers, written over the
// fields that every controller's record shares (CtrlRecords.cpp). A GX2
// controller is of the GX line (at most 2 virtual drives at 0x53F) with one
// virtual drive per array and a cluster id but no peer; a ZQ controller
// keeps the shared limits (64 virtual drives) and reports its SSD-cache
// size. Both carry a BIOS version "BIOS_EFI" and a dotted NVDATA version.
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

const ImageComponent kGx2Components[] = {
    {"APP", nullptr, "Jun 11 2018", "08:41:17"},
    {"BIOS", "08.37.02.00_07.15.00.00", "May 02 2018", "13:20:05"},
    {"NVDT", "14.1.0.22", "May 30 2018", "19:02:44"},
    {"BOOT", "2.0.1.3", "Jan 17 2018", "06:11:09"},
};

const ImageComponent kZqComponents[] = {
    {"APP", nullptr, "Feb 03 2021", "22:15:40"},
    {"BIOS", "09.11.00.00_09.07.00.00", "Jan 12 2021", "10:05:33"},
    {"NVDATA", "3.5.0.12", "Jan 29 2021", "17:48:02"},
    {"PCLI", "1.12.0.0", "Dec 01 2020", "09:00:00"},
};

template <std::size_t N>
void writeImageComponents(const Controller& c, const MutableRecord& r, const ImageComponent (&components)[N])
{
    r.set(ctrlinfo::kImageComponentCount, N);
    for (std::size_t i = 0; i < N; ++i) {
        const ImageComponent& ic = components[i];
        const std::size_t base = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
        const std::uint8_t empty[ctrlinfo::kImageComponentSize] = {};
        r.setBytes(base, empty, ctrlinfo::kImageComponentSize);
        r.setText(base + ctrlinfo::kImageComponentName.offset, ctrlinfo::kImageComponentName.width, ic.name);
        r.setText(base + ctrlinfo::kImageComponentVersion.offset, ctrlinfo::kImageComponentVersion.width,
                  ic.version != nullptr ? ic.version : c.firmwareVersion);
        r.setText(base + ctrlinfo::kImageComponentBuildDate.offset, ctrlinfo::kImageComponentBuildDate.width,
                  ic.buildDate);
        r.setText(base + ctrlinfo::kImageComponentBuildTime.offset, ctrlinfo::kImageComponentBuildTime.width,
                  ic.buildTime);
    }
}

} // namespace

void writeGx2ControllerInfo(const Controller& c, const MutableRecord& r)
{
    using namespace ctrlinfo;
    writeImageComponents(c, r, kGx2Components);
    r.set(kHostPcie, 1);
    r.set(kHostInterfaceMaxPciLinkSpeed, 2);
    r.set(kHostInterfacePciLinkSpeed, 2);
    r.set(kDeviceInterfaceBits, 0x18); // SATA 3G, SAS 6G
    r.set(kDeviceInterfaceType, 1);
    r.set(kMaxArms, 8);
    r.set(kMaxSpans, 1);
    r.set(kMaxArrays, 2);
    r.set(kMaxLDs, 2);
    r.set(kMaxPds, 64);
    r.set(kMaxDedHSPs, 2);
    r.set(kMaxGlobalHSPs, 2);
    r.set(kMaxLdsPerArray, 1);
    r.set(kDdfSize, 32);
    r.set(kNvramSize, 0);
    r.set(kFlashSize, 4);
    r.set(kMaxConfigurableSSCSize, 0);
    r.set(kMaxConfigurablePds, 0); // the configuration service reads 16
    r.set(kClusterPermitted, 0);
    r.set(kClusterIsPeerPresent, 0);
    r.setText(kClusterId, "GX2-" + c.serial);
}

void writeZqControllerInfo(const Controller& c, const MutableRecord& r)
{
    using namespace ctrlinfo;
    writeImageComponents(c, r, kZqComponents);
    r.set(kCurrentSSCsize, 128);
}

} // namespace drovexsim
