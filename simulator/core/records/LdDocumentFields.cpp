// The fields of a logical drive's configuration record that the virtual-drive
// document shows (cache, access and background-initialisation policies,
// initialisation and consistency states), and LDInfo's copy of that record
// with its big-endian creation time stamp.
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"

namespace drovexsim {

using namespace drovex;

void writeLdDocumentFields(const MutableRecord& r, std::size_t at, const VirtualDrive& v)
{
    // Shifts each field by `at`, so the same offsets serve a record anywhere in a larger buffer.
    auto put = [&](Field f, std::uint64_t value) { r.set(at + f.offset, f.width, value); };
    constexpr std::uint8_t kBlocked = 3;
    constexpr std::uint8_t kHidden = 15;
    put(configdata::kLdDefaultCachePolicy, v.cachePolicy);
    put(configdata::kLdCurrentCachePolicy, v.currentCachePolicy);
    // Hidden wins over blocked, and blocked over the stored policy: a drive that is both hidden
    // and blocked shows 15, not 3.
    put(configdata::kLdAccessPolicy, v.hidden ? kHidden : v.blocked ? kBlocked : v.accessPolicy);
    put(configdata::kLdNoBgi, v.noBgi ? 1 : 0);
    put(configdata::kLdInitState, v.initState);
    r.set(BitField{at + configdata::kLdTandrilExclusive.offset, configdata::kLdTandrilExclusive.width,
                   configdata::kLdTandrilExclusive.first, configdata::kLdTandrilExclusive.count},
          v.tandrilExclusive ? 1 : 0);
    // A drive that is not optimal reports 0 here even when the model still has it marked
    // consistent.
    put(configdata::kLdIsConsistent, v.consistent && v.state == kLdOptimal ? 1 : 0);
}

void writeLdInfoConfigRecord(const MutableRecord& r, const Controller& c, const VirtualDrive& v)
{
    // The legacy form is required: the offset of the first drive record below is reckoned with
    // kArraySizeLegacy, and extended array records would shift it.
    const Bytes config = buildConfigData(c, false);
    const ConstRecord header(config.data(), config.size());
    const std::size_t arrays = header.get(configdata::kArrayCount);
    const std::size_t drives = header.get(configdata::kLogDrvCount);
    const std::size_t first = configdata::kHeaderSize + arrays * configdata::kArraySizeLegacy;
    for (std::size_t i = 0; i < drives; ++i) {
        const std::size_t at = first + i * configdata::kLdRecordSize;
        // The record's first byte is matched against the target id, after checking that the whole
        // record lies inside the buffer. If none matches, nothing is copied and the bytes in `r`
        // stay as they were.
        if (at + configdata::kLdRecordSize <= config.size() && config[at] == v.targetId) {
            for (std::size_t b = 0; b < configdata::kLdRecordSize; ++b) {
                r.set(b, 1, config[at + b]);
            }
            break;
        }
    }
    // The creation time stamp is big-endian.
    const std::size_t stamp = ldinfo::kCreationTimeStamp.offset;
    // Shifts of 24, 16, 8 and 0 put the highest byte first, whatever the host's byte order:
    // 0x01020304 is stored as 01 02 03 04.
    for (std::size_t i = 0; i < 4; ++i) {
        r.set(stamp + i, 1, (v.createdSeconds >> (8 * (3 - i))) & 0xFF);
    }
}

} // namespace drovexsim
