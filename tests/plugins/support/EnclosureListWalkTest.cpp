// The one walk over both forms of a controller's enclosure list, which the
// enclosure documents, the drive documents and the Brimlok counts share.
#include "plugins/support/EnclosureListWalk.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace sl = drovex::encllist;
namespace xl = drovex::encllistext;
using Bytes = std::vector<std::uint8_t>;
using Offsets = std::vector<std::size_t>;

// Checks the two functions that turn an enclosure list into the offsets of its records. Standard
// records have one fixed size, so their expected offsets are computed here; extended elements each
// carry their own size, so extendedList writes those sizes and the expected offsets are spelled
// out by hand. In both forms the count in the list is only a claim, and the walk must also end at
// the limits of the buffer.
std::size_t standardRecord(std::size_t n)
{
    return sl::kEntries + n * sl::kEntrySize;
}

TEST(EnclosureListWalk, StandardListRecordsHeldToThirtyTwoAndTheBuffer)
{
    const struct {
        const char* name;
        // The short buffer ends where record 2 would start, so only records 0 and 1 fit although
        // the count says 5.
        std::size_t bytes;
        std::uint32_t count;
        std::size_t records;
    } cases[] = {
        {"count within the list", sl::kSize, 3, 3},
        {"count above thirty-two", sl::kSize, 0xFFFFFFFFu, sl::kMaxEntries},
        {"a short buffer", standardRecord(2), 5, 2},
        {"no records", sl::kSize, 0, 0},
    };
    for (const auto& c : cases) {
        Bytes list(c.bytes);
        // The rest of the buffer stays zero, so the result can depend only on the count and the
        // buffer's size.
        drovex::MutableRecord(list.data(), list.size()).set(sl::kCount, c.count);
        Offsets expected;
        for (std::size_t n = 0; n < c.records; ++n) {
            expected.push_back(standardRecord(n));
        }
        EXPECT_EQ(expected,
                  plugins::support::standardEnclosureRecords(drovex::ConstRecord(list.data(), list.size())))
            << c.name;
    }
}

// An extended list of `bytes` bytes with elements of these sizes.
Bytes extendedList(const std::vector<std::uint32_t>& sizes, std::uint32_t count, std::uint32_t total,
                   std::size_t bytes = 512)
{
    Bytes list(bytes);
    drovex::MutableRecord r(list.data(), list.size());
    r.set(xl::kTotalSize, total);
    r.set(xl::kCount, count);
    std::size_t offset = xl::kEntries;
    for (std::uint32_t size : sizes) {
        r.setU32(offset, size);
        // A zero size still moves on by its own four bytes. Otherwise the next size would
        // overwrite it and the walk would never meet the zero: {32, 0, 32} puts its sizes at 8, 40
        // and 44.
        offset += size != 0 ? size : 4;
    }
    return list;
}

TEST(EnclosureListWalk, ExtendedElementsBoundedByTotalSizeAndElementSize)
{
    const struct {
        const char* name;
        Bytes list;
        // The smallest element size the reader accepts: 30 stops at a size of 29, while 1 takes
        // elements of 12 and 32 bytes at 8 and 20. Even with 0 a zero size must end the walk,
        // since it would never move forward.
        std::size_t minimum;
        // An element counts only if it ends within the total: with sizes 32 and 40 and a total of
        // 72, the second would run from 40 to 80 and is left out. A total of 42 leaves two bytes
        // of the second size field, too few to read it.
        Offsets expected;
    } cases[] = {
        {"three elements of 32", extendedList({32, 32, 32}, 3, 8 + 96), 30, {8, 40, 72}},
        {"count below the elements", extendedList({32, 32, 32}, 2, 8 + 96), 30, {8, 40}},
        {"total size ends the walk", extendedList({32, 32, 32}, 3, 8 + 64), 30, {8, 40}},
        {"element crossing the total", extendedList({32, 40}, 2, 8 + 64), 30, {8}},
        {"zero size stops", extendedList({32, 0, 32}, 3, 8 + 96), 30, {8}},
        {"zero size stops any reader", extendedList({32, 0, 32}, 3, 8 + 96), 0, {8}},
        {"size below the minimum stops", extendedList({29, 32}, 2, 8 + 64), 30, {}},
        {"a reader that takes short elements", extendedList({12, 32}, 2, 8 + 44), 1, {8, 20}},
        {"total beyond the buffer", extendedList({32, 32}, 9, 0xFFFFFFFFu, 8 + 64), 30, {8, 40}},
        {"a size field cut by the total", extendedList({32, 32}, 2, 8 + 32 + 2), 1, {8}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, plugins::support::extendedEnclosureElements(
                                  drovex::ConstRecord(c.list.data(), c.list.size()), c.minimum))
            << c.name;
    }
}

} // namespace
