/*
 * Applies what an erase or expansion was asked to do once it ends. The start functions store the
 * request on the virtual drive, finishLdOperation consumes and clears it, and a true result tells
 * the caller to use removeVirtualDrive. Growth is measured on the first drive group the drive lies
 * on.
 */
#include "simulator/core/LdOperationEnds.h"

#include "simulator/core/EventFactory.h"
#include "simulator/core/HardwareLoader.h"

#include <algorithm>
#include <string>

namespace drovexsim {

namespace {

// The blocks of the drive's drive group that no virtual drive uses.
std::uint64_t freeBlocksOf(const Controller& c, const VirtualDrive& v)
{
    if (v.arrays.empty()) {
        return 0;
    }
    const std::uint16_t ref = v.arrays.front();
    const DriveGroup* g = nullptr;
    for (const auto& group : c.arrays) {
        g = group.ref == ref ? &group : g;
    }
    if (g == nullptr) {
        return 0;
    }
    // The drive itself is counted too, so the result is what remains beside its present size.
    std::uint64_t used = 0;
    for (const auto& other : c.virtualDrives) {
        if (std::find(other.arrays.begin(), other.arrays.end(), ref) != other.arrays.end()) {
            used += other.blocks;
        }
    }
    const std::uint64_t capacity = raidCapacity(v.raidLevel, g->members.size(), g->blocksPerDrive);
    // The unsigned subtraction would wrap if more were used than the capacity, so that case gives
    // 0.
    return capacity > used ? capacity - used : 0;
}

} // namespace

void noteEraseStart(VirtualDrive& v, bool deleteAfterErase)
{
    v.deleteAfterErase = deleteAfterErase;
}

void noteExpansionStart(VirtualDrive& v, std::uint8_t percentage)
{
    v.expansionPercentage = percentage;
}

bool finishLdOperation(Controller& c, VirtualDrive& v, LdOp op)
{
    if (op == LdOp::Erase) {
        const bool remove = v.deleteAfterErase;
        v.deleteAfterErase = false;
        return remove;
    }
    if (op == LdOp::Recon && v.expansionPercentage != 0) {
        const std::uint64_t free = freeBlocksOf(c, v);
        // Dividing first keeps the product small but drops the remainder: 1050 free blocks at 50
        // percent add 10 * 50 = 500. The minimum holds percentages above 100 to the free space.
        v.blocks += std::min<std::uint64_t>(free, free / 100 * v.expansionPercentage);
        v.expansionPercentage = 0;
    }
    return false;
}

void removeVirtualDrive(Controller& c, EventSink& events, std::uint8_t targetId)
{
    auto& vds = c.virtualDrives;
    // Erasing shifts the later drives, so references into this vector, such as the one given to
    // finishLdOperation, may no longer hold.
    vds.erase(std::remove_if(vds.begin(), vds.end(),
                             [targetId](const VirtualDrive& x) { return x.targetId == targetId; }),
              vds.end());
    events.raise(c, ldEvent(139, targetId, "Deleted VD " + std::to_string(targetId)));
}

} // namespace drovexsim
