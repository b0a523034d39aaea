// One virtual drive and the virtual-drive list, run in-process against a
// command table of hand-built records: the answers and their member order,
// exposed drives, drives missing from the configuration, failed reads, the
// foreign configuration read (at most 255 configurations; the current one
// when the scan counts none), element URIs on the request URI as sent, a
// configuration of 544-byte array records, the operations lists of a
// virtual drive and of a drive group past an operation that throws, and
// every block released.
#include "plugins/controller/ControllerFixture.h"

#include "VirtualDriveCommandTable.h"
#include "VirtualDriveRecords.h"

#include "support/CompactJson.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace {

using http::RestApi;
using vdtest::Bytes;
using vdtest::Drive;
using vdtest::tableState;

const char* const DRIVE_NOT_FOUND =
    "Requested element not found in the stack. Element Details : Logical Drive";

class VirtualDriveHandlers : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        m_table.reset();
        m_table.reset(new plugins::support::ScopedCommandTable(vdtest::virtualDriveCommandTable()));
        vdtest::resetTableState();
        // Optimal drives on two arrays: 1 (RAID 1) and 2 (RAID 0).
        m_drives = {Drive{1, 1, 0, 2, {{1000, 0}}}, Drive{2, 0, 0, 1, {{500, 1}}}};
        for (Drive& d : m_drives) {
            d.bytes[38] = 3;
        }
        tableState().pdInfo[8] = pd(false);
        tableState().pdInfo[9] = pd(false);
        useConfiguration(false);
    }

    void TearDown() override
    {
        EXPECT_EQ(0, tableState().outstandingBlocks) << "every block is released";
        ControllerFixture::TearDown();
    }

    static Bytes pd(bool foreign)
    {
        Bytes b(512, 0);
        vdtest::put(b, 404, 512, 2);
        b[188] = foreign ? 0x10 : 0;
        return b;
    }

    void useConfiguration(bool extended)
    {
        tableState().config = vdtest::configuration(extended, {{0, 2, 8}, {1, 1, 9}}, m_drives);
        tableState().ldInfo.clear();
        for (const Drive& d : m_drives) {
            Bytes info = vdtest::logicalDriveRecord(d);
            info.resize(384, 0);
            tableState().ldInfo[d.targetId] = info;
        }
    }

    static std::string names(const json::Object& body)
    {
        std::string text;
        for (auto it = body.begin(); it != body.end(); ++it) {
            text += (text.empty() ? "" : ",") + it->name;
        }
        return text;
    }

    static std::string uriOf(const json::Object& element, const char* group, const char* member)
    {
        return static_cast<const json::String&>(element[group][member]).Value();
    }

    std::vector<Drive> m_drives;
};

// (A query's place in the URIs is tested through nginx: an in-process request carries none.)
TEST_F(VirtualDriveHandlers, OneDriveAnswersStatusThenValue)
{
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/2");
    ASSERT_EQ(200, answer.status);
    EXPECT_EQ("status,value", names(answer.body));
    EXPECT_EQ(0u, code(answer.body));
    const json::Object& value = answer.body["value"];
    EXPECT_EQ("self,properties,uris", names(value));
    EXPECT_EQ("/api/servers/0/controllers/0/virtualdrives/2", uriOf(value, "self", "uri"));
    EXPECT_EQ("/api/servers/0/controllers/0/virtualdrives/2/operations", uriOf(value, "uris", "operations"));
    EXPECT_EQ("/api/servers/0/controllers/0/driveGroups/1", uriOf(value, "uris", "driveGroup"));
    EXPECT_EQ(0, tableState().calledTimes("scanForeignConfig") +
                     tableState().calledTimes("readConfigAfterImport"));
}

TEST_F(VirtualDriveHandlers, OneDriveRefusals)
{
    struct Case {
        std::string path;
        int status;
        std::uint64_t code;
    };
    const std::vector<Case> cases = {
        // "f" + a target id names a foreign drive; the letter alone or with
        // anything but digits names nothing.
        {"/servers/0/controllers/0/virtualdrives/f", 404, 69633},
        {"/servers/0/controllers/0/virtualdrives/f1a", 404, 69633},
        {"/servers/0/controllers/0/virtualdrives/f+1", 404, 69633},
        {"/servers/0/controllers/x/virtualdrives/1", 404, 69633},
        {"/servers/0/controllers/0/virtualdrives/+1", 404, 69633},
    };
    for (const Case& c : cases) {
        const testsupport::Answer answer = run(RestApi::GET, c.path);
        EXPECT_EQ(c.status, answer.status) << c.path;
        EXPECT_EQ(c.code, code(answer.body)) << c.path;
    }
    // No command: at most the controller list the dispatch looks the controller up in.
    EXPECT_EQ(static_cast<std::size_t>(tableState().calledTimes("getControllersList")),
              tableState().calls.size());
}

TEST_F(VirtualDriveHandlers, OneDriveNotInTheConfigurationAnswers200WithNotFound)
{
    // 300 names no target: the controller is not asked for target 44, what
    // it would be cut down to, and no record of 300 is found.
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/300");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ("status", names(answer.body));
    EXPECT_EQ(69634u, code(answer.body));
    EXPECT_EQ(DRIVE_NOT_FOUND, description(answer.body));
    EXPECT_TRUE(tableState().infoTargets.empty());
}

TEST_F(VirtualDriveHandlers, ExposedDriveIsNotFoundAndLeftOutOfTheList)
{
    tableState().ldInfo[1][52] = 0x04;
    const testsupport::Answer one = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1");
    EXPECT_EQ(400, one.status);
    EXPECT_EQ(69634u, code(one.body));
    EXPECT_EQ(DRIVE_NOT_FOUND, description(one.body));

    const testsupport::Answer list = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives");
    ASSERT_EQ(200, list.status);
    EXPECT_EQ(1u, static_cast<const json::UInt64&>(list.body["count"]).Value());
    const json::Array& values = list.body["values"];
    ASSERT_EQ(1u, values.Size());
    EXPECT_EQ("/api/servers/0/controllers/0/virtualdrives/2", uriOf(values[0], "self", "uri"));
}

TEST_F(VirtualDriveHandlers, OneDriveWithAFailedInformationReadIsBuiltFromZeros)
{
    tableState().failures["getLogicalDriveInfo"] = 12;
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(0u, code(answer.body));
    EXPECT_FALSE(
        static_cast<const json::Boolean&>(answer.body["value"]["properties"]["isConsistent"]).Value());
}

TEST_F(VirtualDriveHandlers, OneDriveFailedReads)
{
    tableState().failures["getPhysicalDevicesList"] = 77;
    testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69636u, code(answer.body));

    tableState().failures.clear();
    tableState().failures["getConfigurationData"] = 77;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(69636u, code(answer.body));

    tableState().failures["getConfigurationData"] = 5;
    answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(1u, code(answer.body)) << "an unmapped status is a failure, never 0";
}

TEST_F(VirtualDriveHandlers, BrimlokForeignDriveWithNothingToImportFails400)
{
    tableState().pdInfo[9] = pd(true);
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1");
    EXPECT_EQ(400, answer.status);
    EXPECT_EQ(69639u, code(answer.body));
    EXPECT_EQ(std::vector<int>{255}, tableState().importIndexes);
    EXPECT_EQ(0, tableState().calledTimes("getConfigurationData"));
}

TEST_F(VirtualDriveHandlers, ForeignReadStopsAt255Configurations)
{
    tableState().generation = "GX3";
    tableState().pdInfo[9] = pd(true);
    tableState().foreignCount = 300;
    tableState().foreignConfigs = {tableState().config};
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/1");
    EXPECT_EQ(200, answer.status);
    ASSERT_EQ(255u, tableState().importIndexes.size());
    EXPECT_EQ(254, tableState().importIndexes.back());
}

TEST_F(VirtualDriveHandlers, ForeignScanWithoutConfigurationsReadsTheCurrentOne)
{
    tableState().generation = "ZQ";
    tableState().pdInfo[9] = pd(true);
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives/2");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(0u, code(answer.body));
    EXPECT_EQ(1, tableState().calledTimes("getConfigurationData"));
    EXPECT_TRUE(tableState().importIndexes.empty());
}

TEST_F(VirtualDriveHandlers, ListOfAControllerWithoutDrives)
{
    tableState().ldInfo.clear();
    m_drives.clear();
    tableState().config = vdtest::configuration(false, {}, {});
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/007/virtualdrives");
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ("values,status,count", names(answer.body));
    EXPECT_EQ(0u, static_cast<const json::Array&>(answer.body["values"]).Size());

    const testsupport::Answer bad = run(RestApi::GET, "/servers/0/controllers/0x1/virtualdrives");
    EXPECT_EQ(404, bad.status);
    EXPECT_EQ("values,status", names(bad.body));
    EXPECT_EQ(69633u, code(bad.body));
}

TEST_F(VirtualDriveHandlers, ListElementsBehindExtendedArraysOnTheUriAsSent)
{
    useConfiguration(true);
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/VirtualDrives");
    ASSERT_EQ(200, answer.status);
    const json::Array& values = answer.body["values"];
    ASSERT_EQ(2u, values.Size());
    EXPECT_EQ("/api/servers/0/controllers/0/VirtualDrives/1", uriOf(values[0], "self", "uri"));
    EXPECT_EQ("/api/servers/0/controllers/0/VirtualDrives/2/physicalDevices",
              uriOf(values[1], "uris", "physicalDevices"));
    EXPECT_EQ("self,properties,uris", names(values[0]));
}

TEST_F(VirtualDriveHandlers, ListDriveMissingFromTheConfigurationAnswersNotFoundWithDetails)
{
    Bytes info(384, 0);
    info[0] = 5;
    tableState().ldInfo[5] = info;
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69634u, code(answer.body));
    EXPECT_EQ("Requested element not found in the stack.\n Operation Details : "
              "/api/servers/0/controllers/0/virtualdrives\n Element Details : "
              "/api/servers/0/controllers/0/virtualdrives",
              description(answer.body));
    EXPECT_EQ("values,status", names(answer.body));
    EXPECT_EQ(2u, static_cast<const json::Array&>(answer.body["values"]).Size());
}

TEST_F(VirtualDriveHandlers, ListFailedInformationReadKeepsTheDrivesBefore)
{
    tableState().infoFailureFrom = 2;
    const testsupport::Answer answer = run(RestApi::GET, "/servers/0/controllers/0/virtualdrives");
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69633u, code(answer.body)) << "the code status 12 maps to (0x11001)";
    EXPECT_EQ(1u, static_cast<const json::Array&>(answer.body["values"]).Size());
    EXPECT_EQ("values,status", names(answer.body));
}

// The operations lists of a virtual drive and of a drive group run each
// operation's GET handler in process: a command that fails, as the command
// table fails (by its status), fails the operations that read it alone,
// and the list holds, in order, the descriptors of exactly the operations
// whose own resource answers 200.
TEST_F(VirtualDriveHandlers, OperationsListsGoOnPastAnOperationThatFails)
{
    // A status that no operation reads as a fact of the drive: each that
    // meets it answers the command's failure, 0x11004.
    const int failure = 77;
    const std::uint64_t failureCode = 0x11004;
    const std::vector<std::string> driveOperations = {"DELETE",         "ERASE",
                                                      "LOCATE",         "CONSISTENCY-CHECK",
                                                      "INITIALIZATION", "BACKGROUND-CONSISTENCY-CHECK",
                                                      "TORVANE",        "EXPANSION",
                                                      "MODIFY",         "HIDE"};
    const std::vector<std::string> groupOperations = {"SECURITY",      "MIGRATION",       "PROTECTION",
                                                      "CONFIGURATION", "TRANSPORT-READY", "HIDE"};
    const std::string drive = "/servers/0/controllers/0/virtualdrives/2/operations";
    const std::string group = "/servers/0/controllers/0/drivegroups/0/operations";
    const struct {
        const std::string& list;
        const std::vector<std::string>& operations;
        const char* failing;
    } cases[] = {
        // A failed generation read fails no operation (each takes it for no
        // generation): the reads that fail some are the records'.
        {drive, driveOperations, "getPhysicalDeviceInfo"},
        {drive, driveOperations, "getControllerInfo"},
        {group, groupOperations, "getConfigurationData"},
        {group, groupOperations, "getControllerInfo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list + " with " + c.failing + " failing");
        tableState().failures = {{c.failing, failure}};
        json::Object own;
        json::Array& answered = own["values"];
        std::size_t failed = 0;
        for (const std::string& operation : c.operations) {
            const testsupport::Answer answer = run(RestApi::GET, c.list + "/" + operation);
            if (answer.status == 200) {
                answered.Insert(answer.body["value"]);
            } else if (code(answer.body) == failureCode) {
                EXPECT_EQ(500, answer.status) << operation << ": " << description(answer.body);
                ++failed;
            }
        }
        EXPECT_NE(0u, failed) << "no operation met the failure";
        EXPECT_NE(0u, answered.Size()) << "no operation answered";
        const testsupport::Answer list = run(RestApi::GET, c.list);
        ASSERT_EQ(200, list.status) << description(list.body);
        json::Object listed;
        listed["values"] = list.body["values"];
        EXPECT_EQ(testsupport::compactJson(own), testsupport::compactJson(listed));
    }
}

} // namespace
