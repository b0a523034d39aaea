// The entries of both enclosure-list forms and the multipath pass.
#include "plugins/model/EnclosureListEntries.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using plugins::model::EnclosureListEntry;
namespace sl = drovex::encllist;

// Reduces entries to their device ids, the part the multipath tests compare. The first test bounds
// the reading of a standard list; the others run dropMultipathPartners, which asks a callback for
// each device's partner and blanks one entry of a pair in place. The callbacks record the devices
// asked, so the tests see the order of the walk and where it ends as well as its result.
std::vector<std::uint16_t> ids(const std::vector<EnclosureListEntry>& entries)
{
    std::vector<std::uint16_t> result;
    for (const EnclosureListEntry& e : entries) {
        result.push_back(e.deviceId);
    }
    return result;
}

TEST(EnclosureListEntries, StandardListReadsAtMostThirtyTwoRecords)
{
    std::vector<std::uint8_t> list(sl::kSize);
    drovex::MutableRecord r(list.data(), list.size());
    // The count claims 1000 while the buffer holds kMaxEntries records, so the limit must come
    // from the record layout.
    r.set(sl::kCount, 1000);
    for (std::size_t i = 0; i < sl::kMaxEntries; ++i) {
        r.setU16(sl::kEntries + i * sl::kEntrySize, static_cast<std::uint16_t>(i));
    }
    EXPECT_EQ(plugins::model::standardListEntries(list).size(), sl::kMaxEntries);
}

TEST(EnclosureMultipath, PairsKeepOneEntry)
{
    struct Case {
        const char* name;
        std::vector<EnclosureListEntry> entries;
        std::map<std::uint16_t, std::uint16_t> partners;
        bool multipath;
        std::vector<std::uint16_t> expected;
    };
    // A dropped entry keeps its slot and just gets this id, so the list stays the same length and
    // expected lists show X in its place.
    const std::uint16_t X = plugins::model::kNoDevice;
    // Entries read as device id, position, connector. In the first row connector 0 beats 1,
    // although its position 5 is the larger. Partners are looked for further down the list: when
    // only device 2 names device 1, which comes before it, both stay.
    const Case cases[] = {
        {"smaller connector stays", {{1, 5, 0}, {2, 1, 1}}, {{1, 2}, {2, 1}}, true, {1, X}},
        {"larger connector goes", {{1, 1, 1}, {2, 5, 0}}, {{1, 2}, {2, 1}}, true, {X, 2}},
        {"equal connector: smaller position stays", {{1, 1, 3}, {2, 2, 3}}, {{1, 2}, {2, 1}}, true, {1, X}},
        {"both equal: the later stays", {{1, 2, 3}, {2, 2, 3}}, {{1, 2}, {2, 1}}, true, {X, 2}},
        {"without multipath both stay", {{1, 1, 0}, {2, 1, 1}}, {{1, 2}, {2, 1}}, false, {1, 2}},
        {"partner earlier in the list", {{1, 1, 0}, {2, 1, 1}}, {{2, 1}}, true, {1, 2}},
        {"partner missing", {{1, 1, 0}}, {{1, 9}}, true, {1}},
        {"no-device entries are skipped", {{X, 0, 0}, {1, 0, 0}}, {}, true, {X, 1}},
    };
    for (const Case& c : cases) {
        std::vector<EnclosureListEntry> entries = c.entries;
        std::vector<std::uint16_t> asked;
        const bool ok = plugins::model::dropMultipathPartners(
            entries, c.multipath, [&](std::uint16_t device, std::uint16_t& partner) {
                asked.push_back(device);
                const auto it = c.partners.find(device);
                // A device without a partner answers with the no-device id, and the read itself
                // still succeeds.
                partner = it == c.partners.end() ? X : it->second;
                return true;
            });
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(ids(entries), c.expected) << c.name;
        // Neither entries empty from the start nor partners already dropped may be asked about,
        // since X is no device.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), X), 0) << c.name;
    }
}

TEST(EnclosureMultipath, FailedReadStops)
{
    std::vector<EnclosureListEntry> entries = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    std::vector<std::uint16_t> asked;
    EXPECT_FALSE(plugins::model::dropMultipathPartners(entries, true, [&](std::uint16_t d, std::uint16_t& p) {
        asked.push_back(d);
        p = plugins::model::kNoDevice;
        // The read fails for device 2, so the pass must return false without asking about device
        // 3.
        return d != 2;
    }));
    EXPECT_EQ(asked, (std::vector<std::uint16_t>{1, 2}));
}

} // namespace
