// The ZQ routing, the ZQ diagnostic document and the GX2 flash utilization
// through the plugin manager, over a command table of a few controllers and
// stand-ins for the builders of the resources they pass on: each answers
//   {"served": <its request URI>, "received": <the response it was handed>}
// with the status a test sets.

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/family/gx2/ControllerPluginGX2Proxy.h"
#include "plugins/family/zq/ControllerPluginZQProxy.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/FlashUtilizationAnswer.h"
#include "plugins/support/CommandTable.h"
#include "support/InProcessRequest.h"
#include "support/PluginTestSetUp.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using http::HTTPCommand;
using http::RestApi;

// --- The command table -------------------------------------------------------

struct Controller {
    // The name the generation lookup hands out. It may be empty, as for controller 5, and that is
    // still a successful lookup.
    std::string generation;
    // Ends up in the diagnostic document as lower-case hex text: 0x500605B0000ABC is expected back
    // as "0x500605b0000abc", and 0 as "0x0".
    std::uint64_t sasAddress = 0;
    // The three statuses are independent, so a test can fail one read of a controller while its
    // others succeed. A value other than 0 is returned before the caller's buffer is touched.
    int infoStatus = 0;
    int pciStatus = 0;
    int generationStatus = 0;
};

// Shared by the fixture, which fills it, and the command functions below, which are plain function
// pointers and so cannot carry state of their own. It outlives a test, which is why SetUp clears
// it.
std::map<std::uint16_t, Controller>& controllers()
{
    static std::map<std::uint16_t, Controller> table;
    return table;
}

// An index missing from the table gives 12, ahead of any status a test has set. On success the
// caller's buffer must have room for the name and its terminating zero.
int getControllerGenName(std::uint16_t index, char* generation, const char*, const char*)
{
    auto it = controllers().find(index);
    if (it == controllers().end()) {
        return 12;
    }
    if (it->second.generationStatus != 0) {
        return it->second.generationStatus;
    }
    // The extra byte copies the terminator, so an empty generation still writes a valid empty
    // string.
    std::memcpy(generation, it->second.generation.c_str(), it->second.generation.size() + 1);
    return 0;
}

int getControllerInfo(std::uint32_t index, void* buffer, const char*, const char*)
{
    // The cast drops the upper bits: 65536 would become 0 and find the "BK" controller. An index
    // too large for 16 bits therefore has to be refused before it gets here, which the tests check
    // with a 404.
    auto it = controllers().find(static_cast<std::uint16_t>(index));
    if (it == controllers().end()) {
        return 12;
    }
    if (it->second.infoStatus != 0) {
        return it->second.infoStatus;
    }
    // Only the SAS address is written; the rest of the record stays as the caller passed it. The
    // buffer must be at least kSize bytes long.
    drovex::MutableRecord(buffer, drovex::ctrlinfo::kSize)
        .set(drovex::ctrlinfo::kHostPortAddr0, it->second.sasAddress);
    return 0;
}

int getPCIInfo(std::uint32_t index, void* buffer, const char*, const char*)
{
    auto it = controllers().find(static_cast<std::uint16_t>(index));
    if (it == controllers().end()) {
        return 12;
    }
    if (it->second.pciStatus != 0) {
        return it->second.pciStatus;
    }
    // Each controller gets the same location, bus 0x41 and device 2, so the expected documents
    // show "busId": 65 and "deviceId": 2 wherever this read succeeds.
    const drovex::MutableRecord record(buffer, drovex::pciinfo::kSize);
    record.set(drovex::pciinfo::kBusNumber, 0x41);
    record.set(drovex::pciinfo::kDeviceNumber, 2);
    return 0;
}

// This server's controllers, as the repository lists them.
int getControllersList(std::uint16_t* indexes, std::uint8_t* count, const char*, const char*)
{
    *count = 0;
    // The map is ordered by key, so the indexes come out ascending. The caller's array needs room
    // for one entry per controller, which is at most eight in these tests.
    for (const auto& entry : controllers()) {
        indexes[(*count)++] = entry.first;
    }
    return 0;
}

// Gives the lookup failure 12 a text of its own and every other status the same generic one.
// Statuses 12 and 7 are still both expected to surface as code 86017.
const char* getErrorDesc(std::uint32_t status)
{
    return status == 12 ? "0x11002" : "Error";
}

const _COMMAND_HELPER_INFO* table()
{
    // Built once on first use and kept for the whole run, so the returned address stays valid
    // across tests. Entries that are not assigned here stay value-initialized, so a handler that
    // starts to call another command needs it added to this table.
    static const _COMMAND_HELPER_INFO t = [] {
        _COMMAND_HELPER_INFO made{};
        made.getControllerGenName = &getControllerGenName;
        made.getControllerInfo = &getControllerInfo;
        made.getPCIInfo = &getPCIInfo;
        made.getErrorDesc = &getErrorDesc;
        made.getControllersList = &getControllersList;
        return made;
    }();
    return &t;
}

// --- The stand-ins -----------------------------------------------------------

std::map<std::string, int>& standInStatuses() // by the stand-in's template
{
    static std::map<std::string, int> statuses;
    return statuses;
}

class ForwardProbe {
public:
    // These templates serve only as keys into standInStatuses(). They are not matched against a
    // request; the "served" member comes from the target's request URI, whose letter case differs
    // from the template's.
    static constexpr const char* GX3_SERVICE =
        "/servers/{server_id}/gx3/controller/{controller_id}/configurationservice";
    static constexpr const char* GX2_SERVICE =
        "/servers/{server_id}/gx2/controller/{controller_id}/configurationservice";
    static constexpr const char* GX3_DIAG = "/servers/{server_id}/gx3/controller/{controller_id}/diag";
    static constexpr const char* FLASH = "/controller/{controller_id}/flashUtilization";

    // The GX3 and GX2 answers the ZQ family passes a controller on to
    // (plugins::ZQBuilders), by the path each stands for.
    static HTTPCommand::HTTPStatus_ answerGX3Service(const plugins::BasePlugin&,
                                                     const plugins::model::FamilyTarget& target,
                                                     const json::Object&, json::Object& r)
    {
        return answer(GX3_SERVICE, target.requestUri, r);
    }
    static HTTPCommand::HTTPStatus_ answerGX2Service(const plugins::BasePlugin&,
                                                     const plugins::model::FamilyTarget& target,
                                                     const json::Object&, json::Object& r)
    {
        return answer(GX2_SERVICE, target.requestUri, r);
    }
    static HTTPCommand::HTTPStatus_ answerGX3Diag(const plugins::BasePlugin&,
                                                  const plugins::model::FamilyTarget& target,
                                                  const json::Object&, json::Object& r)
    {
        return answer(GX3_DIAG, target.requestUri, r);
    }

private:
    static HTTPCommand::HTTPStatus_ answer(const char* route, const std::string& served,
                                           json::Object& response)
    {
        // The copy has to be taken before "served" is added, or "received" would contain it too.
        // The members handed in also stay at the top level: for the GX3 diagnostic they appear
        // once beside "served" and once more inside "received".
        const json::Object received = response;
        response["served"] = json::String(served);
        response["received"] = received;
        auto status = standInStatuses().find(route);
        return static_cast<HTTPCommand::HTTPStatus_>(status == standInStatuses().end() ? 200
                                                                                       : status->second);
    }

public:
    // The flash-utilization resource's builder, which the GX2 family passes on
    // (plugins::GX2Builders).
    static HTTPCommand::HTTPStatus_ answerFlash(const plugins::BasePlugin&,
                                                const plugins::model::FamilyTarget& target,
                                                const json::Object&, json::Object& r)
    {
        // Recorded here because the answer itself does not show whether the target's controller
        // was in range.
        flashControllerInRange() = target.controller.inRange();
        // The canned document replaces whatever was handed in, so "received" holds the canned
        // document here. The GX2 answers expected below contain neither "served" nor "received",
        // which shows that the handler picks out members instead of passing on the whole document.
        r = flashAnswer();
        return answer(FLASH, target.requestUri, r);
    }
    static json::Object& flashAnswer()
    {
        // The tests change this document in place between requests, and SetUp resets it to an
        // empty object.
        static json::Object document;
        return document;
    }
    // Whether the controller the flash builder was asked for is one of this server's.
    static bool& flashControllerInRange()
    {
        // SetUp does not reset this flag, so a test has to give it a known value before the
        // request whose outcome it checks.
        static bool inRange = false;
        return inRange;
    }
};

class Configuration : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The families' proxies pass the probes to their plugins.
        launcher::Hubrex* hubrex = testsupport::configurePluginTests();
        testsupport::registerForEveryApi<testsupport::StandInOf<plugins::ControllerPluginGX2Proxy>>(
            hubrex, plugins::GX2Builders{&ForwardProbe::answerFlash});
        testsupport::registerForEveryApi<testsupport::StandInOf<plugins::ControllerPluginZQProxy>>(
            hubrex, plugins::ZQBuilders{{&ForwardProbe::answerGX3Diag},
                                        {&ForwardProbe::answerGX3Service},
                                        {&ForwardProbe::answerGX2Service}});
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new Configuration);

// Expected bodies are parsed and written again by toText() before they are compared, so spacing in
// the literals does not matter.
json::Object parse(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

std::string toText(const json::Object& object)
{
    std::ostringstream out;
    json::Writer::Write(object, out);
    return out.str();
}

using testsupport::Answer;

class ZQHandlers : public ::testing::Test {
protected:
    void SetUp() override
    {
        controllers().clear();
        // The members left out keep their default of 0, so each of these controllers answers all
        // its reads successfully.
        controllers()[0] = {"BK", 0x1};
        controllers()[1] = {"ZQ", 0x500605B0000ABC};
        controllers()[2] = {"GX3", 0x500605B0000DEF};
        controllers()[3] = {"GX2", 0xABC};
        controllers()[4] = {"YGV", 0};
        controllers()[5] = {"", 0};
        standInStatuses().clear();
        ForwardProbe::flashAnswer() = json::Object();
        // The command table is installed only for the duration of a test; TearDown drops it again.
        m_table.reset(new plugins::support::ScopedCommandTable(table()));
        // Read access is enough for the requests made here, all of which are GETs.
        m_session =
            launcher::SessionManager::get_instance()->createSession("reader", utils::System::READACCESS);
    }
    void TearDown() override
    {
        m_table.reset();
        launcher::SessionManager::get_instance()->deleteSession(m_session);
    }

    // Takes the path without the "/api" prefix, which does appear in the URIs the answers carry.
    Answer get(const std::string& path) { return testsupport::runInProcess(m_session, RestApi::GET, path); }

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_session;
};

TEST_F(ZQHandlers, ConfigurationServiceRoutedByGeneration)
{
    struct Case {
        std::string controller;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"2", 200, R"({"served": "/api/servers/abc/GX3/controller/2/configurationService", "received": {}})"},
        {"3", 200, R"({"served": "/api/servers/abc/GX2/controller/3/configurationService", "received": {}})"},
        {"1", 200, "{}"},
        {"0", 200, "{}"},
        {"4", 200, "{}"},
        {"5", 200, "{}"},
        // The generation lookup fails for an unknown controller.
        {"9", 400,
         R"({"status": [{"code": 86017,)"
         R"( "description": "Operation failed because of a resource reservation error"}]})"},
        // Not a controller index: never another controller's service.
        {"65536", 404, R"({"status": [{"code": 69633, "description": "Schema validation error"}]})"},
        {"2abc", 404, R"({"status": [{"code": 69633, "description": "Schema validation error"}]})"},
    };
    for (const Case& c : cases) {
        // The index goes into the path as text, so malformed ones such as "2abc" can be tried as
        // well. Read leniently that would be controller 2 and would reach the GX3 service.
        const Answer a = get("/servers/abc/zq/controller/" + c.controller + "/configurationservice");
        EXPECT_EQ(a.status, c.status) << c.controller;
        EXPECT_EQ(toText(a.body), toText(parse(c.body))) << c.controller;
    }
    // The forwarded service's own failure comes back as it is.
    standInStatuses()[ForwardProbe::GX2_SERVICE] = 500;
    EXPECT_EQ(get("/servers/abc/zq/controller/3/configurationservice").status, 500);
}

TEST_F(ZQHandlers, DiagnosticDocumentOwnOrForwarded)
{
    // Controller 1 fails only its PCI read. The document is still answered with 200, and bus and
    // device are both 3 instead of the table's 65 and 2.
    controllers()[1].pciStatus = 5;
    controllers()[6] = {"GX2", 0};
    // The name lookup fails after the document's own members are written. They are kept, a status
    // is added and the answer stays 200, without being forwarded.
    controllers()[6].generationStatus = 7;
    controllers()[7] = {"ZQ", 0};
    // A failed controller read, in contrast, ends in 500 with nothing but the status.
    controllers()[7].infoStatus = 0x7FFF; // a status without a text
    struct Case {
        std::string controller;
        int status;
        std::string body;
    };
    // Only the "GX3" controller is forwarded. Controller 3 is "GX2" yet gets the handler's own
    // document, unlike in the configuration service, where it is passed on.
    const std::vector<Case> cases = {
        {"3", 200, R"({"sasAddress": "0xabc", "busId": 65, "deviceId": 2, "ctrlId": 3})"},
        {"1", 200, R"({"sasAddress": "0x500605b0000abc", "busId": 3, "deviceId": 3, "ctrlId": 1})"},
        // The GX3 document starts from the members written here.
        {"2", 200,
         R"({"sasAddress": "0x500605b0000def", "busId": 65, "deviceId": 2, "ctrlId": 2,)"
         R"( "served": "/api/servers/abc/GX3/controller/2/diag", "received": {"sasAddress": "0x500605b0000def",)"
         R"( "busId": 65, "deviceId": 2, "ctrlId": 2}})"},
        {"6", 200,
         R"({"sasAddress": "0x0", "busId": 65, "deviceId": 2, "ctrlId": 6, "status": [{"code": 86017,)"
         R"( "description": "Operation failed because of a resource reservation error"}]})"},
        {"7", 500, R"({"status": [{"code": 1, "description": "failure"}]})"},
        {"65536", 404, R"({"status": [{"code": 69633, "description": "Schema validation error"}]})"},
    };
    for (const Case& c : cases) {
        const Answer a = get("/servers/abc/zq/controller/" + c.controller + "/diag");
        EXPECT_EQ(a.status, c.status) << c.controller;
        EXPECT_EQ(toText(a.body), toText(parse(c.body))) << c.controller;
    }
}

TEST_F(ZQHandlers, FlashUtilizationRelayed)
{
    // The canned "self" is deliberately unlike the request's path: the expected answer carries the
    // GX2 request's own URI and a "root", so the resource's "uri" must be replaced, not relayed.
    ForwardProbe::flashAnswer() =
        parse(R"({"flashUtilization": {"state": "CONFIGURED",)"
              R"( "used": {"size": 1.5, "unit": "GB"}, "configured": {"size": 4, "unit": "GB"}},)"
              R"( "uri": {"self": "x"}, "status": [{"code": 0, "description": "success"}]})");
    Answer a = get("/servers/abc/gx2/controller/3/flashUtilization");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(
        toText(a.body),
        toText(parse(R"({"flashUtilization": {"state": "CONFIGURED", "used": {"size": 1.5, "unit": "GB"},)"
                     R"( "configured": {"size": 4, "unit": "GB"}}, "uri": {"self":)"
                     R"( "/api/servers/abc/gx2/controller/3/flashUtilization", "root": "/api/summary"},)"
                     R"( "status": [{"code": 0, "description": "success"}]})")));

    // Any state other than exactly "CONFIGURED" reduces the answer to the state alone. The
    // lower-case value shows that the comparison is case-sensitive.
    for (const char* state : {"NOT_CONFIGURED", "configured"}) {
        // Only the state changes; "used" and "configured" are still in the canned document, so
        // their absence from the answer is the handler's doing.
        ForwardProbe::flashAnswer()["flashUtilization"]["state"] = json::String(state);
        a = get("/servers/abc/gx2/controller/3/flashUtilization");
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(toText(a.body["flashUtilization"]),
                  toText(parse(std::string(R"({"state": ")") + state + "\"}")));
    }
    // A failed flash-utilization resource answers 500 with the status, not an empty client error.
    standInStatuses()[ForwardProbe::FLASH] = 500;
    a = get("/servers/abc/gx2/controller/3/flashUtilization");
    EXPECT_EQ(a.status, 500);
    EXPECT_EQ(
        toText(a.body),
        toText(parse(R"({"status": [{"code": 1, "description": "get driveGroup plugin call failed"}]})")));
    EXPECT_EQ(get("/servers/abc/gx2/controller/1a/flashUtilization").status, 404);

    // The flash resource's controller is one of this server's, whichever server
    // the GX2 path names: one this server does not have reaches it out of range.
    standInStatuses().clear();
    // Controller 3 is in the fixture's table and 7 is not. Both requests answer 200, so only the
    // recorded flag tells them apart.
    for (const auto& c : {std::make_pair("3", true), std::make_pair("7", false)}) {
        // Preset to the opposite of the expected value, so the check below can pass only if the
        // builder ran and wrote the flag.
        ForwardProbe::flashControllerInRange() = !c.second;
        EXPECT_EQ(get(std::string("/servers/abc/gx2/controller/") + c.first + "/flashUtilization").status,
                  200);
        EXPECT_EQ(ForwardProbe::flashControllerInRange(), c.second) << c.first;
    }
}

// The routes are checked by position, so reordering them fails this test even when the set of
// handlers is unchanged.
TEST(GXZQRegistration, ThreeRoutesEachInOrder)
{
    using GX2 = plugins::ControllerPluginGX2;
    using ZQ = plugins::ControllerPluginZQ;
    const auto& gx2 = GX2::routes();
    // Asserted rather than expected, because the lines below index up to element 2 and must not
    // run on a shorter list.
    ASSERT_EQ(gx2.size(), 3u);
    EXPECT_EQ(gx2[0].handler, &GX2::getControllerInfo);
    EXPECT_EQ(gx2[1].handler, &GX2::getFlashDetails);
    EXPECT_EQ(gx2[2].handler, &GX2::getConfigurationService);
    const auto& zq = ZQ::routes();
    ASSERT_EQ(zq.size(), 3u);
    EXPECT_EQ(zq[0].handler, &ZQ::getControllerInfo);
    EXPECT_EQ(zq[1].handler, &ZQ::getConfigurationService);
    EXPECT_EQ(zq[2].handler, &ZQ::getControllerDiagInfo);
    for (const auto& route : gx2) {
        EXPECT_EQ(route.verb, RestApi::GET);
        EXPECT_TRUE(plugins::sessionNeeded(route.facts.access));
        // All singular: a GET of the plural path reaches no GX2 handler.
        EXPECT_EQ(route.uriTemplate.find("/gx2/controllers/"), std::string::npos);
    }
    // The ZQ controller information uses the plural path, while its diagnostic route is singular.
    // A search for "/zq/controller/" does not match the plural form, since the slash follows
    // directly.
    EXPECT_NE(zq[0].uriTemplate.find("/zq/controllers/"), std::string::npos);
    EXPECT_NE(zq[2].uriTemplate.find("/zq/controller/"), std::string::npos);
}

} // namespace
