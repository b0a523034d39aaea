// The declared bodies of the write routes end to end: each request below
// breaks its route's body (a family route asked of another family's
// controller, a value that would be cut, rounded or defaulted, a text that
// does not fit its field, a repeat, a count beyond one, a member of no
// name the route takes, a virtual drive the controller lacks). Each is
// refused with its route's own first status, a second status that names
// what to mend, and no command that changes anything reaches the simulator.
// The default simulated hardware with a free space in drive group 2
// (fixtures/id-matrix-hardware.json): a Brimlok controller 0, ZQ 1, GX3 2,
// GX2 3.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"
#include "e2e/support/E2EWriteRefusals.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;

const std::string CONTROLLER = "/servers/0/controllers/0";

std::string drive(int device)
{
    return "\"" + std::string(e2e::E2EServer::URI_PREFIX) + CONTROLLER + "/physicalDevices/" +
           std::to_string(device) + "\"";
}

std::string virtualDrive(int target)
{
    return "\"" + std::string(e2e::E2EServer::URI_PREFIX) + CONTROLLER + "/virtualDrives/" +
           std::to_string(target) + "\"";
}

// A new RAID 1 of drives 20 and 21 (the unconfigured SSDs) with one virtual drive of `size` GB.
std::string creation(const std::string& size)
{
    return R"({"parameters": [{"driveGroup": {"raidLevel": "1", "physicalDevices": [)" + drive(20) + ", " +
           drive(21) +
           R"(], "spanDrives": [2]}, "virtualDrives": [{"name": "x", "size": {"storage": {"value": )" + size +
           R"(, "unit": "GB"}}}], "spares": []}]})";
}

// One new group of POST .../drivegroups on `drives`, with the dedicated `spares`.
std::string newGroup(const std::string& drives, const std::string& spares = "")
{
    return R"({"newDrivedriveGroup": {"raidLevel": "1", "physicalDevices": [)" + drives +
           R"(], "spanDrives": [{}]}, "newVirtualDrives": [{"name": "x", "size": {"storage": )"
           R"({"value": 10, "unit": "GB"}}}], "newSpares": [)" +
           spares + "]}";
}

std::string expansion(const std::string& storage)
{
    return R"({"action": "START", "parameters": {"newSize": {"storage": )" + storage + "}}}";
}

std::string schedule(const std::string& member)
{
    return R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", )" + member + "}}";
}

std::string learn(const std::string& member)
{
    return R"({"action": "SCHEDULE", "parameters": {"mode": "AUTO", )" + member + "}}";
}

std::string keys(const std::string& member, std::size_t bytes)
{
    return R"({"action": "ENABLE", "parameters": {"mode": "LKM", ")" + member + R"(": ")" +
           std::string(bytes, 'k') + R"("}})";
}

using Refused = e2e::WriteRefusal;

// The server of a suite over a hardware file of fixtures/, its simulator
// tracing into /tmp/orvik-<name>-XXXXXX, the monitor's refresh kept out.
class OverHardware : public e2e::TracedSessionsTest {
protected:
    static void startOver(const std::string& name, const std::string& hardware)
    {
        if (createAccounts()) {
            e2e::ServerOptions options =
                sessionOptions({{e2e::VOLATILE_REFRESH_SETTING, e2e::VOLATILE_REFRESH_A_DAY}});
            options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/" + hardware;
            ASSERT_TRUE(traceSimulator(name, options));
            startServer(options);
        }
    }
};

class WriteContracts : public OverHardware {
protected:
    static void SetUpTestSuite() { startOver("contracts", "id-matrix-hardware.json"); }

    // The free space of virtual drive 2's group in 512-byte blocks, as its
    // expansion descriptor offers it.
    static double freeBlocks()
    {
        const HttpResponse answer = full("GET", CONTROLLER + "/virtualdrives/2/operations/EXPANSION");
        EXPECT_EQ(200, answer.status) << answer.body;
        json::Object descriptor = e2e::parse(answer);
        return e2e::numberOf(descriptor["value"]["parameters"]["newSize"]["storage"]["512blocks"]);
    }

    // Sends each request and expects its refusal, with nothing changed.
    static void expectRefused(const std::vector<Refused>& cases)
    {
        e2e::expectRefusals(s_trace, cases, [](const Refused& c) { return full(c.method, c.path, c.body); });
    }
};

// A controller's properties and a drive's spare removal name the member at
// fault beside their first status.
TEST_F(WriteContracts, PropertiesAndSpareRemovalNameTheMemberAtFault)
{
    const std::string spare = CONTROLLER + "/physicalDevices/22/operations/SPARE";
    expectRefused({
        {"PUT", CONTROLLER, R"({"operationRate": {"ccPercentage": 133}})", 400, 5002,
         R"("operationRate.ccPercentage" takes a whole number from 0 to 100; given 133)"},
        {"PUT", CONTROLLER, R"({"operationRate": {"rebuildPercentage": 42.5}})", 400, 5002,
         R"("operationRate.rebuildPercentage" takes a whole number from 0 to 100; given 42.5)"},
        {"PUT", CONTROLLER, R"({"powerSaving": {"spinDownTimeInMin": 65536}})", 400, 5002,
         R"("powerSaving.spinDownTimeInMin" takes a whole number from 0 to 65535; given 65536)"},
        {"PUT", CONTROLLER, R"({"nope": 1})", 400, 5002, R"("nope" takes no member of this name; given 1)"},
        {"POST", spare, R"({"action": "REMOVE"})", 400, 69637,
         R"("parameters" takes an object; given nothing)"},
        {"POST", spare, R"({"action": "REMOVE", "parameters": {}})", 400, 69637,
         R"("parameters.spareType" takes a text; given nothing)"},
    });
}

// A route that names a family acts only on controllers of that family.
TEST_F(WriteContracts, FamilyRoutesActOnlyOnTheirFamily)
{
    expectRefused({
        {"POST", "/bk/controller/3/cacheableLogicalDrives", R"({"ldList": [0]})", 400, 69633,
         "controller 3 is of the GX2 family; this route acts on BK controllers only"},
        {"POST", "/bk/controller/2/cacheableLogicalDrives", R"({"ldList": [0]})", 400, 69633,
         "of the GX3 family"},
        {"POST", "/pzk/controller/2", R"({"modifiableProperties": {"perfCollectionEnabled": 1}})", 400, 2,
         "controller 2 is of the GX3 family"},
        {"POST", "/pzk/controller/1", R"({"modifiableProperties": {"perfCollectionEnabled": 1}})", 400, 2,
         "controller 1 is of the ZQ family"},
    });
}

// Sizes are taken whole or refused: never built as the largest, never
// rounded to another percent of the free space, never past what is offered.
TEST_F(WriteContracts, SizesAreTakenWholeOrRefused)
{
    const double free = freeBlocks();
    ASSERT_GT(free, 100 * 2048.0) << "no free space to grow virtual drive 2 into";
    const auto blocks = [](double count) {
        return R"({"512blocks": )" + std::to_string(static_cast<std::uint64_t>(count)) + "}";
    };
    const std::string grow = CONTROLLER + "/virtualdrives/2/operations/EXPANSION";
    std::vector<Refused> cases = {
        {"POST", CONTROLLER + "/virtualdrives", creation("0.0001"), 0, 0, nullptr},
        {"POST", CONTROLLER + "/virtualdrives", creation("1e-300"), 0, 0, nullptr},
        {"POST", CONTROLLER + "/virtualdrives", creation("5e-324"), 0, 0, nullptr},
        // Whole percents of the free space only, and at most all of it.
        {"POST", grow, expansion(R"({"value": 10, "unit": "GB"})"), 400, 5002, "takes a whole percent"},
        {"POST", grow, expansion(R"({"value": 10.5, "unit": "GB"})"), 400, 5002, "takes a whole percent"},
        {"POST", grow, expansion(R"({"value": 0.25, "unit": "GB"})"), 400, 5002, "takes a whole percent"},
        {"POST", grow, expansion(blocks(free * 2.55)), 400, 5002, "takes a whole percent"},
        {"POST", grow, expansion(blocks(free * 1.01)), 400, 5002, "takes a whole percent"},
        {"POST", grow, expansion(blocks(std::round(free / 100) + 2048)), 400, 5002, "takes a whole percent"},
        {"POST", grow, expansion(R"({"value": 10, "unit": "XB"})"), 400, 5002,
         R"("parameters.newSize.storage.unit" takes one of "KB", "MB", "GB", "TB", "PB"; given "XB")"},
    };
    expectRefused(cases);
}

// Times are whole seconds and hours; a date that does not parse is the
// client's fault; truth values are true or false.
TEST_F(WriteContracts, TimesAndTruthValuesAreNeverCutOrDefaulted)
{
    const std::string driveLocate = CONTROLLER + "/physicalDevices/20/operations/LOCATE";
    const std::string vdLocate = CONTROLLER + "/virtualdrives/3/operations/LOCATE";
    const std::string learnPath = CONTROLLER + "/energypack/operations/LEARN";
    const std::string patrol = CONTROLLER + "/operations/PATROL-READ";
    std::vector<Refused> cases;
    for (const char* seconds : {"0.25", "0.5", "0.9999"}) {
        const std::string body =
            std::string(R"({"action": "START", "parameters": {"locateTimeInSec": )") + seconds + "}}";
        cases.push_back({"POST", driveLocate, body, 400, 69637, "takes a whole number"});
        cases.push_back({"POST", vdLocate, body, 400, 2, "takes a whole number"});
    }
    cases.push_back({"POST", learnPath, learn(R"("delayInHours": -0.5)"), 400, 5002,
                     R"("parameters.delayInHours" takes a whole number from 0 to 168; given -0.5)"});
    cases.push_back({"POST", learnPath, learn(R"("delayInHours": 0.5)"), 400, 5002, "delayInHours"});
    cases.push_back({"POST", learnPath, learn(R"("nextLearnDateTime": "garbage")"), 400, 5002, nullptr});
    for (const char* value : {R"("yes")", "1"}) {
        cases.push_back({"POST", learnPath,
                         learn(R"("nextLearnDateTime": "2030-01-01T00:00:00", "startImmediately": )" +
                               std::string(value)),
                         400, 5002, "startImmediately"});
        cases.push_back({"POST", patrol, schedule(R"("startImmediately": )" + std::string(value)), 400, 5002,
                         R"("parameters.startImmediately" takes true or false)"});
    }
    for (const char* value : {R"("yes")", "1", "null", "[]", "{}"}) {
        cases.push_back({"POST", patrol, schedule(R"("isIncludeSSD": )" + std::string(value)), 400, 5002,
                         R"("parameters.isIncludeSSD" takes true or false)"});
    }
    expectRefused(cases);
}

// A key or identifier that does not fit its field is refused, never cut.
TEST_F(WriteContracts, KeysThatDoNotFitAreRefused)
{
    const std::string security = CONTROLLER + "/operations/SECURITY";
    expectRefused({
        {"POST", security, keys("securityKeyId", 269), 400, 5002,
         R"("parameters.securityKeyId" takes a text on one line of at most 255 bytes; given a text of 269 bytes)"},
        {"POST", security, keys("securityKeyId", 256), 400, 5002, "at most 255 bytes"},
        {"POST", security, keys("securityKey", 34), 400, 5002, "at most 33 bytes"},
        {"POST", security, keys("passPhrase", 34), 400, 5002, "at most 33 bytes"},
    });
}

// Arrays: every element counts, none comes twice, and every drive named exists.
TEST_F(WriteContracts, ArraysAreReadWholeWithoutRepeats)
{
    const std::string groups = CONTROLLER + "/drivegroups";
    const std::string valid = newGroup(drive(20) + ", " + drive(21));
    std::string many = R"({"parameters": [)" + valid;
    // As many as a body of the largest size the server reads holds.
    for (int i = 1; i < 150; ++i) {
        many += ", " + valid;
    }
    many += "]}";
    expectRefused({
        {"POST", groups, R"({"parameters": [)" + valid + ", " + valid + "]}", 400, 2,
         R"("parameters" takes one new drive group; given 2)"},
        {"POST", groups, R"({"parameters": [)" + valid + ", 7]}", 400, 2,
         R"("parameters[1]" takes an object; given 7)"},
        {"POST", groups, R"({"parameters": [)" + valid + R"(, "x"]})", 400, 2,
         R"("parameters[1]" takes an object; given "x")"},
        {"POST", groups, many, 400, 2, "given 150"},
        {"POST", groups, R"({"parameters": [)" + newGroup(drive(20) + ", " + drive(20)) + "]}", 400, 2,
         R"("parameters[0].newDrivedriveGroup.physicalDevices[1]" takes an array, none twice)"},
        // Drive 8 is online in drive group 0, drive 19 a hot spare.
        {"POST", groups, R"({"parameters": [)" + newGroup(drive(8) + ", " + drive(20)) + "]}", 400, 2,
         "given drive 8, which is in use"},
        {"POST", groups, R"({"parameters": [)" + newGroup(drive(20) + ", " + drive(19)) + "]}", 400, 2,
         "given drive 19, which is in use"},
        {"POST", "/bk/controller/0/cacheableLogicalDrives", R"({"ldList": [0, 0]})", 400, 69633,
         R"("ldList[1]" takes an array of 0 to 261 elements, none twice; given 0, as ldList[0])"},
        {"POST", CONTROLLER + "/operations/TORVANE",
         R"({"action": "ASSIGN", "virtualDrives": [)" + virtualDrive(3) + ", " + virtualDrive(3) + "]}", 400,
         69639, "none twice"},
        {"POST", CONTROLLER + "/operations/TORVANE",
         R"({"action": "ASSIGN", "virtualDrives": [)" + virtualDrive(9) + "]}", 400, 69639,
         "given virtual drive 9, which it does not have"},
        {"POST", CONTROLLER + "/operations/PATROL-READ",
         schedule(R"("excludeVirtualDrives": [)" + virtualDrive(3) + ", " + virtualDrive(3) + "]"), 400, 5002,
         "none twice"},
        {"POST", CONTROLLER + "/operations/PATROL-READ",
         schedule(R"("excludeVirtualDrives": [)" + virtualDrive(9) + "]"), 400, 5002,
         R"("parameters.excludeVirtualDrives[0]" takes a virtual drive of controller 0; given virtual drive 9)"},
    });
}

// A member of a name the route does not take is refused, beside valid ones too.
TEST_F(WriteContracts, MembersOfOtherNamesAreRefused)
{
    expectRefused({
        {"PUT", CONTROLLER, R"({"operationRate": {"ccPercentage": 33, "zz": 1}})", 400, 5002,
         R"("operationRate.zz" takes no member of this name; given 1)"},
        {"PUT", CONTROLLER, R"({"powerSaving": {"spinDownTimeInMin": 30, "zz": 1}})", 400, 5002,
         R"("powerSaving.zz" takes no member of this name)"},
        {"POST", "/servers/0/controllers/1/operations/BEHAVIOR",
         R"({"action": "CHANGE", "parameters": {"mode": "", "parameters": {"zz": 1}}})", 400, 69637,
         R"("parameters.parameters.zz" takes no member of this name; given 1)"},
    });
}

// The virtual-drive operations refuse a missing or unknown action, a member
// of another kind and, on this Brimlok controller, a delete that does not
// say whether to purge the cache, naming the member.
TEST_F(WriteContracts, VirtualDriveOperationsNameTheMemberAtFault)
{
    const std::string vd = CONTROLLER + "/virtualdrives/3/operations/";
    const char* const noAction = R"("action" takes )";
    const char* const noPurge = R"("parameters.purgeCache" takes true or false; given nothing)";
    expectRefused({
        {"POST", vd + "DELETE", R"({"action": "START"})", 400, 5065, noPurge},
        {"POST", vd + "DELETE", R"({"action": "START", "parameters": {"isDestructive": false}})", 400, 5065,
         noPurge},
        {"POST", vd + "DELETE",
         R"({"action": "START", "parameters": {"isDestructive": "yes", "purgeCache": true}})", 400, 5065,
         R"("parameters.isDestructive" takes true or false; given "yes")"},
        {"POST", vd + "DELETE", R"({"parameters": {"purgeCache": true}})", 400, 5065, noAction},
        {"POST", vd + "HIDE", R"({})", 400, 5065, noAction},
        {"POST", vd + "HIDE", R"({"action": 7})", 400, 5065,
         R"("action" takes one of "ENABLE", "DISABLE"; given 7)"},
        {"POST", vd + "CONSISTENCY-CHECK", R"({})", 400, 2, noAction},
        {"POST", vd + "CONSISTENCY-CHECK", R"({"action": "GO"})", 400, 2, R"(given "GO")"},
        {"POST", vd + "INITIALIZATION", R"({})", 400, 2, noAction},
        {"POST", vd + "INITIALIZATION", R"({"action": "FAST", "parameters": "x"})", 400, 2,
         R"("parameters" takes an object; given "x")"},
        {"POST", vd + "BACKGROUND-CONSISTENCY-CHECK", R"({})", 400, 2, noAction},
        {"POST", vd + "BACKGROUND-CONSISTENCY-CHECK", R"({"action": ["STOP"]})", 400, 2, noAction},
    });
}

// The same routes still take what their bodies declare, and send it whole.
TEST_F(WriteContracts, DeclaredBodiesAreStillTaken)
{
    HttpResponse answer = full("POST", CONTROLLER + "/physicalDevices/20/operations/LOCATE",
                               R"({"action": "START", "parameters": {"locateTimeInSec": 30}})");
    EXPECT_EQ(200, answer.status) << answer.body;
    answer = full("POST", CONTROLLER + "/physicalDevices/20/operations/LOCATE", R"({"action": "STOP"})");
    EXPECT_EQ(200, answer.status) << answer.body;
    answer = full("PUT", CONTROLLER, R"({"operationRate": {"ccPercentage": 33}})");
    EXPECT_EQ(200, answer.status) << answer.body;
    // One percent of the free space, as the blocks nearest to it.
    const double free = freeBlocks();
    const std::size_t before = sentWith("dcmd=").size();
    answer = full("POST", CONTROLLER + "/virtualdrives/2/operations/EXPANSION",
                  expansion(R"({"512blocks": )" +
                            std::to_string(static_cast<std::uint64_t>(std::round(free / 100))) + "}"));
    EXPECT_EQ(200, answer.status) << answer.body;
    EXPECT_GT(sentWith("dcmd=").size(), before);
}

// The creations read every element and every drive whole: a drive or spare
// named twice, a second free space that would be left unbuilt, and a member
// of a name they do not take are refused before anything is sent.
TEST_F(WriteContracts, CreationsNameEachDriveOnceAndOnlyWhatTheyTake)
{
    const std::string creations = CONTROLLER + "/virtualdrives";
    const std::string group = R"({"raidLevel": "1", "physicalDevices": [)";
    const std::string oneDrive =
        R"("virtualDrives": [{"name": "x", "size": {"storage": {"value": 1, "unit": "GB"}}}])";
    const auto element = [&](const std::string& drives, const std::string& spares) {
        return R"({"parameters": [{"driveGroup": )" + group + drives + R"(], "spanDrives": [2]}, )" +
               oneDrive + R"(, "spares": [)" + spares + "]}]}";
    };
    const std::string spare = R"({"physicalDevice": )" + drive(22) + "}";
    const std::string newGroupOf = R"({"driveGroup": )" + group + drive(20) + ", " + drive(21) +
                                   R"(], "spanDrives": [2]}, )" + oneDrive + "}";
    const std::string twoGroups = R"({"parameters": [)" + newGroupOf + ", " + newGroupOf + "]}";
    const auto naming = [&](const char* key) {
        return R"({")" + std::string(key) + R"(": ")" + std::string(e2e::E2EServer::URI_PREFIX) + CONTROLLER +
               R"(/drivegroups/2/freespaces/0", )" + oneDrive + "}";
    };
    const std::string older = "/controller/0/virtualdrives";
    expectRefused({
        {"POST", creations, element(drive(20) + ", " + drive(20), ""), 400, 2,
         R"("parameters[0].driveGroup.physicalDevices[1]" takes an array, none twice; given )"},
        {"POST", creations, element(drive(20) + ", " + drive(21), spare + ", " + spare), 400, 2,
         R"("parameters[0].spares[1]" takes an array, none twice)"},
        // A spare is an object naming its drive: neither its URI alone nor another member.
        {"POST", creations, element(drive(20) + ", " + drive(21), drive(22)), 400, 2,
         R"("parameters[0].spares[0]" takes an object; given a text of 70 bytes)"},
        {"POST", creations, element(drive(20) + ", " + drive(21), R"({"uri": )" + drive(22) + "}"), 400, 2,
         R"("parameters[0].spares[0].physicalDevice" takes a text; given nothing)"},
        // A member drive named again as a spare, or in a second new group.
        {"POST", creations, element(drive(20) + ", " + drive(21), R"({"physicalDevice": )" + drive(21) + "}"),
         400, 2,
         R"("spares[0].physicalDevice" takes a drive that is no member of the new group; given drive 21, as driveGroup.physicalDevices[1])"},
        {"POST", creations, twoGroups, 400, 2,
         R"("driveGroup.physicalDevices[0]" takes a drive of no other new group; given drive 20, named by an earlier one)"},
        {"POST", CONTROLLER + "/drivegroups",
         R"({"parameters": [)" +
             newGroup(drive(20) + ", " + drive(21), R"({"physicalDevice": )" + drive(20) + "}") + "]}",
         400, 2,
         R"("newSpares[0].physicalDevice" takes a drive that is no member of the new group; given drive 20, as newDrivedriveGroup.physicalDevices[0])"},
        {"POST", creations,
         R"({"parameters": [)" + naming("uponFreeSpace") + ", " + naming("uponFreeSpace") + "]}", 400, 2,
         R"("parameters" takes one element naming "uponFreeSpace"; given 2)"},
        {"POST", creations, R"({"parameters": [)" + naming("uponFreeSpace") + R"(], "zz": 1})", 400, 2,
         R"("zz" takes no member of this name)"},
        {"POST", creations, R"({"parameters": [{"uponFreeSpace": "x", "virtualDrive": []}]})", 400, 2,
         R"("parameters[0].virtualDrive" takes no member of this name; given an array of 0 elements)"},
        {"POST", older, R"({"parameters": [)" + naming("freeSpace") + ", " + naming("freeSpace") + "]}", 400,
         2, R"("parameters" takes one element naming "freeSpace"; given 2)"},
        {"POST", older, R"({"parameters": [)" + naming("freeSpace") + R"(], "zz": 1})", 400, 2,
         R"("zz" takes no member of this name)"},
    });
}

// The older drive and logical-drive resources and the virtual drive's PUT
// take only the members they read: one of another name beside them is
// refused, never left aside while the rest is written.
TEST_F(WriteContracts, OlderResourcesTakeOnlyTheMembersTheyRead)
{
    const char* const zz = R"("zz" takes no member of this name; given 1)";
    expectRefused({
        {"POST", "/controller/0/logicaldrive/1", R"({"name": "data2", "writePolicy": "1", "zz": 1})", 400, 2,
         zz},
        {"POST", "/controller/0/logicaldrive/1", R"({"name": "data2", "writePolicy": 1})", 400, 2,
         R"("writePolicy" takes one of "0", "1", "16", "17"; given 1)"},
        {"DELETE", "/controller/0/logicaldrive/3", R"({"zz": 1})", 400, 2, zz},
        {"PUT", "/controller/0/physicaldevice/23", R"({"hotSpare": true, "zz": 1})", 400, 2, zz},
        {"PUT", "/controller/0/physicaldevice/23", R"({"hotSpare": "yes"})", 400, 2,
         R"("hotSpare" takes true or false; given "yes")"},
        {"PUT", CONTROLLER + "/virtualdrives/1", R"({"name": "renamed", "zz": 1})", 400, 2, zz},
        {"PUT", CONTROLLER + "/virtualdrives/1", R"({"setting": {"writePolicy": "WRITE-BACK", "zz": 1}})",
         400, 2, R"("setting.zz" takes no member of this name; given 1)"},
        {"PUT", CONTROLLER + "/virtualdrives/1", R"({"enableBGI": "no"})", 400, 2,
         R"("enableBGI" takes true or false; given "no")"},
    });
}

// The virtual-drive operations take only the members their handlers read:
// a truth value of another kind never reads as false, and a member of
// another name is refused, beside a valid body too.
TEST_F(WriteContracts, VirtualDriveOperationsTakeOnlyWhatTheyRead)
{
    const std::string vd = CONTROLLER + "/virtualdrives/3/operations/";
    const char* const zz = R"(takes no member of this name; given 1)";
    // Any size: the body is refused before the size is weighed against the free space.
    const std::string percent = "2048";
    expectRefused({
        {"POST", vd + "ERASE", R"({"action": "START", "parameters": {"eraseType": "SIMPLE", "zz": 1}})", 400,
         5002, R"("parameters.zz" takes no member)"},
        {"POST", vd + "ERASE",
         R"({"action": "START", "parameters": {"eraseType": "SIMPLE", "deleteAfterErase": "yes"}})", 400,
         5002, R"("parameters.deleteAfterErase" takes true or false; given "yes")"},
        {"POST", vd + "ERASE", R"({"action": "STOP", "zz": 1})", 400, 5002, zz},
        {"POST", vd + "TORVANE", R"({"action": "ASSIGN", "zz": 1})", 400, 5002, zz},
        {"POST", vd + "DELETE", R"({"action": "START", "parameters": {"purgeCache": true, "zz": 1}})", 400,
         5065, R"("parameters.zz" takes no member)"},
        {"POST", vd + "HIDE", R"({"action": "ENABLE", "zz": 1})", 400, 5065, zz},
        {"POST", vd + "CONSISTENCY-CHECK", R"({"action": "START", "zz": 1})", 400, 2, zz},
        {"POST", vd + "BACKGROUND-CONSISTENCY-CHECK", R"({"action": "STOP", "zz": 1})", 400, 2, zz},
        {"POST", vd + "INITIALIZATION",
         R"({"action": "FAST", "parameters": {"isDestructive": true, "zz": 1}})", 400, 2,
         R"("parameters.zz" takes no member)"},
        {"POST", CONTROLLER + "/virtualdrives/2/operations/EXPANSION",
         R"({"action": "START", "parameters": {"newSize": {"storage": {"512blocks": )" + percent +
             R"(, "zz": 1}}}})",
         400, 5002, R"("parameters.newSize.storage.zz" takes no member)"},
        {"POST", CONTROLLER + "/virtualdrives/2/operations/EXPANSION",
         R"({"action": "START", "parameters": {"newSize": {"storage": {"512blocks": )" + percent + "}}}, " +
             R"("zz": 1})",
         400, 5002, zz},
    });
}

// A key the controller checks in a field of 32 bytes (UNLOCK) or 33 (the
// old key of CHANGE) is refused when longer, never sent cut. This
// controller holds no security key, so its descriptor offers no UNLOCK now:
// that refusal comes first (the unit tests of the security operations hold
// UNLOCK's own 32 bytes).
TEST_F(WriteContracts, VerificationsThatDoNotFitAreRefused)
{
    const std::string security = CONTROLLER + "/operations/SECURITY";
    const auto verification = [](const char* action, std::size_t bytes) {
        return std::string(R"({"action": ")") + action +
               R"(", "parameters": {"mode": "LKM", "verification": ")" + std::string(bytes, 'v') + R"("}})";
    };
    expectRefused({
        {"POST", security, verification("UNLOCK", 33), 400, 69636,
         R"("action" "UNLOCK" is not allowed in the element's state now)"},
        {"POST", security, verification("CHANGE", 34), 400, 5002,
         "of at most 33 bytes; given a text of 34 bytes"},
    });
}

// A drive grows by whole percents of its group's free space, over a group
// whose free space is no multiple of 100 blocks (fixtures/
// expansion-steps-hardware.json: two drives of 1,953,125,023 blocks in a
// RAID 1 with a virtual drive of 100 GB, leaving 1,757,812,523 blocks, a
// step of 17,578,125.23).
class ExpansionSteps : public OverHardware {
protected:
    static void SetUpTestSuite() { startOver("expansion-steps", "expansion-steps-hardware.json"); }

    // The percentage of the free space (byte 7 of the record) each
    // reconstruction since the test began was sent with.
    std::vector<int> percentagesSent() const
    {
        std::vector<int> out;
        for (const std::string& line : sentWith("dcmd=0x03070100")) {
            const std::size_t data = line.find("data=");
            if (data != std::string::npos && line.size() >= data + 5 + 16) {
                out.push_back(std::stoi(line.substr(data + 5 + 14, 2), nullptr, 16));
            }
        }
        return out;
    }
};

// A size is taken when it is a whole number of steps to within a block (a
// step is seldom a whole number of blocks), and sent as that percentage; a
// fraction of a step is refused with the step as it is, and sends nothing.
TEST_F(ExpansionSteps, WholeStepsOfAFreeSpaceOfNoHundredBlocksAreTakenAndFractionsRefused)
{
    const std::string grow = CONTROLLER + "/virtualdrives/2/operations/EXPANSION";
    const HttpResponse described = full("GET", grow);
    ASSERT_EQ(200, described.status) << described.body;
    json::Object descriptor = e2e::parse(described);
    const double free = e2e::numberOf(descriptor["value"]["parameters"]["newSize"]["storage"]["512blocks"]);
    ASSERT_EQ(1757812523.0, free) << described.body;
    const double step = free / 100;
    const auto blocks = [](double count) {
        return expansion(R"({"512blocks": )" + std::to_string(static_cast<std::uint64_t>(std::round(count))) +
                         "}");
    };
    const char* const reason =
        "takes a whole percent of the drive group's free space of 1757812523 blocks of "
        "512 bytes (steps of 17578125.23 blocks, at most 1757812523)";
    std::vector<Refused> cases;
    for (const double fraction : {0.25, 0.5, 0.9999, 36.5, 37.9999}) {
        cases.push_back({"POST", grow, blocks(step * fraction), 400, 5002, reason});
    }
    cases.push_back({"POST", grow, blocks(step * 37 + 2), 400, 5002, reason});
    e2e::expectRefusals(s_trace, cases, [](const Refused& c) { return full(c.method, c.path, c.body); });
    EXPECT_EQ(std::vector<int>{}, percentagesSent());
    // 37 steps are 650,390,633.51 blocks: the nearest whole block is taken.
    const HttpResponse taken = full("POST", grow, blocks(step * 37));
    EXPECT_EQ(200, taken.status) << taken.body;
    EXPECT_EQ(std::vector<int>{37}, percentagesSent());
}

} // namespace
