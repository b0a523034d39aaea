// The GX3 controller document end to end: the real program behind nginx
// with the repository over the controller simulator's default hardware, read
// by a full-access and a read-only session.

#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"
#include "e2e/support/E2EUploads.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Drives the GX3 plugin through its documents and its firmware flash, and watches the commands
// that reach the simulator. The suite set-up prepares the trace, a forwarding probe plugin and a
// hardware fixture before it starts the server, then picks two GX3 controllers from the address
// list. Reading tests compare documents between sessions and paths. Flash tests store an upload on
// disk, post a request that names it, and judge the result by the answer, the trace and whether
// the upload still exists. The installed package version is read back from the controller
// document.
class ControllerGX3E2E : public e2e::TracedSessionsTest {
protected:
    // Order matters here: the trace, the probe and the hardware file are all put into the options,
    // which the server takes at its start. The controllers can be listed only after that. A failed
    // trace set-up returns at once and leaves the server unstarted.
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions({{"FW_DIR", "firmware"}});
        ASSERT_TRUE(traceSimulator("gx3", options));
        options.plugins["libGX3DiagForwardProbe.so"] = ORVIK_E2E_GX3_DIAG_PROBE;
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/gx3-hardware.json";
        startServer(options);
        for (const e2e::ListedController& controller :
             e2e::listedControllers(full("GET", "/servers/0/sasAddresses"))) {
            // The first GX3 controller in the list goes to s_gx3 and a later one to s_other, so
            // the fixture must list the controller with the maximum of two virtual drives first. A
            // third GX3 would overwrite s_other.
            if (controller.type == "GX3") {
                (s_gx3.empty() ? s_gx3 : s_other) = std::to_string(controller.id);
            }
        }
    }
    // The base set-up runs first so that a skip or failure there is seen before the id is checked.
    // Only s_gx3 is required here; the tests that use s_other check it themselves.
    void SetUp() override
    {
        TracedSessionsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_FALSE(s_gx3.empty());
    }

    // An upload as the upload step stores it: <home>/firmware/<last digit>/<id> with its record.
    static std::string upload(const std::string& id, const std::string& content)
    {
        // Gives back the path of the stored image, which the flash tests use to see whether the
        // server deleted it. Id 0000000301, for example, lies in firmware/1.
        return e2e::storeUpload(s_server->home() + "/firmware", id, content);
    }
    // A GX3 image (its signature word first) that names its package version
    // to the simulator.
    static std::string packageImage(const std::string& version)
    {
        // The signature and the marker take 12 characters and a version such as "25.00.01-0301"
        // 13, so 215 zero bytes fill the image up to 240. The flash test looks for this length in
        // the trace; change both together.
        std::string image = "GXFWSIMFWPKG" + version;
        image.resize(240, '\0');
        return image;
    }
    // Looks the path up without opening it, so a FIFO does not block the test. A symbolic link is
    // followed, which makes the result true only while its target exists too.
    static bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
    // The id is written as a JSON string and the image type as a number, the forms the flash
    // resource accepts. Nothing is escaped, so an id may not hold quotes or backslashes.
    static std::string flashBody(const std::string& id, int imageType = 2)
    {
        return R"({"action": "START", "parameters": {"id": ")" + id + R"(", "imageType": )" +
               std::to_string(imageType) + "}}";
    }
    static HttpResponse post(const std::string& path, const std::string& body, const std::string& cookie)
    {
        return s_server->request("POST", path, body, {cookie});
    }
    // Reads the version from a fresh controller document on each call, so it shows what the
    // controller reports after a flash and not what the request asked for.
    static std::string packageVersion(const std::string& controller)
    {
        json::Object document = parse(get("/servers/0/gx3/controllers/" + controller, s_adminCookie));
        const json::Array& images = document["value"]["properties"]["imageComponents"];
        for (const json::UnknownElement& image : images) {
            if (textOf(image["id"]) == "PACKAGE") {
                return textOf(image["build"]);
            }
        }
        return "";
    }

    static HttpResponse get(const std::string& path, const std::string& cookie)
    {
        return s_server->request("GET", path, "", {cookie});
    }

    static std::string s_gx3;   // maximum virtual drives 2
    static std::string s_other; // a controller of the same edition with another maximum
};

std::string ControllerGX3E2E::s_gx3;
std::string ControllerGX3E2E::s_other;

// Reads the document with both sessions and expects the same result. Unlike the GX2 plugin's
// document, this one has "value" as its single member and no status.
TEST_F(ControllerGX3E2E, EverySessionReadsTheDocumentWithoutStatus)
{
    for (const std::string& cookie : {s_adminCookie, s_readerCookie}) {
        const HttpResponse answer = get("/servers/0/gx3/controllers/" + s_gx3, cookie);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"value"}), memberNames(document));
        EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), memberNames(document["value"]));
        const json::Object& value = document["value"];
        EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/" + s_gx3,
                  textOf(value["self"]["uri"]));
        const json::Object& p = value["properties"];
        const std::vector<std::string> expected = {"displayId",
                                                   "controllerId",
                                                   "productName",
                                                   "type",
                                                   "subType",
                                                   "sasAddress",
                                                   "health",
                                                   "pci",
                                                   "hostInterface",
                                                   "deviceInterfaces",
                                                   "physicalDevicesCount",
                                                   "virtualDrivesCount",
                                                   "driveGroupsCount",
                                                   "support",
                                                   "cluster",
                                                   "imageComponents",
                                                   "driverVersion",
                                                   "maxLimit",
                                                   "hwPresent",
                                                   "nvramSize",
                                                   "memorySize",
                                                   "cacheMemorySize",
                                                   "flashSize",
                                                   "ddfSize",
                                                   "storageSize",
                                                   "metaDataSize",
                                                   "adapterStatus"};
        // The settings after "adapterStatus" depend on the controller's values.
        const std::vector<std::string> names = memberNames(p);
        // This must stop the test when the list is short: the next line forms an iterator 27 names
        // past the beginning, which is undefined beyond the end.
        ASSERT_GE(names.size(), expected.size());
        EXPECT_EQ(expected, std::vector<std::string>(names.begin(), names.begin() + expected.size()));
        EXPECT_EQ("enableDriveActivityLED", names.back());
        EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/alertConfiguration",
                  textOf(value["uris"]["alertConfiguration"]));
        EXPECT_EQ("GX-3 Model 16", textOf(p["productName"]));
        EXPECT_EQ("GX", textOf(p["type"]));
        EXPECT_EQ(s_gx3, textOf(p["displayId"]));
        // The id is text in hexadecimal, so it is compared as a number: base 16 reads "0x0014" and
        // "14" alike as 20.
        EXPECT_EQ(0x0014, std::stoi(textOf(p["pci"]["deviceId"]), nullptr, 16));
        EXPECT_EQ(8, numberOf(p["physicalDevicesCount"]["disk"]["total"])) << answer.body;
        EXPECT_EQ("GX3", textOf(p["subType"]));
        EXPECT_EQ(52, numberOf(p["temperature"]["value"]));
        EXPECT_EQ(1, numberOf(p["maxLimit"]["virtualDrivePerDriveGroup"]));
        // The simulator's GX3 persona: five image components and the package,
        // PCIe lanes on the device side.
        const json::Array& images = p["imageComponents"];
        EXPECT_EQ(6u, images.Size()) << answer.body;
        const json::Array& interfaces = p["deviceInterfaces"];
        // Stops before the element is read, since an empty array has no interfaces[0].
        ASSERT_EQ(1u, interfaces.Size()) << answer.body;
        EXPECT_EQ("PCIe", textOf(interfaces[0]["type"])) << answer.body;
    }
}

TEST_F(ControllerGX3E2E, BadPathsUnknownControllersAndUnboundResources)
{
    // A controller the repository does not know (77) names no controller, as
    // 65536 does.
    for (const char* id : {"1a", "65536", "4294967298", "99999999999999999999", "77"}) {
        // The numbers are chosen by width: 65536 becomes 0 in 16 bits, 4294967298 becomes 2 in 32
        // bits, and the 20-digit one does not fit in 64 bits. None may reach an existing
        // controller through a cut.
        const HttpResponse answer = get(std::string("/servers/0/gx3/controllers/") + id, s_adminCookie);
        EXPECT_EQ(404, answer.status) << id;
        EXPECT_EQ(69633, numberOf(parse(answer)["status"][0]["code"])) << id;
    }
    // Without a session the plugin manager answers before any handler.
    EXPECT_EQ(401, s_server->get("/servers/0/gx3/controllers/" + s_gx3).status);
    // The flash request has an empty body, yet the answer is 401 and not a complaint about the
    // body: the session is checked first.
    EXPECT_EQ(
        401,
        s_server->request("POST", "/servers/0/gx3/controllers/" + s_gx3 + "/operations/fw-flash", "").status);
}

std::vector<std::string> firstMembers(const json::Object& object, std::size_t count)
{
    std::vector<std::string> names = memberNames(object);
    // The smaller count keeps resize from adding empty names when the object has fewer members
    // than asked for.
    names.resize(std::min(count, names.size()));
    return names;
}

// Compares the diagnostic document read directly with the one relayed by the probe plugin, once
// for each session, to show that the caller's rights survive the forwarding.
TEST_F(ControllerGX3E2E, DiagnosticDocumentDirectAndForwardedForEachSession)
{
    struct Case {
        std::string cookie;
        bool fullAccess;
    };
    for (const Case& c : {Case{s_adminCookie, true}, Case{s_readerCookie, false}}) {
        const HttpResponse direct = get("/servers/0/gx3/controller/" + s_gx3 + "/diag", c.cookie);
        ASSERT_EQ(200, direct.status) << direct.body;
        json::Object document = parse(direct);
        EXPECT_EQ((std::vector<std::string>{"ctrlId", "subType", "sasAddress", "busId", "deviceId", "uri"}),
                  firstMembers(document, 6));
        EXPECT_EQ("", textOf(document["uri"]["self"]));
        EXPECT_EQ("GX-3 Model 16", textOf(document["ctrlInfo"]["productName"]));
        EXPECT_EQ("GX3", textOf(document["subType"]));
        EXPECT_EQ(9, numberOf(document["ctrlInfo"]["iov"]["requestorId"]));
        EXPECT_EQ(1, numberOf(document["ctrlInfo"]["cluster"]["isPeerPresent"]));
        EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
        // The read-only session must be refused both operations. For the full-access session the
        // values themselves are not fixed; they only have to be the same in the relayed document
        // further down.
        const json::Object& allowed = document["isConfigAllowed"];
        if (!c.fullAccess) {
            EXPECT_FALSE(static_cast<const json::Boolean&>(allowed["addConfig"]).Value());
            EXPECT_FALSE(static_cast<const json::Boolean&>(allowed["clearConfig"]).Value());
        }

        // This path belongs to the probe plugin that the suite set-up adds, so it answers only in
        // this installation.
        const HttpResponse forwarded = get("/servers/0/gx3diagprobe/" + s_gx3, c.cookie);
        ASSERT_EQ(200, forwarded.status) << forwarded.body;
        json::Object relayed = parse(forwarded);
        EXPECT_EQ((std::vector<std::string>{"uri", "ctrlType", "subType", "ctrlId"}),
                  firstMembers(relayed, 4));
        // The relayed document names the probe's own path as its URI, so the plugin's URI is
        // replaced and not passed on.
        EXPECT_NE(std::string::npos, textOf(relayed["uri"]["self"]).find("/gx3diagprobe/" + s_gx3));
        // The type reads "ZQ" although the subtype of the same document is "GX3"; the two members
        // are independent.
        EXPECT_EQ("ZQ", textOf(relayed["ctrlType"]));
        EXPECT_EQ(textOf(document["subType"]), textOf(relayed["subType"]));
        for (const char* flag : {"addConfig", "clearConfig"}) {
            EXPECT_EQ(static_cast<const json::Boolean&>(allowed[flag]).Value(),
                      static_cast<const json::Boolean&>(relayed["isConfigAllowed"][flag]).Value())
                << flag;
        }
    }
}

// The subtype follows the maximum of virtual drives and not the generation: the address list calls
// this controller GX3 as well, yet both its documents must say "ZQ", and the limit per drive group
// is 0 where the first controller has 1.
TEST_F(ControllerGX3E2E, AnotherMaximumOfVirtualDrivesReadsAsZQ)
{
    ASSERT_FALSE(s_other.empty());
    const HttpResponse document = get("/servers/0/gx3/controllers/" + s_other, s_readerCookie);
    ASSERT_EQ(200, document.status) << document.body;
    json::Object body = parse(document);
    const json::Object& p = body["value"]["properties"];
    EXPECT_EQ("GX-3 Model 8", textOf(p["productName"]));
    EXPECT_EQ("ZQ", textOf(p["subType"]));
    EXPECT_EQ(0, numberOf(p["maxLimit"]["virtualDrivePerDriveGroup"]));
    const HttpResponse diag = get("/servers/0/gx3/controller/" + s_other + "/diag", s_readerCookie);
    ASSERT_EQ(200, diag.status) << diag.body;
    EXPECT_EQ("ZQ", textOf(parse(diag)["subType"]));
}

// The enclosure count is that of the enclosures list (on the second
// controller enclosures 41 and 42 are one enclosure seen over two paths, and
// the list shows it once), the backplane count that of the device summary.
TEST_F(ControllerGX3E2E, EnclosureCountIsThatOfTheEnclosuresList)
{
    // The second controller is needed for the case of two paths, and the set-up leaves its id
    // empty when the hardware holds just one GX3.
    ASSERT_FALSE(s_other.empty());
    // Each row gives the enclosure ids the list must show, in order. They are doubles because
    // numberOf returns one and the vectors are compared whole.
    const struct {
        std::string controller;
        std::vector<double> listed;
    } cases[] = {{s_gx3, {62}}, {s_other, {40, 41}}};
    for (const auto& c : cases) {
        const HttpResponse list =
            get("/servers/0/controllers/" + c.controller + "/enclosures", s_readerCookie);
        ASSERT_EQ(200, list.status) << list.body;
        json::Object enclosures = parse(list);
        std::vector<double> ids;
        for (const json::UnknownElement& value : static_cast<const json::Array&>(enclosures["values"])) {
            ids.push_back(numberOf(value["properties"]["deviceId"]));
        }
        EXPECT_EQ(c.listed, ids) << list.body;
        EXPECT_EQ(static_cast<double>(ids.size()), numberOf(enclosures["count"])) << list.body;

        const HttpResponse answer = get("/servers/0/gx3/controllers/" + c.controller, s_readerCookie);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        json::Object& counts = document["value"]["properties"]["physicalDevicesCount"];
        // For the second controller the list shows 40 and 41, so the document must say 2; counting
        // 42 as well would make it 3.
        EXPECT_EQ(static_cast<double>(ids.size()), numberOf(counts["enclosure"]))
            << c.controller << " " << answer.body;

        // The device summary is the second source: its backplane count is compared with the
        // document's, so no fixed number is needed here.
        const HttpResponse summary = get("/controller/" + c.controller + "/physicaldevices", s_readerCookie);
        ASSERT_EQ(200, summary.status) << summary.body;
        json::Object devices = parse(summary);
        EXPECT_EQ(numberOf(devices["backPlaneCount"]), numberOf(counts["backPlane"])) << c.controller;
    }
}

// Reads the service with both sessions and checks it against the fixture's first controller. Here
// the status is present and follows the value.
TEST_F(ControllerGX3E2E, ConfigurationServiceForEachSession)
{
    for (const std::string& cookie : {s_adminCookie, s_readerCookie}) {
        const HttpResponse answer =
            get("/servers/0/gx3/controller/" + s_gx3 + "/configurationservice", cookie);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"value", "status"}), memberNames(document));
        EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
        const json::Object& value = document["value"];
        // The document spells the last part "configurationService", while the request path is all
        // lower case; the text is compared exactly.
        EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/" + s_gx3 +
                      "/configurationService",
                  textOf(value["self"]["uri"]));
        const json::Object& p = value["properties"];
        EXPECT_EQ((std::vector<std::string>{"maxLimit", "configured", "isConfigurationAllowed", "raidLevels",
                                            "availableTargetIds", "configurable", "diskGroups", "settings",
                                            "allowedConfiguration", "allowedSimpleConfiguration"}),
                  memberNames(p))
            << answer.body;
        // The persona: two virtual drives at most, one of them used; RAID 0,
        // 1, 1E and 10; SAS and SATA may mix, SSD and HDD may not.
        EXPECT_EQ(2, numberOf(p["maxLimit"]["virtualDrive"]));
        EXPECT_EQ(1, numberOf(p["maxLimit"]["virtualDrivePerDriveGroup"]));
        const json::Array& ids = p["availableTargetIds"];
        // Two virtual drives are allowed and one exists, so a single target id is left, and it is
        // 1.
        ASSERT_EQ(1u, ids.Size());
        EXPECT_EQ(1, numberOf(ids[0]));
        EXPECT_EQ(1, numberOf(p["configured"]["globalHotSpare"]));
        // The 3 configured and 5 configurable devices add up to the 8 disks that the controller
        // document counts.
        EXPECT_EQ(3, numberOf(p["configured"]["physicalDevices"]));
        EXPECT_EQ(5, numberOf(p["configurable"]["physicalDevices"]));
        const json::Array& levels = p["raidLevels"];
        ASSERT_EQ(4u, levels.Size());
        // The levels come in the order 0, 1, 1E, 10, so index 2 is 1E. It is the level that may
        // take an odd number of drives, hence the false below.
        EXPECT_EQ("1E", textOf(levels[2]["raidLevel"]));
        EXPECT_FALSE(static_cast<const json::Boolean&>(levels[2]["isPhysicalDeviceCountEvenOnly"]).Value());
        const json::Array& groups = p["diskGroups"];
        // The groups are read up to index 3, so fewer than four must stop the test here. More are
        // allowed and not looked at.
        ASSERT_GE(groups.Size(), 4u);
        EXPECT_EQ("HDD-4k", textOf(groups[0]["groupName"]));
        EXPECT_EQ(1u, static_cast<const json::Array&>(groups[0]["physicalDevices"]).Size());
        EXPECT_EQ("HDD-512", textOf(groups[3]["groupName"]));
        EXPECT_EQ(3u, static_cast<const json::Array&>(groups[3]["physicalDevices"]).Size()) << answer.body;
    }
}

TEST_F(ControllerGX3E2E, ConfigurationServiceFailures)
{
    const std::string base = "/servers/0/gx3/controller/";
    // 77, a controller the repository does not know, names none as 65536 does.
    for (const char* id : {"3a", "65536", "4294967296", "77"}) {
        // Besides the letter in "3a" and the unknown 77, both large ids are multiples of 65536 and
        // would become controller 0 in 16 bits; 4294967296 would also do so in 32 bits.
        const HttpResponse answer = get(base + id + "/configurationservice", s_adminCookie);
        EXPECT_EQ(404, answer.status) << id;
        json::Object failure = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(failure)) << id;
        EXPECT_EQ(69633, numberOf(failure["status"][0]["code"])) << id;
    }
}

// Sends the same upload three times: refused for missing rights, refused for its image type, then
// flashed. The order is needed, because the successful flash deletes the file that the two
// refusals must leave alone.
TEST_F(ControllerGX3E2E, FirmwareFlashWritesResetsAndDeletesTheUpload)
{
    const std::string flashPath = "/servers/0/gx3/controllers/" + s_gx3 + "/operations/fw-flash";
    const std::string path = upload("0000000301", packageImage("25.00.01-0301"));
    const HttpResponse denied = post(flashPath, flashBody("0000000301"), s_readerCookie);
    EXPECT_EQ(403, denied.status) << denied.body;
    EXPECT_EQ(5062, numberOf(parse(denied)["status"][0]["code"]));
    EXPECT_TRUE(exists(path));
    // No image was sent. The trace has to count from the beginning of the running test, since
    // later tests expect it empty after this one has flashed.
    EXPECT_TRUE(sentWith("cmd=1/3").empty());

    // An image type above a byte is refused, never flashed as its low 8 bits.
    const HttpResponse wide = post(flashPath, flashBody("0000000301", 258), s_adminCookie);
    // 258 is 256 + 2, so its low 8 bits are 2, the very type that succeeds in the next request. A
    // cut value would therefore be flashed without notice.
    EXPECT_EQ(400, wide.status) << wide.body;
    EXPECT_EQ(2, numberOf(parse(wide)["status"][0]["code"]));
    EXPECT_TRUE(exists(path));
    EXPECT_TRUE(sentWith("cmd=1/3").empty());

    const HttpResponse answer = post(flashPath, flashBody("0000000301", 2), s_adminCookie);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object document = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(document));
    const json::Array& status = document["status"];
    EXPECT_EQ(1u, status.Size());
    EXPECT_EQ(0, numberOf(status[0]["code"]));
    EXPECT_FALSE(exists(path));
    // The length is that of the whole image, so the 240 bytes must arrive in one command and
    // exactly once; a single reset follows.
    EXPECT_EQ(1u, sentWith("cmd=1/3 len=240").size());
    EXPECT_EQ(1u, sentWith("cmd=1/26").size());
    // The reset applies the pending image.
    EXPECT_EQ("25.00.01-0301", packageVersion(s_gx3));

    // The public resource forwards the flash of a controller outside the Brimlok family.
    const std::string forwarded = upload("0000000302", packageImage("25.00.02-0302"));
    // The second image has another version than the first, so the final version check cannot be
    // met by what the earlier flash left behind.
    const HttpResponse relayed = post("/servers/0/controllers/" + s_gx3 + "/operations/fw-flash",
                                      flashBody("0000000302"), s_adminCookie);
    EXPECT_EQ(200, relayed.status) << relayed.body;
    EXPECT_FALSE(exists(forwarded));
    EXPECT_EQ("25.00.02-0302", packageVersion(s_gx3));
}

// Each request must fail before the controller is touched. The empty upload is named by several
// rows and has to outlast them all, so it also shows that a refused flash does not delete the
// file.
TEST_F(ControllerGX3E2E, FirmwareFlashFailuresKeepTheUploadAndSendNothing)
{
    const std::string base = "/servers/0/gx3/controllers/";
    const std::string empty = upload("0000000311", "");
    struct Case {
        std::string controller;
        std::string body;
        int http;
        int code;
    };
    // Each row gives controller, body, HTTP status and the code in the status member. The last row
    // is refused because its id is a JSON number where text is expected. A bad controller index
    // gives code 1 here, not the 69633 of the reading resources.
    const Case cases[] = {
        {s_gx3, flashBody("0000000311"), 500, 1},     // empty upload
        {s_gx3, flashBody("0000000319"), 404, 69634}, // no such upload (once 500 {1})
        {s_gx3, flashBody("12a"), 404, 1},            // file id not all digits
        {"65536", flashBody("0000000311"), 404, 1},   // beyond a controller index
        {"4294967296", flashBody("0000000311"), 404, 1},
        {s_gx3, R"({"action": "START", "parameters": {"id": 311, "imageType": 2}})", 400, 2},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = post(base + c.controller + "/operations/fw-flash", c.body, s_adminCookie);
        EXPECT_EQ(c.http, answer.status) << c.body << answer.body;
        EXPECT_EQ(c.code, numberOf(parse(answer)["status"][0]["code"])) << c.body;
    }
    EXPECT_TRUE(exists(empty));
    EXPECT_TRUE(sentWith("cmd=1/3").empty());
    EXPECT_TRUE(sentWith("cmd=1/26").empty());
    // The server kept the file, so the test removes it and leaves no upload behind for the tests
    // that follow.
    std::remove(empty.c_str());
}

// An upload cut after its store (a kill in the middle of an earlier
// version's store left five such images) or never recorded is removed and
// never flashed: the controller gets no image and no reset.
TEST_F(ControllerGX3E2E, AnImageThatIsNotTheOneUploadedIsNeverFlashed)
{
    // The image is stored whole, with a matching record, and cut afterwards from 240 to 100 bytes,
    // so the record no longer fits the file.
    const std::string cut = upload("0000000351", packageImage("25.00.04-0351"));
    // Without the cut the image would be valid and the request below would flash it, so a failure
    // has to stop the test.
    ASSERT_EQ(0, ::truncate(cut.c_str(), 100));
    // This image stays complete; only its record is taken away, so the missing record alone must
    // be enough for the refusal.
    const std::string unrecorded = upload("0000000352", packageImage("25.00.04-0352"));
    ::unlink(e2e::uploadRecordPath(s_server->home() + "/firmware", "0000000352").c_str());
    for (const char* id : {"0000000351", "0000000352"}) {
        const HttpResponse answer = post("/servers/0/gx3/controllers/" + s_gx3 + "/operations/fw-flash",
                                         flashBody(id, 2), s_adminCookie);
        EXPECT_EQ(500, answer.status) << id << answer.body;
        EXPECT_EQ(1, numberOf(parse(answer)["status"][0]["code"])) << id;
        EXPECT_EQ("Reading flash file failed", textOf(parse(answer)["status"][0]["description"])) << id;
    }
    // Unlike the empty upload and the entries that are no regular files, these two images are
    // deleted along with the refusal.
    EXPECT_FALSE(exists(cut));
    EXPECT_FALSE(exists(unrecorded));
    EXPECT_TRUE(sentWith("cmd=1/3").empty());
    EXPECT_TRUE(sentWith("cmd=1/26").empty());
}

// Puts a FIFO, a folder and a symbolic link where an upload would lie and expects a prompt refusal
// of each, with nothing sent and nothing removed.
TEST_F(ControllerGX3E2E, AnUploadThatIsNoRegularFileIsRefusedAtOnce)
{
    const std::string image = upload("0000000320", packageImage("25.00.03-0320"));
    // An upload lies in the folder of its id's last digit, so the three ids below all end in 1.
    // The real image ends in 0 and lies in another folder. The result of creating the folder is
    // ignored because an earlier upload may have made it.
    const std::string sub = s_server->home() + "/firmware/1/";
    ::mkdir(sub.c_str(), 0700);
    // The entries are created while the table is filled, and "made" keeps each result for the loop
    // to check. Opening a FIFO for reading blocks until a writer appears, and none ever does here.
    const struct {
        const char* name;
        std::string id;
        bool made;
    } cases[] = {
        {"a FIFO without a writer", "0000000331", ::mkfifo((sub + "0000000331").c_str(), 0600) == 0},
        {"a folder", "0000000321", ::mkdir((sub + "0000000321").c_str(), 0700) == 0},
        {"a link to an image", "0000000341", ::symlink(image.c_str(), (sub + "0000000341").c_str()) == 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.made);
        // The request is built by hand, and not with post(), because it needs its own time limit.
        e2e::HttpRequest request;
        request.method = "POST";
        request.url = s_server->url("/servers/0/gx3/controllers/" + s_gx3 + "/operations/fw-flash");
        request.body = flashBody(c.id);
        request.headers = {s_adminCookie, "Content-Type: application/json"};
        request.timeoutSeconds = 120; // a blocked open would hold the answer far longer
        const HttpResponse answer = e2e::send(request);
        ASSERT_EQ(500, answer.status) << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(document));
        EXPECT_EQ(1, numberOf(document["status"][0]["code"]));
        EXPECT_EQ("Reading flash file failed", textOf(document["status"][0]["description"]));
        // The refused entry stays where it is. For the link this also proves that the image behind
        // it still exists.
        EXPECT_TRUE(exists(sub + c.id));
        // The server goes on answering.
        EXPECT_EQ(200, get("/servers/0/gx3/controllers/" + s_gx3, s_adminCookie).status);
    }
    EXPECT_TRUE(sentWith("cmd=1/3").empty());
    // The image was reachable through the link, so it must have been neither flashed nor deleted
    // by way of it.
    EXPECT_TRUE(exists(image));
    std::remove(image.c_str());
}

} // namespace
