/*
 * Turns a raw enclosure list into byte offsets to read from, checking the counts and sizes the
 * list states against the bytes it holds. One walk steps by a fixed record size, the other by the
 * size each element gives. Neither reports an early end: the caller just gets the offsets found up
 * to there.
 */
#include "plugins/support/EnclosureListWalk.h"

#include "controllerlib/records/Enclosure.h"

#include <algorithm>
#include <cstdint>

namespace plugins {
namespace support {

namespace standard = drovex::encllist;
namespace extended = drovex::encllistext;

std::vector<std::size_t> standardEnclosureRecords(const drovex::ConstRecord& list)
{
    std::vector<std::size_t> offsets;
    const std::uint64_t count = std::min<std::uint64_t>(list.get(standard::kCount), standard::kMaxEntries);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t base = standard::kEntries + static_cast<std::size_t>(i) * standard::kEntrySize;
        if (!list.contains(base, standard::kEntrySize)) {
            break;
        }
        offsets.push_back(base);
    }
    return offsets;
}

std::vector<std::size_t> extendedEnclosureElements(const drovex::ConstRecord& list, std::size_t minimumSize)
{
    std::vector<std::size_t> offsets;
    const std::size_t total =
        static_cast<std::size_t>(std::min<std::uint64_t>(list.get(extended::kTotalSize), list.size()));
    const std::uint64_t count = list.get(extended::kCount);
    // A minimum of 0 would let a zero-size element through, and the offset would then stand still
    // and be added again until the count ran out.
    const std::size_t smallest = std::max<std::size_t>(minimumSize, 1);
    std::size_t offset = extended::kEntries;
    for (std::uint64_t i = 0; i < count && offset < total; ++i) {
        const std::size_t remaining = total - offset;
        const std::uint64_t size =
            remaining < extended::kElementSize.width
                ? 0
                : list.get(offset + extended::kElementSize.offset, extended::kElementSize.width);
        // With a minimum of 30 and 40 bytes left, an element of 36 is taken; the 4 bytes after it
        // end the walk, whatever size they state.
        if (size < smallest || size > remaining) {
            break;
        }
        offsets.push_back(offset);
        offset += static_cast<std::size_t>(size);
    }
    return offsets;
}

} // namespace support
} // namespace plugins
