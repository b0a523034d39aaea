// The alert actions: the registry by type name, the system-log action (its
// entries go to a file, the system log's test backend), the e-mail details
// from controller records and the e-mail action against aiosmtpd.
#include "plugins/core/eventmonitoring/AlertLogger.h"
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/EmailAlertDetails.h"
#include "plugins/core/eventmonitoring/EmailNotifier.h"
#include "plugins/core/eventmonitoring/SystemLogger.h"
#include "plugins/eventmonitoring/EventLogText.h"
#include "plugins/eventmonitoring/smtp/SmtpTestServer.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "support/TempHome.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "json/Array.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The system log of this process is a file (read before utils::System is made).
const std::string& systemLogFile()
{
    // The lambda runs once, on the first call, and it names the file after the process id so that
    // two test processes running at once do not write into each other's log. The environment
    // variable is set in the same step, so whoever has the path also knows that the variable is in
    // place.
    static const std::string path = [] {
        const std::string file = "/tmp/orvik-system-log-" + std::to_string(::getpid()) + ".txt";
        ::setenv("ORVIK_SYSTEM_LOG_FILE", file.c_str(), 1);
        return file;
    }();
    return path;
}
// Initialising this constant calls systemLogFile() before main runs, so the environment variable
// is set before a test body can create the utils::System singleton. Its value is not otherwise
// needed. Without it, the variable would be set only when a test first asks for the path, which
// can be too late.
const bool s_systemLogChosen = !systemLogFile().empty();

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// The "local by MAC" row passes this address as systemId and expects an entry without a server
// prefix. Reading it from the running host keeps that row valid on whichever machine runs the
// test.
std::string macLower()
{
    std::string mac = utils::System::get_instance()->getMACAddress();
    utils::StringHelper::to_lower(mac);
    return mac;
}

// The typeId and locale arguments are pasted in as raw JSON, which lets a caller pass 17.9 or a
// whole array. The severity and systemId arguments are put between quotes, so they must hold
// nothing that JSON would need escaped. The date is fixed because the e-mail test looks for it in
// the message body.
json::Object event(const std::string& systemId, const std::string& severity, const std::string& locale = "[]",
                   const std::string& typeId = "17")
{
    return parse(R"({"properties": {"typeId": )" + typeId + R"(, "severity": ")" + severity +
                 R"(", "systemId": ")" + systemId + R"(", "controllerId": 0, "locale": )" + locale +
                 R"(, "dateTime": "2026-12-16 10:00:00", "message": "Drive failed"}})");
}

class SystemLogTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { std::remove(systemLogFile().c_str()); }
    // The log file is shared by the tests of the process and only grows, so its size at the start
    // marks where this test's own entries begin. The written() method cuts off what lies before
    // that offset.
    void SetUp() override { m_start = smtptest::fileText(systemLogFile()).size(); }
    std::string written() const { return smtptest::fileText(systemLogFile()).substr(m_start); }

    std::size_t m_start = 0;
};

TEST(AlertLoggerRegistry, CreatesActionsByExactTypeName)
{
    // The object returned by create() lives until the end of the full statement, so the raw
    // pointer given to dynamic_cast is valid while it is compared with null. The pointer must not
    // be kept beyond this line.
    EXPECT_NE(nullptr, dynamic_cast<plugins::SystemLogger*>(plugins::AlertLogger::create("systemlog").get()));
    EXPECT_NE(nullptr, dynamic_cast<plugins::EmailNotifier*>(plugins::AlertLogger::create("email").get()));
    // Spellings that differ only in case and the empty name must give null. This pins an exact
    // comparison: "email" creates an action, "Email" and "EMAIL" do not.
    for (const char* name : {"EMAIL", "", "SystemLog", "Email"}) {
        EXPECT_EQ(nullptr, plugins::AlertLogger::create(name)) << name;
    }
}

// Every action the shipped alert configuration names, in its severity rules
// and its action records, is one the monitor can run.
TEST(AlertLoggerRegistry, ShippedConfigurationNamesOnlyKnownActions)
{
    std::ifstream in(std::string(ORVIK_MONITOR_DEFAULT_CONFIGURATION));
    ASSERT_TRUE(in) << ORVIK_MONITOR_DEFAULT_CONFIGURATION;
    json::Object document;
    json::Reader::Read(document, in);
    // This reference points into document, which therefore has to outlive both loops. The names
    // found are copied into strings, so the last loop no longer depends on the JSON tree.
    const json::Object& properties = document["alertConfiguration"]["properties"];
    std::vector<std::string> names;
    for (const json::UnknownElement& rule : static_cast<const json::Array&>(properties["global"])) {
        for (const json::UnknownElement& action : static_cast<const json::Array&>(rule["actions"])) {
            names.push_back(static_cast<const json::String&>(action).Value());
        }
    }
    for (const json::UnknownElement& action : static_cast<const json::Array&>(properties["actions"])) {
        names.push_back(static_cast<const json::String&>(action["name"]).Value());
    }
    // With an empty list the loop below would check nothing and the test would still pass, so a
    // configuration that yields no action name has to stop here.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        EXPECT_NE(nullptr, plugins::AlertLogger::create(name)) << name;
    }
}

TEST_F(SystemLogTest, WritesTheEventWithItsIdCategoryAndPriority)
{
    struct Case {
        const char* name;
        json::Object event;
        const char* line;
    };
    // Each row gives an event and the text expected after the program name. Systems "0" and the
    // host's own MAC get no prefix, while "remote-7" and even the empty systemId are followed by "
    // - ", which explains the two spaces in the fourth row. The category comes out as 5 for SAS
    // with CONTROLLER, 2 for PHYSICALDEVICE and 9 for an empty locale. A typeId of 17.9 is written
    // as 17.
    const Case cases[] = {
        {"local by 0", event("0", "INFO", R"(["SAS", "CONTROLLER"])"), "[id=17 cat=5] Drive failed"},
        {"local by MAC", event(macLower(), "FATAL"), "[id=17 cat=9] Drive failed"},
        {"other server", event("remote-7", "WARNING", R"(["PHYSICALDEVICE"])"),
         "[id=17 cat=2] remote-7 - Drive failed"},
        {"empty systemId", event("", "CRITICAL"), "[id=17 cat=9]  - Drive failed"},
        {"fractional typeId", event("0", "critical", "[]", "17.9"), "[id=17 cat=9] Drive failed"},
    };
    // These are matched to the cases by position, so a row added above needs its priority here at
    // the same place. FATAL and CRITICAL both give LOG_ERR, but the last row's lower-case
    // "critical" gives LOG_WARNING, because the severity is compared with its case.
    const int priorities[] = {LOG_INFO, LOG_ERR, LOG_WARNING, LOG_ERR, LOG_WARNING};
    int row = 0;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The size is taken anew for each row, since the earlier rows of this same test have
        // already added their lines.
        const std::size_t before = smtptest::fileText(systemLogFile()).size();
        json::Object configuration;
        plugins::SystemLogger logger;
        // SystemLogger returns 1 when the entry was written and 0 when it failed. EmailNotifier,
        // tested further down, uses the opposite values, so a result must be read by the action it
        // came from.
        EXPECT_EQ(1, logger.EventLog("Drive failed", entry.event, configuration));
        // The comparison takes in the whole text appended since the row began, including the
        // newline. A second entry or a stray line would therefore fail the test as surely as a
        // wrong one.
        EXPECT_EQ(std::to_string(priorities[row++]) + " ORVIK_MONITOR: " + entry.line + "\n",
                  smtptest::fileText(systemLogFile()).substr(before));
    }
}

TEST_F(SystemLogTest, AMalformedEventWritesNothing)
{
    // The event has its typeId, severity and systemId but no locale, so the category cannot be
    // worked out. The action must catch that itself, return 0 and leave the system log untouched
    // instead of writing a half-filled entry.
    json::Object noLocale = parse(R"({"properties": {"typeId": 1, "severity": "INFO", "systemId": "0"}})");
    json::Object configuration;
    eventdoctest::LogSince log;
    plugins::SystemLogger logger;
    EXPECT_EQ(0, logger.EventLog("text", noLocale, configuration));
    EXPECT_TRUE(log.contains("Exception during syslog the event"));
    EXPECT_EQ("", written());
}

// A command table with the driver version and controller information records.
struct Records {
    std::vector<std::uint8_t> ctrlInfo = std::vector<std::uint8_t>(drovex::ctrlinfo::kSize, 0);
    std::vector<std::uint8_t> driver = std::vector<std::uint8_t>(drovex::driverversion::kSize, 0);
    // This is what controllerInfo() returns. Zero lets the image lines be composed, and a test
    // sets another value to act out a failed read.
    int ctrlInfoStatus = 0;
};
Records& records()
{
    // The command table holds plain function pointers, which cannot carry a fixture object, so the
    // two callbacks reach their data through this one shared instance. SetUp() resets it for each
    // test.
    static Records held;
    return held;
}

int controllerInfo(std::uint32_t, void* out, const char*, const char*)
{
    // The whole record is copied whatever the status says, so the buffer at out must hold kSize
    // bytes. In the failed-read test the image data is therefore present, and only the status can
    // be the reason that it is left out.
    std::memcpy(out, records().ctrlInfo.data(), records().ctrlInfo.size());
    return records().ctrlInfoStatus;
}

int driverVersion(std::uint32_t, void* out, const char*, const char*)
{
    std::memcpy(out, records().driver.data(), records().driver.size());
    return 0;
}

void setImage(std::size_t index, const std::string& name, const std::string& version)
{
    namespace ci = drovex::ctrlinfo;
    const drovex::MutableRecord record(records().ctrlInfo.data(), records().ctrlInfo.size());
    // Components lie one after another from kImageComponents, so index 2 starts two component
    // sizes past it. The name and version offsets used below count from this entry, not from the
    // start of the record.
    const std::size_t entry = ci::kImageComponents + index * ci::kImageComponentSize;
    record.setText(entry + ci::kImageComponentName.offset, ci::kImageComponentName.width, name);
    record.setText(entry + ci::kImageComponentVersion.offset, ci::kImageComponentVersion.width, version);
}

class EmailDetailsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Only these four labels are defined. Keys without one, such as SERVER_IP or BIOS_VERSION,
        // appear in the composed text under their own names, while FW_VERSION appears as
        // "Firmware". The file has to exist before loadAlertParamLoc() reads it.
        testsupport::processHome().write("conf/languages/en-US/alertparam.ini",
                                         "EVENT_CODE=Event Code\nSEVERITY=Severity\nFW_VERSION=Firmware\n"
                                         "GENERATED_ON=Generated on\n");
        plugins::AlertSpecification::get_instance().loadAlertParamLoc();
    }
    // The labels live in a singleton that outlasts this suite, so they are dropped here to keep
    // them from reaching tests that run later in the process.
    static void TearDownTestSuite() { plugins::AlertSpecification::get_instance().unloadKeyValueData(); }

    void SetUp() override
    {
        // A fresh Records brings back zeroed buffers and status 0, undoing what an earlier test
        // changed, such as the status 4 of the failed read.
        records() = Records();
        m_table = _COMMAND_HELPER_INFO{};
        m_table.getControllerInfo = &controllerInfo;
        m_table.getDriverVersion = &driverVersion;
        namespace ci = drovex::ctrlinfo;
        namespace dv = drovex::driverversion;
        const drovex::MutableRecord driver(records().driver.data(), records().driver.size());
        // The blanks around the name check that it is trimmed, as the expected line is
        // "DRIVER_NAME: drvx".
        driver.setText(dv::kName, "  drvx  ");
        driver.setText(dv::kVersion, "07.725.04.00");
        const drovex::MutableRecord info(records().ctrlInfo.data(), records().ctrlInfo.size());
        // The count has to agree with the entries filled below it, indexes 0 to 2. One test raises
        // it to 9 on purpose.
        info.set(ci::kImageComponentCount, 3);
        setImage(0, "BIOS", "6.36.00.3");
        // Two entries carry the firmware name, this one with blanks around it. The expected
        // "Firmware" line shows 4.680.01-8600, the version of the later entry at index 2.
        setImage(1, " APP ", "4.680.00-8527");
        setImage(2, "APP", "4.680.01-8600");
        // The package version fills the record to its end without a NUL.
        std::memset(records().ctrlInfo.data() + ci::kPackageVersion.offset, 'P',
                    ci::kSize - ci::kPackageVersion.offset);
    }

    _COMMAND_HELPER_INFO m_table{};
};

TEST_F(EmailDetailsTest, ALocalEventHasSystemDriverAndImageLines)
{
    // The address and system name are read from the same singleton the code under test can ask, so
    // the expected text fits the host without any fixed value.
    std::string ip;
    std::string os;
    utils::System::get_instance()->getServerIp(ip);
    utils::System::get_instance()->getOsFullName(os);
    std::string details;
    ASSERT_TRUE(plugins::composeEmailDetails(event("0", "CRITICAL"), &m_table, "session", details));
    // The package version has no terminating NUL, so its text must end where the record ends. Its
    // length is the record size less the field's offset, and reading on past the record would make
    // the details longer than this.
    const std::string package(drovex::ctrlinfo::kSize - drovex::ctrlinfo::kPackageVersion.offset, 'P');
    EXPECT_EQ("Event Code: 17\nSeverity: CRITICAL\n\nSYSTEM_DETAILS---\nSERVER_IP: " + ip +
                  "\nOS_NAME: " + os +
                  "\nDRIVER_NAME: drvx\nDRIVER_VERSION: 07.725.04.00\n\nIMAGE_DETAILS---\n"
                  "Firmware: 4.680.01-8600\nBIOS_VERSION: 6.36.00.3\nPACKAGE_VERSION: " +
                  package + "\n",
              details);
}

TEST_F(EmailDetailsTest, AnotherServersEventHasNoSystemLinesAndAFailedReadNoImageLines)
{
    // A status other than 0 marks the read as failed. The heading IMAGE_DETAILS--- is still
    // expected, only without lines under it, and the remote systemId removes the system and driver
    // lines too.
    records().ctrlInfoStatus = 4;
    std::string details;
    ASSERT_TRUE(plugins::composeEmailDetails(event("remote-7", "INFO"), &m_table, "session", details));
    EXPECT_EQ("Event Code: 17\nSeverity: INFO\n\n\nIMAGE_DETAILS---\n", details);
}

TEST_F(EmailDetailsTest, OnlyTheFirstEightImagesCountAndNoCommandTableGivesNoDetails)
{
    namespace ci = drovex::ctrlinfo;
    const drovex::MutableRecord info(records().ctrlInfo.data(), records().ctrlInfo.size());
    // The record now claims nine components, one more than the eight that are considered. All
    // eight are renamed to OTHER, which also overwrites the BIOS and APP entries from SetUp(), so
    // both version lines must come out empty.
    info.set(ci::kImageComponentCount, 9);
    for (std::size_t index = 0; index < 8; ++index) {
        setImage(index, "OTHER", "x");
    }
    std::string details;
    ASSERT_TRUE(plugins::composeEmailDetails(event("remote-7", "INFO"), &m_table, "session", details));
    EXPECT_NE(std::string::npos, details.find("Firmware: \nBIOS_VERSION: \n")) << details;
    // Without a command table the function reports false even for a local event, so a caller has
    // to check the result before it uses the details.
    EXPECT_FALSE(plugins::composeEmailDetails(event("0", "INFO"), nullptr, "session", details));
}

TEST_F(EmailDetailsTest, TheEmailActionDeliversOneMessageWithItsSubject)
{
    // The server must be running before the configuration is built, because the port number in the
    // configuration is the one this server reports.
    smtptest::SmtpTestServer server = smtptest::SmtpTestServer::aiosmtpd({});
    json::Object configuration =
        parse(R"({"name": "email", "type": "EMAIL", "isActive": true, "host": "127.0.0.1",)"
              R"( "port": )" +
              std::to_string(server.port()) +
              R"(, "sender": "monitor@example.com", "to": ["ops@example.com"],)"
              R"( "authentication": {"type": "NONE"}})");
    plugins::EmailNotifier notifier;
    // For this action 0 means delivered. The text has two lines so that the body check below can
    // see how its line break is sent.
    EXPECT_EQ(0, notifier.EventLog("Drive failed\ndetails", event("remote-7", "CRITICAL"), configuration));
    const std::string message = server.messageWith("remote-7");
    EXPECT_NE(std::string::npos, message.find("Subject: CRITICAL | Event occured on: remote-7\r\n"))
        << message;
    // The blank line ends the headers, and the bare line feed within the text arrives as CRLF. The
    // closing line joins the GENERATED_ON label loaded by SetUpTestSuite() with the dateTime of
    // the event.
    EXPECT_NE(std::string::npos,
              message.find("\r\n\r\nDrive failed\r\ndetails\r\nGenerated on: 2026-12-16 10:00:00\r\n"))
        << message;
}

TEST_F(EmailDetailsTest, TheEmailActionRefusesAnUnusableConfiguration)
{
    struct Case {
        const char* configuration;
        const char* logLine; // a critical line; null for none
    };
    const Case cases[] = {
        {R"({"type": "email", "isActive": true})",
         "Invalid action config received. E-mail functionality will not work"},
        // Logged at warning level.
        {R"({"type": "EMAIL"})", nullptr},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.configuration);
        json::Object configuration = parse(row.configuration);
        eventdoctest::LogSince log;
        plugins::EmailNotifier notifier;
        // Both configurations end in 1, the failure value of this action, and neither names a mail
        // host. Only the first is expected to leave the critical log line.
        EXPECT_EQ(1, notifier.EventLog("text", event("0", "INFO"), configuration));
        if (row.logLine != nullptr) {
            EXPECT_TRUE(log.contains(row.logLine));
        }
    }
}

} // namespace
