// The foreign configurations end to end: the real program behind nginx, the
// repository over the controller simulator (fixtures/foreign-config-hardware.json:
// three Brimlok controllers and three GX3 controllers, each with two foreign
// drives beside a native mirror, the last GX3 one also with a foreign hot
// spare), with a full-access and a read-only session. The controllers are
// numbered BK first: each test works on a controller of its own, the scan on
// 0, the BK import on 1, the BK clear on 2, the GX3 clear on 3, the GX3 import
// on 4, the elements of the scan with a spare on 5.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::memberNames;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;
using Names = std::vector<std::string>;

// The import's body, as docs/API.md shows it.
const char* const IMPORT = R"({"action": "IMPORT"})";

std::string controllerPath(int controller)
{
    return "/servers/0/controllers/" + std::to_string(controller);
}

std::string foreignPath(int controller)
{
    return controllerPath(controller) + "/foreignconfiguration";
}

const json::Array& arrayOf(const json::UnknownElement& element)
{
    return element;
}

const json::Object& statusOf(const json::Object& answer)
{
    return arrayOf(answer["status"])[0];
}

class ForeignConfigE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        ASSERT_TRUE(traceSimulator("foreignconfig", options, ORVIK_E2E_SIM_CTL));
        options.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/foreign-config-hardware.json";
        startServer(options);
    }

    static json::Object scan(int controller)
    {
        const HttpResponse answer = full("GET", foreignPath(controller));
        EXPECT_EQ(200, answer.status) << answer.body;
        return parse(answer);
    }

    static std::size_t foreignGroups(int controller)
    {
        return arrayOf(scan(controller)["value"]["properties"]["driveGroups"]).Size();
    }

    static std::size_t listSize(const std::string& path)
    {
        const HttpResponse answer = full("GET", path);
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        json::Object list = parse(answer);
        return arrayOf(list["values"]).Size();
    }

    // The controller's events reach the repository after the command; the
    // other resources show the change once they have (looked at for a minute at most).
    static bool eventually(const std::function<bool()>& done)
    {
        return testsupport::waitFor(done, testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
    }
};

TEST_F(ForeignConfigE2E, ScanShowsTheForeignConfigurationOfTheController)
{
    json::Object answer = scan(0);
    EXPECT_EQ(Names({"status", "value"}), memberNames(answer));
    EXPECT_EQ(0, numberOf(statusOf(answer)["code"]));
    EXPECT_EQ("success", textOf(statusOf(answer)["description"]));
    json::Object& value = answer["value"];
    EXPECT_EQ(Names({"self", "properties", "uris"}), memberNames(value));
    EXPECT_EQ("FOREIGN-CONFIGURATION", textOf(value["self"]["type"]));
    json::Object& properties = value["properties"];
    EXPECT_EQ(Names({"lockedPhysicalDeviceCount", "lockedForeignPhysicalDeviceCount", "virtualDrives",
                     "driveGroups", "spares"}),
              memberNames(properties));
    EXPECT_EQ(0, numberOf(properties["lockedPhysicalDeviceCount"]));
    EXPECT_EQ(0, numberOf(properties["lockedForeignPhysicalDeviceCount"]));
    ASSERT_EQ(1u, arrayOf(properties["driveGroups"]).Size());
    json::Object group = arrayOf(properties["driveGroups"])[0];
    EXPECT_EQ("FOREIGN", textOf(group["properties"]["locality"]));
    EXPECT_EQ(1u, arrayOf(properties["virtualDrives"]).Size());
    EXPECT_EQ(0u, arrayOf(properties["spares"]).Size());
    EXPECT_EQ(std::string(e2e::E2EServer::URI_PREFIX) + controllerPath(0),
              textOf(value["uris"]["controller"]));
}

TEST_F(ForeignConfigE2E, ScanHoldsEachForeignElementAsItsOwnResourceAnswersIt)
{
    json::Object answer = scan(5);
    const json::Object& properties = answer["value"]["properties"];
    const auto valueOf = [](const std::string& path) {
        const HttpResponse element = full("GET", path);
        EXPECT_EQ(200, element.status) << path << " " << element.body;
        return parse(element);
    };
    // The foreign spare, drive 6.
    ASSERT_EQ(1u, arrayOf(properties["spares"]).Size());
    EXPECT_EQ(e2e::writtenText(valueOf(controllerPath(5) + "/spares/6")["value"]),
              e2e::writtenText(arrayOf(properties["spares"])[0]));
    // The foreign virtual drive, "f" + its target id.
    ASSERT_EQ(1u, arrayOf(properties["virtualDrives"]).Size());
    const json::Object& virtualDrive = arrayOf(properties["virtualDrives"])[0];
    const std::string self = textOf(virtualDrive["self"]["uri"]);
    const std::string path = self.substr(self.find("/servers/"));
    EXPECT_EQ(controllerPath(5) + "/virtualDrives/f1", path);
    EXPECT_EQ(e2e::writtenText(valueOf(path)["value"]), e2e::writtenText(virtualDrive));
    // The foreign drive-group list.
    json::Object groups = valueOf(controllerPath(5) + "/drivegroups?foreign=1");
    ASSERT_EQ(1u, arrayOf(properties["driveGroups"]).Size());
    EXPECT_EQ(e2e::writtenText(arrayOf(groups["values"])[0]),
              e2e::writtenText(arrayOf(properties["driveGroups"])[0]));
}

TEST_F(ForeignConfigE2E, ScanOfAControllerWithADriveLockedByAForeignKeyFetchesNothing)
{
    // Drive 20 of controller 0 locked (bit 3) with a foreign key (bit 4).
    ASSERT_EQ(0, control("override 0 record=pdInfo offset=0x170 width=2 value=0x18 device=20"));
    json::Object answer = scan(0);
    ASSERT_EQ(0, control("overrides 0 clear"));
    json::Object& properties = answer["value"]["properties"];
    EXPECT_EQ(1, numberOf(properties["lockedPhysicalDeviceCount"]));
    EXPECT_EQ(1, numberOf(properties["lockedForeignPhysicalDeviceCount"]));
    EXPECT_EQ(0u, arrayOf(properties["driveGroups"]).Size());
    EXPECT_EQ(0u, arrayOf(properties["virtualDrives"]).Size());
    EXPECT_EQ(0u, arrayOf(properties["spares"]).Size());
}

TEST_F(ForeignConfigE2E, ImportOnBKSendsIndex255OnceAndTheGroupsBecomeNative)
{
    const std::size_t groupsBefore = listSize(controllerPath(1) + "/drivegroups");
    const std::size_t drivesBefore = listSize(controllerPath(1) + "/virtualdrives");
    // Whatever else the body holds, an action other than "IMPORT" (or none)
    // imports nothing: each is refused before a command is sent.
    for (const char* body : {"", "{}", R"({"action": "CLEAR"})", R"({"action": "PREVIEW"})",
                             R"({"action": 7})", R"({"action": null})", R"({"action": ""})"}) {
        const HttpResponse refused = full("POST", foreignPath(1), body);
        EXPECT_EQ(400, refused.status) << body << " " << refused.body;
        EXPECT_EQ(69639, numberOf(statusOf(parse(refused))["code"])) << body;
    }
    EXPECT_TRUE(sentWith("dcmd=0x04060400").empty());
    EXPECT_TRUE(sentWith("dcmd=0x04060500").empty());
    const HttpResponse answer = full("POST", foreignPath(1), IMPORT);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ(Names({"imported", "newForeignConfig", "status"}), memberNames(body));
    EXPECT_EQ(1, numberOf(body["imported"]));
    EXPECT_EQ(0, numberOf(body["newForeignConfig"]));
    const std::vector<std::string> imports = sentWith("dcmd=0x04060400");
    ASSERT_EQ(1u, imports.size());
    EXPECT_NE(std::string::npos, imports[0].find("mbox=FF")) << imports[0];

    EXPECT_EQ(0u, foreignGroups(1));
    EXPECT_TRUE(eventually([&] { return listSize(controllerPath(1) + "/drivegroups") == groupsBefore + 1; }));
    EXPECT_TRUE(
        eventually([&] { return listSize(controllerPath(1) + "/virtualdrives") == drivesBefore + 1; }));

    // Nothing left to import: the BK controller answers 59.
    const HttpResponse again = full("POST", foreignPath(1), IMPORT);
    EXPECT_EQ(500, again.status) << again.body;
    json::Object refused = parse(again);
    EXPECT_EQ(69635, numberOf(statusOf(refused)["code"]));
    EXPECT_EQ("Requested element is missing from the stack. Element Details : foreign",
              textOf(statusOf(refused)["description"]));
}

TEST_F(ForeignConfigE2E, ImportOnGX3SendsOneCommandPerConfiguration)
{
    const HttpResponse answer = full("POST", foreignPath(4), IMPORT);
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ(1, numberOf(body["imported"]));
    const std::vector<std::string> imports = sentWith("cmd=4/6");
    ASSERT_EQ(1u, imports.size());
    EXPECT_NE(std::string::npos, imports[0].find("param=00")) << imports[0];
    EXPECT_EQ(0u, foreignGroups(4));
}

TEST_F(ForeignConfigE2E, ClearOnGX3DiscardsTheConfigurationPerIndex)
{
    const std::size_t groupsBefore = listSize(controllerPath(3) + "/drivegroups");
    const HttpResponse answer = full("DELETE", foreignPath(3));
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object body = parse(answer);
    EXPECT_EQ(Names({"status"}), memberNames(body));
    EXPECT_EQ(0, numberOf(statusOf(body)["code"]));
    const std::vector<std::string> clears = sentWith("cmd=4/7");
    ASSERT_EQ(1u, clears.size());
    EXPECT_NE(std::string::npos, clears[0].find("param=00")) << clears[0];
    EXPECT_TRUE(eventually([&] { return foreignGroups(3) == 0; }));
    EXPECT_EQ(groupsBefore, listSize(controllerPath(3) + "/drivegroups"));

    // Nothing left to clear.
    const HttpResponse again = full("DELETE", foreignPath(3));
    EXPECT_EQ(200, again.status);
    json::Object none = parse(again);
    EXPECT_EQ(69634, numberOf(statusOf(none)["code"]));
    EXPECT_EQ("Requested element not found in the stack. Element Details : Foreign",
              textOf(statusOf(none)["description"]));
}

TEST_F(ForeignConfigE2E, ClearOnBKSendsIndex255OnceAndTheDrivesBecomeUnconfiguredGood)
{
    const HttpResponse answer = full("DELETE", foreignPath(2));
    ASSERT_EQ(200, answer.status) << answer.body;
    const std::vector<std::string> clears = sentWith("dcmd=0x04060500");
    ASSERT_EQ(1u, clears.size());
    EXPECT_NE(std::string::npos, clears[0].find("mbox=FF")) << clears[0];
    EXPECT_TRUE(eventually([&] { return foreignGroups(2) == 0; }));
    for (int drive : {20, 21}) {
        json::Object document =
            parse(full("GET", controllerPath(2) + "/physicaldevices/" + std::to_string(drive)));
        EXPECT_EQ("UNCONFIGURED-GOOD", textOf(document["value"]["properties"]["state"])) << drive;
    }
}

TEST_F(ForeignConfigE2E, ReadOnlySessionCannotImportOrClear)
{
    for (const char* verb : {"POST", "DELETE"}) {
        const HttpResponse answer = readOnly(verb, foreignPath(0), "{}");
        EXPECT_EQ(403, answer.status) << verb;
        json::Object body = parse(answer);
        EXPECT_EQ(5062, numberOf(statusOf(body)["code"])) << verb;
    }
    EXPECT_TRUE(sentSince().empty()) << "a read-only session reached the controller";
    // The scan is open to it.
    EXPECT_EQ(200, readOnly("GET", foreignPath(0)).status);
}

TEST_F(ForeignConfigE2E, BadPathsAreRefused)
{
    const HttpResponse notNumeric = full("GET", "/servers/0/controllers/abc/foreignconfiguration");
    EXPECT_EQ(404, notNumeric.status);
    EXPECT_EQ(69633, numberOf(statusOf(parse(notNumeric))["code"]));
    // The older templates are reached under the prefix as every other (their
    // rows once lacked the leading "/" and always answered 405).
    EXPECT_EQ(200, full("GET", "/servers/0/controller/0/foreignconfiguration").status);
    EXPECT_EQ(200, full("GET", "/servers/0/controller/0/foreignconfigcount").status);
}

} // namespace
