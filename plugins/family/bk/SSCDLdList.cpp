/*
 * Packs a JSON list of target ids into a zero-filled record of fixed capacity. The length is
 * checked before the first write, so the index stays within the id area.
 */
#include "plugins/family/bk/SSCDLdList.h"

#include "controllerlib/records/FlashCache.h"
#include "plugins/support/MemberReads.h"
#include "json/Elements.h"

namespace plugins {
namespace bk {

bool buildSSCDLdList(const json::Array& ldList, Bytes& record)
{
    using namespace drovex::sscdldlist;
    record.assign(kCapacity, 0);
    if (ldList.Size() > kMaxTargetIds) {
        return false;
    }
    drovex::MutableRecord list(record.data(), record.size());
    std::size_t index = 0;
    for (const json::UnknownElement& element : ldList) {
        const support::StrictMember<std::uint64_t> target = support::strictWhole(&element, 0, 255);
        if (!target.valid()) {
            return false;
        }
        list.setU8(kTargetIds + index, static_cast<std::uint8_t>(target.value));
        ++index;
    }
    list.set(kCount, index);
    // The size covers the bytes in use, not the capacity: three ids give kTargetIds + 3. An empty
    // list is accepted.
    list.set(kSize, kTargetIds + index);
    return true;
}

} // namespace bk
} // namespace plugins
