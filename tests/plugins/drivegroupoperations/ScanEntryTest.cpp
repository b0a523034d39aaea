// What the drive-group operations read of a scan entry.
#include "plugins/drivegroupoperations/ScanEntry.h"

#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using plugins::dgops::firstSpanDeviceIds;
using plugins::dgops::readScanEntry;

// Turns JSON text into the object that readScanEntry takes, so each test can state a scan entry as
// a literal. The entry read from it is then checked directly or handed to firstSpanDeviceIds,
// which picks the drives of the first span. Drive elements come from a helper, because their URIs
// depend on the configured prefix.
json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// The prefix is asked of Preferences at run time, so the URI matches the program's settings
// instead of a fixed text.
std::string drive(int id)
{
    return R"({"deviceId": )" + std::to_string(id) + R"(, "uri": ")" +
           launcher::Preferences::get_instance()->get_uri_prefix() +
           "/servers/0/controllers/0/physicalDevices/" + std::to_string(id) + R"("})";
}

TEST(ScanEntry, MembersSpansAndValues)
{
    // The two spans differ in array, size and block size, which shows what is gathered over both
    // and what is a single value.
    const json::Object entry =
        parse(R"({"name": 3, "type": "NORMAL", "encryptionType": 1, "dataProtection": 1,
        "logicalDriveInfo": [{"targetId": 4}, {"targetId": 5}], "storage": {"free": {"value": 0.9}},
        "span": [{"arrayRef": 3, "size": 1000, "blockSize": 512, "participatingDrives": [)" +
              drive(13) + "," + drive(14) + R"(]},
                 {"arrayRef": 4, "size": 2000, "blockSize": 4096, "participatingDrives": [)" +
              drive(15) + R"(]}]})");
    const plugins::dgops::ScanEntry e = readScanEntry(entry);
    EXPECT_EQ((std::vector<std::uint8_t>{4, 5}), e.targetIds);
    EXPECT_EQ(1, e.encryptionType);
    EXPECT_EQ(1, e.dataProtection);
    EXPECT_EQ(0u, e.freeValue); // 0.9 truncates to nothing free
    EXPECT_EQ((std::vector<std::uint16_t>{3, 4}), e.arrayRefs);
    // Members count over both spans, 2 + 1, while the size and block size expected below are those
    // of the second span.
    EXPECT_EQ(3u, e.members.size());
    EXPECT_EQ(2000u, e.spanSize);
    EXPECT_EQ(4096, e.blockSize);
    EXPECT_EQ((std::vector<std::uint16_t>{13, 14}), firstSpanDeviceIds(e));
}

// A degraded drive group lists its missing member as 65535: nothing to read
// for it; a drive listed twice is read once; a malformed span reads none.
TEST(ScanEntry, FirstSpanDrivesToRead)
{
    struct Case {
        std::string entry;
        std::vector<std::uint16_t> ids;
    };
    // The ids come back ascending: 14, 65535, 13, 14 gives 13, 14. One bad member empties the
    // whole result, so drive 13 beside "x" is not returned either.
    for (const Case& c : {
             Case{R"({"span": [{"participatingDrives": [)" + drive(14) + "," + drive(65535) + "," +
                      drive(13) + "," + drive(14) + "]}]}",
                  {13, 14}},
             Case{R"({"span": []})", {}},
             Case{R"({"span": [7]})", {}},
             Case{R"({"span": [{"participatingDrives": [)" + drive(13) + R"(, "x"]}]})", {}},
             Case{R"({})", {}},
         }) {
        EXPECT_EQ(c.ids, firstSpanDeviceIds(readScanEntry(parse(c.entry)))) << c.entry;
    }
}

} // namespace
