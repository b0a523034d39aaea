// The event consumer's handling of one event: a fake command table holds
// the server's controller list, the actions' configurations are those of the
// current alert configuration file, and recording actions stand for the real
// ones.
#include "plugins/core/eventmonitoring/AlertLogger.h"
#include "plugins/core/eventmonitoring/AlertPassword.h"
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/EventConsumerPlugin.h"
#include "plugins/core/eventmonitoring/EventConsumerPluginProxy.h"
#include "plugins/core/eventmonitoring/EventsFile.h"
#include "plugins/eventmonitoring/EventLogText.h"

#include "controllerlib/CommandHelperInfo.h"
#include "http/FCGIHTTPCommand.h"
#include "http/HTTPCommand.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "plugins/support/CommandTable.h"
#include "support/TempHome.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using http::HTTPCommand;

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// The servers whose controller list was read.
std::vector<std::string>& listReads()
{
    static std::vector<std::string> reads;
    return reads;
}

// What the actions ran with: "<name>:<text>".
std::vector<std::string>& actionRuns()
{
    static std::vector<std::string> runs;
    return runs;
}

// The password each action was given, "(none)" without one.
std::vector<std::string>& givenPasswords()
{
    static std::vector<std::string> passwords;
    return passwords;
}

// Takes the member as a string without checking its type, so it is meant for members known to hold
// text.
std::string textOr(const json::Object& object, const char* name, const char* absent)
{
    const auto member = object.Find(name);
    return member == object.end() ? absent : static_cast<const json::String&>(member->element).Value();
}

// Recording actions under the names the configurations give them.
template <const char* Name, bool Throws> class RecordingAction : public plugins::AlertLogger {
public:
    static plugins::AlertLogger* create() { return new RecordingAction(); }
    static std::string Type() { return Name; }
    int EventLog(std::string message, const json::Object&, json::Object& configuration) override
    {
        // The run is recorded before the throw, so a test can see that a failing action was
        // started.
        actionRuns().push_back(std::string(Name) + ":" + message);
        givenPasswords().push_back(textOr(configuration, "password", "(none)"));
        if (Throws) {
            throw std::runtime_error("action failed");
        }
        return 0;
    }
};

// The names are arrays with static storage because a string literal cannot be a template argument.
// Each name makes RecordingAction a type of its own, which gives each registration its own action.
constexpr char kFirst[] = "first";
constexpr char kMail[] = "mailprobe";
constexpr char kLast[] = "last";
constexpr char kThrowing[] = "throwing";
// These objects are constructed at program start, before any test runs. The name "unregistered" in
// the configuration below deliberately has no counterpart here.
plugins::EventLoggerRegistration<RecordingAction<kFirst, false>> s_first;
plugins::EventLoggerRegistration<RecordingAction<kMail, false>> s_mail;
plugins::EventLoggerRegistration<RecordingAction<kLast, false>> s_last;
plugins::EventLoggerRegistration<RecordingAction<kThrowing, true>> s_throwing;

// The server's one controller: 0, a "BK" one with the SAS address
// 0x500605b0000272c0 in its manufacturing defaults.
int oneController(std::uint16_t* indexes, std::uint8_t* count, const char* serverId, const char*)
{
    // Noting the server id shows the tests two things: whether an event got as far as the
    // controller lookup, and for which server.
    listReads().push_back(serverId);
    indexes[0] = 0;
    *count = 1;
    return 0;
}

int bkGeneration(std::uint16_t, char* generation, const char*, const char*)
{
    std::strcpy(generation, "BK");
    return 0;
}

int manufacturingDefaults(std::uint32_t, void* record, const char*, const char*)
{
    const std::uint64_t address = 0x500605b0000272c0ULL;
    // Writes only the eight address bytes at the start of the record, in the machine's byte order,
    // and leaves the rest as the caller prepared it.
    std::memcpy(record, &address, sizeof address);
    return 0;
}

// Fails for each controller, so the tests show that events are handled without the controller
// record.
int failingControllerInfo(std::uint32_t, void*, const char*, const char*)
{
    return 4;
}

class EventConsumerHandlingTest : public ::testing::Test {
protected:
    // The files are written once for the suite, so a test that changes the configuration has to
    // put it back. The parameter table is loaded after its file is written, and its one entry
    // supplies the word "Code" in the e-mail text.
    static void SetUpTestSuite()
    {
        testsupport::processHome().write("conf/languages/en-US/alertparam.ini", "EVENT_CODE=Code\n");
        // The actions of the tests; "unknown" has no configuration.
        testsupport::processHome().write("conf/monitor/config-current.json",
                                         R"({"alertConfiguration": {"properties": {"events": [], "global": [],
            "actions": [{"name": "first", "type": "OTHER"}, {"name": "unregistered", "type": "OTHER"},
                        {"name": "mailprobe", "type": "EMAIL"}, {"name": "last", "type": "OTHER"},
                        {"name": "throwing", "type": "OTHER"}]}}})");
        plugins::AlertSpecification::get_instance().loadAlertParamLoc();
    }
    // The tables belong to a process-wide holder, so they are released here to keep them out of
    // later suites.
    static void TearDownTestSuite() { plugins::AlertSpecification::get_instance().unloadKeyValueData(); }

    void SetUp() override
    {
        // The three records outlive a test, so each test starts by emptying them.
        listReads().clear();
        actionRuns().clear();
        givenPasswords().clear();
        // The scoped table already points at m_table when SetUp runs, so filling in the entries
        // here is enough. Those not set stay null.
        m_table.getControllersList = &oneController;
        m_table.getControllerGenName = &bkGeneration;
        m_table.getMfcDefaults = &manufacturingDefaults;
        m_table.getControllerInfo = &failingControllerInfo;
        m_command.reset(launcher::Hubrex::get_instance()->getDummyHTTPCommand());
        m_proxy = std::make_unique<plugins::EventConsumerPluginProxy>(launcher::Hubrex::get_instance());
        // The consumer is given plain pointers to the command and the proxy, so both have to be
        // made before it.
        m_consumer = std::make_unique<plugins::EventConsumerPlugin>(m_command.get(), m_proxy.get());
    }

    // The actions are pasted in as JSON text and must be a complete array, while the severity is a
    // bare word that gets its quotes here. The server id, sequence number and message are fixed;
    // the tests compare against "remote-7" and "Drive failed".
    static json::Object event(int typeId, const std::string& severity, const std::string& actions,
                              int controllerId = 0)
    {
        return parse(
            R"({"properties": {"typeId": )" + std::to_string(typeId) + R"(, "severity": ")" + severity +
            R"(", "systemId": "remote-7", "controllerId": )" + std::to_string(controllerId) +
            R"(, "sequenceNumber": 5, "isPersistent": true, "message": "Drive failed", "actions": )" +
            actions + "}}");
    }

    // The order of these members matters. The scoped table needs m_table before it, and as members
    // are destroyed in reverse, the consumer goes first, then the proxy and the command it points
    // to, and the table last.
    _COMMAND_HELPER_INFO m_table{};
    plugins::support::ScopedCommandTable m_scopedTable{&m_table};
    std::unique_ptr<HTTPCommand> m_command;
    std::unique_ptr<plugins::EventConsumerPluginProxy> m_proxy;
    std::unique_ptr<plugins::EventConsumerPlugin> m_consumer;
};

// The cases mark the edges of the internal range: 20001 and 20009 are dropped, 20000 and 20010 are
// handled. The severity is matched by case, so "info" is dropped like "PROGRESS", which has no
// rank either.
TEST_F(EventConsumerHandlingTest, DropsInternalTypesAndSeveritiesWithoutRank)
{
    struct Case {
        int typeId;
        const char* severity;
        bool handled;
    };
    const Case cases[] = {{20001, "INFO", false},   {20009, "FATAL", false}, {20000, "INFO", true},
                          {20010, "WARNING", true}, {7, "PROGRESS", false},  {7, "info", false},
                          {7, "CRITICAL", true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.typeId) + " " + row.severity);
        listReads().clear();
        actionRuns().clear();
        m_consumer->handleEvent(event(row.typeId, row.severity, R"([{"name": "first"}])"));
        // A dropped event must not even reach the controller lookup, so both the list reads and
        // the action runs are checked.
        EXPECT_EQ(row.handled, !listReads().empty());
        EXPECT_EQ(row.handled ? 1u : 0u, actionRuns().size());
    }
}

TEST_F(EventConsumerHandlingTest, EachActionStartsFromTheMessageAndEmailAddsItsDetails)
{
    eventdoctest::LogSince log;
    // Five actions are named and three run. The one without a configuration and the one without a
    // registered class are skipped without stopping those after them.
    m_consumer->handleEvent(event(114, "WARNING",
                                  R"([{"name": "first"}, {"name": "unknown"}, {"name": "unregistered"},)"
                                  R"( {"name": "mailprobe"}, {"name": "last"}])"));
    ASSERT_EQ(3u, actionRuns().size());
    EXPECT_EQ("first:Drive failed", actionRuns()[0]);
    // Only the EMAIL action gets the added lines. The action after it sees the plain message
    // again, so one action's text does not carry over to the next.
    EXPECT_EQ("mailprobe:Drive failed\nCode: 114\nSEVERITY: WARNING\n\n\nIMAGE_DETAILS---\n",
              actionRuns()[1]);
    EXPECT_EQ("last:Drive failed", actionRuns()[2]);
    EXPECT_TRUE(log.contains("internal error getting alert configuration"));
}

TEST_F(EventConsumerHandlingTest, AnEmailActionWithoutACommandTableDoesNotRun)
{
    // Puts a null table in place of the fixture's for this test. The e-mail action is left out,
    // but the action after it still runs.
    plugins::support::ScopedCommandTable none(nullptr);
    m_consumer->handleEvent(event(114, "WARNING", R"([{"name": "mailprobe"}, {"name": "last"}])"));
    ASSERT_EQ(1u, actionRuns().size());
    EXPECT_EQ("last:Drive failed", actionRuns()[0]);
}

TEST_F(EventConsumerHandlingTest, AFailingActionSkipsTheRestOfItsEventOnly)
{
    eventdoctest::LogSince log;
    m_consumer->handleEvent(event(114, "WARNING", R"([{"name": "throwing"}, {"name": "last"}])"));
    m_consumer->handleEvent(event(115, "WARNING", R"([{"name": "last"}])"));
    // Two runs in all: the "last" of the first event is skipped after the throw, and that of the
    // second event runs as usual.
    EXPECT_EQ((std::vector<std::string>{"throwing:Drive failed", "last:Drive failed"}), actionRuns());
    EXPECT_TRUE(log.contains("Exception during handle an event: 114"));
}

TEST_F(EventConsumerHandlingTest, AnEventGoesToTheEventsFileNamedByItsControllersSasAddress)
{
    // Controller 3 is not in the server's list: nothing is stored, its actions run.
    for (const int controller : {3, 0}) {
        SCOPED_TRACE("controller " + std::to_string(controller));
        listReads().clear();
        actionRuns().clear();
        m_consumer->handleEvent(event(4711, "WARNING", R"([{"name": "last"}])", controller));
        EXPECT_EQ(std::vector<std::string>{"remote-7"}, listReads()) << "the event's server, read once";
        EXPECT_EQ(1u, actionRuns().size());
    }
    plugins::EventsFile& files = plugins::EventsFile::get_instance();
    // The name is built from the address that manufacturingDefaults puts into the record, so this
    // opens the file the consumer should have written for controller 0.
    ASSERT_EQ(0, files.setLogFileName(plugins::eventsFileName("0x500605b0000272c0", 0)));
    std::size_t total = 0;
    json::Array page;
    ASSERT_EQ(0, files.readEvent(total, 0, page, false));
    std::vector<int> stored;
    for (const json::UnknownElement& item : page) {
        const json::Object& properties = item["properties"];
        // Other tests here also send events for controller 0, which can end up in the same file.
        // Type 4711 is used by this test alone and picks out its own events.
        if (static_cast<const json::Number&>(properties["typeId"]).Value() == 4711) {
            stored.push_back(
                static_cast<int>(static_cast<const json::Number&>(properties["controllerId"]).Value()));
        }
    }
    // Exactly one entry is expected. Had the event of controller 3 been stored here too, the list
    // would start with a 3.
    EXPECT_EQ(std::vector<int>{0}, stored);
}

// The configuration holds the password in its protected form, and the same event is handled once
// under each kind of session. Under the other session the action's configuration has no password
// member at all, which textOr reports as "(none)".
TEST_F(EventConsumerHandlingTest, ActionsRunWithTheirConfigurationAndOnlyTheMonitorGetsThePassword)
{
    std::string stored;
    ASSERT_TRUE(plugins::alertpassword::protectPassword("Consumer-Secret-9", stored));
    // The suite writes this file only once, so its text is kept here and written back at the end
    // for the other tests.
    const std::string before = testsupport::processHome().read("conf/monitor/config-current.json");
    testsupport::processHome().write("conf/monitor/config-current.json",
                                     R"({"alertConfiguration": {"properties": {"actions": [)"
                                     R"({"name": "last", "type": "OTHER", "password": ")" +
                                         stored + R"("}]}}})");
    // The monitor's special session is only compared by its identifier.
    launcher::Hubrex::m_specialSessionID = "6f1c2a3e-1111-4222-8333-944455556666";
    for (const bool monitorSession : {true, false}) {
        SCOPED_TRACE(monitorSession ? "monitor session" : "another session");
        givenPasswords().clear();
        // The first command comes from the launcher, as in SetUp; the second carries a session
        // with a different identifier. The unique_ptr owns whichever is made.
        std::unique_ptr<HTTPCommand> command(
            monitorSession ? launcher::Hubrex::get_instance()->getDummyHTTPCommand()
                           : http::FCGIHTTPCommand::create(
                                 http::SessionCookie::create(
                                     http::SessionID(std::string("0a0b0c0d-2222-4333-8444-a55566667777")),
                                     http::Cookie::getCookieDefaultPath()),
                                 ""));
        // A consumer of its own is needed for each session, because the fixture's is bound to
        // m_command. The proxy can be shared.
        plugins::EventConsumerPlugin consumer(command.get(), m_proxy.get());
        consumer.handleEvent(event(114, "WARNING", R"([{"name": "last"}])"));
        EXPECT_EQ((std::vector<std::string>{monitorSession ? "Q29uc3VtZXItU2VjcmV0LTk=" : "(none)"}),
                  givenPasswords());
    }
    // The identifier is a static member and would otherwise stay set for later tests.
    launcher::Hubrex::m_specialSessionID.clear();
    testsupport::processHome().write("conf/monitor/config-current.json", before);
}

} // namespace
