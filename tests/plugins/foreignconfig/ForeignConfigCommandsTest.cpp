// The per-index loops of import and clear on a controller whose type the
// SAS-address list does not give (so it is no "BK" controller), over a
// command table that records the indexes it is sent: one command per
// configuration in index order, the first failure ends the loop, and a
// stated count above 255 never sends index 255 (all) nor any index twice.
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/support/CommandTable.h"
#include "support/TempHome.h"

#include "controllerlib/CommandHelperInfo.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class PluginConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write("conf/Orvik.conf", "installation_type = 1\n"
                                                            "bypassAuthentication = 0\n"
                                                            "uri_prefix = /api\n");
        launcher::Hubrex::get_instance();
    }
};
::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new PluginConfiguration);

constexpr int kNotFound = 12;

// What the table answers and what it was sent.
struct Controller {
    std::uint32_t count = 0;   // the scan record's count
    int failingIndex = -1;     // the index whose command fails with 12
    std::vector<int> imported; // indexes of slot 157, in order
    std::vector<int> cleared;  // indexes of slot 160, in order
    bool listAnswers = false;  // the SAS-address list answers (without this controller)
    std::string generation;    // slot 1's name
    int generationReads = 0;
};
Controller g_controller;

int failRead(std::uint32_t, void*, const char*, const char*)
{
    return kNotFound;
}
int controllerList(std::uint16_t*, std::uint8_t* count, const char*, const char*)
{
    *count = 0;
    return g_controller.listAnswers ? 0 : kNotFound;
}
int generationName(std::uint16_t, char* name, const char*, const char*)
{
    ++g_controller.generationReads;
    std::strncpy(name, g_controller.generation.c_str(), 4);
    return 0;
}
int scan(std::uint32_t, void* record, const char*, const char*)
{
    auto* bytes = static_cast<std::uint8_t*>(record);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(g_controller.count >> (8 * i));
    }
    return 0;
}
int import(std::uint32_t, std::uint8_t index, const char*, const char*)
{
    g_controller.imported.push_back(index);
    return index == g_controller.failingIndex ? kNotFound : 0;
}
int clear(std::uint32_t, std::uint8_t index, const char*, const char*)
{
    g_controller.cleared.push_back(index);
    return index == g_controller.failingIndex ? kNotFound : 0;
}
const char* errorDesc(std::uint32_t status)
{
    return status == kNotFound ? "0x11002" : "Error";
}

const _COMMAND_HELPER_INFO* table()
{
    static const _COMMAND_HELPER_INFO t = []() {
        _COMMAND_HELPER_INFO t;
        std::memset(&t, 0, sizeof(t));
        t.getControllerInfo = failRead; // the document fetches answer 500: no groups
        t.getControllersList = controllerList;
        t.getControllerGenName = generationName;
        t.scanForeignConfig = scan;
        t.importForeignConfiguration = import;
        t.clearForeignConfiguration = clear;
        t.getErrorDesc = errorDesc;
        return t;
    }();
    return &t;
}

std::vector<int> upTo(int last)
{
    std::vector<int> indexes;
    for (int i = 0; i <= last; ++i) {
        indexes.push_back(i);
    }
    return indexes;
}

class ForeignConfigCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_controller = Controller();
        m_table = std::make_unique<plugins::support::ScopedCommandTable>(table());
        m_session =
            launcher::SessionManager::get_instance()->createSession("full", utils::System::FULLACCESS);
    }
    void TearDown() override
    {
        m_table.reset();
        launcher::SessionManager::get_instance()->deleteSession(m_session);
    }

    int request(http::RestApi::RestVerb_ verb)
    {
        std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(
            http::SessionCookie::create(m_session, http::Cookie::getCookieDefaultPath()), "/api"));
        std::unique_ptr<http::HTTPCommand> command(parent->clone(
            http::RestApi(verb, "/servers/0/controllers/0/foreignconfiguration", true), json::Object()));
        launcher::Hubrex::get_instance()->execute(command.get());
        return command->getResponseStatus();
    }

    std::unique_ptr<plugins::support::ScopedCommandTable> m_table;
    http::SessionID m_session;
};

TEST_F(ForeignConfigCommands, EachConfigurationGetsItsIndexInOrderUntilOneFails)
{
    struct Case {
        const char* name;
        std::uint32_t count;
        int failingIndex;
        int status;
        std::vector<int> sent;
    };
    const std::vector<Case> cases = {
        {"three configurations", 3, -1, 200, {0, 1, 2}},
        {"a failure at index 1", 3, 1, 500, {0, 1}},
        {"none", 0, -1, 200, {}},
        {"a count above 255 stops after index 254", 300, -1, 200, upTo(254)},
        {"a count of 256", 256, -1, 200, upTo(254)},
    };
    for (const Case& c : cases) {
        for (bool importing : {true, false}) {
            g_controller = Controller();
            g_controller.count = c.count;
            g_controller.failingIndex = c.failingIndex;
            const int status = request(importing ? http::RestApi::POST : http::RestApi::DELETE);
            const std::vector<int>& sent = importing ? g_controller.imported : g_controller.cleared;
            const std::string what = std::string(c.name) + (importing ? " (import)" : " (clear)");
            // A clear of nothing answers 200 with 69634 and sends nothing.
            EXPECT_EQ(c.status, status) << what;
            EXPECT_EQ(c.sent, sent) << what;
        }
    }
}

// The SAS-address list answers without the controller: the import asks the
// controller's generation (slot 1) and a "BK" controller gets index 255 once;
// the clear does not ask and goes per index.
TEST_F(ForeignConfigCommands, AControllerTheListDoesNotHoldIsAskedForItsGenerationByTheImport)
{
    for (const char* generation : {"BK", "GX3"}) {
        g_controller = Controller();
        g_controller.count = 2;
        g_controller.listAnswers = true;
        g_controller.generation = generation;
        EXPECT_EQ(200, request(http::RestApi::POST)) << generation;
        EXPECT_EQ(1, g_controller.generationReads) << generation;
        const std::vector<int> expected =
            std::string(generation) == "BK" ? std::vector<int>{255} : std::vector<int>{0, 1};
        EXPECT_EQ(expected, g_controller.imported) << generation;
        g_controller.generationReads = 0;
        EXPECT_EQ(200, request(http::RestApi::DELETE)) << generation;
        EXPECT_EQ(0, g_controller.generationReads) << generation;
        EXPECT_EQ(std::vector<int>({0, 1}), g_controller.cleared) << generation;
    }
}

} // namespace
