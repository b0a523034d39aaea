// What the log holds when nothing is wrong, with the real program over the
// controller simulator:
//
//   - A start (cache filled, controllers' event logs read, their clocks
//     checked) and a directory login without "isEventMonitoringEnabled" log no
//     Error and no Critical line: what they did log on the way (the cache's
//     misses, the event counts, the controllers without SSD caching) is there
//     at the debug level. The login's own line carries its level.
//   - `Orvik start` and `Orvik stop` on a host where systemd does not run, or
//     without systemctl, leave the configuration file as it was and log no
//     error; they change nothing at all (a unit file left stays).
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include "SlapdServer.h"

#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The log's lines at the error and the critical level.
std::vector<std::string> errorLines(const std::string& log)
{
    static const std::regex errorOrCritical(" \\| (Error|Critical): ");
    std::vector<std::string> lines;
    std::istringstream input(log);
    std::string line;
    while (std::getline(input, line)) {
        if (std::regex_search(line, errorOrCritical)) {
            lines.push_back(line);
        }
    }
    return lines;
}

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(QuietLog, AStartAndADirectoryLoginLogNoErrorAndNoCritical)
{
    if (!systemtest::SlapdServer::available()) {
        GTEST_SKIP() << "slapd is not installed (Debian packages slapd, ldap-utils)";
    }
    const std::string caFile = testsupport::processHome().file("quiet-log-ca.crt");
    systemtest::SlapdServer slapd(caFile);
    ASSERT_TRUE(slapd.running()) << slapd.error();

    e2e::ServerOptions options = e2e::simulatorHome({
        {"bypassAuthentication", "0"},
        {"ldap_mode", "true"},
        {"ldap_server", "127.0.0.1"},
        {"ldap_port_number", std::to_string(slapd.port())},
        {"dn_details", R"({"DN": [{"key": "DC", "values": "corp"}, {"key": "DC", "values": "local"}]})"},
        // An installation that set its own managed-server list key.
        {"managed_server_list_key", "quiet-log-test-key-of-this-installation"},
        {"managed_server_list_iv", "quiet-log-test-iv"},
        // The debug lines show that the start did what it logged before.
        {"log_level", "16"},
    });
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_LIBRARY;
    options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
    // The alert configuration an install lays out.
    options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
    options.files["conf/monitor/config-current.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
    options.environment["LDAPTLS_CACERT"] = caFile;
    e2e::E2EServer server(options);
    server.start();

    // The start has filled the cache and read the controllers' event logs.
    std::string log;
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            log = server.logText();
            return holds(log, " | Debug:  Requested data not found in cache, trying to get it from Drovex") &&
                   holds(log, " | Debug: EventList Count: ");
        },
        std::chrono::minutes(3)))
        << log;

    const e2e::HttpResponse login = server.request(
        "POST", "/servers/0/login",
        R"({"username": "alice", "password": "alice-pw", "authentication": {"type": "LDAP", "info": )"
        R"({"DN": [{"key": "DC", "values": "corp"}, {"key": "DC", "values": "local"}]}}})");
    ASSERT_EQ(200, login.status) << login.body;
    // The controllers without SSD caching, read as every virtual drive is.
    EXPECT_EQ(
        200,
        server.request("GET", "/servers/0/controllers/2/virtualDrives", "", {"Cookie: " + login.cookie()})
            .status);
    EXPECT_EQ(0, server.stopServer()) << server.serverOutput();

    log = server.logText();
    // The harness writes a configuration of a few keys before the start: that
    // the file lacks the others is the first start's own step, no error.
    EXPECT_EQ(std::vector<std::string>{}, errorLines(log)) << log;
    EXPECT_TRUE(holds(log, " | Notice: configuration file " + server.home() + "/conf/Orvik.conf lacks "))
        << log;
    static const std::regex attempt(
        "[0-9]{2}/[0-9]{2} [0-9:]{8} [0-9a-f]+ \\| Notice: login attempt of 'alice' "
        "\\(LDAP\\) on server '0' from '127\\.0\\.0\\.1' after a wait of [0-9]+ "
        "ms: credentials accepted, answered 200");
    EXPECT_TRUE(std::regex_search(log, attempt)) << log;
}

// A systemctl that fails every verb as it fails on a host that systemd did
// not boot.
std::string failingSystemctl(const std::string& folder)
{
    const std::string path = folder + "/systemctl";
    std::ofstream script(path);
    script
        << "#!/bin/sh\n"
           "echo 'System has not been booted with systemd as init system (PID 1). Can'\\''t operate.' >&2\n"
           "echo 'Failed to connect to bus: Host is down' >&2\n"
           "exit 1\n";
    script.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            if (entry->d_name[0] != '.') {
                names.push_back(entry->d_name);
            }
        }
        ::closedir(listing);
    }
    return names;
}

TEST(QuietLog, ServiceCommandsWithoutSystemdLeaveTheConfigurationAndLogNoError)
{
    const struct {
        const char* name;
        const char* command;
        bool withSystemctl;
        bool leftoverUnit;
        const char* said;
        std::vector<std::string> unitsAfter;
    } cases[] = {
        {"start, systemd not running",
         "start",
         true,
         false,
         "/systemctl show --property=Version ended with exit status 1: systemd does not run on this host. "
         "Without systemd, run the program without an argument",
         {}},
        {"start, a unit file left",
         "start",
         true,
         true,
         "systemd does not run on this host",
         {"OrvikService.service"}},
        {"start without systemctl",
         "start",
         false,
         false,
         "/systemctl daemon-reload could not be run: is systemd installed on this host?",
         {}},
        {"stop, systemd not running",
         "stop",
         true,
         true,
         "/systemctl show --property=Version ended with exit status 1: systemd does not run on this host",
         {"OrvikService.service"}},
        {"stop without systemctl",
         "stop",
         false,
         true,
         "/systemctl daemon-reload could not be run: is systemd installed on this host?",
         {"OrvikService.service"}},
    };
    const std::string configuration = "installation_type = 1\nslp_interface = lo\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        systemtest::TempFolder folder;
        const std::string units = folder.file("units");
        ::mkdir(units.c_str(), 0755);
        if (c.leftoverUnit) {
            folder.write("units/OrvikService.service", "[Service]\nExecStart=/old/Orvik\n");
        }
        e2e::ServerOptions options;
        options.writeConfiguration = false;
        options.environment["ORVIK_SYSTEMCTL"] =
            c.withSystemctl ? failingSystemctl(folder.path()) : folder.file("no/systemctl");
        options.environment["ORVIK_SYSTEMD_UNIT_DIR"] = units;
        e2e::E2EServer server(options);
        const std::string file = server.home() + "/conf/Orvik.conf";
        {
            std::ofstream out(file);
            out << configuration;
        }
        EXPECT_EQ(1, server.runProgram({c.command}));
        EXPECT_TRUE(holds(server.serverOutput(), c.said)) << server.serverOutput();
        EXPECT_EQ(configuration, e2e::readFile(file));
        EXPECT_EQ(c.unitsAfter, entriesOf(units));
        const std::string log = server.logText();
        EXPECT_EQ(std::vector<std::string>{}, errorLines(log)) << log;
    }
}

} // namespace
