#pragma once

// The holes (free extents) of one drive group's array and the RAID
// arithmetic on them, for the free-space resources and the virtual-drive
// expansion. Made for one array of a configuration the caller read and
// keeps; the configuration is only read while the object is built.
//
// A free space is named by drive-group id x 1024 + hole index
// (freeSpaceId / holeIndexOf).

#include "plugins/framework/ElementIds.h"
#include "plugins/model/ArrayExtents.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace json {
class Object;
}

namespace plugins {

namespace model {

class HUBREX_EXPORT RaidUtility {
public:
    RaidUtility();
    RaidUtility(ids::Array array, const support::ConfigDataView& config);
    // The holes by other rules than the free-space resources' (which stop
    // at a full span table, give an array of 16 spans none, and hold 32).
    RaidUtility(ids::Array array, const support::ConfigDataView& config, const ExtentRules& rules);
    ~RaidUtility();
    RaidUtility(const RaidUtility&) = delete;
    RaidUtility& operator=(const RaidUtility&) = delete;

    void setExistingArrayInfo(ids::Array array, const support::ConfigDataView& config);
    void setExistingArrayInfo(ids::Array array, const support::ConfigDataView& config,
                              const ExtentRules& rules);
    // The rules of the free-space resources.
    static ExtentRules freeSpaceRules();

    // The working record (null before setExistingArrayInfo); extended()
    // tells the form of the configuration it came from.
    const ArrayExtents* getExistingArrayInfo() const { return m_extents.get(); }
    bool extended() const { return m_extended; }

    std::uint16_t getHoleCount() const { return m_holeCount; }
    // Appends the hole indexes 0 .. hole count - 1.
    void getDriveGroupFreeSpaceId(std::vector<std::uint32_t>& ids) const;
    // Per-drive blocks of a hole; 0 for an index that is no hole.
    std::uint64_t getFreeHoleSize(ids::Hole hole) const;
    std::uint64_t getDriveGroupLastHoleBlock() const { return m_lastHoleSize; }
    // Usable blocks of a hole at the array's RAID level.
    std::uint64_t getRaidSpecificSize(ids::Hole hole) const;
    // Usable blocks of `blocks` raw blocks over `drives` drives at a RAID
    // level (PRL or the spanned codes 50, 60; product first, then division).
    static std::uint64_t getRaidSpecificFreeSpaceInBlocks(std::uint64_t blocks, std::uint8_t level,
                                                          std::uint64_t drives);

    // Writes out["storage"]; the block size comes from the array's first
    // drive (slot 65; 512 when that read fails).
    void getArrayStorageJson(json::Object& out, const _COMMAND_HELPER_INFO& table,
                             ids::Controller controllerId, const std::string& serverId,
                             const std::string& sessionId) const;

    static int compareSBlk(const ArraySpanItem& a, const ArraySpanItem& b)
    {
        return compareSpanItemStart(a, b);
    }

    // Free-space identifier: drive-group id x 1024 + hole index, and back.
    static ids::FreeSpace freeSpaceId(ids::DriveGroup driveGroup, ids::Hole hole);
    static ids::Hole holeIndexOf(ids::FreeSpace freeSpace, ids::DriveGroup& driveGroup);

private:
    std::uint16_t m_holeCount;
    std::uint64_t m_lastHoleSize;
    bool m_extended;
    std::unique_ptr<ArrayExtents> m_extents;
};

} // namespace model
} // namespace plugins
