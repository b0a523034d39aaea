// The virtual drives of a drive group run in-process against the test
// table, over a scan document kept current in the array scan's store or
// over the scan of the table's own configuration: the record matching of
// native and foreign groups, the member order of every answer, a drive the
// scan lists but the configuration lacks, which answers 69634 and never 0,
// and a failed scan, which lists no group.
#include "plugins/logicaldrive/DriveGroupRecords.h"

#include "VirtualDriveCommandTable.h"
#include "VirtualDriveFixture.h"
#include "VirtualDriveRecords.h"

#include "plugins/model/ArrayHelperCache.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using http::RestApi;
using vdtest::Bytes;
using vdtest::Drive;
using vdtest::names;
using vdtest::tableState;

// A scan group: its position, display value and (target id, array) pairs.
json::Object group(int position, const std::string& display, std::vector<std::pair<int, int>> drives)
{
    json::Object g;
    g["name"] = json::Number(position);
    g["displayValue"] = json::String(display);
    json::Array entries;
    for (const auto& d : drives) {
        json::Object entry;
        entry["targetId"] = json::Number(d.first);
        entry["arrayRef"] = json::Number(d.second);
        entries.Insert(entry);
    }
    g["logicalDriveInfo"] = entries;
    return g;
}

// The scan document of `groups`, current for the table's update counters:
// the list takes it from the store.
void keepScan(const json::Array& groups)
{
    json::Object scan;
    scan["driveGroup"] = groups;
    plugins::model::ArrayHelperCache::instance().store(
        plugins::model::ArrayHelperCache::key("0", plugins::ids::Controller(0)),
        plugins::model::UpdateCounters{1, 1}, scan);
}

TEST(DriveGroupRecords, NativeByTargetForeignByArrayAndHandedOutInTurn)
{
    for (bool extended : {false, true}) {
        // Records: 4 on array 0; two foreign drives without target id (255)
        // on array 1; 6 on arrays 2 and 1; 7 on array 300.
        const std::vector<Drive> drives = {
            Drive{4, 1, 0, 2, {{10, 0}}}, Drive{255, 1, 0, 2, {{10, 1}}}, Drive{255, 1, 0, 2, {{10, 1}}},
            Drive{6, 1, 0, 2, {{10, 2}, {10, 1}}}, Drive{7, 0, 0, 1, {{10, 300}}}};
        const Bytes bytes = vdtest::configuration(extended, {{0, 2, 8}, {1, 2, 10}, {2, 2, 12}}, drives);
        const plugins::support::ConfigDataView config(bytes.data(), bytes.size());
        unsigned handedOut = 0;
        std::size_t index = 99;
        EXPECT_TRUE(plugins::vdrive::findDriveGroupRecord(config, false, plugins::ids::Target(6),
                                                          plugins::ids::Array(0), handedOut, index));
        EXPECT_EQ(3u, index);
        EXPECT_FALSE(plugins::vdrive::findDriveGroupRecord(config, false, plugins::ids::Target(9),
                                                           plugins::ids::Array(0), handedOut, index));
        // Foreign: the 255-records one after the other (to any entry on the
        // array, in record order), then target 6 by its second span.
        EXPECT_TRUE(plugins::vdrive::findDriveGroupRecord(config, true, plugins::ids::Target(255),
                                                          plugins::ids::Array(1), handedOut, index));
        EXPECT_EQ(1u, index);
        EXPECT_TRUE(plugins::vdrive::findDriveGroupRecord(config, true, plugins::ids::Target(6),
                                                          plugins::ids::Array(1), handedOut, index));
        EXPECT_EQ(2u, index);
        EXPECT_TRUE(plugins::vdrive::findDriveGroupRecord(config, true, plugins::ids::Target(6),
                                                          plugins::ids::Array(1), handedOut, index));
        EXPECT_EQ(3u, index);
        EXPECT_FALSE(plugins::vdrive::findDriveGroupRecord(config, true, plugins::ids::Target(255),
                                                           plugins::ids::Array(1), handedOut, index));
        EXPECT_EQ(2u, handedOut);
        // A reference above 255 never matches the 8-bit "arrayRef"; 4 is not on array 1.
        EXPECT_FALSE(plugins::vdrive::findDriveGroupRecord(
            config, true, plugins::ids::Target(7), plugins::ids::Array(300 & 0xFF), handedOut, index));
        EXPECT_FALSE(plugins::vdrive::findDriveGroupRecord(config, true, plugins::ids::Target(4),
                                                           plugins::ids::Array(1), handedOut, index));
    }
}

class DriveGroupVirtualDrives : public vdtest::VirtualDriveFixture {
protected:
    void SetUp() override
    {
        VirtualDriveFixture::SetUp();
        // The scan's store answers while the table's counters stay.
        m_table.reset();
        m_table.reset(
            new plugins::support::ScopedCommandTable(vdtest::virtualDriveCommandTableWithCounters()));
        Bytes pd(512, 0);
        vdtest::put(pd, 404, 512, 2);
        tableState().pdInfo[8] = pd;
        tableState().pdInfo[10] = pd;
        tableState().ctrlInfo[1343] = 64; // maxLDs
        std::vector<Drive> drives = {Drive{1, 1, 0, 2, {{1000, 0}}}, Drive{2, 0, 0, 2, {{500, 1}}},
                                     Drive{3, 0, 0, 2, {{500, 1}}}};
        for (Drive& d : drives) {
            d.bytes[38] = 3;
        }
        tableState().config = vdtest::configuration(false, {{0, 2, 8}, {1, 2, 10}}, drives);
        for (const Drive& d : drives) {
            Bytes info = vdtest::logicalDriveRecord(d);
            info.resize(384, 0);
            tableState().ldInfo[d.targetId] = info;
        }
        json::Array groups;
        groups.Insert(group(0, "0", {{1, 0}}));
        groups.Insert(group(1, "1", {{2, 1}, {3, 1}, {200, 1}}));
        keepScan(groups);
    }
};

TEST_F(DriveGroupVirtualDrives, DrivesOfTheGroupInItsOrder)
{
    const testsupport::Answer answer =
        run(RestApi::GET, "/servers/0/controllers/0/drivegroups/1/virtualdrives");
    ASSERT_EQ(200, answer.status) << description(answer.body);
    EXPECT_EQ("values,status,count", names(answer.body));
    // Target 200 is beyond maxLDs: counted, not drawn.
    EXPECT_EQ(3, static_cast<const json::Number&>(answer.body["count"]).Value());
    const json::Array& values = answer.body["values"];
    ASSERT_EQ(2u, values.Size());
    EXPECT_EQ("self,properties,uris", names(values[0]));
    EXPECT_EQ("/api/servers/0/controllers/0/virtualDrives/2",
              static_cast<const json::String&>(values[0]["self"]["uri"]).Value());
    EXPECT_EQ("/api/servers/0/controllers/0/virtualDrives/3",
              static_cast<const json::String&>(values[1]["self"]["uri"]).Value());
}

TEST_F(DriveGroupVirtualDrives, ForeignGroupDrivesNamedWithF)
{
    json::Array groups;
    groups.Insert(group(0, "0", {{1, 0}}));
    groups.Insert(group(1, "f1", {{2, 1}}));
    keepScan(groups);
    const testsupport::Answer answer =
        run(RestApi::GET, "/servers/0/controllers/0/drivegroups/f1/virtualdrives");
    ASSERT_EQ(200, answer.status) << description(answer.body);
    const json::Array& values = answer.body["values"];
    ASSERT_EQ(1u, values.Size());
    EXPECT_EQ("/api/servers/0/controllers/0/virtualDrives/f2",
              static_cast<const json::String&>(values[0]["self"]["uri"]).Value());
    // The foreign drive's information record is not read; the import answers
    // 59 on this Brimlok and the current configuration is searched.
    EXPECT_EQ(std::vector<int>{255}, tableState().importIndexes);
    EXPECT_TRUE(tableState().infoTargets.empty());
}

TEST_F(DriveGroupVirtualDrives, DriveMissingFromTheConfigurationIsNeverCodeZero)
{
    // The scan lists target 5 which no record carries; its information read succeeds.
    json::Array groups;
    groups.Insert(group(0, "0", {{1, 0}, {5, 0}}));
    keepScan(groups);
    tableState().ldInfo[5] = Bytes(384, 0);
    const testsupport::Answer answer =
        run(RestApi::GET, "/servers/0/controllers/0/drivegroups/0/virtualdrives");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69634u, code(answer.body));
    EXPECT_EQ("Requested element not found in the stack.\n Operation Details : "
              "/api/servers/0/controllers/0/drivegroups/0/virtualdrives\n Element Details : "
              "/api/servers/0/controllers/0/drivegroups/0/virtualdrives",
              description(answer.body));
    EXPECT_EQ(1u, static_cast<const json::Array&>(answer.body["values"]).Size());
}

TEST_F(DriveGroupVirtualDrives, RefusalsBeginWithTheEmptyValues)
{
    struct Case {
        std::string path;
        int status;
        std::uint64_t code;
    };
    tableState().failures["getConfigurationData"] = 3;
    const std::vector<Case> cases = {
        {"/servers/0/controllers/0/drivegroups/9/virtualdrives", 400, 2},
        {"/servers/0/controllers/0/drivegroups/f0/virtualdrives", 400, 2},
        {"/servers/0/controllers/x/drivegroups/0/virtualdrives", 404, 69633},
        {"/servers/0/controllers/0/drivegroups/0/virtualdrives", 500, 3},
    };
    for (const Case& c : cases) {
        const testsupport::Answer answer = run(RestApi::GET, c.path);
        EXPECT_EQ(c.status, answer.status) << c.path;
        EXPECT_EQ(c.code, code(answer.body)) << c.path;
        EXPECT_EQ(0u, names(answer.body).find("values,status")) << c.path;
    }
    EXPECT_EQ("error in getConfigurationData",
              description(run(RestApi::GET, "/servers/0/controllers/0/drivegroups/0/virtualdrives").body));
}

// Without a stored document the list scans the configuration itself: group
// 1 is the array of drives 2 and 3. A scan that fails lists no group.
TEST_F(DriveGroupVirtualDrives, ScansTheConfigurationWithoutAStoredDocument)
{
    plugins::model::ArrayHelperCache::instance().clear();
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/drivegroups/1/virtualdrives");
    ASSERT_EQ(200, answer.status) << description(answer.body);
    EXPECT_EQ(2, static_cast<const json::Number&>(answer.body["count"]).Value());
    const json::Array& values = answer.body["values"];
    ASSERT_EQ(2u, values.Size());
    EXPECT_EQ("/api/servers/0/controllers/0/virtualDrives/2",
              static_cast<const json::String&>(values[0]["self"]["uri"]).Value());
    EXPECT_EQ("/api/servers/0/controllers/0/virtualDrives/3",
              static_cast<const json::String&>(values[1]["self"]["uri"]).Value());
    // The scan is stored for the next request, with its own path as "self".
    const plugins::model::ArrayHelperCache::Document stored =
        plugins::model::ArrayHelperCache::instance().find(
            plugins::model::ArrayHelperCache::key("0", plugins::ids::Controller(0)), {1, 1});
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ("/api/servers/0/controller/0/arrayhelper",
              static_cast<const json::String&>((*stored)["self"]["uri"]).Value());

    plugins::model::ArrayHelperCache::instance().clear();
    tableState().failures["getConfigurationData"] = 3;
    answer = run(RestApi::GET, "/servers/0/controllers/0/drivegroups/1/virtualdrives");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(2u, code(answer.body));
    EXPECT_EQ(0u, names(answer.body).find("values,status")) << names(answer.body);
}

} // namespace
