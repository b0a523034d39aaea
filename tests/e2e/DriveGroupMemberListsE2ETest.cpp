// The member lists of a drive group end to end: the real program behind
// nginx, the repository over the controller simulator
// (fixtures/drive-group-hardware.json: a Brimlok controller with an encrypted
// mirror holding two virtual drives, a spanned RAID 10 that is degraded and
// has a spare dedicated to both its arrays, and a foreign configuration; a
// GX3 controller with foreign drives), with a full-access and a read-only
// session: the drives ("physicaldevices1"), the virtual drives
// ("virtualdrives1") and the dedicated spares of a drive group.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"
#include "e2e/support/E2ESimulatorControl.h"

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using Names = std::vector<std::string>;

std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

std::string uriOf(const std::string& path)
{
    return std::string(E2EServer::URI_PREFIX) + path;
}

const json::Array& arrayOf(const json::UnknownElement& element)
{
    return element;
}

class DriveGroupMemberListsE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        char dir[] = "/tmp/orvik-dgmembers-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        s_dir = dir;
        s_socket = s_dir + "/sim.sock";
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/drive-group-hardware.json";
        options.environment["DROVEX_SIM_CONTROL"] = s_socket;
        startServer(options);
        s_untouched = full("GET", CHANGED_LIST).body;
    }
    static void TearDownTestSuite()
    {
        SimulatedSessionsTest::TearDownTestSuite();
        if (!s_dir.empty()) {
            ::rmdir(s_dir.c_str());
        }
    }
    // A test that fails or overrides a record puts the simulator back and
    // waits until the server's cache has caught up, so the next test reads
    // the fixture as it is. Clearing the overrides raises no event: a change
    // the cache has taken in is undone by an override of its own first.
    void TearDown() override
    {
        if (!m_changed || s_socket.empty() || !s_server) {
            return;
        }
        for (const std::string& line : m_undo) {
            control(line);
        }
        control("clearfaults");
        control("overrides 0 clear");
        EXPECT_TRUE(testsupport::waitFor([] { return full("GET", CHANGED_LIST).body == s_untouched; }));
    }

    // Sends a control line that changes a drive's record, and the line that
    // puts the record back, if any.
    void change(const std::string& line, const std::string& undo = "")
    {
        m_changed = true;
        control(line);
        if (!undo.empty()) {
            m_undo.push_back(undo);
        }
    }

    // The list once the repository has taken in the change: the events of
    // the simulator reach the cache after the control line has answered.
    template <typename Condition>
    static json::Object documentAfter(const std::string& path, Condition&& changed)
    {
        EXPECT_TRUE(testsupport::waitFor([&] {
            const HttpResponse answer = full("GET", path);
            return answer.status == 200 && changed(parse(answer));
        })) << path;
        return document(path);
    }

    static void control(const std::string& line)
    {
        std::string out;
        EXPECT_EQ(0, e2e::simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out)) << line << ": " << out;
    }

    // A GET answered 200 in both sessions with the same document.
    static json::Object document(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        const HttpResponse read = readOnly("GET", path);
        EXPECT_EQ(200, read.status) << path;
        EXPECT_EQ(answer.body, read.body) << path;
        return parse(answer);
    }

    static Names displayIds(const json::Object& list)
    {
        Names ids;
        for (const json::UnknownElement& entry : arrayOf(list["values"])) {
            ids.push_back(textOf(entry["properties"]["displayId"]));
        }
        return ids;
    }

    // The drive list the tests change, and its answer before any change.
    static constexpr const char* CHANGED_LIST = "/servers/0/controllers/0/drivegroups/3/physicaldevices1";
    static std::string s_untouched;
    static std::string s_dir;
    static std::string s_socket;
    bool m_changed = false;
    std::vector<std::string> m_undo;
};

std::string DriveGroupMemberListsE2E::s_untouched;
std::string DriveGroupMemberListsE2E::s_dir;
std::string DriveGroupMemberListsE2E::s_socket;

TEST_F(DriveGroupMemberListsE2E, DrivesOfADriveGroup)
{
    const std::string path = controllerPath(0) + "/drivegroups/3/physicaldevices1";
    const json::Object list = document(path);
    EXPECT_EQ((Names{"status", "count", "values"}), memberNames(list));
    EXPECT_EQ(0, numberOf(list["status"][0]["code"]));
    EXPECT_EQ(4, numberOf(list["count"]));
    EXPECT_EQ((Names{"13", "14", "15", "16"}), displayIds(list));

    const json::Object drive = list["values"][1];
    EXPECT_EQ((Names{"self", "properties", "uri"}), memberNames(drive));
    // Every element names the list.
    EXPECT_EQ(uriOf(path), textOf(drive["self"]["uri"]));
    EXPECT_EQ("PHYSICAL-DEVICE", textOf(drive["self"]["type"]));
    const json::Object& p = drive["properties"];
    // The members of the drive-group form, in order.
    EXPECT_EQ((Names{"displayId",
                     "deviceId",
                     "type",
                     "enclosure",
                     "slot",
                     "state",
                     "powerState",
                     "isForeign",
                     "isInShieldState",
                     "shieldInfo",
                     "health",
                     "sasAddresses",
                     "vendor",
                     "product",
                     "revision",
                     "serialNumber",
                     "protection",
                     "isNCQ",
                     "isCommissionedSpare",
                     "isEmergencySpare",
                     "maxLinkSpeed",
                     "negotiatedLinkSpeed",
                     "size",
                     "emulation",
                     "physicalBlockSize",
                     "bridge",
                     "status"}),
              memberNames(p));
    EXPECT_EQ(14, numberOf(p["deviceId"]));
    EXPECT_EQ("6", textOf(p["slot"]));
    EXPECT_EQ(252, numberOf(p["enclosure"]["deviceId"]));
    EXPECT_EQ(2u, arrayOf(p["sasAddresses"]).Size());
    EXPECT_EQ(0u, textOf(arrayOf(p["sasAddresses"])[0]).rfind("0x500605B0", 0));
    const std::string c = uriOf(controllerPath(0));
    // The drive's own links: no resource answers a singular "drivegroup".
    EXPECT_EQ(c + "/driveGroups", textOf(drive["uri"]["driveGroup"]));
    // Drive 14 is no spare: no spare document to link.
    const json::Object& links = drive["uri"];
    EXPECT_EQ(links.end(), links.Find("spare"));
    EXPECT_EQ(c + "/physicalDevices/14/operations", textOf(drive["uri"]["operations"]));

    // The encrypted mirror's drives carry their security.
    const json::Object mirror = document(controllerPath(0) + "/drivegroups/0/physicaldevices1");
    EXPECT_EQ((Names{"8", "9"}), displayIds(mirror));
    EXPECT_EQ((Names{"isEnabled", "isSecured", "isLocked", "isKeyForeign", "keyId"}),
              memberNames(mirror["values"][0]["properties"]["security"]));

    // Other families.
    EXPECT_EQ((Names{"0", "1"}), displayIds(document(controllerPath(1) + "/drivegroups/0/physicaldevices1")));
    EXPECT_EQ((Names{"0", "1"}), displayIds(document(controllerPath(3) + "/drivegroups/0/physicaldevices1")));
    EXPECT_EQ((Names{"0", "1", "2"}),
              displayIds(document(controllerPath(2) + "/drivegroups/0/physicaldevices1")));
    EXPECT_EQ(401, s_server->get(path).status);
}

// The text of a document without the URI prefix, members in order.
std::string withoutPrefix(const json::UnknownElement& element)
{
    std::ostringstream out;
    json::Writer::Write(element, out);
    std::string text = out.str();
    const std::string prefix = E2EServer::URI_PREFIX;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        text.erase(at, prefix.size());
    }
    return text;
}

// An expected file, written as the server writes it.
std::string expectedText(const std::string& name)
{
    std::ifstream in(std::string(ORVIK_E2E_FIXTURES) + "/" + name);
    if (!in.good()) {
        return "missing " + name;
    }
    json::Object expected;
    json::Reader::Read(expected, in);
    std::ostringstream out;
    json::Writer::Write(expected, out);
    return out.str();
}

// One drive and one virtual drive of the lists, whole, against their expected
// files (member order included); the files' URIs carry no URI prefix.
TEST_F(DriveGroupMemberListsE2E, WholeEntries)
{
    const json::Object drives = document(controllerPath(0) + "/drivegroups/3/physicaldevices1");
    EXPECT_EQ(expectedText("drive-group-member-drive.json"), withoutPrefix(drives["values"][1]));
    // The degraded RAID 10 of mirrors.
    const json::Object virtualDrives = document(controllerPath(0) + "/drivegroups/3/virtualdrives1");
    EXPECT_EQ(expectedText("drive-group-member-virtual-drive.json"),
              withoutPrefix(virtualDrives["values"][0]));
}

TEST_F(DriveGroupMemberListsE2E, AnUnreadableDriveIsLeftOut)
{
    const std::string path = controllerPath(0) + "/drivegroups/3/physicaldevices1";
    // The drive's record fails from now on; the override's change event makes
    // the repository read the record again.
    change("fail 0 pdInfo 4 device=14");
    change("override 0 record=pdInfo device=14 offset=420 width=1 value=0");
    const json::Object list =
        documentAfter(path, [](const json::Object& l) { return numberOf(l["count"]) == 3; });
    // The next drive carries its own data, not the failed one's place.
    EXPECT_EQ((Names{"13", "15", "16"}), displayIds(list));
    EXPECT_EQ(3, numberOf(list["count"]));
    EXPECT_EQ(15, numberOf(list["values"][1]["properties"]["deviceId"]));
    EXPECT_EQ("7", textOf(list["values"][1]["properties"]["slot"]));
}

TEST_F(DriveGroupMemberListsE2E, AFailedDriveIsAskedAboutByItsOwnUri)
{
    // Drive 15 reads as FAILED until it reads as ONLINE again.
    change("override 0 record=pdInfo device=15 offset=184 width=2 value=17",
           "override 0 record=pdInfo device=15 offset=184 width=2 value=24");
    const std::string path = controllerPath(0) + "/drivegroups/3/physicaldevices1";
    const json::Object list = documentAfter(path, [](const json::Object& l) {
        return textOf(l["values"][2]["properties"]["health"]["state"]) != "OPTIMAL";
    });
    const json::Object& health = list["values"][2]["properties"]["health"];
    EXPECT_EQ("15", textOf(list["values"][2]["properties"]["displayId"]));
    EXPECT_NE("OPTIMAL", textOf(health["state"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/physicalDevices/15"),
              textOf(health["details"]["critical"][0]["affectedElements"][0]["uri"]));
}

TEST_F(DriveGroupMemberListsE2E, VirtualDrivesOfADriveGroup)
{
    const std::string path = controllerPath(0) + "/drivegroups/0/virtualdrives1";
    const json::Object list = document(path);
    EXPECT_EQ((Names{"status", "count", "values"}), memberNames(list));
    EXPECT_EQ(2, numberOf(list["count"]));
    EXPECT_EQ((Names{"0", "2"}), displayIds(list));
    const json::Object drive = list["values"][1];
    EXPECT_EQ((Names{"self", "properties", "uris"}), memberNames(drive));
    // The element and its links name the virtual drive's own resources: no
    // resource answers a path below the list.
    EXPECT_EQ(uriOf(controllerPath(0) + "/virtualDrives/2"), textOf(drive["self"]["uri"]));
    EXPECT_EQ("VIRTUAL-DRIVE", textOf(drive["self"]["type"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/virtualDrives/2/operations"), textOf(drive["uris"]["operations"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/driveGroups/0"), textOf(drive["uris"]["driveGroup"]));
    EXPECT_EQ("OPTIMAL", textOf(drive["properties"]["health"]["state"]));
    // The members of the drive-group form, in order: no host exposure.
    EXPECT_EQ((Names{"displayId",
                     "targetId",
                     "raidLevel",
                     "displayRaidLevel",
                     "locality",
                     "type",
                     "size",
                     "stripeSize",
                     "physicalDeviceCount",
                     "physicalDeviceCountInSpan",
                     "state",
                     "health",
                     "status",
                     "lastInitializeState",
                     "isConsistent",
                     "isCachePinned",
                     "encryption",
                     "isBadBlockExist",
                     "isRillwayEnabled",
                     "isExposedToHost",
                     "isTransportReady",
                     "boostType",
                     "protection",
                     "name",
                     "enableBGI",
                     "setting",
                     "current",
                     "ioPolicyMismatchReason",
                     "powerSavingPolicyMismatchReason",
                     "diskCachePolicy",
                     "clusterAccess",
                     "emulation",
                     "powerSavingOptions",
                     "creationTime",
                     "patrolRead",
                     "consistencyCheck"}),
              memberNames(drive["properties"]));

    // The degraded RAID 10: its health names the virtual drive, not the list.
    const json::Object spanned = document(controllerPath(0) + "/drivegroups/3/virtualdrives1");
    EXPECT_EQ((Names{"4"}), displayIds(spanned));
    // RAID 10 of mirrors: the primary level.
    EXPECT_EQ("1", textOf(spanned["values"][0]["properties"]["raidLevel"]));
    EXPECT_EQ("1", textOf(spanned["values"][0]["properties"]["displayRaidLevel"]));
    const json::Object& health = spanned["values"][0]["properties"]["health"];
    EXPECT_EQ("CRITICAL", textOf(health["state"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/virtualDrives/4"),
              textOf(health["details"]["critical"][0]["affectedElements"][0]["uri"]));

    // The other families: software RAID, GX3, GX2.
    for (int controller : {1, 2, 3}) {
        const json::Object other = document(controllerPath(controller) + "/drivegroups/0/virtualdrives1");
        EXPECT_EQ((Names{"0"}), displayIds(other)) << controller;
        EXPECT_EQ(uriOf(controllerPath(controller) + "/virtualDrives/0"),
                  textOf(other["values"][0]["self"]["uri"]))
            << controller;
    }
}

TEST_F(DriveGroupMemberListsE2E, DedicatedSparesOfADriveGroup)
{
    // The spare dedicated to both arrays of the group is listed once.
    const json::Object list = document(controllerPath(0) + "/drivegroups/3/spares");
    EXPECT_EQ((Names{"status", "count", "values"}), memberNames(list));
    EXPECT_EQ(1, numberOf(list["count"]));
    EXPECT_EQ(uriOf(controllerPath(0) + "/spares/17"), textOf(list["values"][0]["self"]["uri"]));
    EXPECT_EQ("17", textOf(list["values"][0]["properties"]["displayId"]));

    for (const std::string group : {"0", "f1"}) {
        const json::Object none = document(controllerPath(0) + "/drivegroups/" + group + "/spares");
        EXPECT_EQ(0, numberOf(none["count"])) << group;
        EXPECT_EQ(0u, arrayOf(none["values"]).Size()) << group;
    }
}

TEST_F(DriveGroupMemberListsE2E, SpareLinksTheDriveGroupOfItsArrays)
{
    // Spare 17 is dedicated to arrays 3 and 4, the two spans of drive group 3:
    // the spare names that group once, in the list and on its own.
    const Names expected{controllerPath(0) + "/driveGroups/3"};
    const json::Object one = document(controllerPath(0) + "/spares/17");
    Names links;
    for (const json::UnknownElement& link : arrayOf(one["value"]["properties"]["driveGroups"])) {
        links.push_back(textOf(link));
    }
    EXPECT_EQ(expected, links);

    const json::Object list = document(controllerPath(0) + "/spares");
    std::size_t dedicated = 0;
    for (const json::UnknownElement& spare : arrayOf(list["values"])) {
        if (textOf(spare["properties"]["displayId"]) != "17") {
            continue;
        }
        ++dedicated;
        Names listed;
        for (const json::UnknownElement& link : arrayOf(spare["properties"]["driveGroups"])) {
            listed.push_back(textOf(link));
        }
        EXPECT_EQ(expected, listed);
    }
    EXPECT_EQ(1u, dedicated);
}

TEST_F(DriveGroupMemberListsE2E, BadIdentifiers)
{
    struct Failure {
        std::string path;
        int status;
        double code;
    };
    const std::string g = controllerPath(0) + "/drivegroups/";
    for (const Failure& f :
         {Failure{g + "f1/physicaldevices1", 404, 69633}, Failure{g + "f1/virtualdrives1", 404, 69633},
          Failure{g + "01/physicaldevices1", 400, 69634}, Failure{g + "7/virtualdrives1", 400, 69634},
          Failure{g + "x/spares", 400, 69634}, Failure{g + "f9/spares", 400, 69634},
          Failure{"/servers/0/controllers/1a/drivegroups/0/spares", 404, 69633},
          Failure{"/servers/0/controllers/1a/drivegroups/0/virtualdrives1", 404, 69633}}) {
        for (const bool fullAccess : {true, false}) {
            const HttpResponse answer = fullAccess ? full("GET", f.path) : readOnly("GET", f.path);
            EXPECT_EQ(f.status, answer.status) << f.path << " " << answer.body;
            EXPECT_EQ(f.code, numberOf(parse(answer)["status"][0]["code"])) << f.path;
        }
    }
}

} // namespace
