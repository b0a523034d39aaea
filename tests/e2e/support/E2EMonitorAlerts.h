#pragma once

// A test fixture base over SimulatedSessionsTest (E2ESessions.h): the Monitor
// library over the controller simulator, whose alert actions reach an
// aiosmtpd on loopback (e-mail) and a file (the system log: the machine has
// no syslog daemon), and the simulator's control socket. The test program
// defines ORVIK_E2E_MONITOR_PLUGIN, ORVIK_E2E_SIM_CTL and
// ORVIK_SMTP_TEST_SERVER.
//
//     class FooE2E : public e2e::MonitorAlertsTest {
//     protected:
//         static void SetUpTestSuite() { startMonitor({"WARNING"}, {{"log_level", "16"}}); }
//     };

#include "e2e/support/E2ESessions.h"
#include "plugins/eventmonitoring/smtp/SmtpTestServer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class MonitorAlertsTest : public SimulatedSessionsTest {
protected:
    // Makes the accounts and starts the server with these settings and
    // further files of the install home (home path -> file). The alert rules
    // send events of the `alerted` severities to the system log and by
    // e-mail, and the others nowhere.
    static void startMonitor(const std::vector<std::string>& alerted,
                             const std::map<std::string, std::string>& settings,
                             const std::map<std::string, std::string>& files = {});
    static void TearDownTestSuite();

    // Sends a line to the simulator's control socket; its answer without the
    // line end.
    static std::string control(const std::string& line);

    static std::unique_ptr<smtptest::SmtpTestServer> s_smtp;
    static std::string s_dir;
    static std::string s_socket;
    static std::string s_systemLog;
};

} // namespace e2e
