// The virtual-drive lists run in-process against a command table of
// hand-built records: the full list ("virtualdrives2") with its own
// document rules, member order and refusals.
#include "plugins/controller/ControllerFixture.h"

#include "VirtualDriveCommandTable.h"
#include "VirtualDriveRecords.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using http::RestApi;
using vdtest::Bytes;
using vdtest::Drive;
using vdtest::tableState;

std::string names(const json::Object& object)
{
    std::string text;
    for (auto it = object.begin(); it != object.end(); ++it) {
        text += (text.empty() ? "" : ",") + it->name;
    }
    return text;
}

std::string textOf(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

class VirtualDriveLists : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        m_table.reset();
        m_table.reset(new plugins::support::ScopedCommandTable(vdtest::virtualDriveCommandTable()));
        vdtest::resetTableState();
        Bytes pd(512, 0);
        vdtest::put(pd, 404, 512, 2);
        for (std::uint16_t device : {8, 9, 10, 11, 12}) {
            tableState().pdInfo[device] = pd;
        }
        // Drive 1: RAID 10 as two spans of RAID 1 over arrays 0 and 1,
        // cached writes configured but write through in force; drive 3: an
        // exposed drive on array 2; drive 2: RAID 0 on array 2 too.
        Drive raid10{1, 1, 0, 4, {{1000, 0}, {1000, 1}}};
        raid10.bytes = {{38, 3}, {20, 0x0D}, {23, 0x04}};
        Drive exposed{3, 0, 0, 1, {{500, 2}}};
        exposed.skippedInScan = true;
        exposed.bytes = {{38, 3}};
        Drive plain{2, 0, 0, 1, {{500, 2}}};
        plain.bytes = {{38, 3}};
        m_drives = {raid10, exposed, plain};
        use(false);
    }

    void TearDown() override
    {
        EXPECT_EQ(0, tableState().outstandingBlocks) << "every block is released";
        ControllerFixture::TearDown();
    }

    void use(bool extended)
    {
        tableState().config = vdtest::configuration(extended, {{0, 2, 8}, {1, 2, 10}, {2, 1, 12}}, m_drives);
        tableState().ldInfo.clear();
        for (const Drive& d : m_drives) {
            Bytes info = vdtest::logicalDriveRecord(d);
            info.resize(384, 0);
            tableState().ldInfo[d.targetId] = info;
        }
    }

    std::vector<Drive> m_drives;
};

TEST_F(VirtualDriveLists, FullListHoldsEveryRecordInRecordOrder)
{
    for (bool extended : {false, true}) {
        use(extended);
        const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
        ASSERT_EQ(200, answer.status) << description(answer.body);
        EXPECT_EQ("status,count,virtualDrives", names(answer.body));
        const json::Array& drives = answer.body["virtualDrives"];
        ASSERT_EQ(3u, drives.Size()) << "the exposed drive is listed too";
        EXPECT_EQ(3, static_cast<const json::Number&>(answer.body["count"]).Value());
        std::vector<std::string> uris;
        for (const json::UnknownElement& element : drives) {
            uris.push_back(textOf(element["self"]["uri"]));
        }
        EXPECT_EQ((std::vector<std::string>{"/api/servers/0/controllers/0/virtualdrives2/1",
                                            "/api/servers/0/controllers/0/virtualdrives2/3",
                                            "/api/servers/0/controllers/0/virtualdrives2/2"}),
                  uris);
        const json::Object& raid10 = drives[0]["properties"];
        // The primary level, not "10"; the policies in force under "setting".
        EXPECT_EQ("1", textOf(raid10["raidLevel"]));
        EXPECT_EQ("1", textOf(raid10["displayRaidLevel"]));
        EXPECT_EQ("WRITE-THRU", textOf(raid10["setting"]["writePolicy"]));
        EXPECT_EQ("WRITE-THRU", textOf(raid10["current"]["writePolicy"]));
        const std::string members = names(raid10);
        EXPECT_EQ(std::string::npos, members.find("hostExposure"));
        EXPECT_NE(std::string::npos, members.find("powerSavingPolicyMismatchReason,isTransportReady,"));
        EXPECT_EQ("/api/servers/0/controllers/0/virtualdrives2/1/operations",
                  textOf(drives[0]["uris"]["operations"]));
    }
}

TEST_F(VirtualDriveLists, FullListRefusalsAndFailures)
{
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/x1/virtualdrives2");
    EXPECT_EQ(404, answer.status);
    EXPECT_EQ(12u, code(answer.body));
    EXPECT_EQ("failure", description(answer.body));

    tableState().failures["getConfigurationData"] = 77;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ("status", names(answer.body));
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("Failed to get foreign configuration data", description(answer.body));

    tableState().failures.clear();
    tableState().failures["getLogicalDriveList"] = 77;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69636u, code(answer.body));

    tableState().failures.clear();
    m_drives.clear();
    use(false);
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ("status,count,virtualDrives", names(answer.body));
    EXPECT_EQ(0u, static_cast<const json::Array&>(answer.body["virtualDrives"]).Size());
}

} // namespace
