// The spares resources in-process from hand-built configurations: a global
// spare, a spare dedicated to two arrays, empty records, the configuration
// after import when a drive is foreign, the drive groups a dedicated spare
// links (from the array scan's stand-in), and the spare ids that name nothing.
#include "DriveFixture.h"
#include "DriveRecords.h"
#include "NeighbourStandIns.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Reader.h"

#include <sstream>

namespace drivetest {
namespace {

const std::string kSpares = "/servers/0/controllers/0/spares";

struct SpareSpec {
    std::uint16_t deviceId;
    std::uint8_t flags; // bit 0 dedicated, bit 1 revertible
    std::vector<std::uint16_t> arrays;
};

// `base` (a configuration without spares) with the spare records appended.
Bytes withSpares(Bytes base, const std::vector<SpareSpec>& spares)
{
    constexpr std::size_t kSpareSize = 40;
    const std::size_t start = base.size();
    base.resize(start + spares.size() * kSpareSize, 0);
    drovex::MutableRecord r = record(base);
    r.set(drovex::configdata::kSize, base.size());
    r.set(drovex::configdata::kSpareCount, spares.size());
    for (std::size_t i = 0; i < spares.size(); ++i) {
        const std::size_t at = start + i * kSpareSize;
        r.set(at, 2, spares[i].deviceId);
        r.set(at + 4, 1, spares[i].flags);
        r.set(at + 7, 1, spares[i].arrays.size());
        for (std::size_t k = 0; k < spares[i].arrays.size(); ++k) {
            r.set(at + 8 + 2 * k, 2, spares[i].arrays[k]);
        }
    }
    return base;
}

std::string text(const json::UnknownElement& e)
{
    return static_cast<const json::String&>(e).Value();
}

const std::string kArrayHelper = "/servers/0/controller/0/arrayhelper";

// The array scan of drive groups numbered in list order, each with spans on
// the array references given.
json::Object arrayHelper(const std::vector<std::vector<int>>& groups)
{
    std::string text = R"({"driveGroup": [)";
    for (std::size_t n = 0; n < groups.size(); ++n) {
        const std::string number = std::to_string(n);
        text += (n == 0 ? "" : ", ") + std::string(R"({"name": )") + number + R"(, "displayValue": ")" +
                number + R"(", "span": [)";
        for (std::size_t k = 0; k < groups[n].size(); ++k) {
            text +=
                (k == 0 ? "" : ", ") + std::string(R"({"arrayRef": )") + std::to_string(groups[n][k]) + "}";
        }
        text += "]}";
    }
    std::istringstream in(text + "]}");
    json::Object document;
    json::Reader::Read(document, in);
    return document;
}

std::vector<std::string> texts(const json::UnknownElement& array)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& e : static_cast<const json::Array&>(array)) {
        result.push_back(text(e));
    }
    return result;
}

class Spares : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        for (std::uint16_t id : {5, 6, 7}) {
            addDrive(id);
        }
        state().configuration = withSpares(configuration({{1, 100, {5}}, {2, 100, {8}}}, {}),
                                           {{0xFFFF, 0, {}}, {6, 0, {}}, {7, 3, {1, 2}}});
        neighbours().answers[kArrayHelper] = arrayHelper({{1}, {2}});
    }
};

TEST_F(Spares, ListSkipsEmptyRecords)
{
    const Answer a = get(kSpares);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"status", "count", "values"}), Answer::names(a.body));
    EXPECT_EQ(2u, a.number("count"));
    const json::Array& values = a.body["values"];
    const json::Object& global = values[0]["properties"];
    EXPECT_EQ("6", text(global["displayId"]));
    EXPECT_EQ("GLOBAL-HOT-SPARE", text(global["spareType"]));
    EXPECT_TRUE(global.Find("driveGroups") == global.end());
    const json::Object& dedicated = values[1]["properties"];
    EXPECT_EQ((std::vector<std::string>{"displayId", "spareType", "isRevertible", "isTransportReady",
                                        "locality", "driveGroups", "physicalDevice"}),
              Answer::names(dedicated));
    EXPECT_EQ("DEDICATED-HOT-SPARE", text(dedicated["spareType"]));
    EXPECT_TRUE(static_cast<const json::Boolean&>(dedicated["isRevertible"]).Value());
    EXPECT_EQ("NATIVE", text(dedicated["locality"]));
    const json::Array& groups = dedicated["driveGroups"];
    ASSERT_EQ(2u, groups.Size());
    EXPECT_EQ("/servers/0/controllers/0/driveGroups/0", text(groups[0]));
    EXPECT_EQ("/servers/0/controllers/0/driveGroups/1", text(groups[1]));
    EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/7",
              text(dedicated["physicalDevice"]["self"]["uri"]));
    EXPECT_EQ("/api/servers/0/controllers/0/spares/7", text(values[1]["self"]["uri"]));
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
}

TEST_F(Spares, DedicatedSpareLinksTheDriveGroupsHoldingItsArrays)
{
    // Spare 7 is dedicated to arrays 1 and 2.
    const std::string g = "/servers/0/controllers/0/driveGroups/";
    const struct {
        std::vector<std::vector<int>> groups;
        std::vector<std::string> links;
    } cases[] = {
        {{{1, 2}}, {g + "0"}},            // two spans of one group: linked once
        {{{2}, {1}}, {g + "1", g + "0"}}, // the arrays' order, the groups' numbers
        {{{0}, {3}, {1, 2}}, {g + "2"}},  // numbered by the scan, not by reference
        {{{1}}, {g + "0"}},               // an array no group holds links nothing
        {{}, {}},
    };
    for (const auto& c : cases) {
        neighbours().answers[kArrayHelper] = arrayHelper(c.groups);
        const Answer a = get(kSpares + "/7");
        ASSERT_EQ(200, a.status);
        EXPECT_EQ(c.links, texts(a.body["value"]["properties"]["driveGroups"])) << c.links.size();
    }
    // A scan that fails leaves the links out, not the spare.
    neighbours().answers.erase(kArrayHelper);
    const Answer failed = get(kSpares + "/7");
    ASSERT_EQ(200, failed.status);
    EXPECT_TRUE(texts(failed.body["value"]["properties"]["driveGroups"]).empty());

    // A global spare asks for no drive groups.
    neighbours().calls.clear();
    ASSERT_EQ(200, get(kSpares + "/6").status);
    EXPECT_TRUE(neighbours().calls.empty());
}

TEST_F(Spares, OneSpareBehindAnEmptyRecord)
{
    const Answer a = get(kSpares + "/7");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ("7", text(a.body["value"]["properties"]["displayId"]));
    const Answer missing = get(kSpares + "/9");
    EXPECT_EQ(400, missing.status);
    EXPECT_EQ(69634u, missing.code());
}

TEST_F(Spares, IdsThatNameNoDriveAreRefusedBeforeAnyRead)
{
    // "abc" would read as device 0, 65542 as device 6.
    for (const char* id : {"abc", "65542", "6x", "-6"}) {
        state().commands = 0;
        const Answer a = get(kSpares + "/" + id);
        EXPECT_EQ(200, a.status) << id;
        EXPECT_EQ(69633u, a.code()) << id;
        EXPECT_TRUE(a.body.Find("value") == a.body.end()) << id;
        EXPECT_EQ(0, state().commands) << id;
    }
}

TEST_F(Spares, ForeignDriveSwitchesToTheConfigurationAfterImport)
{
    record(state().drives[5]).set(drovex::pdinfo::kIsForeign, 1);
    state().importedConfiguration = withSpares(configuration({{1, 100, {5}}}, {}), {{5, 1, {1}}});
    const Answer a = get(kSpares);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(1u, a.number("count"));
    EXPECT_EQ("5", text(a.body["values"][0]["properties"]["displayId"]));
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
}

TEST_F(Spares, ConfigurationReadFailures)
{
    // A status the repository does not know: code 1, never 0.
    state().failures["getConfigurationData"] = 77;
    Answer a = get(kSpares);
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(1u, a.code());
    state().failures["getConfigurationData"] = 12;
    a = get(kSpares + "/6");
    EXPECT_EQ(400, a.status);
    EXPECT_EQ(0x11002u, a.code());
    dropRepository();
    a = get(kSpares);
    EXPECT_EQ(200, a.status);
    EXPECT_EQ(5057u, a.code());
}

} // namespace
} // namespace drivetest
