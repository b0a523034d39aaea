// The host operating system's view of the controllers' drives: which disk
// a virtual drive (1/12) or a physical drive (1/21) is, and the partitions
// of a disk (0/8, a library command, answered through
// operatingSystemPartitions). Disk numbers are stable per controller
// position and drive position:
//   virtual drive i of controller c:  c * 16 + i        (0 to 127)
//   physical drive i of controller c: 128 + c * 16 + i (128 to 255)
// Every virtual drive's disk has two partitions; the second holds the
// operating system for a virtual drive marked "osVolume" in the hardware
// file. A physical drive's disk has two partitions too, under a partition
// table of the host with the system's second only on a drive marked
// "osPartition".
#include "simulator/core/handlers/HandlerSupport.h"
#include "simulator/core/handlers/OperatingSystemDisks.h"

#include "controllerlib/records/OperatingSystemDisks.h"

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::size_t kPerController = 16;
constexpr std::uint32_t kPhysicalBase = 128;
constexpr std::uint32_t kNoDisk = 0xFFFFFFFF;

std::size_t positionOf(const Hardware& hw, const Controller& ctrl)
{
    for (std::size_t i = 0; i < hw.controllers.size(); ++i) {
        if (hw.controllers[i].get() == &ctrl) {
            return i;
        }
    }
    return hw.controllers.size();
}

std::uint32_t diskNumber(std::size_t controller, std::size_t index, std::uint32_t base)
{
    return controller < 8 && index < kPerController
               ? base + static_cast<std::uint32_t>(controller * kPerController + index)
               : kNoDisk;
}

template <class Ids> Bytes distributionList(std::size_t controller, const Ids& ids, std::uint32_t base)
{
    Bytes record(distribution::kSize, 0);
    MutableRecord r(record.data(), record.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < ids.size() && count < distribution::kMaxEntries; ++i) {
        const std::uint32_t disk = diskNumber(controller, i, base);
        if (disk == kNoDisk) {
            continue;
        }
        const std::size_t e = distribution::kEntries + count++ * distribution::kEntrySize;
        r.set(e + distribution::kDeviceId.offset, distribution::kDeviceId.width, ids[i]);
        r.set(e + distribution::kDiskNumber.offset, distribution::kDiskNumber.width, disk);
    }
    r.set(distribution::kCount, count);
    return record;
}

std::uint16_t virtualDriveDisks(Context& ctx, const Request& req)
{
    std::vector<std::uint16_t> ids;
    for (const VirtualDrive& v : ctx.ctrl.virtualDrives) {
        ids.push_back(v.targetId);
    }
    return answerRecord(req, distributionList(positionOf(ctx.hw, ctx.ctrl), ids, 0));
}

std::uint16_t physicalDriveDisks(Context& ctx, const Request& req)
{
    std::vector<std::uint16_t> ids;
    for (const Drive& d : ctx.ctrl.drives) {
        ids.push_back(d.deviceId);
    }
    return answerRecord(req, distributionList(positionOf(ctx.hw, ctx.ctrl), ids, kPhysicalBase));
}

// A physical drive's disk: two partitions; on a drive marked osPartition
// under a partition table (kind 0) with the second the system's, on any other
// of kind 2, which is no partition table of the host's.
Bytes physicalDiskPartitions(const Hardware& hw, std::uint32_t disk)
{
    constexpr std::uint32_t kNoHostTable = 2;
    const std::size_t controller = (disk - kPhysicalBase) / kPerController;
    const std::size_t index = (disk - kPhysicalBase) % kPerController;
    const bool holdsSystem = controller < hw.controllers.size() &&
                             index < hw.controllers[controller]->drives.size() &&
                             hw.controllers[controller]->drives[index].osPartition;
    Bytes record(partitions::kSize, 0);
    MutableRecord r(record.data(), record.size());
    r.set(partitions::kKind, holdsSystem ? 0 : kNoHostTable);
    r.set(partitions::kCount, 2);
    r.set(partitions::kEntries + partitions::kEntrySize + partitions::kIsOsPartition.offset,
          partitions::kIsOsPartition.width, holdsSystem ? 1 : 0);
    return record;
}

} // namespace

const std::vector<Command>& operatingSystemDiskCommands()
{
    static const std::vector<Command> commands = {
        {"getPDDistributionForPD", 0, legacyOf(legacy::kPdDistribution), physicalDriveDisks},
        {"getLDDistribution", 0, legacyOf(legacy::kLdDistribution), virtualDriveDisks},
    };
    return commands;
}

Bytes operatingSystemPartitions(const Hardware& hw, std::uint32_t disk)
{
    if (disk >= kPhysicalBase && disk != kNoDisk) {
        return physicalDiskPartitions(hw, disk);
    }
    bool holdsSystem = false;
    if (disk < kPhysicalBase) {
        const std::size_t controller = disk / kPerController;
        const std::size_t index = disk % kPerController;
        if (controller < hw.controllers.size() && index < hw.controllers[controller]->virtualDrives.size()) {
            holdsSystem = hw.controllers[controller]->virtualDrives[index].osVolume;
        }
    }
    Bytes record(partitions::kSize, 0);
    MutableRecord r(record.data(), record.size());
    r.set(partitions::kCount, 2);
    r.set(partitions::kEntries + partitions::kEntrySize + partitions::kIsOsPartition.offset,
          partitions::kIsOsPartition.width, holdsSystem ? 1 : 0);
    return record;
}

} // namespace drovexsim
