// The fields of a drive's record that only its document reads: interface,
// device type and slot, link speeds, raw size, power state, paths, the
// temperature the controller reports and SMART support. Drive kinds the
// default hardware does not show (NVMe, 4K native, bridges, shield states)
// are field overrides of the drive's "pdInfo" record.
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/PhysicalDrive.h"

namespace drovexsim {

using namespace drovex;

namespace {
constexpr std::uint8_t kInterfaceSas = 2;
constexpr std::uint8_t kInterfaceSata = 3;
constexpr std::uint8_t kSpeed6G = 3;
constexpr std::uint8_t kSpeed12G = 4;
// Blocks the drive keeps beyond its coerced size (coercion rounds down by this much).
constexpr std::uint64_t kCoercionBlocks = 0x40000;
} // namespace

void writeDriveDetails(const MutableRecord& r, const Controller& /*c*/, const Drive& d)
{
    r.set(pdinfo::kInterface, d.sata ? kInterfaceSata : kInterfaceSas);
    r.set(pdinfo::kScsiDevType, pdlist::kScsiTypeDisk);
    r.set(pdinfo::kSlotNumber, d.slot);
    r.set(pdinfo::kDeviceSpeed, d.sata ? kSpeed6G : kSpeed12G);
    r.set(pdinfo::kLinkSpeed, d.sata ? kSpeed6G : kSpeed12G);
    r.set(pdinfo::kRawSize, d.coercedBlocks + kCoercionBlocks);
    r.set(pdinfo::kPowerState, d.spunDown ? 1 : 0);
    r.set(pdinfo::kDisabledForRemoval, d.disabledForRemoval ? 1 : 0);
    r.set(pdinfo::kConnectedPorts, d.connector);
    r.set(pdinfo::kPathCount, 1);
    r.set(pdinfo::kPathStatus, 1);
    r.set(pdinfo::kTemperature, d.temperature);
    r.set(pdinfo::kSmartSupported, d.ssd ? 1 : 0);
}

} // namespace drovexsim
