// The alert configuration from small files: the per-event table, the
// severity and actions of an event, the three updates and the rollback
// (each refusal leaving the file as it was), the protected password and the
// replacing write.
#include "plugins/core/eventmonitoring/AlertActionConfiguration.h"
#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertConfigurationUpdate.h"
#include "plugins/core/eventmonitoring/AlertEventLookup.h"
#include "plugins/core/eventmonitoring/AlertPassword.h"
#include "plugins/eventmonitoring/EventLogText.h"
#include "plugins/framework/RequestTarget.h"

#include "support/TempHome.h"

#include "utils/Conversion.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace ac = plugins::alertconfig;
namespace pw = plugins::alertpassword;
using Kind = ac::Outcome::Kind;

// The tests search the stored file for this exact text to show that a password was not written in
// the clear, so it must not occur elsewhere in the test documents.
const char* const TEST_PASSWORD = "Smtp-Secret-4711";

json::Object parseText(const std::string& text)
{
    json::Object document;
    std::istringstream in(text);
    json::Reader::Read(document, in);
    return document;
}

// The three arguments are pasted in as JSON arrays, not quoted, so a caller passes "[]" for an
// empty one. The result is the smallest document with all three lists the loader and the updates
// work on.
std::string configuration(const std::string& events, const std::string& global, const std::string& actions)
{
    return R"({"alertConfiguration": {"properties": {"events": )" + events + R"(, "global": )" + global +
           R"(, "actions": )" + actions + "}}}";
}

// Many expectations rest on this set: log and page are active, mail is not, and they sit at
// indexes 0, 1 and 2. Changing the order or a flag changes the expected tables and the index
// lookups in the update tests.
const std::string ACTIONS = R"([
    {"name": "log", "type": "SYSTEMLOG", "isActive": true},
    {"name": "mail", "type": "EMAIL", "isActive": false, "host": "127.0.0.1"},
    {"name": "page", "type": "PAGER", "isActive": true}])";
// WARNING and FATAL are left out on purpose. Tests use the gap to show that such a severity has no
// actions and that an update does not add a rule for it.
const std::string GLOBAL = R"([
    {"severity": "INFO", "actions": ["log"]},
    {"severity": "CRITICAL", "actions": ["log", "mail", "page"]},
    {"severity": "PROGRESS", "actions": ["page"]}])";

class AlertConfigurationTest : public ::testing::Test {
protected:
    // The returned path lies in this test's own temporary home, so tests do not see each other's
    // files. Writing again replaces the text at the same path, which is how the tests act out an
    // edit by hand.
    std::string write(const std::string& text)
    {
        home.write("conf/monitor/config-current.json", text);
        return home.file("conf/monitor/config-current.json");
    }
    // The raw text is returned, not the parsed document, so a refused update can be shown to have
    // left the file the same byte for byte.
    std::string current() const { return home.read("conf/monitor/config-current.json"); }
    json::Object currentDocument() const { return parseText(current()); }
    // The returned reference points into the document passed in. A named document keeps it valid,
    // whereas one made in the call lasts only to the end of that statement.
    const json::Array& storedArray(const json::Object& document, const char* name) const
    {
        return static_cast<const json::Array&>(document["alertConfiguration"]["properties"][name]);
    }

    testsupport::TempHome home;
};

TEST_F(AlertConfigurationTest, RuleTableDropsInactiveActionsExpandsGlobalAndKeepsTheFirstRule)
{
    // The first rule's 65.9 is cut to 65, which makes the second rule a duplicate. The third mixes
    // the global shorthand, an inactive action, an unknown name and a repeated one, and the last
    // has a negative typeId.
    const std::string path = write(configuration(R"([
        {"typeId": 65.9, "severity": "CRITICAL", "actions": ["global"]},
        {"typeId": 65, "severity": "INFO", "actions": ["log"]},
        {"typeId": 7, "severity": "FATAL", "actions": ["global", "mail", "page", "nobody", "page"]},
        {"typeId": -3, "severity": "WARNING", "actions": ["mail"]}])",
                                                 GLOBAL, ACTIONS));
    json::Object document;
    ac::EventTable table;
    ASSERT_EQ(0, ac::loadAlertConfiguration(path, document, table));
    // Each entry holds the severity first and then the action names. For 65, global expands to
    // log, mail and page, and the inactive mail drops out. For 7, GLOBAL has no FATAL rule, so
    // nothing is added, mail and nobody are dropped, and page stays twice. For -3 only the
    // severity is left.
    const ac::EventTable expected = {
        {65, {"CRITICAL", "log", "page"}},
        {7, {"FATAL", "page", "page"}},
        {-3, {"WARNING"}},
    };
    EXPECT_EQ(expected, table);
}

TEST_F(AlertConfigurationTest, LoadStopsAtABrokenRuleKeepingEarlierOnes)
{
    // The document has no "global" list, so the second rule's shorthand cannot be expanded. The
    // load returns 1 there, with the first rule already in the table.
    const std::string path = write(R"({"alertConfiguration": {"properties": {"events": [
        {"typeId": 1, "severity": "INFO", "actions": ["log"]},
        {"typeId": 2, "severity": "INFO", "actions": ["global"]}],
        "actions": [{"name": "log", "type": "SYSTEMLOG", "isActive": true}]}}})");
    json::Object document;
    ac::EventTable table;
    EXPECT_EQ(1, ac::loadAlertConfiguration(path, document, table));
    EXPECT_EQ((ac::EventTable{{1, {"INFO", "log"}}}), table);

    // The table still holds rule 1 from the load before. A missing file must empty it as well as
    // return 1, or a caller reusing the table would go on with rules of another file.
    EXPECT_EQ(1, ac::loadAlertConfiguration(home.file("conf/monitor/absent.json"), document, table));
    EXPECT_TRUE(table.empty());

    // Each kind of unusable rule stops the load there, the rule before it kept.
    const std::string first = R"({"typeId": 1, "severity": "INFO", "actions": ["log"]})";
    // The unusable forms are a rule that is a number, one without severity, one without actions
    // and one whose actions are a text instead of an array.
    for (const char* broken :
         {R"(3)", R"({"typeId": 2, "actions": ["log"]})", R"({"typeId": 2, "severity": "INFO"})",
          R"({"typeId": 2, "severity": "INFO", "actions": "log"})"}) {
        write(R"({"alertConfiguration": {"properties": {"events": [)" + first + "," + broken +
              R"(], "actions": [{"name": "log", "type": "SYSTEMLOG", "isActive": true}]}}})");
        EXPECT_EQ(1, ac::loadAlertConfiguration(path, document, table)) << broken;
        // The same table serves each round, so this also shows that a load starts from an empty
        // table and does not pile up entries.
        EXPECT_EQ((ac::EventTable{{1, {"INFO", "log"}}}), table) << broken;
    }
    // A document without an "events" list is a failed load, unlike one with an empty list, which
    // other tests load with success.
    write(R"({"alertConfiguration": {"properties": {"actions": []}}})");
    EXPECT_EQ(1, ac::loadAlertConfiguration(path, document, table)) << "no events";
}

// The load the plugins share: the same load while the file stays, an edit
// (of the same length too) or an update at the next call, and a file whose
// rules do not load as loadAlertConfiguration leaves it, anew on each call.
TEST_F(AlertConfigurationTest, SharedLoadFollowsTheFile)
{
    // The path returned here identifies the shared load in the rest of the test. The file is later
    // edited, updated, broken and removed under this same path.
    const std::string path =
        write(configuration(R"([{"typeId": 1, "severity": "INFO", "actions": ["log"]}])", GLOBAL, ACTIONS));
    const std::shared_ptr<const ac::LoadedConfiguration> first = ac::currentAlertConfiguration(path);
    EXPECT_EQ(0, first->result);
    EXPECT_EQ((ac::EventTable{{1, {"INFO", "log"}}}), first->table);
    EXPECT_EQ(parseText(current()), first->document);
    // Comparing shared pointers compares addresses, so this demands the very same object and not
    // merely an equal one. It shows that an unchanged file is not loaded a second time.
    EXPECT_EQ(first, ac::currentAlertConfiguration(path));

    // Only the digit 1 becomes 2, so the file keeps its length. A check of the size alone would
    // miss this edit and go on serving the old table.
    write(configuration(R"([{"typeId": 2, "severity": "INFO", "actions": ["log"]}])", GLOBAL, ACTIONS));
    EXPECT_EQ((ac::EventTable{{2, {"INFO", "log"}}}), ac::currentAlertConfiguration(path)->table);
    const json::Object body =
        parseText(R"({"actions": [{"name": "log", "type": "SYSTEMLOG", "isActive": false}]})");
    ASSERT_EQ(Kind::Success, ac::updateAlertConfiguration(body, path).kind);
    // The update switched the log action off, so rule 2 keeps its severity and loses its only
    // action. The next call has to see this without being told that an update took place.
    EXPECT_EQ((ac::EventTable{{2, {"INFO"}}}), ac::currentAlertConfiguration(path)->table);

    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> failing = {
        {"a broken rule", R"({"alertConfiguration": {"properties": {"events": [
            {"typeId": 1, "severity": "INFO", "actions": ["log"]},
            {"typeId": 2, "severity": "INFO", "actions": ["global"]}],
            "actions": [{"name": "log", "type": "SYSTEMLOG", "isActive": true}]}}})"},
        {"missing", ""},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.name);
        // An empty text means that the file is to be removed, not that an empty file is to be
        // written.
        if (c.text.empty()) {
            std::remove(path.c_str());
        } else {
            write(c.text);
        }
        json::Object document;
        ac::EventTable table;
        // A direct load into fresh variables gives the reference. The shared load must then match
        // it in result, table and document, including the rules loaded before the broken one.
        const int result = ac::loadAlertConfiguration(path, document, table);
        // The second call checks that asking again about a failing file gives the same answer, not
        // one left over from the last good load.
        for (int call = 0; call < 2; ++call) {
            const std::shared_ptr<const ac::LoadedConfiguration> loaded = ac::currentAlertConfiguration(path);
            EXPECT_EQ(1, loaded->result);
            EXPECT_EQ(result, loaded->result);
            EXPECT_EQ(table, loaded->table);
            EXPECT_EQ(document, loaded->document);
        }
    }
}

// A hand edit that leaves no JSON (one comma lost) never turns every alert
// off: the last good configuration stays in force, the fault says which file,
// line and column, the log says it once, and an update is refused with the
// same place until the file is mended.
TEST_F(AlertConfigurationTest, AFileThatIsNoJsonKeepsTheLastGoodConfigurationInForce)
{
    const std::string good =
        configuration(R"([{"typeId": 1, "severity": "INFO", "actions": ["log"]}])", GLOBAL, ACTIONS);
    const std::string path = write(good);
    // Holding this pointer keeps the good configuration available for comparison while the shared
    // state moves on through the broken files.
    const std::shared_ptr<const ac::LoadedConfiguration> loaded = ac::currentAlertConfiguration(path);
    ASSERT_EQ("", loaded->fault);
    const std::string place = "config-current.json line 3, column 9: Unexpected token";
    const std::string lostComma =
        "{\"alertConfiguration\": {\"properties\": {\n"
        "    \"events\": [{\"typeId\": 2, \"severity\": \"INFO\", \"actions\": []}]\n"
        "        \"global\": [], \"actions\": []}}}\n";
    struct Case {
        const char* name;
        std::string text;
        std::string fault;
    };
    // Both short texts begin with the opening brace, the quoted name of 20 characters, a colon and
    // a blank, 23 characters in all. The brace that ends the cut text and the stray @ therefore
    // both sit in column 24.
    const Case cases[] = {
        {"a comma lost", lostComma, place},
        {"cut short", "{\"alertConfiguration\": {",
         "config-current.json line 1, column 24: Unexpected end of token stream"},
        {"a stray character", "{\"alertConfiguration\": @}",
         "config-current.json line 1, column 24: Unexpected "
         "character in stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        // The log mark is set after the file is broken and before the load, so that only messages
        // about this row are searched.
        eventdoctest::LogSince log;
        const std::shared_ptr<const ac::LoadedConfiguration> broken = ac::currentAlertConfiguration(path);
        EXPECT_EQ(1, broken->result);
        // A position of 0 means that the fault starts with the file name, line and column. The
        // part about what stays in force is looked for separately, as more text may come between
        // the two.
        EXPECT_EQ(0u, broken->fault.find(c.fault)) << broken->fault;
        EXPECT_NE(std::string::npos, broken->fault.find("; the last good configuration stays in force"))
            << broken->fault;
        // The comparison is with the first good load in every round. The second and third files
        // come after another broken one, so a broken file must not take the place of the last good
        // configuration.
        EXPECT_EQ(loaded->table, broken->table);
        EXPECT_EQ(loaded->document, broken->document);
        // The same object is returned while the broken file is unchanged. This call also comes
        // before the log is read, so the check for a single log line covers two loads, not one.
        EXPECT_EQ(broken, ac::currentAlertConfiguration(path)) << "the fault is kept while the file stays";
        const std::string logged = log.text();
        const std::string line = "Alert configuration " + path + " not loaded, it is no JSON: ";
        EXPECT_NE(std::string::npos, logged.find(line + c.fault)) << logged;
        // When the first and the last occurrence are at the same position, the line is there
        // exactly once.
        EXPECT_EQ(logged.find(line), logged.rfind(line)) << "logged once: " << logged;
    }

    // An update is refused, naming the place, and the file stays as it is.
    write(lostComma);
    // An update reads the stored file in order to merge into it. Building on the last good
    // configuration instead would overwrite the hand edit, so the broken file makes it refuse.
    const ac::Outcome update = ac::updateAlertConfiguration(
        parseText(R"({"actions": [{"name": "log", "type": "SYSTEMLOG", "isActive": false}]})"), path);
    EXPECT_EQ(Kind::ServerFileUnusable, update.kind);
    EXPECT_STREQ("alert configuration", update.file);
    // The reason here is the bare place, without the words about which configuration stays in
    // force that the shared load adds.
    EXPECT_EQ(place, update.reason);
    EXPECT_EQ(lostComma, current());

    // Mended, it counts at once.
    write(configuration(R"([{"typeId": 3, "severity": "INFO", "actions": ["log"]}])", GLOBAL, ACTIONS));
    const std::shared_ptr<const ac::LoadedConfiguration> mended = ac::currentAlertConfiguration(path);
    EXPECT_EQ("", mended->fault);
    EXPECT_EQ((ac::EventTable{{3, {"INFO", "log"}}}), mended->table);

    // A file that never loaded in this process: the factory configuration.
    const std::string factory =
        configuration(R"([{"typeId": 4, "severity": "INFO", "actions": ["log"]}])", GLOBAL, ACTIONS);
    // The factory file belongs to the home of the process, not to the temporary home of this test.
    // It is taken away again below, before the checks, so that other tests do not find it.
    testsupport::processHome().write("conf/monitor/config-default.json", factory);
    // A second home gives a path that has not been loaded before, so there is no last good
    // configuration for it and the factory one has to serve.
    testsupport::TempHome other;
    other.write("conf/monitor/config-current.json", lostComma);
    const std::shared_ptr<const ac::LoadedConfiguration> fresh =
        ac::currentAlertConfiguration(other.file("conf/monitor/config-current.json"));
    std::remove(testsupport::processHome().file("conf/monitor/config-default.json").c_str());
    EXPECT_EQ(place + "; the factory configuration stays in force", fresh->fault);
    EXPECT_EQ((ac::EventTable{{4, {"INFO", "log"}}}), fresh->table);
}

TEST_F(AlertConfigurationTest, EventLookupByRuleOrBySeverity)
{
    // The only rule is for event 100. Its severity FATAL differs from what the severity codes in
    // the table below would give, so the result shows whether the rule or the code decided.
    const std::string path = write(configuration(
        R"([{"typeId": 100, "severity": "FATAL", "actions": ["page", "mail"]}])", GLOBAL, ACTIONS));
    json::Object document;
    ac::EventTable table;
    ac::loadAlertConfiguration(path, document, table);

    struct Case {
        const char* eventCode;
        const char* severityCode;
        const char* severity;
        std::vector<std::string> delivered;
    };
    // Event 100 takes FATAL and page from its rule, whatever the severity code says. Event 5 has
    // no rule, so code 0 gives INFO, 1 WARNING, 2 CRITICAL, and -1 or 7 PROGRESS. The value
    // 4294967396 is 2^32 plus 100 and 4294967296 is 2^32, so cutting them to 32 bits would wrongly
    // match rule 100 or give INFO. Text without leading digits ends up as INFO.
    const std::vector<Case> cases = {
        {"100", "0", "FATAL", {"page"}},
        {"100abc", "2", "FATAL", {"page"}},
        {"5", "2", "CRITICAL", {"log", "page"}},
        {"5", "0", "INFO", {"log"}},
        {"5", "1", "WARNING", {}},
        {"5", "7", "PROGRESS", {"page"}},
        {"5", "-1", "PROGRESS", {"page"}},
        // The class -1 as the producer writes it, and codes past every range.
        {"5", "18446744073709551615", "PROGRESS", {"page"}},
        {"5", "4294967296", "PROGRESS", {"page"}},
        {"4294967396", "0", "INFO", {"log"}},
        {"99999999999999999999999", "0", "INFO", {"log"}},
        {"abc", "x", "INFO", {"log"}},
    };
    for (const Case& c : cases) {
        const ac::Delivery delivery = ac::deliveryFor(document, table, plugins::leadingInteger(c.eventCode),
                                                      plugins::leadingInteger(c.severityCode));
        EXPECT_EQ(c.severity, delivery.severity) << c.eventCode << "/" << c.severityCode;
        std::vector<std::string> names;
        // The delivery holds the action objects themselves, so their names are collected first to
        // compare them with the expected list, order included.
        for (const json::UnknownElement& item : delivery.actions) {
            names.push_back(static_cast<const json::String&>(item["name"]).Value());
        }
        EXPECT_EQ(c.delivered, names) << c.eventCode << "/" << c.severityCode;
    }
}

TEST_F(AlertConfigurationTest, AlertRuleIsWrittenOnlyFromAUsableConfiguration)
{
    const std::shared_ptr<const ac::LoadedConfiguration> loaded =
        ac::currentAlertConfiguration(write(configuration(
            R"([{"typeId": 100, "severity": "FATAL", "actions": ["page", "mail"]}])", GLOBAL, ACTIONS)));
    struct Case {
        std::int64_t eventCode;
        std::int64_t severityCode;
        const char* rule;
    };
    // The written rule gives only the name and type of an action and leaves out members such as
    // isActive. For event 100, mail is missing because it is inactive. A severity without a global
    // rule still gives an empty alertDelivery array, not a missing one.
    const Case cases[] = {
        {100, 0, R"({"severity": "FATAL", "alertDelivery": [{"name": "page", "type": "PAGER"}]})"},
        {5, 2,
         R"({"severity": "CRITICAL", "alertDelivery": [{"name": "log", "type": "SYSTEMLOG"},)"
         R"( {"name": "page", "type": "PAGER"}]})"},
        {5, 1, R"({"severity": "WARNING", "alertDelivery": []})"},
        // A controller's event class -1.
        {5, -1, R"({"severity": "PROGRESS", "alertDelivery": [{"name": "page", "type": "PAGER"}]})"},
    };
    for (const Case& c : cases) {
        json::Object rule;
        EXPECT_TRUE(ac::writeAlertRule(*loaded, c.eventCode, c.severityCode, rule));
        EXPECT_EQ(parseText(c.rule), rule) << c.eventCode << "/" << c.severityCode;
    }

    // A global rule that is no object makes the configuration unusable.
    const std::shared_ptr<const ac::LoadedConfiguration> unusable = ac::currentAlertConfiguration(
        write(configuration("[]", R"([{"severity": "INFO", "actions": ["log"]}, "CRITICAL"])", ACTIONS)));
    // The code 2 asks for CRITICAL, which in this file is a bare text where a rule object belongs.
    // The call returns false and the output object stays empty, so a caller cannot pass on half a
    // rule.
    json::Object rule;
    EXPECT_FALSE(ac::writeAlertRule(*unusable, 5, 2, rule));
    EXPECT_EQ(json::Object(), rule);
}

TEST_F(AlertConfigurationTest, ActionConfigurationGivesItsPasswordOnlyWhenAsked)
{
    std::string stored;
    // The protected form is made at run time and put into the document below, just as an update
    // would have stored it.
    ASSERT_TRUE(pw::protectPassword(TEST_PASSWORD, stored));
    const json::Object document = parseText(configuration("[]", GLOBAL,
                                                          R"([
        {"name": "log", "type": "SYSTEMLOG", "isActive": true},
        {"name": "mail", "type": "EMAIL", "host": "first", "password": ")" +
                                                              stored + R"(", "port": 25},
        {"name": "mail", "type": "EMAIL", "host": "second"}])"));
    // A caller asking for the password receives the clear text in Base64, neither the protected
    // form from the file nor the bare text.
    const std::string clearBase64 = utils::Conversion::encodeStringtoBase64(TEST_PASSWORD);
    struct Case {
        const char* name;
        bool withPassword;
        ac::ActionLookup lookup;
        std::string configuration;
    };
    // Two actions are named mail, and the one with host "first" is the one found. Without the
    // password the member is left out altogether, not given empty. An unknown name and the empty
    // name are both Absent and leave the output an empty object.
    const Case cases[] = {
        {"log", true, ac::ActionLookup::Found, R"({"name": "log", "type": "SYSTEMLOG", "isActive": true})"},
        {"mail", true, ac::ActionLookup::Found,
         R"({"name": "mail", "type": "EMAIL", "host": "first", "password": ")" + clearBase64 +
             R"(", "port": 25})"},
        {"mail", false, ac::ActionLookup::Found,
         R"({"name": "mail", "type": "EMAIL", "host": "first", "port": 25})"},
        {"page", true, ac::ActionLookup::Absent, "{}"},
        {"", true, ac::ActionLookup::Absent, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.withPassword ? " with" : " without") + " password");
        json::Object found;
        EXPECT_EQ(c.lookup, ac::actionConfiguration(document, c.name, c.withPassword, found));
        EXPECT_EQ(parseText(c.configuration), found);
    }

    json::Object found;
    // A configuration without an actions list is told apart from one whose list lacks the name, so
    // a caller can report an unusable file instead of a wrong name.
    EXPECT_EQ(ac::ActionLookup::NoActions,
              ac::actionConfiguration(parseText(R"({"alertConfiguration": {"properties": {}}})"), "log", true,
                                      found));
}

TEST_F(AlertConfigurationTest, GlobalUpdateReplacesRulesBySeverityOnly)
{
    write(configuration("[]", GLOBAL, ACTIONS));
    // CRITICAL is sent twice, and FATAL has no stored rule. The expected result keeps the first
    // CRITICAL entry with its additional member "note", ignores the second and adds nothing for
    // FATAL.
    const json::Object body = parseText(R"({"global": [
        {"severity": "CRITICAL", "actions": [], "note": "mine"},
        {"severity": "CRITICAL", "actions": ["log"]},
        {"severity": "FATAL", "actions": ["log"]}]})");
    const ac::Outcome outcome =
        ac::updateAlertConfiguration(body, home.file("conf/monitor/config-current.json"));
    EXPECT_EQ(Kind::Success, outcome.kind);
    json::Object stored = currentDocument();
    // CRITICAL is replaced at its old position, between INFO and PROGRESS, so the order of the
    // stored list does not change.
    const json::Object wanted = parseText(configuration("[]", R"([
        {"severity": "INFO", "actions": ["log"]},
        {"severity": "CRITICAL", "actions": [], "note": "mine"},
        {"severity": "PROGRESS", "actions": ["page"]}])",
                                                        ACTIONS));
    EXPECT_EQ(storedArray(wanted, "global"), storedArray(stored, "global"));
    EXPECT_EQ(storedArray(wanted, "actions"), storedArray(stored, "actions"));
}

TEST_F(AlertConfigurationTest, ActionsUpdateMergesByNameAndProtectsThePassword)
{
    write(configuration("[]", GLOBAL, ACTIONS));
    // The body replaces an existing action, adds one whose type is the lower-case "email", and
    // adds an e-mail action on the local host. The isActive flags of the two EMAIL actions are
    // sent as the opposite of what is to be stored.
    const json::Object body = parseText(std::string(R"({"actions": [
        {"name": "mail", "type": "EMAIL", "isActive": false, "host": "smtp.example.test", "port": 25,
         "sender": "a@example.test", "to": [], "authentication": {"type": "LOGIN"},
         "username": "alerts", "password": ")") +
                                        TEST_PASSWORD + R"("},
        {"name": "extra", "type": "email", "isActive": true},
        {"name": "off", "type": "EMAIL", "isActive": true, "host": "127.0.0.1", "port": 25,
         "sender": "a@example.test", "to": ["b@example.test"], "authentication": {"type": "NONE"}}]})");
    EXPECT_EQ(Kind::Success,
              ac::updateAlertConfiguration(body, home.file("conf/monitor/config-current.json")).kind);
    // The raw text of the file is searched, not one member, so the password would be found
    // wherever it had been written.
    EXPECT_EQ(std::string::npos, current().find(TEST_PASSWORD));
    const json::Object stored = currentDocument();
    const json::Array& actions = storedArray(stored, "actions");
    // Three actions were stored and three were sent, but mail matches by name and is replaced at
    // index 1. The two new names follow at indexes 3 and 4, which makes five.
    ASSERT_EQ(5u, actions.Size());
    EXPECT_EQ("log", static_cast<const json::String&>(actions[0]["name"]).Value());
    const json::Object& mail = actions[1];
    EXPECT_EQ("mail", static_cast<const json::String&>(mail["name"]).Value());
    EXPECT_TRUE(static_cast<const json::Boolean&>(mail["isActive"]).Value());
    const std::string storedPassword = static_cast<const json::String&>(mail["password"]).Value();
    EXPECT_TRUE(pw::isProtected(storedPassword));
    std::string clear;
    // Recognising the form alone would not show that the password can still be used, so it is also
    // turned back and compared with the original.
    ASSERT_TRUE(pw::unprotectPassword(storedPassword, clear));
    EXPECT_EQ(TEST_PASSWORD, clear);
    EXPECT_EQ("page", static_cast<const json::String&>(actions[2]["name"]).Value());
    EXPECT_EQ("extra", static_cast<const json::String&>(actions[3]["name"]).Value());
    EXPECT_TRUE(static_cast<const json::Boolean&>(actions[3]["isActive"]).Value())
        << "another type's action is stored as sent";
    EXPECT_FALSE(static_cast<const json::Boolean&>(actions[4]["isActive"]).Value())
        << "host 127.0.0.1 is off";
}

TEST_F(AlertConfigurationTest, EveryWriteLeavesTheFileToItsOwnerWhateverBitsItHad)
{
    // The file holds the SMTP login; an older installation left it readable.
    home.write("conf/default.json", configuration("[]", GLOBAL, ACTIONS));
    const std::string path = home.file("conf/monitor/config-current.json");
    const std::string mail = std::string(R"({"actions": [{"name": "mail", "type": "EMAIL", "isActive": false,
        "host": "smtp.example.test", "port": 25, "sender": "a@example.test", "to": [],
        "authentication": {"type": "LOGIN"}, "username": "alerts", "password": ")") +
                             TEST_PASSWORD + R"("}]})";
    // The lambdas hold mail and path by reference, and each runs only when its turn comes in the
    // loop, after the file has been prepared for it.
    const struct {
        const char* writer;
        std::function<ac::Outcome()> write;
    } writers[] = {
        {"actions update", [&] { return ac::updateAlertConfiguration(parseText(mail), path); }},
        {"rules update",
         [&] {
             return ac::updateAlertConfiguration(
                 parseText(R"({"global": [{"severity": "INFO", "actions": []}]})"), path);
         }},
        {"rollback", [&] { return ac::rollbackAlertConfiguration(home.file("conf/default.json"), path); }},
    };
    for (const auto& w : writers) {
        write(configuration("[]", GLOBAL, ACTIONS));
        // The wide permission bits are set again for each writer, because the one before has
        // already narrowed them. Without this, only the first round would test anything.
        ASSERT_EQ(0, ::chmod(path.c_str(), 0644));
        ASSERT_EQ(Kind::Success, w.write().kind) << w.writer;
        struct stat info {};
        ASSERT_EQ(0, ::stat(path.c_str(), &info));
        // The mask 07777 also covers the set-user-id, set-group-id and sticky bits, so the mode
        // has to be exactly 0600 with none of them set.
        EXPECT_EQ(0600u, info.st_mode & 07777) << w.writer;
    }
}

TEST_F(AlertConfigurationTest, CombinedUpdateWritesRulesAndActionsTogether)
{
    write(configuration("[]", GLOBAL, ACTIONS));
    // GLOBAL has no WARNING rule, so that part of the body changes nothing, yet the update as a
    // whole succeeds. The page action is of type PAGER, for which isActive and password are stored
    // as they were sent.
    const json::Object body = parseText(R"({"global": [{"severity": "WARNING", "actions": []}],
        "actions": [{"name": "page", "type": "PAGER", "isActive": false, "password": "as sent"}]})");
    EXPECT_EQ(Kind::Success,
              ac::updateAlertConfiguration(body, home.file("conf/monitor/config-current.json")).kind);
    const json::Object stored = currentDocument();
    EXPECT_EQ(storedArray(parseText(configuration("[]", GLOBAL, ACTIONS)), "global"),
              storedArray(stored, "global"));
    EXPECT_FALSE(static_cast<const json::Boolean&>(storedArray(stored, "actions")[2]["isActive"]).Value());
    EXPECT_EQ("as sent",
              static_cast<const json::String&>(storedArray(stored, "actions")[2]["password"]).Value());
}

TEST_F(AlertConfigurationTest, RefusedUpdatesLeaveTheFileUnchanged)
{
    const std::string original = configuration("[]", GLOBAL, ACTIONS);
    // This e-mail action is complete except for its sender, which makes the missing member the
    // only ground for refusing it.
    const std::string mailWithout =
        R"({"name": "mail", "type": "EMAIL", "isActive": true, "host": "h", "port": 25,
        "to": [], "authentication": {"type": "NONE"}})";
    struct Case {
        std::string body;
        Kind kind;
        int httpStatus;
    };
    // As a rule, a missing member is InvalidUriParameter and a value of the wrong kind is
    // InvalidConfiguration. Empty lists depend on the body: an empty "global" is
    // InvalidUriParameter, and so is an empty "actions" sent along with "global", whereas an empty
    // "actions" alone is InvalidConfiguration.
    const std::vector<Case> cases = {
        {"{}", Kind::InvalidUriParameter, 400},
        {R"({"other": 1})", Kind::InvalidUriParameter, 400},
        {R"({"global": []})", Kind::InvalidUriParameter, 400},
        {R"({"global": "x"})", Kind::InvalidConfiguration, 400},
        {R"({"global": [{"severity": "INFO"}]})", Kind::InvalidUriParameter, 400},
        {R"({"global": [5]})", Kind::InvalidConfiguration, 400},
        // The client's configuration, never the server's fault.
        {R"({"actions": []})", Kind::InvalidConfiguration, 400},
        {R"({"actions": {}})", Kind::InvalidConfiguration, 400},
        {R"({"actions": 5})", Kind::InvalidConfiguration, 400},
        {R"({"actions": [5]})", Kind::InvalidConfiguration, 400},
        {R"({"actions": [)" + mailWithout + "]}", Kind::InvalidUriParameter, 400},
        {R"({"actions": [{"name": "m", "type": "EMAIL", "isActive": true, "host": "h", "port": 25, "sender": "s",
            "to": [], "authentication": {"type": "LOGIN"}, "username": "u"}]})",
         Kind::InvalidUriParameter, 400},
        {R"({"global": [], "actions": [{"name": "p", "type": "PAGER", "isActive": true}]})",
         Kind::InvalidUriParameter, 400},
        {R"({"global": [{"severity": "INFO", "actions": []}], "actions": []})", Kind::InvalidUriParameter,
         400},
        {R"({"global": {}, "actions": [{"name": "p", "type": "PAGER", "isActive": true}]})",
         Kind::InvalidConfiguration, 400},
        {R"({"global": [{"severity": "INFO", "actions": []}], "actions": "x"})", Kind::InvalidConfiguration,
         400},
        {R"({"global": [{"severity": "INFO", "actions": []}], "actions": [)" + mailWithout + "]}",
         Kind::InvalidUriParameter, 400},
    };
    for (const Case& c : cases) {
        // The file is written afresh for each case, so a body that was stored by mistake cannot
        // spoil the cases after it.
        const std::string path = write(original);
        const ac::Outcome outcome = ac::updateAlertConfiguration(parseText(c.body), path);
        EXPECT_EQ(c.kind, outcome.kind) << c.body;
        EXPECT_EQ(c.httpStatus, outcome.httpStatus) << c.body;
        // In the combined bodies one half may be usable, such as a good rule with a bad action.
        // The unchanged file shows that the good half is not stored on its own.
        EXPECT_EQ(original, current()) << c.body;
    }
}

// A member of another kind, or out of its range, is never stored as sent nor
// read as an empty value: each update refuses the body as an invalid
// configuration (400) and the file stays as it was. An action of another
// type than "EMAIL" keeps its further members as sent.
TEST_F(AlertConfigurationTest, WronglyTypedOrOutOfRangeMembersAreRefusedAndNothingIsStored)
{
    const std::string original = configuration("[]", GLOBAL, ACTIONS);
    // This rule and the mail action below are valid as they are, which the end of the test
    // confirms by storing them. A refusal can therefore come only from the one member a case
    // replaces.
    const std::string rule = R"({"severity": "INFO", "actions": ["log"]})";
    const std::string mail =
        R"({"name": "mail", "type": "EMAIL", "isActive": true, "host": "smtp.example.test",
        "port": 25, "sender": "a@example.test", "to": ["b@example.test"], "authentication": {"type": "LOGIN"},
        "username": "u", "password": "p"})";
    // A member of the rule or the e-mail action, and what replaces it.
    const struct {
        // True means that the member belongs to the global rule, false that it belongs to the
        // e-mail action.
        bool ofRule;
        const char* member;
        // The value is JSON text, so a string brings its own quotes. This is how the table tells
        // the number 25 from the text "25".
        const char* value;
    } cases[] = {
        {true, "severity", R"("NEW")"},
        {true, "severity", R"("info")"},
        {true, "severity", "2"},
        {true, "actions", "7"},
        {true, "actions", R"("log")"},
        {true, "actions", "[7]"},
        {false, "name", "5"},
        {false, "type", "true"},
        {false, "isActive", R"("true")"},
        {false, "isActive", "1"},
        {false, "host", "7"},
        {false, "port", R"("25")"},
        {false, "port", "0"},
        {false, "port", "65536"},
        {false, "port", "25.5"},
        {false, "port", "1e20"},
        {false, "port", "-25"},
        {false, "sender", "false"},
        // A line break or NUL in an address or the host would add header
        // lines or SMTP commands to every later mail.
        {false, "sender", R"("a@example.test\r\nBcc: evil@example.test")"},
        {false, "sender", R"("a@example.test\u0000")"},
        {false, "to", R"(["b@example.test\nBcc: evil@example.test"])"},
        {false, "to", R"(["b@example.test", "c@example.test\r"])"},
        {false, "host", R"("smtp.example.test\r\nRCPT TO:<evil@example.test>")"},
        {false, "host", R"("smtp\u0000.example.test")"},
        {false, "to", R"("b@example.test")"},
        {false, "to", "[7]"},
        {false, "authentication", R"({"type": 1})"},
        {false, "username", "5"},
        {false, "password", "{}"},
        // An address is one mailbox: parameters or a second address after
        // it would reach every later MAIL FROM or RCPT TO.
        {false, "sender", R"("a@x> SIZE=1")"},
        {false, "sender", R"("<a@example.test>")"},
        {false, "sender", R"("a")"},
        {false, "to", R"(["b@y> NOTIFY=NEVER"])"},
        {false, "to", R"(["b@example.test", "c@example.test d@example.test"])"},
    };
    const auto replaced = [](const std::string& objectText, const char* member, const char* value) {
        json::Object object = parseText(objectText);
        // The value may be a bare number or text, so it is wrapped into an object to be parsed and
        // then taken out again. The assignment replaces the member if it is there.
        object[member] = parseText(std::string(R"({"v": )") + value + "}")["v"];
        std::ostringstream out;
        json::Writer::Write(object, out);
        return out.str();
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.member) + " " + c.value;
        const std::string newRule = c.ofRule ? replaced(rule, c.member, c.value) : rule;
        const std::string newMail = c.ofRule ? mail : replaced(mail, c.member, c.value);
        // Each bad member is tried twice, first in a body with both lists and then in one with
        // only its own list. The two forms of update must refuse it alike.
        std::vector<std::string> bodies = {R"({"global": [)" + newRule + R"(], "actions": [)" + newMail +
                                           "]}"};
        bodies.push_back(c.ofRule ? R"({"global": [)" + newRule + "]}" : R"({"actions": [)" + newMail + "]}");
        for (const std::string& body : bodies) {
            const std::string path = write(original);
            const ac::Outcome outcome = ac::updateAlertConfiguration(parseText(body), path);
            EXPECT_EQ(Kind::InvalidConfiguration, outcome.kind) << what << " in " << body;
            EXPECT_EQ(400, outcome.httpStatus) << what << " in " << body;
            EXPECT_EQ(original, current()) << what << " in " << body;
        }
    }

    // The unchanged bodies are stored; so is a pager's port of any kind.
    for (const std::string& body :
         {R"({"global": [)" + rule + R"(], "actions": [)" + mail + "]}",
          std::string(
              R"({"actions": [{"name": "page", "type": "PAGER", "isActive": true, "port": "x"}]})")}) {
        // The file is reset before each accepted body, so the check after the loop reads what the
        // last one, the pager update, has stored.
        write(original);
        EXPECT_EQ(
            Kind::Success,
            ac::updateAlertConfiguration(parseText(body), home.file("conf/monitor/config-current.json")).kind)
            << body;
    }
    // The port "x" would be refused for an EMAIL action. For a PAGER it is kept unread, as the
    // range of 1 to 65535 applies to e-mail only.
    EXPECT_EQ("x",
              static_cast<const json::String&>(storedArray(currentDocument(), "actions")[2]["port"]).Value());
}

// A refusal names the member by its path in the body, what it takes and
// what it was given, and nothing is stored.
TEST_F(AlertConfigurationTest, ARefusalNamesTheMemberWhatItTakesAndWhatItWasGiven)
{
    const std::string original = configuration("[]", GLOBAL, ACTIONS);
    // An e-mail action of the name, with the members of `changed` over its own.
    const auto mail = [](const std::string& name, const std::string& changed) {
        json::Object action = parseText(
            R"({"type": "EMAIL", "isActive": true, "host": "smtp.example.test", "port": 25,)"
            R"( "sender": "a@example.test", "to": ["b@example.test"], "authentication": {"type": "NONE"}})");
        action["name"] = json::String(name);
        // The temporary object returned by parseText() lives as long as the loop over it. A member
        // of the same name replaces the default, and a new one such as username is added.
        for (const json::Object::Member& member : parseText("{" + changed + "}")) {
            action[member.name] = member.element;
        }
        std::ostringstream out;
        json::Writer::Write(action, out);
        return out.str();
    };
    const std::string log = R"({"name": "log", "type": "SYSTEMLOG", "isActive": true})";
    // The text is compared as part of the full reason, so a change to the wording in the code
    // under test needs the same change here.
    const std::string mailbox = "a mail address (local-part@domain, without <, >, blanks or controls)";
    struct Case {
        std::string body;
        Kind kind;
        std::string reason;
    };
    // The paths count list elements from zero, so "actions[1].port" is the second action. Short
    // values are quoted as sent, the sender of 70 characters is given only by its length, and
    // arrays by their number of elements. A missing member reads "given nothing", which keeps it
    // apart from a null that was sent.
    const std::vector<Case> cases = {
        {R"({"actions": [)" + log + "," + mail("m", R"("port": "25")") + "]}", Kind::InvalidConfiguration,
         R"("actions[1].port" takes a whole number from 1 to 65535; given "25")"},
        {R"({"global": [{"severity": "INFO", "actions": []}, {"severity": 2, "actions": []}]})",
         Kind::InvalidConfiguration,
         R"("global[1].severity" takes one of "INFO", "WARNING", "CRITICAL", "FATAL", "PROGRESS"; given 2)"},
        {R"({"actions": [)" + mail("m", R"("sender": "a@x> SIZE=1")") + "]}", Kind::InvalidConfiguration,
         "\"actions[0].sender\" takes " + mailbox + R"(; given "a@x> SIZE=1")"},
        {R"({"actions": [)" + mail("m", R"("to": ["b@example.test", "b@y> NOTIFY=NEVER"])") + "]}",
         Kind::InvalidConfiguration,
         "\"actions[0].to[1]\" takes " + mailbox + R"(; given "b@y> NOTIFY=NEVER")"},
        {R"({"actions": [)" + mail("m", R"("sender": ")" + std::string(70, 'x') + R"(")") + "]}",
         Kind::InvalidConfiguration, "\"actions[0].sender\" takes " + mailbox + "; given a text of 70 bytes"},
        {R"({"actions": [)" + mail("m", R"("host": "")") + "]}", Kind::InvalidConfiguration,
         R"("actions[0].host" takes a text that is not empty; given "")"},
        {R"({"actions": [)" + mail("m", R"("to": {})") + "]}", Kind::InvalidConfiguration,
         "\"actions[0].to\" takes an array; given an object"},
        {R"({"actions": [)" +
             mail("m", R"("authentication": {"type": true}, "username": "u", "password": "p")") + "]}",
         Kind::InvalidConfiguration,
         "\"actions[0].authentication.type\" takes a text on one line; given true"},
        {R"({"actions": [)" + mail("m", R"("username": null, "password": "p")") + "]}",
         Kind::InvalidConfiguration, "\"actions[0].username\" takes a text on one line; given null"},
        {R"({"actions": [)" + log + R"(, {"name": [], "type": "PAGER", "isActive": true}]})",
         Kind::InvalidConfiguration,
         "\"actions[1].name\" takes a text on one line; given an array of 0 elements"},
        // Two actions of one name: which one counts would be left to the
        // order of the list.
        {R"({"actions": [)" + mail("email", "") + "," + log + "," + mail("email", R"("port": 2525)") + "]}",
         Kind::InvalidConfiguration,
         R"("actions[2].name" takes a name no other action of the list has; given "email", the name of actions[0])"},
        // Members the update does not know are named, never ignored.
        {R"({"events": [{"typeId": 91, "severity": "CRITICAL", "actions": ["log"]}]})",
         Kind::InvalidUriParameter, R"("events" takes no member of this name; given an array of 1 element)"},
        {R"({"global": [{"severity": "INFO", "actions": []}], "events": []})", Kind::InvalidUriParameter,
         R"("events" takes no member of this name; given an array of 0 elements)"},
        // A member missing is the request's fault, named too.
        {R"({"global": [{"severity": "INFO"}]})", Kind::InvalidUriParameter,
         R"("global[0].actions" takes an array; given nothing)"},
        {R"({"actions": [{"name": "p", "type": "PAGER"}]})", Kind::InvalidUriParameter,
         R"("actions[0].isActive" takes true or false; given nothing)"},
    };
    for (const Case& c : cases) {
        const std::string path = write(original);
        const ac::Outcome outcome = ac::updateAlertConfiguration(parseText(c.body), path);
        EXPECT_EQ(c.kind, outcome.kind) << c.body;
        EXPECT_EQ(400, outcome.httpStatus) << c.body;
        // The whole sentence is compared, not a part of it, because it is meant to tell the client
        // which member to change and how.
        EXPECT_EQ(c.reason, outcome.reason) << c.body;
        EXPECT_EQ(original, current()) << c.body;
    }
}

TEST_F(AlertConfigurationTest, UnwritableCurrentFileIsTheServersFailureAndKeepsTheOldFile)
{
    const std::string original = configuration("[]", GLOBAL, ACTIONS);
    const std::string path = write(original);
    home.write("conf/default.json", original);
    // Writes past 64 bytes fail (EFBIG), whoever runs the test.
    struct rlimit saved;
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    // By default, exceeding the file size limit raises SIGXFSZ, which ends the process. With the
    // signal ignored, the write returns an error that the code under test can handle.
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards. The configuration is longer than 64 bytes and cannot be written whole.
    small.rlim_cur = 64;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    // The update and the rollback both run under the limit, but their outcomes are checked only
    // after it is lifted. Test output sent to a file would otherwise hit the same limit, and an
    // assertion leaving early would keep the limit for later tests.
    const ac::Outcome update =
        ac::updateAlertConfiguration(parseText(R"({"global": [{"severity": "INFO", "actions": []}]})"), path);
    const ac::Outcome rollback = ac::rollbackAlertConfiguration(home.file("conf/default.json"), path);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);
    // The body was usable: the server's own failure, never the client's.
    EXPECT_EQ(Kind::NotWritten, update.kind);
    EXPECT_EQ(500, update.httpStatus);
    EXPECT_EQ(Kind::NotWritten, rollback.kind);
    EXPECT_EQ(500, rollback.httpStatus);
    // The replacement failed part of the way, yet the old text is still complete. Writing directly
    // over the current file would have left it cut off.
    EXPECT_EQ(original, current());
}

// The server's own files in a form it cannot use (here FIFOs, which no read
// waits on): the outcome names the file and is the server's failure, never
// the client's invalid configuration.
TEST_F(AlertConfigurationTest, UnusableFilesOfTheServerAreNamedAsTheServersFault)
{
    const std::string original = configuration("[]", GLOBAL, ACTIONS);
    // The LOGIN type with a password matters for the last part of the test, since storing a
    // password is what needs the credential key.
    const std::string mail =
        R"({"actions": [{"name": "email", "type": "EMAIL", "isActive": false, "host": "h", "port": 25,
        "sender": "s@x", "to": ["t@x"], "authentication": {"type": "LOGIN"}, "username": "u",
        "password": "p"}]})";
    const std::string rule = R"({"global": [{"severity": "INFO", "actions": []}]})";
    const std::string path = home.file("conf/monitor/config-current.json");
    const std::string defaults = home.file("conf/monitor/config-default.json");

    // The current file.
    write(original);
    // mkfifo() fails when the name is already taken, so the regular file has to go first.
    std::remove(path.c_str());
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    // A rules update and an actions update both have to read the current file first, so both must
    // report it.
    for (const std::string& body : {rule, mail}) {
        // An ordinary open of a FIFO for reading waits until something opens it for writing, and
        // nothing here does. A plain read would hang the test instead of failing it.
        const ac::Outcome outcome = ac::updateAlertConfiguration(parseText(body), path);
        EXPECT_EQ(Kind::ServerFileUnusable, outcome.kind) << body;
        EXPECT_EQ(500, outcome.httpStatus);
        EXPECT_STREQ("alert configuration", outcome.file);
    }
    std::remove(path.c_str());
    write(original);

    // The default file, for the rollback.
    std::remove(defaults.c_str());
    ASSERT_EQ(0, ::mkfifo(defaults.c_str(), 0600));
    // Now the current file is in order and the default is not, so the outcome has to name the
    // default file. The different name tells an administrator which of the two to look at.
    const ac::Outcome rollback = ac::rollbackAlertConfiguration(defaults, path);
    EXPECT_EQ(Kind::ServerFileUnusable, rollback.kind);
    EXPECT_STREQ("default alert configuration", rollback.file);
    EXPECT_EQ(original, current());

    // The credential key, for an update that stores a password.
    const std::string key = pw::keyFilePath();
    // The result of remove() is not checked, because the key may not exist yet when this test runs
    // first or alone.
    std::remove(key.c_str());
    ASSERT_EQ(0, ::mkfifo(key.c_str(), 0600));
    const ac::Outcome update = ac::updateAlertConfiguration(parseText(mail), path);
    EXPECT_EQ(Kind::ServerFileUnusable, update.kind);
    EXPECT_STREQ("alert credential key", update.file);
    // The configuration itself was readable and the body valid. Without the key, the update still
    // has to stop before it writes anything.
    EXPECT_EQ(original, current());
    // The FIFO is removed so that the next test that needs a key does not find it in the place of
    // one.
    std::remove(key.c_str());
}

TEST_F(AlertConfigurationTest, EarlierBase64PasswordIsReadAndReplacedAtTheNextWrite)
{
    // Earlier files held the password in plain Base64, with no key involved. The function that
    // undoes the protection has to accept that form too, or existing mail settings would stop
    // working.
    const std::string earlier = utils::Conversion::encodeStringtoBase64(TEST_PASSWORD);
    std::string clear;
    ASSERT_TRUE(pw::unprotectPassword(earlier, clear));
    EXPECT_EQ(TEST_PASSWORD, clear);
    write(configuration("[]", GLOBAL,
                        R"([{"name": "mail", "type": "EMAIL", "isActive": true, "host": "h", "password": ")" +
                            earlier + R"("}])"));
    // The body changes only the INFO rule and does not mention the action. The password is
    // converted all the same, so whichever list an update touches, the old form leaves the file.
    EXPECT_EQ(Kind::Success,
              ac::updateAlertConfiguration(parseText(R"({"global": [{"severity": "INFO", "actions": []}]})"),
                                           home.file("conf/monitor/config-current.json"))
                  .kind);
    EXPECT_EQ(std::string::npos, current().find(earlier));
    const std::string stored =
        static_cast<const json::String&>(storedArray(currentDocument(), "actions")[0]["password"]).Value();
    ASSERT_TRUE(pw::isProtected(stored));
    ASSERT_TRUE(pw::unprotectPassword(stored, clear));
    EXPECT_EQ(TEST_PASSWORD, clear);

    struct stat info;
    ASSERT_EQ(0, ::stat(pw::keyFilePath().c_str(), &info));
    // Whoever reads the key can recover the stored password, so the key file is open to its owner
    // only.
    EXPECT_EQ(0600u, info.st_mode & 0777);
    std::string tampered = stored;
    // The new character is chosen to differ from the old one: an A becomes B and anything else
    // becomes A. The changed text must be refused, not turned into a wrong password.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(pw::unprotectPassword(tampered, clear));
}

TEST_F(AlertConfigurationTest, RollbackCopiesTheDefaultAndPreparesOlderEmailSettings)
{
    write(configuration("[]", GLOBAL, ACTIONS));
    // The default uses the older "config" list. It holds an SNMP entry, an EMAIL entry on the
    // local host with a login, and an EMAIL entry with a host but no authenticationType, which is
    // accepted as it is.
    home.write("conf/default.json", std::string(R"({"alertConfiguration": {"config": [
        {"type": "SNMP"},
        {"type": "EMAIL", "info": {"host": "127.0.0.1", "authenticationType": {"userName": "u", "password": ")") +
                                        TEST_PASSWORD + R"("}}},
        {"type": "EMAIL", "info": {"host": "other"}}],
        "properties": {"events": [], "global": [], "actions": []}}})");
    const std::string path = home.file("conf/monitor/config-current.json");
    EXPECT_EQ(Kind::Success, ac::rollbackAlertConfiguration(home.file("conf/default.json"), path).kind);
    EXPECT_EQ(std::string::npos, current().find(TEST_PASSWORD));
    const json::Object stored = currentDocument();
    // Index 1 is the EMAIL entry with the login, as the SNMP entry keeps its place before it.
    const json::Object& email = stored["alertConfiguration"]["config"][1];
    EXPECT_FALSE(static_cast<const json::Boolean&>(email["configured"]).Value());
    // The user name is stored in Base64, so "u" does not appear as it was in the default file.
    EXPECT_EQ(utils::Conversion::encodeStringtoBase64("u"),
              static_cast<const json::String&>(email["info"]["authenticationType"]["userName"]).Value());
    // The file held three global rules before. An empty list now shows that the default replaced
    // the whole document and was not merged into it.
    EXPECT_TRUE(storedArray(stored, "global").Empty());

    // An EMAIL entry without a password: refused, the current file kept; the
    // default file is the server's own, so is the fault.
    const std::string before = current();
    home.write(
        "conf/default.json",
        R"({"alertConfiguration": {"config": [{"type": "EMAIL", "info": {"host": "h", "authenticationType": {"userName": "u"}}}]}})");
    EXPECT_EQ(Kind::ServerFileUnusable,
              ac::rollbackAlertConfiguration(home.file("conf/default.json"), path).kind);
    EXPECT_EQ(before, current());
    // A default file that does not exist gets the same kind of outcome as one with unusable
    // contents.
    EXPECT_EQ(Kind::ServerFileUnusable,
              ac::rollbackAlertConfiguration(home.file("conf/absent.json"), path).kind);
    EXPECT_EQ(before, current());
    // Older entries of another form: the default file's fault, the current file kept.
    for (const char* config : {R"([3])", R"([{"info": {}}])", R"([{"type": "EMAIL"}])",
                               R"([{"type": "EMAIL", "info": {"authenticationType": {}}}])",
                               R"([{"type": "EMAIL", "info": {"host": "h", "authenticationType": 1}}])"}) {
        // The forms tried are an entry that is a number, one without a type, an EMAIL entry
        // without info, one without host or login data, and one whose authenticationType is a
        // number. Each must be refused before the current file is touched.
        home.write("conf/default.json", std::string(R"({"alertConfiguration": {"config": )") + config + "}}");
        const ac::Outcome refused = ac::rollbackAlertConfiguration(home.file("conf/default.json"), path);
        EXPECT_EQ(Kind::ServerFileUnusable, refused.kind) << config;
        EXPECT_STREQ("default alert configuration", refused.file) << config;
        EXPECT_EQ(before, current()) << config;
    }
}

} // namespace

namespace {

// Without a usable key the password is refused, never stored unprotected.
TEST_F(AlertConfigurationTest, PasswordRefusedWhenTheKeyCannotBeRead)
{
    const std::string original = configuration("[]", GLOBAL, ACTIONS);
    const std::string path = write(original);
    std::string stored;
    // Protecting any password makes the key if there is none, so the rename below has a file to
    // move. The result itself is not used.
    ASSERT_TRUE(pw::protectPassword("warm-up", stored)) << "the key exists from here on";
    const std::string key = pw::keyFilePath();
    const std::string aside = key + ".aside";
    // The key is moved aside, not deleted, so that passwords protected with it earlier in the
    // process can still be read once it is back.
    ASSERT_EQ(0, ::rename(key.c_str(), aside.c_str()));
    // A directory at the key's path defeats both reading and creating the file. Taking away
    // permission bits would not do, since a test run as root would get past them.
    ASSERT_EQ(0, ::mkdir(key.c_str(), 0700)) << "a key path that can be neither read nor made";

    const json::Object body = parseText(std::string(R"({"actions": [{"name": "mail", "type": "EMAIL",
        "isActive": true, "host": "h", "port": 25, "sender": "s@x", "to": ["t@x"], "authentication": {"type": "LOGIN"},
        "username": "u", "password": ")") +
                                        TEST_PASSWORD + R"("}]})");
    // The update and the direct call below both run while the key is blocked. Their results are
    // only kept here and checked after the key is back, so a failed check cannot leave the
    // directory behind.
    const ac::Outcome outcome = ac::updateAlertConfiguration(body, path);
    std::string refused;
    const bool protectedWithoutKey = pw::protectPassword(TEST_PASSWORD, refused);

    ::rmdir(key.c_str());
    // The directory has to be gone first, as a file cannot be renamed over a directory. The
    // assertion matters because later tests in the process rely on the key being back.
    ASSERT_EQ(0, ::rename(aside.c_str(), key.c_str()));
    EXPECT_FALSE(protectedWithoutKey);
    EXPECT_EQ(Kind::ServerFileUnusable, outcome.kind);
    EXPECT_STREQ("alert credential key", outcome.file);
    // The client sent a complete and valid action, so the status is 500 and not 400.
    EXPECT_EQ(500, outcome.httpStatus);
    EXPECT_EQ(original, current());
}

} // namespace
