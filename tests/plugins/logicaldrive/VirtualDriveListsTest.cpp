// The virtual-drive lists run in-process against a command table of
// hand-built records: the full list ("virtualdrives2") with its own
// document rules, member order and refusals; the member drives of a virtual
// drive, each the drive's document (null for a drive that has none); the
// drives associated through SSD caching, each as the GET of one virtual
// drive answers it; the two older lists.

#include "VirtualDriveCommandTable.h"
#include "VirtualDriveFixture.h"
#include "VirtualDriveRecords.h"

#include "json/Elements.h"
#include "json/Exception.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using http::RestApi;
using vdtest::Bytes;
using vdtest::Drive;
using vdtest::names;
using vdtest::tableState;

std::string textOf(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

std::string written(const json::UnknownElement& element)
{
    std::ostringstream out;
    json::Writer::Write(element, out);
    return out.str();
}

class VirtualDriveLists : public vdtest::VirtualDriveFixture {
protected:
    void SetUp() override
    {
        VirtualDriveFixture::SetUp();
        Bytes pd(512, 0);
        vdtest::put(pd, 404, 512, 2);
        for (std::uint16_t device : {8, 9, 10, 11, 12}) {
            tableState().pdInfo[device] = pd;
        }
        // Device 11 is no disk: the drive resource has no document of it.
        tableState().pdInfo[11][165] = 13;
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

    void use(bool extended)
    {
        tableState().config = vdtest::configuration(extended, {{0, 2, 8}, {1, 2, 10}, {2, 1, 12}}, m_drives);
        // The second drives of arrays 0 and 1: 9 and 11.
        const std::size_t arraySize = extended ? 544 : 288;
        const std::size_t memberSize = extended ? 16 : 8;
        vdtest::put(tableState().config, 32 + 32 + memberSize, 9, 2);
        vdtest::put(tableState().config, 32 + arraySize + 32 + memberSize, 11, 2);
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
        // Each names the virtual drive's own resource.
        EXPECT_EQ((std::vector<std::string>{"/api/servers/0/controllers/0/virtualDrives/1",
                                            "/api/servers/0/controllers/0/virtualDrives/3",
                                            "/api/servers/0/controllers/0/virtualDrives/2"}),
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
        EXPECT_EQ("/api/servers/0/controllers/0/virtualDrives/1/operations",
                  textOf(drives[0]["uris"]["operations"]));
    }
}

// The records of the controller as a whole are read once for a list,
// whatever number of drives it shows; each drive's own record once per drive.
TEST_F(VirtualDriveLists, ListsReadTheControllerRecordsOncePerList)
{
    struct Case {
        const char* path;
        const char* member;
        std::size_t listed;
    };
    const Case cases[] = {
        {"/servers/0/controllers/0/virtualdrives", "values", 2},
        {"/servers/0/controllers/0/virtualdrives2", "virtualDrives", 3},
    };
    tableState().cachedDrives = {1, 2};
    for (bool extended : {false, true}) {
        use(extended);
        for (const Case& c : cases) {
            const char* path = c.path;
            tableState().calls.clear();
            const testsupport::Answer answer = run(RestApi::GET, path);
            ASSERT_EQ(200, answer.status) << path << " " << description(answer.body);
            ASSERT_EQ(c.listed, static_cast<const json::Array&>(answer.body[c.member]).Size()) << path;
            for (const char* entry : {"getControllerInfo", "getSSCDLDs", "getControllerGenName"}) {
                EXPECT_EQ(1, tableState().calledTimes(entry)) << path << " " << entry;
            }
            EXPECT_EQ(1, tableState().calledTimes("getPatrolReadProperties") +
                             tableState().calledTimes("getPatrolReadPropertiesEXT"))
                << path;
            EXPECT_EQ(1, tableState().calledTimes("getCCScheduleProperties") +
                             tableState().calledTimes("getCCSchedulePropertiesEXT"))
                << path;
            EXPECT_EQ(3, tableState().calledTimes("getLogicalDriveInfo")) << path;
        }
    }
}

TEST_F(VirtualDriveLists, FullListRefusalsAndFailures)
{
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/x1/virtualdrives2");
    EXPECT_EQ(404, answer.status);
    EXPECT_EQ(12u, code(answer.body));
    EXPECT_EQ("failure", description(answer.body));

    // The configuration read's own status says why, never a foreign
    // configuration that was not asked for.
    tableState().failures["getConfigurationData"] = 77;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ("status", names(answer.body));
    EXPECT_EQ(69636u, code(answer.body));
    EXPECT_EQ(std::string::npos, description(answer.body).find("foreign"));

    tableState().failures.clear();
    tableState().failures["getLogicalDriveList"] = 77;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69636u, code(answer.body));

    // A controller the list read does not find is not there: 404.
    tableState().failures["getLogicalDriveList"] = 1043;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
    EXPECT_EQ(404, answer.status);
    EXPECT_EQ(69634u, code(answer.body));

    tableState().failures.clear();
    m_drives.clear();
    use(false);
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives2");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ("status,count,virtualDrives", names(answer.body));
    EXPECT_EQ(0u, static_cast<const json::Array&>(answer.body["virtualDrives"]).Size());
}

std::vector<std::string> memberPaths(const json::Object& body)
{
    std::vector<std::string> paths;
    for (const json::UnknownElement& value : static_cast<const json::Array&>(body["values"])) {
        const json::Null* null = nullptr;
        try {
            null = &static_cast<const json::Null&>(value);
        } catch (const json::Exception&) {
        }
        paths.push_back(null != nullptr ? "null" : textOf(value["self"]["uri"]));
    }
    return paths;
}

TEST_F(VirtualDriveLists, MemberDrivesOfTheFirstSpansArray)
{
    for (bool extended : {false, true}) {
        use(extended);
        // Drive 1 spans arrays 0 (drives 8, 9) and 1 (10, 11): the first only.
        const testsupport::Answer answer =
            run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1/physicalDevices");
        ASSERT_EQ(200, answer.status);
        EXPECT_EQ("status,count,values", names(answer.body));
        EXPECT_EQ(2, static_cast<const json::Number&>(answer.body["count"]).Value());
        EXPECT_EQ((std::vector<std::string>{"/api/servers/0/controllers/0/physicalDevices/8",
                                            "/api/servers/0/controllers/0/physicalDevices/9"}),
                  memberPaths(answer.body));
    }
}

TEST_F(VirtualDriveLists, MemberDrivesFoundByArrayReferenceNotPosition)
{
    // The arrays stored in another order than their references (array 0's
    // second slot empty), then a member that has no document (no disk, or
    // its record does not read): its value reads null.
    tableState().config = vdtest::configuration(false, {{1, 2, 10}, {0, 2, 8}, {2, 1, 12}}, m_drives);
    testsupport::Answer answer =
        run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1/physicalDevices");
    ASSERT_EQ(200, answer.status);
    EXPECT_EQ(std::vector<std::string>{"/api/servers/0/controllers/0/physicalDevices/8"},
              memberPaths(answer.body));

    m_drives[0].spans = {{1000, 1}};
    use(false);
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1/physicalDevices");
    ASSERT_EQ(200, answer.status);
    EXPECT_EQ(0u, code(answer.body));
    EXPECT_EQ((std::vector<std::string>{"/api/servers/0/controllers/0/physicalDevices/10", "null"}),
              memberPaths(answer.body));
    tableState().pdInfo.erase(11);
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1/physicalDevices");
    ASSERT_EQ(200, answer.status);
    EXPECT_EQ((std::vector<std::string>{"/api/servers/0/controllers/0/physicalDevices/10", "null"}),
              memberPaths(answer.body));
}

TEST_F(VirtualDriveLists, MemberDrivesMissingDriveOrArray)
{
    // No record of target 7: 200 with 69634.
    testsupport::Answer answer =
        run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/7/physicalDevices");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(69634u, code(answer.body));
    // A first span on an array no record carries: an empty list.
    m_drives[2].spans = {{500, 9}};
    use(false);
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/2/physicalDevices");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(0u, code(answer.body));
    EXPECT_EQ(0, static_cast<const json::Number&>(answer.body["count"]).Value());
    for (const char* bad : {"f", "fx", "+1", "g1", "f-1"}) {
        answer = run(RestApi::GET,
                     std::string("/servers/0/controllers/0/virtualdrives/") + bad + "/physicalDevices");
        EXPECT_EQ(404, answer.status) << bad;
        EXPECT_EQ(69633u, code(answer.body)) << bad;
    }
}

TEST_F(VirtualDriveLists, ForeignMemberDrivesOfABrimlokWithNothingToImport)
{
    // The import answers 59: the current configuration is searched.
    const testsupport::Answer answer =
        run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/f2/physicalDevices");
    ASSERT_EQ(200, answer.status) << description(answer.body);
    EXPECT_EQ(std::vector<int>{255}, tableState().importIndexes);
    EXPECT_EQ(std::vector<std::string>{"/api/servers/0/controllers/0/physicalDevices/12"},
              memberPaths(answer.body));
    // Any other failure of the import is the command's failure.
    tableState().failures["readConfigAfterImport"] = 77;
    EXPECT_EQ(500, run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/f2/physicalDevices").status);
}

TEST_F(VirtualDriveLists, AssociatedDrivesOfAnSsdCacheAndOfACachedDrive)
{
    // Drive 2 is an SSD cache; drive 1 is cached.
    m_drives[2].isSscd = 1;
    use(false);
    tableState().cachedDrives = {1};
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/2/virtualDrives");
    ASSERT_EQ(200, answer.status);
    EXPECT_EQ("status,count,values", names(answer.body));
    const json::Array& cached = answer.body["values"];
    ASSERT_EQ(1u, cached.Size());
    EXPECT_EQ("self,properties,uris", names(cached[0]));
    EXPECT_EQ("/api/servers/0/controllers/0/virtualdrives/1", textOf(cached[0]["self"]["uri"]));

    // The SSD-cache drives of drive 1 are asked of the server the request names.
    answer = run(RestApi::GET, "/servers/7/controllers/0/virtualdrives/1/virtualDrives");
    ASSERT_EQ(200, answer.status);
    const json::Array& caches = answer.body["values"];
    ASSERT_EQ(1u, caches.Size());
    EXPECT_EQ("/api/servers/7/controllers/0/virtualdrives/2", textOf(caches[0]["self"]["uri"]));
}

// The drives an SSD cache caches are the documents their own GET answers,
// built on one read of the controller's drive list and configuration.
TEST_F(VirtualDriveLists, AssociatedDrivesAreTheirOwnDocumentsFromOneReadOfTheConfiguration)
{
    m_drives[2].isSscd = 1;
    Drive second{4, 0, 0, 1, {{500, 2}}};
    second.bytes = {{38, 3}};
    m_drives.push_back(second);
    use(false);
    tableState().cachedDrives = {1, 4};
    tableState().calls.clear();
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/2/virtualDrives");
    ASSERT_EQ(200, answer.status) << description(answer.body);
    EXPECT_EQ(1, tableState().calledTimes("getConfigurationData"));
    EXPECT_EQ(1, tableState().calledTimes("getPhysicalDevicesList"));
    const json::Array values = answer.body["values"];
    ASSERT_EQ(2u, values.Size());
    for (const int id : {1, 4}) {
        testsupport::Answer own =
            run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/" + std::to_string(id));
        ASSERT_EQ(200, own.status) << id;
        json::Object& value = own.body["value"];
        json::Object element;
        for (const char* member : {"self", "properties", "uris"}) {
            element[member] = value[member];
        }
        EXPECT_EQ(written(element), written(values[id == 1 ? 0 : 1])) << id;
    }
}

TEST_F(VirtualDriveLists, AssociatedDrivesOfOtherDrivesAndFailures)
{
    // Neither an SSD cache nor cached: an empty object.
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1/virtualDrives");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ("", names(answer.body));

    // An associated drive whose own GET refuses it (an exposed drive): 500 {1, "Failure"}.
    m_drives[2].isSscd = 1;
    use(false);
    tableState().cachedDrives = {1, 3};
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/2/virtualDrives");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("Failure", description(answer.body));

    tableState().failures["getLogicalDriveList"] = 77;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/2/virtualDrives");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69636u, code(answer.body));
    EXPECT_EQ(404, run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/f2/virtualDrives").status);
}

TEST_F(VirtualDriveLists, OlderLinkListOnTheControllerAsWritten)
{
    testsupport::Answer answer = run(RestApi::GET, "/controller/007/logicaldrives");
    ASSERT_EQ(200, answer.status);
    EXPECT_EQ("logicalDrives,count,uri,status", names(answer.body));
    std::vector<std::string> links;
    for (const json::UnknownElement& link : static_cast<const json::Array&>(answer.body["logicalDrives"])) {
        links.push_back(textOf(link["uri"]));
    }
    EXPECT_EQ(
        (std::vector<std::string>{"/api/controller/007/logicalDrive/1", "/api/controller/007/logicalDrive/2",
                                  "/api/controller/007/logicalDrive/3"}),
        links);
    EXPECT_EQ(3, static_cast<const json::Number&>(answer.body["count"]).Value());
    EXPECT_EQ("/api/controller/007/logicaldrives", textOf(answer.body["uri"]["self"]));
    EXPECT_EQ("/api/summary", textOf(answer.body["uri"]["root"]));

    EXPECT_EQ(404, run(RestApi::GET, "/controller/x/logicaldrives").status);
    tableState().failures["getLogicalDriveList"] = 77;
    answer = run(RestApi::GET, "/controller/0/logicaldrives");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69636u, code(answer.body));
}

TEST_F(VirtualDriveLists, FirstVersionListOfTheDrivesDocuments)
{
    // Without the exposed drive, whose own GET refuses it.
    m_drives.erase(m_drives.begin() + 1);
    use(false);
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives1");
    ASSERT_EQ(200, answer.status) << description(answer.body);
    EXPECT_EQ("status,count,virtualDrives", names(answer.body));
    const json::Array& drives = answer.body["virtualDrives"];
    ASSERT_EQ(2u, drives.Size());
    EXPECT_EQ("self,properties,uris", names(drives[0]));
    // The drives' own URIs, whatever the length of the URI prefix.
    EXPECT_EQ("/api/servers/0/controllers/0/virtualdrives/1", textOf(drives[0]["self"]["uri"]));
    EXPECT_EQ("/api/servers/0/controllers/0/virtualdrives/2", textOf(drives[1]["self"]["uri"]));

    m_drives.clear();
    use(false);
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives1");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(0u, static_cast<const json::Array&>(answer.body["virtualDrives"]).Size());
}

TEST_F(VirtualDriveLists, FirstVersionListFailsWithTheDriveItCannotRead)
{
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives1");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("Failure", description(answer.body));
    EXPECT_EQ("status", names(answer.body));
}

} // namespace
