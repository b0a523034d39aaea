// The Brimlok configuration service end to end: the real program behind
// nginx, the repository over the controller simulator
// (tests/e2e/fixtures/bk-configuration-hardware.json: controller 0 with
// configured, EPD, spare, foreign, NVMe and free drives and the SATA/SAS
// mixing rule; 1-3 the other mixing cases; 4 a software-RAID controller; 5
// and 6 with a failing allowed-options read and a failing drive list), a
// full-access and a read-only session, and the simulator's trace.

#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

std::string servicePath(const std::string& controller)
{
    return "/servers/0/bk/controller/" + controller + "/configurationservice";
}

class BKConfigurationServiceE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        ASSERT_TRUE(traceSimulator("bkconfig", options));
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/bk-configuration-hardware.json";
        startServer(options);
    }

    // The document of a controller read with the full-access session.
    static json::Object document(const std::string& controller)
    {
        const HttpResponse answer = full("GET", servicePath(controller));
        EXPECT_EQ(200, answer.status) << answer.body;
        return parse(answer);
    }
    static json::Object properties(const std::string& controller)
    {
        json::Object doc = document(controller);
        return doc["value"]["properties"];
    }
};

// "id name" of every group of "diskGroups".
std::vector<std::string> groupNames(json::Object& properties)
{
    std::vector<std::string> names;
    json::Array& groups = properties["diskGroups"];
    for (json::UnknownElement& group : groups) {
        names.push_back(std::to_string(static_cast<int>(numberOf(group["groupId"]))) + " " +
                        textOf(group["groupName"]));
    }
    return names;
}

std::vector<std::string> ids(json::UnknownElement& drives)
{
    std::vector<std::string> found;
    json::Array& list = drives;
    for (json::UnknownElement& drive : list) {
        found.push_back(std::to_string(static_cast<int>(numberOf(drive["properties"]["deviceId"]))));
    }
    return found;
}

// The status array of an answer that must hold nothing else.
json::Object statusOnly(const HttpResponse& answer)
{
    json::Object body = parse(answer);
    EXPECT_EQ((std::vector<std::string>{"status"}), memberNames(body)) << answer.body;
    return body;
}

TEST_F(BKConfigurationServiceE2E, DocumentOfAConfiguredController)
{
    json::Object doc = document("0");
    EXPECT_EQ((std::vector<std::string>{"status", "value"}), memberNames(doc));
    EXPECT_EQ(0, numberOf(doc["status"][0]["code"]));
    json::Object& value = doc["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "uris", "properties"}), memberNames(value));
    EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0/configurationService",
              textOf(value["self"]["uri"]));
    EXPECT_EQ("CONFIGURATION-SERVICE", textOf(value["self"]["type"]));
    EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0/controllers/0",
              textOf(value["uris"]["controller"]));

    json::Object& p = value["properties"];
    EXPECT_EQ((std::vector<std::string>{"isConfigurationAllowed", "availableTargetIds", "maxLimit",
                                        "configured", "configurable", "raidLevels", "diskGroups", "settings",
                                        "allowedConfiguration", "allowedSimpleConfiguration"}),
              memberNames(p));
    // Target ids 0 and 1 are taken; 64 virtual drives at most.
    json::Array& targets = p["availableTargetIds"];
    ASSERT_EQ(62u, targets.Size());
    EXPECT_EQ(2, numberOf(targets[0]));
    // Behaviour mode 5 (EPD) read from the auto-configuration record.
    EXPECT_EQ(64, numberOf(p["maxLimit"]["epd"]));

    // Two arrays and virtual drives, one of them an EPD; a global and a dedicated spare.
    json::Object& configured = p["configured"];
    EXPECT_EQ(1, numberOf(configured["globalHotSpare"]));
    EXPECT_EQ(1, numberOf(configured["dedicatedHotSpare"]));
    EXPECT_EQ(1, numberOf(configured["array"]));
    EXPECT_EQ(1, numberOf(configured["virtualDrive"]));
    // Online 14 and the two spares; the EPD-exposed drive 15 counts nowhere.
    EXPECT_EQ(3, numberOf(configured["physicalDevices"]));
    json::Object& configurable = p["configurable"];
    EXPECT_EQ(126, numberOf(configurable["array"]));
    EXPECT_EQ(62, numberOf(configurable["virtualDrive"]));
    // 8, 9, 10 and 11; the foreign drive 12 is not offered.
    EXPECT_EQ(4, numberOf(configurable["physicalDevices"]));

    // The SATA/SAS mixing rule of the simulated controller.
    EXPECT_EQ((std::vector<std::string>{"1 HDD-4k", "2 SSD-512", "3 SSD-4k", "4 HDD-512", "30 NVME",
                                        "20 SSCD-4k", "21 SSCD-512", "10 UNKNOWN", "11 UNKNOWN", "12 UNKNOWN",
                                        "13 UNKNOWN", "14 UNKNOWN"}),
              groupNames(p));
    json::Array& groups = p["diskGroups"];
    EXPECT_EQ((std::vector<std::string>{"8", "9"}), ids(groups[3]["physicalDevices"]));
    EXPECT_EQ((std::vector<std::string>{"11"}), ids(groups[4]["physicalDevices"]));
    // 600 and 580 GB: one run of near-equal size.
    EXPECT_EQ((std::vector<std::string>{"8", "9"}), ids(groups[8]["physicalDevices"]));

    json::Array& settings = p["settings"];
    ASSERT_EQ(3u, settings.Size());
    EXPECT_EQ(256, numberOf(settings[0]["stripeSize"]["default"]["value"]));
    EXPECT_EQ(5u, static_cast<json::Array&>(settings[0]["stripeSize"]["allowed"]).Size());
}

// The drives the service offers are the controller's drive list entries,
// written as that list writes them, under the controller as the path names it.
TEST_F(BKConfigurationServiceE2E, OfferedDrivesAreTheDriveListsOwnEntries)
{
    for (const std::string controller : {"0", "00"}) {
        const std::string listPath = "/servers/0/controllers/" + controller + "/physicalDevices";
        const HttpResponse list = full("GET", listPath);
        ASSERT_EQ(200, list.status) << list.body;
        json::Object listed = parse(list);
        std::map<std::string, std::string> entries; // "self" "uri" -> the entry's text
        for (json::UnknownElement& entry : static_cast<json::Array&>(listed["values"])) {
            entries[textOf(entry["self"]["uri"])] = e2e::writtenText(static_cast<json::Object&>(entry));
        }
        json::Object p = properties(controller);
        std::set<std::string> offered;
        for (json::UnknownElement& group : static_cast<json::Array&>(p["diskGroups"])) {
            for (json::UnknownElement& drive : static_cast<json::Array&>(group["physicalDevices"])) {
                const std::string uri = textOf(drive["self"]["uri"]);
                const auto entry = entries.find(uri);
                ASSERT_NE(entries.end(), entry) << controller << ": " << uri;
                EXPECT_EQ(entry->second, e2e::writtenText(static_cast<json::Object&>(drive))) << uri;
                offered.insert(uri);
            }
        }
        EXPECT_EQ(1u, offered.count(std::string(e2e::E2EServer::URI_PREFIX) + listPath + "/8")) << controller;
    }
}

TEST_F(BKConfigurationServiceE2E, PublicPathAndReadOnlySessionGetTheSameDocument)
{
    const HttpResponse family = full("GET", servicePath("0"));
    ASSERT_EQ(200, family.status) << family.body;
    const HttpResponse forwarded = full("GET", "/servers/0/controllers/0/configurationservice");
    EXPECT_EQ(200, forwarded.status) << forwarded.body;
    EXPECT_EQ(family.body, forwarded.body);

    const std::string before = e2e::readFile(s_trace);
    const HttpResponse reader = readOnly("GET", servicePath("1"));
    EXPECT_EQ(200, reader.status) << reader.body;
    EXPECT_EQ(200, readOnly("GET", "/servers/0/controllers/1/configurationservice").status);
    // The service only reads: no command sent data to a controller.
    const std::string sent = e2e::readFileSince(s_trace, before);
    EXPECT_EQ(std::string::npos, sent.find("data=")) << sent;
}

TEST_F(BKConfigurationServiceE2E, DriveGroupsOfEveryMixingCase)
{
    struct Case {
        const char* controller;
        std::vector<std::string> groups;
    } cases[] = {
        // Both mixes, no SSD-cache capacity.
        {"1", {"1 4k", "2 512", "30 NVME", "10 UNKNOWN", "11 UNKNOWN"}},
        // SSD with HDD only.
        {"2",
         {"1 SAS-4k", "2 SAS-512", "3 SATA-4k", "4 SATA-512", "30 NVME", "22 SSCD-SAS-4k", "23 SSCD-SAS-512",
          "24 SSCD-SATA-4k", "25 SSCD-SATA-512", "10 UNKNOWN", "11 UNKNOWN", "12 UNKNOWN"}},
        // Neither.
        {"3",
         {"1 HDD-SAS-512", "2 HDD-SAS-4k", "3 HDD-SATA-4k", "4 HDD-SATA-512", "5 SSD-SAS-4k", "6 SSD-SAS-512",
          "7 SSD-SATA-4k", "8 SSD-SATA-512", "30 NVME", "22 SSCD-SAS-4k", "23 SSCD-SAS-512",
          "24 SSCD-SATA-4k", "25 SSCD-SATA-512", "10 UNKNOWN", "11 UNKNOWN", "12 UNKNOWN"}},
    };
    for (const Case& c : cases) {
        json::Object p = properties(c.controller);
        EXPECT_EQ(c.groups, groupNames(p)) << c.controller;
    }
}

TEST_F(BKConfigurationServiceE2E, SoftwareRaidController)
{
    json::Object p = properties("4");
    json::Array& settings = p["settings"];
    for (json::UnknownElement& profile : settings) {
        EXPECT_EQ(64, numberOf(profile["stripeSize"]["default"]["value"]));
        EXPECT_EQ(1u, static_cast<json::Array&>(profile["stripeSize"]["allowed"]).Size());
        EXPECT_EQ((std::vector<std::string>{"DIRECT-IO"}),
                  std::vector<std::string>{textOf(profile["ioCachePolicy"]["allowed"][0])});
        EXPECT_EQ(1u, static_cast<json::Array&>(profile["ioCachePolicy"]["allowed"]).Size());
    }
    json::Array& simple = p["allowedSimpleConfiguration"];
    ASSERT_FALSE(simple.Empty());
    for (json::UnknownElement& entry : simple) {
        json::Array& options = entry["options"];
        for (json::UnknownElement& option : options) {
            json::Array& spares = option["isSpareAllowed"];
            for (json::UnknownElement& spare : spares) {
                EXPECT_FALSE(static_cast<json::Boolean&>(spare).Value());
            }
        }
    }
}

TEST_F(BKConfigurationServiceE2E, FailureRowsAnswerTheirStatusAlone)
{
    struct Case {
        std::string path;
        long status;
        double code;
    } cases[] = {
        {"/servers/0/bk/controller/65536/configurationservice", 404, 69633},
        {"/servers/0/bk/controller/99999999999999999999/configurationservice", 404, 69633},
        {"/servers/0/bk/controller/1a/configurationservice", 404, 69633},
        // A controller the repository does not know names none, as 65536.
        {servicePath("77"), 404, 69633},
        // The drive list of controller 6 fails.
        {servicePath("6"), 500, 1},
    };
    for (const Case& c : cases) {
        const HttpResponse answer = full("GET", c.path);
        EXPECT_EQ(c.status, answer.status) << c.path << " " << answer.body;
        json::Object body = statusOnly(answer);
        EXPECT_EQ(c.code, numberOf(body["status"][0]["code"])) << c.path;
    }
    // A controller read that fails (allowed options of controller 5): the
    // command's own status code, never 0.
    for (const std::string& path : {servicePath("5")}) {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(500, answer.status) << path << " " << answer.body;
        json::Object body = statusOnly(answer);
        EXPECT_LT(0, numberOf(body["status"][0]["code"])) << path;
    }
    // Without a session.
    EXPECT_EQ(401, s_server->get(servicePath("0")).status);
}

} // namespace
