/*
 * Brings up an SMTP test server, a scratch directory and the server under test, whose alert
 * configuration sends e-mail to that SMTP server. The order matters: the configuration needs the
 * SMTP port, the options need the paths in the directory, and the server starts last. All state is
 * static and shared by the suite, so control() works only after startMonitor has set the socket
 * path.
 */
#include "e2e/support/E2EMonitorAlerts.h"

#include "e2e/support/E2ESimulatorControl.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>

namespace e2e {

namespace fs = boost::filesystem;

std::unique_ptr<smtptest::SmtpTestServer> MonitorAlertsTest::s_smtp;
std::string MonitorAlertsTest::s_dir;
std::string MonitorAlertsTest::s_socket;
std::string MonitorAlertsTest::s_systemLog;

namespace {

// Writes one rule for each of the five severities. With {"WARNING"}, WARNING gets both actions and
// the other four get an empty list; a name outside the five has no effect.
std::string alertConfiguration(const std::vector<std::string>& alerted, int smtpPort)
{
    std::string rules;
    for (const char* severity : {"INFO", "WARNING", "CRITICAL", "FATAL", "PROGRESS"}) {
        const bool sent = std::find(alerted.begin(), alerted.end(), severity) != alerted.end();
        rules += std::string(rules.empty() ? "" : ", ") + R"({"severity": ")" + severity +
                 R"(", "actions": )" + (sent ? R"(["systemlog", "email"]})" : "[]}");
    }
    return R"({"alertConfiguration": {"properties": {"events": [], "global": [)" + rules +
           R"(], "actions": [{"name": "systemlog", "type": "SYSTEMLOG", "isActive": true},)"
           R"({"name": "email", "type": "EMAIL", "isActive": true, "host": "127.0.0.1", "port": )" +
           std::to_string(smtpPort) +
           R"(, "sender": "monitor@example.com", "to": ["ops@example.com"], "authentication": {"type": "NONE"}}]}}})";
}

} // namespace

void MonitorAlertsTest::startMonitor(const std::vector<std::string>& alerted,
                                     const std::map<std::string, std::string>& settings,
                                     const std::map<std::string, std::string>& files)
{
    // Returns before anything is created, so s_dir stays empty and the teardown has no directory
    // to remove.
    if (!createAccounts()) {
        return;
    }
    s_smtp = std::make_unique<smtptest::SmtpTestServer>(smtptest::SmtpTestServer::aiosmtpd({}));
    s_dir = fs::unique_path(fs::temp_directory_path() / "orvik-alerts-%%%%%%%%").string();
    fs::create_directories(s_dir);
    s_socket = s_dir + "/sim.sock";
    s_systemLog = s_dir + "/system-log.txt";
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the server starts.
    std::ofstream(s_dir + "/config-current.json") << alertConfiguration(alerted, s_smtp->port());
    ServerOptions options = sessionOptions(settings);
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
    options.files["conf/monitor/config-current.json"] = s_dir + "/config-current.json";
    // Applied after the fixture's own entry, so a caller can replace the alert configuration by
    // naming the same home path.
    for (const auto& file : files) {
        options.files[file.first] = file.second;
    }
    options.environment["DROVEX_SIM_CONTROL"] = s_socket;
    options.environment["ORVIK_SYSTEM_LOG_FILE"] = s_systemLog;
    startServer(options);
}

void MonitorAlertsTest::TearDownTestSuite()
{
    // The base goes first, so the SMTP server and the directory still exist while it tears down
    // what uses them.
    SimulatedSessionsTest::TearDownTestSuite();
    s_smtp.reset();
    if (!s_dir.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        boost::system::error_code ignored;
        fs::remove_all(s_dir, ignored);
    }
}

std::string MonitorAlertsTest::control(const std::string& line)
{
    std::string out;
    // Not fatal, so the caller still gets the text of a failed command.
    EXPECT_EQ(0, simulatorControl(ORVIK_E2E_SIM_CTL, s_socket, line, out)) << line << ": " << out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

} // namespace e2e
