// The GX2 and ZQ family plugins end to end: the real program behind nginx
// with the repository over the controller simulator's default hardware (a
// ZQ, a GX3 and a GX2 controller), read by a full-access and a read-only
// session, directly and through the generic controller resources.

#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Checks what the GX2 and ZQ plugins answer against fixed values and against each other, so that
// one GX2 controller is seen through its own path, the ZQ path and the public path. The suite
// set-up starts one server and fills a map from generation to controller id; the tests build their
// paths from that map, so it must be filled before they run. Requests carry one session's cookie,
// and the parsed answers are compared by member order, values and failure codes. The tests send
// GET requests alone, so they share the server without leaning on each other's order.
class ControllerGX2ZQE2E : public e2e::SimulatedSessionsTest {
protected:
    // Without the accounts no server is started and the id map stays empty, so SetUp has to leave
    // such a run before it looks at the map. The ids are taken from the address list and not from
    // constants, which keeps the tests free of the order in which the controllers are numbered.
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        startServer(sessionOptions());
        for (const e2e::ListedController& controller :
             e2e::listedControllers(full("GET", "/servers/0/sasAddresses"))) {
            // One id is kept per generation; a second controller of the same generation would
            // replace the first. The id stays text because it is pasted into paths, and tests that
            // need the number convert it with std::stoi.
            s_ids[controller.type] = std::to_string(controller.id);
        }
    }
    void SetUp() override
    {
        // The base set-up must run first: it may skip or fail the test, and after a skipped suite
        // set-up the checks below would turn the skip into a failure.
        SimulatedSessionsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The tests read the map with operator[], which inserts an empty id for a missing
        // generation and would ask for a path without an id. Stopping here names the absent
        // generation instead.
        ASSERT_EQ(1u, s_ids.count("GX2"));
        ASSERT_EQ(1u, s_ids.count("GX3"));
        ASSERT_EQ(1u, s_ids.count("ZQ"));
    }
    static HttpResponse get(const std::string& path, const std::string& cookie)
    {
        // The cookie goes in as a complete header line, so the caller passes the session's header
        // and not the bare cookie value.
        return s_server->request("GET", path, "", {cookie});
    }

    static std::map<std::string, std::string> s_ids; // controller id by generation
};

std::map<std::string, std::string> ControllerGX2ZQE2E::s_ids;

std::vector<std::string> firstMembers(const json::Object& object, std::size_t count)
{
    // Cutting to the smaller of both counts matters because resize would otherwise pad a short
    // list with empty names. An object with 20 members asked for 29 gives 20 names, and the
    // comparison shows which ones are absent.
    std::vector<std::string> names = memberNames(object);
    names.resize(std::min(count, names.size()));
    return names;
}

std::string buildOf(const json::Object& properties, const std::string& id)
{
    const json::Array& images = properties["imageComponents"];
    for (const json::UnknownElement& image : images) {
        if (textOf(image["id"]) == id) {
            return textOf(image["build"]);
        }
    }
    return "<none>";
}

// The leading 29 members in document order. What follows "adapterStatus" is not listed, so the
// test compares this prefix and then the last member separately.
const std::vector<std::string> GX2_PROPERTIES = {"displayId",
                                                 "controllerId",
                                                 "productName",
                                                 "type",
                                                 "subType",
                                                 "sasAddress",
                                                 "serialNumber",
                                                 "revision",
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

// Both sessions must get the same document, so a difference made by access rights would show up as
// a failure of the second pass.
TEST_F(ControllerGX2ZQE2E, GX2DocumentForEverySession)
{
    for (const std::string& cookie : {s_adminCookie, s_readerCookie}) {
        const HttpResponse answer = get("/servers/0/gx2/controller/" + s_ids["GX2"], cookie);
        ASSERT_EQ(200, answer.status) << answer.body;
        json::Object document = parse(answer);
        EXPECT_EQ((std::vector<std::string>{"status", "value"}), memberNames(document));
        EXPECT_EQ(0, numberOf(document["status"][0]["code"]));
        const json::Object& value = document["value"];
        // The document names the public controllers resource as itself, although it was read from
        // the plugin's own singular path.
        EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/" + s_ids["GX2"],
                  textOf(value["self"]["uri"]));
        const json::Object& p = value["properties"];
        EXPECT_EQ(GX2_PROPERTIES, firstMembers(p, GX2_PROPERTIES.size())) << answer.body;
        EXPECT_EQ("enableDriveActivityLED", memberNames(p).back());
        EXPECT_EQ("GX-2 Model 8", textOf(p["productName"]));
        EXPECT_EQ("GX2B000222", textOf(p["serialNumber"]));
        EXPECT_EQ("GX", textOf(p["type"]));
        // The same controller reads as "GX2" when the ZQ path or the public path answers, as the
        // next test expects; here its own plugin reports "GX3".
        EXPECT_EQ("GX3", textOf(p["subType"])); // the GX line, told by the record
        EXPECT_EQ("08.37.02.00_07.15.00.00", buildOf(p, "BIOS"));
        EXPECT_EQ("14.1.0.22", buildOf(p, "NVDATA"));
        EXPECT_EQ(2, numberOf(p["physicalDevicesCount"]["disk"]["total"]));
        EXPECT_EQ(1, numberOf(p["maxLimit"]["virtualDrivePerDriveGroup"]));
        EXPECT_EQ(4, numberOf(p["maxLimit"]["enclosure"]));
        // Two online drives of 600 GB: everything used.
        EXPECT_EQ("TB", textOf(p["storageSize"]["total"]["unit"])) << answer.body;
        // With nothing free the size is given in B, while the total of 2 x 600 GB is large enough
        // for TB.
        EXPECT_EQ("B", textOf(p["storageSize"]["free"]["unit"])) << answer.body;
        EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/servers/0/controllers/" + s_ids["GX2"] + "/ttylog",
                  textOf(value["uris"]["ttylog"]));
    }
}

TEST_F(ControllerGX2ZQE2E, ZQDocumentDirectAndThroughTheControllerResource)
{
    // One row per generation: the names the document must report and the number of links under
    // "uris". Each row is read over two paths by two sessions, which makes 12 requests for the
    // three rows.
    struct Case {
        std::string generation;
        std::string type;
        std::string subType;
        std::size_t links;
    };
    for (const Case& c :
         {Case{"GX3", "GX", "GX3", 13}, Case{"GX2", "GX", "GX2", 13}, Case{"ZQ", "ZQ", "ZQ", 7}}) {
        const std::string id = s_ids[c.generation];
        for (const std::string& path : {"/servers/0/zq/controllers/" + id, "/servers/0/controllers/" + id}) {
            for (const std::string& cookie : {s_adminCookie, s_readerCookie}) {
                const HttpResponse answer = get(path, cookie);
                ASSERT_EQ(200, answer.status) << path << answer.body;
                json::Object document = parse(answer);
                EXPECT_EQ((std::vector<std::string>{"status", "value"}), memberNames(document)) << path;
                // This reference points into the parsed document, so the document has to stay a
                // named variable for as long as the members are read.
                const json::Object& p = document["value"]["properties"];
                EXPECT_EQ(c.type, textOf(p["type"])) << path;
                EXPECT_EQ(c.subType, textOf(p["subType"])) << path;
                EXPECT_EQ("powerSaving", memberNames(p["support"]).front()) << path;
                // The GX2 plugin's document does list "cluster"; the ZQ form must leave the member
                // out altogether, not give it empty.
                EXPECT_EQ(p.end(), p.Find("cluster")) << path;
                // Zero holds for the GX2 controller here too, while its own plugin's document
                // gives 1 for the same member.
                EXPECT_EQ(0, numberOf(p["maxLimit"]["virtualDrivePerDriveGroup"])) << path;
                EXPECT_EQ(c.links, memberNames(document["value"]["uris"]).size()) << path;
                EXPECT_NE("<none>", buildOf(p, "EFI")) << path;
            }
        }
    }
    // Image builds and the storage size belong to the ZQ hardware, so they are checked once
    // outside the loop that all three generations share.
    json::Object zq = parse(get("/servers/0/zq/controllers/" + s_ids["ZQ"], s_adminCookie));
    const json::Object& p = zq["value"]["properties"];
    EXPECT_EQ("09.11.00.00", buildOf(p, "BIOS"));
    EXPECT_EQ("09.07.00.00", buildOf(p, "EFI"));
    EXPECT_EQ("03.05.00.0C", buildOf(p, "NVDATA"));
    EXPECT_EQ(128, numberOf(p["storageSize"]["torvane"]["value"]));
    EXPECT_EQ("GB", textOf(p["storageSize"]["torvane"]["unit"]));
}

// Reads the service once from the GX2 plugin and uses that answer as the measure for the other
// paths, so only the first answer needs its values checked.
TEST_F(ControllerGX2ZQE2E, ConfigurationServicesOfEveryPath)
{
    const std::string gx2 = s_ids["GX2"];
    const HttpResponse direct =
        get("/servers/0/gx2/controller/" + gx2 + "/configurationservice", s_readerCookie);
    ASSERT_EQ(200, direct.status) << direct.body;
    json::Object service = parse(direct);
    EXPECT_EQ("CONFIGURATION-SERVICE", textOf(service["value"]["self"]["type"]));
    // The GX2 policy: the record's virtual drives per drive group, whatever its maximum.
    EXPECT_EQ(1, numberOf(service["value"]["properties"]["maxLimit"]["virtualDrivePerDriveGroup"]))
        << direct.body;
    for (const std::string& path : {"/servers/0/zq/controller/" + gx2 + "/configurationservice",
                                    "/servers/0/controllers/" + gx2 + "/configurationservice"}) {
        const HttpResponse routed = get(path, s_adminCookie);
        EXPECT_EQ(200, routed.status) << path;
        // The raw text is compared, so member order and formatting must agree as well. The direct
        // answer was read by the read-only session and this one by the full-access session, which
        // also shows that the rights do not change it.
        EXPECT_EQ(direct.body, routed.body) << path;
    }
    const std::string gx3 = s_ids["GX3"];
    const HttpResponse gx3Direct =
        get("/servers/0/gx3/controller/" + gx3 + "/configurationservice", s_adminCookie);
    ASSERT_EQ(200, gx3Direct.status);
    EXPECT_EQ(gx3Direct.body,
              get("/servers/0/zq/controller/" + gx3 + "/configurationservice", s_adminCookie).body);
    EXPECT_EQ(gx3Direct.body,
              get("/servers/0/controllers/" + gx3 + "/configurationservice", s_adminCookie).body);
    // Controllers of no GX generation: an empty success.
    for (const char* generation : {"ZQ", "BK"}) {
        const HttpResponse empty =
            get("/servers/0/zq/controller/" + s_ids[generation] + "/configurationservice", s_adminCookie);
        EXPECT_EQ(200, empty.status) << generation;
        // The body still has to be a JSON object, one without members; not even a status is
        // expected.
        EXPECT_TRUE(memberNames(parse(empty)).empty()) << generation << empty.body;
    }
    // Never another controller's service for an id that is no controller index.
    for (const std::string& id :
         {gx2 + "abc", std::string("abc"), std::string("65536"), std::to_string(65536 + 3)}) {
        // Each id would reach a real index if it were read loosely: stopping at the first letter
        // turns the GX2 id plus "abc" into the GX2 id, and 16 bits turn 65536 into 0 and 65539
        // into 3.
        for (const std::string family : {"gx2", "zq"}) {
            const HttpResponse bad =
                get("/servers/0/" + family + "/controller/" + id + "/configurationservice", s_adminCookie);
            EXPECT_EQ(404, bad.status) << family << " " << id;
            EXPECT_EQ(69633, numberOf(parse(bad)["status"][0]["code"])) << family << " " << id;
        }
    }
}

// Compares the ZQ plugin's bare diagnostic document with the one the public resource builds from
// it, then checks that a GX3 controller gets a longer document with the same beginning.
TEST_F(ControllerGX2ZQE2E, DiagnosticDocumentsOfEveryPath)
{
    for (const char* generation : {"GX2", "ZQ"}) {
        const std::string id = s_ids[generation];
        const HttpResponse direct = get("/servers/0/zq/controller/" + id + "/diag", s_readerCookie);
        ASSERT_EQ(200, direct.status) << direct.body;
        json::Object document = parse(direct);
        EXPECT_EQ((std::vector<std::string>{"sasAddress", "busId", "deviceId", "ctrlId"}),
                  memberNames(document));
        EXPECT_EQ(std::stoi(id), numberOf(document["ctrlId"]));
        const HttpResponse forwarded = get("/servers/0/controllers/" + id + "/diag", s_readerCookie);
        ASSERT_EQ(200, forwarded.status) << forwarded.body;
        json::Object relayed = parse(forwarded);
        // The public resource puts three members in front of the plugin's four and keeps the order
        // of those four.
        EXPECT_EQ((std::vector<std::string>{"uri", "ctrlType", "subType", "sasAddress", "busId", "deviceId",
                                            "ctrlId"}),
                  memberNames(relayed));
        EXPECT_EQ(generation, textOf(relayed["subType"]));
    }
    EXPECT_EQ(7, numberOf(parse(
                     get("/servers/0/zq/controller/" + s_ids["GX2"] + "/diag", s_adminCookie))["busId"]));
    // A GX3 controller gets the GX3 diagnostic document built on these members.
    const HttpResponse gx3 = get("/servers/0/zq/controller/" + s_ids["GX3"] + "/diag", s_adminCookie);
    ASSERT_EQ(200, gx3.status) << gx3.body;
    json::Object document = parse(gx3);
    // Only the first four names are fixed, because the GX3 document continues with members such as
    // "ctrlInfo".
    EXPECT_EQ((std::vector<std::string>{"sasAddress", "busId", "deviceId", "ctrlId"}),
              firstMembers(document, 4));
    EXPECT_EQ("GX-3 Model 16", textOf(document["ctrlInfo"]["productName"])) << gx3.body;
    const HttpResponse bad = get("/servers/0/zq/controller/65536/diag", s_adminCookie);
    EXPECT_EQ(404, bad.status);
}

TEST_F(ControllerGX2ZQE2E, IdsThatAreNoControllerIndexAnswer404OnEveryResource)
{
    // 65536 + n would be controller n if the id were cut to 16 bits.
    const std::string wrapped = std::to_string(65536 + std::stoi(s_ids["GX2"]));
    // The wrapped id is built from the GX2 controller's real index: if that were 2, the id would
    // be 65538, and a cut to 16 bits would answer 200 with a valid GX2 document. The sign in "-1"
    // and the letter in "1a" are no digits.
    for (const std::string& id : {wrapped, std::string("65536"), std::string("1a"), std::string("-1")}) {
        for (const std::string& path :
             {"/servers/0/gx2/controller/" + id, "/servers/0/gx2/controller/" + id + "/flashUtilization",
              "/servers/0/gx2/controller/" + id + "/configurationservice", "/servers/0/zq/controllers/" + id,
              "/servers/0/zq/controller/" + id + "/configurationservice",
              "/servers/0/zq/controller/" + id + "/diag"}) {
            const HttpResponse answer = get(path, s_readerCookie);
            EXPECT_EQ(404, answer.status) << path << answer.body;
            json::Object body = parse(answer);
            // A failure holds the status alone, with no half-built value beside it.
            EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(body)) << path;
            EXPECT_EQ(69633, numberOf(body["status"][0]["code"])) << path;
        }
    }
}

TEST_F(ControllerGX2ZQE2E, FlashUtilizationAndPathsThatAreNotTheFamilies)
{
    const HttpResponse flash =
        get("/servers/0/gx2/controller/" + s_ids["GX2"] + "/flashUtilization", s_readerCookie);
    ASSERT_EQ(200, flash.status) << flash.body;
    json::Object document = parse(flash);
    EXPECT_EQ((std::vector<std::string>{"flashUtilization", "uri", "status"}), memberNames(document));
    // The state's wording is left open; it just may not be empty.
    EXPECT_FALSE(textOf(document["flashUtilization"]["state"]).empty()) << flash.body;
    EXPECT_EQ(std::string(E2EServer::URI_PREFIX) + "/summary", textOf(document["uri"]["root"]));
    // The GX2 document has the singular path only.
    const HttpResponse plural = get("/servers/0/gx2/controllers/" + s_ids["GX2"], s_adminCookie);
    // What matters is that the plural path does not give the document; which failure status it
    // answers with is left open.
    EXPECT_NE(200, plural.status) << plural.body;
    // Without a session the plugin manager answers before any handler.
    EXPECT_EQ(401, s_server->get("/servers/0/gx2/controller/" + s_ids["GX2"]).status);
    EXPECT_EQ(401, s_server->get("/servers/0/zq/controllers/" + s_ids["ZQ"]).status);
}

} // namespace
