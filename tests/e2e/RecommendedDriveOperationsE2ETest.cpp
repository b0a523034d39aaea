// The operations a drive's, a virtual drive's, an energy pack's or the
// controller's own health issue recommends, over a health-spec file whose
// every condition recommends a few operations of those kinds and a name that
// is none: in the drive document, the controller's drive list, the drive
// groups' documents, lists and free spaces, the virtual drive's document, the
// energy pack's, the controller's and the server's health, each descriptor is
// what the operation's own GET answers as "value" for the same session (its
// "isAllowed" follows the session's access, PATROL-READ's never), and a name
// that the element's kind lacks reads null.
// The hardware of the drives is tests/e2e/fixtures/health-hardware.json:
// drive 8 of controller 1 is unconfigured-bad, drive 4 of controller 2
// failed; that of the drive groups is
// tests/e2e/fixtures/recommended-operations-hardware.json: drive 9 of drive
// group 0 is offline and its virtual drive 0 degraded, drive group 1 is
// healthy, the energy pack reports a critical status and the controller a
// pinned cache.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

// The shipped health-spec file (the test support's path).
namespace orviktestpaths {
extern const char* const ORVIK_E2E_HEALTH_SPEC;
}

namespace {

using e2e::HttpResponse;
using e2e::parse;

// A drive's, a virtual drive's and the energy pack's, every operation of the
// controller itself that its own GET describes, and a name that is none.
const std::vector<std::string> NAMES = {
    "LOCATE",        "PATROL-READ",      "REBUILD",      "CONSISTENCY-CHECK", "LEARN",
    "CONFIGURATION", "LINK-SPEED",       "LANE-SPEED",   "PROGRESS",          "REPORT",
    "SECURITY",      "TORVANE",          "PINNED-CACHE", "PERSONALITY",       "BEHAVIOR",
    "PROFILE",       "NO-SUCH-OPERATION"};

// The element as JSON text, as the member of an object.
std::string written(const json::UnknownElement& element)
{
    json::Object holder;
    holder["x"] = element;
    return e2e::writtenText(holder);
}

// The shipped health-spec file with NAMES as every condition's actions.
std::string recommendingSpec()
{
    std::ifstream in(orviktestpaths::ORVIK_E2E_HEALTH_SPEC);
    json::Object spec;
    json::Reader::Read(spec, in);
    json::Array actions;
    for (const std::string& name : NAMES) {
        actions.Insert(json::String(name));
    }
    for (json::Object::iterator condition = spec.begin(); condition != spec.end(); ++condition) {
        if (condition->element.Is<json::Object>()) {
            condition->element.ConvertTo<json::Object>()["actions"] = actions;
        }
    }
    const std::string path = ::testing::TempDir() + "recommending-healthspec.json";
    std::ofstream out(path);
    json::Writer::Write(spec, out);
    return path;
}

// Every "recommendation" of the document with the URI of its issue's first
// affected element.
void recommendations(const json::UnknownElement& element,
                     const std::function<void(const std::string&, const json::Array&)>& each)
{
    if (element.Is<json::Array>()) {
        for (const json::UnknownElement& item : element.CastTo<json::Array>()) {
            recommendations(item, each);
        }
        return;
    }
    if (!element.Is<json::Object>()) {
        return;
    }
    const json::Object& object = element.CastTo<json::Object>();
    const json::Object::const_iterator recommendation = object.Find("recommendation");
    const json::Object::const_iterator affected = object.Find("affectedElements");
    if (recommendation != object.end() && affected != object.end()) {
        std::string uri;
        const json::Array& elements = affected->element.CastTo<json::Array>();
        if (elements.Size() > 0) {
            const json::Object& first = elements[0].CastTo<json::Object>();
            const json::Object::const_iterator named = first.Find("uri");
            uri = named == first.end() ? std::string() : e2e::textOf(named->element);
        }
        const json::Object& recommended = recommendation->element.CastTo<json::Object>();
        each(uri, recommended.Find("operations")->element.CastTo<json::Array>());
        return;
    }
    for (json::Object::const_iterator member = object.begin(); member != object.end(); ++member) {
        recommendations(member->element, each);
    }
}

class RecommendedOperationsE2E : public e2e::SimulatedSessionsTest {
protected:
    // The server over the fixture `hardware` and the recommending spec.
    static void startOver(const char* hardware)
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/" + hardware;
        options.files["conf/languages/en-US/healthspec.json"] = recommendingSpec();
        startServer(options);
    }

    using Session = HttpResponse (*)(const std::string&, const std::string&, const std::string&);

    // The recommendations of `path`'s answer, each checked against the GETs
    // of its operations; how many operations were checked.
    static std::size_t checkRecommendations(Session session, const std::string& method,
                                            const std::string& path, const std::string& body)
    {
        const HttpResponse answer = session(method.c_str(), path, body);
        EXPECT_EQ(200, answer.status) << path << " " << answer.body;
        std::size_t checked = 0;
        recommendations(parse(answer), [&](const std::string& uri, const json::Array& operations) {
            ASSERT_EQ(NAMES.size(), operations.Size()) << path;
            const std::string element = uri.substr(uri.find("/servers/"));
            for (std::size_t i = 0; i < NAMES.size(); ++i) {
                const HttpResponse own = session("GET", element + "/operations/" + NAMES[i], "");
                json::Object document = parse(own);
                const json::Object::iterator value = document.Find("value");
                const std::string expected =
                    written(value == document.end() ? json::UnknownElement(json::Null()) : value->element);
                EXPECT_EQ(expected, written(operations[i])) << path << " " << element << " " << NAMES[i];
                ++checked;
            }
        });
        return checked;
    }

    struct Case {
        std::string path;
        std::size_t leastChecked;         // the issues the answer holds, times NAMES
        std::string body = std::string(); // a POST's; none: a GET
    };

    static void checkEach(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            const std::string method = c.body.empty() ? "GET" : "POST";
            for (const Session session : {Session(&full), Session(&readOnly)}) {
                EXPECT_LE(c.leastChecked, checkRecommendations(session, method, c.path, c.body)) << c.path;
            }
        }
    }
};

class RecommendedDriveOperationsE2E : public RecommendedOperationsE2E {
protected:
    static void SetUpTestSuite() { startOver("health-hardware.json"); }
};

class RecommendedGroupOperationsE2E : public RecommendedOperationsE2E {
protected:
    static void SetUpTestSuite() { startOver("recommended-operations-hardware.json"); }
};

TEST_F(RecommendedDriveOperationsE2E, DescriptorsAreTheOperationsOwnAnswers)
{
    checkEach({
        {"/servers/0/controllers/1/physicalDevices/8", NAMES.size()},
        {"/servers/0/controllers/2/physicalDevices/4", NAMES.size()},
        {"/servers/0/controllers/1/physicalDevices", NAMES.size()},
        {"/servers/0/controllers/2/physicalDevices", NAMES.size()},
    });
}

// The offline drive's issue and the degraded virtual drive's, wherever a
// drive group's document carries them, the virtual drive's own (in its
// document and the lists), its member drives' (the offline drive's), and the
// failing energy pack's.
TEST_F(RecommendedGroupOperationsE2E, DescriptorsAreTheOperationsOwnAnswers)
{
    const std::size_t both = 2 * NAMES.size();
    checkEach({
        {"/servers/0/controllers/0/drivegroups/0", both},
        {"/servers/0/controllers/0/drivegroups", both},
        {"/servers/0/controllers/0/drivegroups/0/physicaldevices", NAMES.size()},
        {"/servers/0/controllers/0/drivegroups/0/freespaces", 0},
        {"/servers/0/controllers/0/freespaces", 0},
        {"/servers/0/controllers/0/virtualdrives/0", NAMES.size()},
        {"/servers/0/controllers/0/virtualdrives/0/physicalDevices", NAMES.size()},
        {"/servers/0/controllers/0/virtualdrives", NAMES.size()},
        {"/servers/0/controllers/0/drivegroups/0/virtualdrives", NAMES.size()},
        {"/servers/0/controllers/0/driveGroups/0/configurationservice", 0},
        {"/servers/0/controllers/0/energypack", NAMES.size()},
    });
}

// The health resource of every element type that states issues: the
// controller's names every kind (its own pinned cache, its drive's, virtual
// drive's and energy pack's issues), the server's detail names its
// controllers', the server's roll-up states no issue. The controller's
// configuration carries its drive groups' and spares' documents, its document
// the controller's health.
TEST_F(RecommendedGroupOperationsE2E, ControllerDescriptorsAreTheOperationsOwnAnswers)
{
    const std::string server = std::string(e2e::E2EServer::URI_PREFIX) + "/servers/0";
    const std::string controller = server + "/controllers/0";
    const auto health = [](const std::string& type, const std::string& uri, const std::string& more = "") {
        return R"({"type": ")" + type + R"(", "details": true, "uri": ")" + uri + "\"" + more + "}";
    };
    const std::string path = "/servers/0/controllers/0/health";
    checkEach({
        {path, 4 * NAMES.size(), health("CONTROLLER", controller)},
        {path, 4 * NAMES.size(), health("SYSTEMDETAIL", server)},
        {path, 0, health("SYSTEM", server, R"(, "cluster": false)")},
        {path, 2 * NAMES.size(), health("DRIVE-GROUP", controller + "/driveGroups/0", R"(, "displayId": 0)")},
        {path, NAMES.size(), health("PHYSICAL-DEVICE", controller + "/physicalDevices/9")},
        {path, NAMES.size(), health("VIRTUAL-DRIVE", controller + "/virtualDrives/0")},
        {path, NAMES.size(), health("ENERGYPACK", controller + "/energypack")},
        {"/servers/0/controllers/0/configuration", 2 * NAMES.size()},
        {"/servers/0/controllers/0", 4 * NAMES.size()},
    });
}

} // namespace
