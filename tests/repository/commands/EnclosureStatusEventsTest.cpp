// The enclosure status records are read again after an enclosure event and
// served from the cache otherwise.
#include "CommandTableFixture.h"

#include <vector>

namespace repository::test {
namespace {

using EnclosureStatusEvents = CommandTableTest;

TEST_F(EnclosureStatusEvents, EnclosureEventsMarkBothStatusRecordsStale)
{
    const std::vector<const char*> events = {"0 164", "0 166", "0 167", "0 223", "0 224", "0 290", "0 291"};
    std::vector<uint8_t> b(4096);
    const auto reads = [&] {
        clearTrace();
        EXPECT_EQ(table().getEnclosureStatus(kPassthrough, 252, b.data(), "0", "unknown"), 0);
        EXPECT_EQ(table().getEnclosureStatusExt(kPassthrough, 252, b.data(), "0", "unknown"), 0);
        return std::make_pair(sentLegacy(8, 1).size(), sentLegacy(8, 5).size());
    };
    reads();
    ASSERT_EQ(reads(), std::make_pair(std::size_t{0}, std::size_t{0})) << "cached";
    for (const char* code : events) {
        SCOPED_TRACE(code);
        event(code);
        EXPECT_EQ(reads(), std::make_pair(std::size_t{1}, std::size_t{1}));
        EXPECT_EQ(reads(), std::make_pair(std::size_t{0}, std::size_t{0}));
    }
    event("0 37"); // a controller event of no enclosure
    EXPECT_EQ(reads(), std::make_pair(std::size_t{0}, std::size_t{0}));
}

} // namespace
} // namespace repository::test
