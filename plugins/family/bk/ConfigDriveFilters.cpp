/*
 * Selects drives from the physical-devices list for the group builder. Two of the functions run a
 * test over the list and append the matching drives in list order, while counting usable drives
 * and splitting groups by size are handed to the shared family code. Output arrays are added to,
 * not cleared, by the candidate filters.
 */
#include "plugins/family/bk/ConfigDriveFilters.h"

#include "plugins/family/common/DriveSelection.h"
#include "plugins/support/MemberReads.h"

#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace bk {

namespace {

using family::isFreeForConfiguration;

// Compared with the drive document's text as a whole, so a value that merely contains it does not
// match.
const char* const SSD = "SSD";
const char* const NVME_INTERFACE = "PCIe";

// The drives of "values" that pass `test`, in list order.
template <class Test> void collect(const json::Object& list, json::Array& drives, Test test)
{
    for (const json::UnknownElement& drive : support::arrayAt(list, "values")) {
        if (test(drive)) {
            drives.Insert(drive);
        }
    }
}

} // namespace

// The two counts it writes: configurable and configured, written in one pass.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void collectConfigurableDevices(const json::Object& list, json::Array& drives, std::uint16_t& configurable,
                                std::uint16_t& configured)
{
    LOG_FUNCTION_ENTRY();
    std::uint32_t free = 0;
    std::uint32_t inUse = 0;
    family::classifyDrives(list, {true, true}, drives, free, inUse);
    // The counts are added to what the caller passes in, so both must be initialised before the
    // call. Sums are cut back to 16 bits.
    configurable = static_cast<std::uint16_t>(configurable + free);
    configured = static_cast<std::uint16_t>(configured + inUse);
}

void collectSSDCacheCandidates(const json::Object& list, json::Array& drives)
{
    LOG_FUNCTION_ENTRY();
    collect(list, drives, [](const json::UnknownElement& drive) {
        return support::textAt(drive, "properties", "type", "media") == SSD && isFreeForConfiguration(drive);
    });
}

// Tests a subset of what collectSSDCacheCandidates accepts: an SSD on PCIe passes both filters and
// can appear in both results.
void collectNVMeCandidates(const json::Object& list, json::Array& drives)
{
    LOG_FUNCTION_ENTRY();
    collect(list, drives, [](const json::UnknownElement& drive) {
        return support::textAt(drive, "properties", "type", "media") == SSD &&
               support::textAt(drive, "properties", "type", "interface") == NVME_INTERFACE &&
               isFreeForConfiguration(drive);
    });
}

void splitDriveGroupsBySize(const json::Array& groups, json::Array& subgroups)
{
    LOG_FUNCTION_ENTRY();
    family::splitDrivesBySize(groups, {true}, subgroups);
}

} // namespace bk
} // namespace plugins
