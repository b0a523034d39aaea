// The operator's guide (docs/OPERATING.md) as an operator follows it:
//
//   - An install to a prefix starts with a log from its first line, its
//     alert configuration the service account's alone, and a start of the
//     default install (with the guide's stand-alone setting) logs at the
//     default level exactly the lines of the guide's "healthy start" list,
//     its counts as they stand and none of them an error.
//     The default install binds discovery's fixed SLP port, so the program
//     runs in the tests' private network (compat/slp/PrivateNetwork.h) with
//     a host interface of its own, never on the host's port.
//   - The guide's certificate command makes a key and certificate that nginx
//     takes in the guide's TLS listener; the guide's stop from another shell
//     ends the server its pid file names and no other.
//   - The guide's slapd example (schema, whole configuration, entries, the
//     server's settings, the login) logs alice and bob in as written.
//   - `Orvik start` and `Orvik stop` exit non-zero with a line naming the
//     failed step wherever systemctl is missing or fails (a host without
//     systemd), and never take a unit file that is not enabled as installed.
//
// A block of the guide is the indented block below a line
// "<!-- example: <name> -->"; its lines are taken without their indent.
#include "e2e/support/ChildProcess.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/HttpClient.h"

#include "compat/slp/PrivateNetwork.h"

#include "SlapdServer.h"
#include "TestCommands.h"

#include "support/TempHome.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::parse;
using e2e::textOf;

// The block of the guide named `name`; a missing one fails the test.
std::string guideBlock(const std::string& name)
{
    std::ifstream guide(ORVIK_E2E_OPERATING_GUIDE);
    std::string line;
    while (std::getline(guide, line)) {
        if (line != "<!-- example: " + name + " -->") {
            continue;
        }
        std::string block;
        std::string blanks;
        while (std::getline(guide, line)) {
            if (line.empty()) {
                blanks += "\n";
                continue;
            }
            if (line.compare(0, 4, "    ") != 0) {
                break;
            }
            block += blanks + line.substr(4) + "\n";
            blanks.clear();
        }
        return block;
    }
    ADD_FAILURE() << "docs/OPERATING.md has no block \"" << name << "\"";
    return std::string();
}

std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size())) {
        text.replace(at, what.size(), by);
    }
    return text;
}

// "key = value" lines.
std::map<std::string, std::string> settingsOf(const std::string& block)
{
    std::map<std::string, std::string> settings;
    std::istringstream lines(block);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find(" = ");
        if (equals != std::string::npos) {
            settings[line.substr(0, equals)] = line.substr(equals + 3);
        }
    }
    return settings;
}

// A log line as the healthy-start list is compared: without its date, time
// and thread, the install home written as the guide's, no trailing blanks.
// Every other number (the keys counted) is the server's own and compared as
// it stands.
std::string comparable(std::string line, const std::string& home)
{
    static const std::regex prefix("^[0-9]+/[0-9]+ [0-9:]+ [0-9a-f]+ \\| ");
    line = std::regex_replace(replaced(line, home, "/opt/orvik"), prefix, "");
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::set<std::string> comparableLines(const std::string& text, const std::string& home)
{
    std::set<std::string> lines;
    std::istringstream input(text);
    std::string line;
    while (std::getline(input, line)) {
        if (!line.empty()) {
            lines.insert(comparable(line, home));
        }
    }
    return lines;
}

// Runs a program to its end, two minutes at most; its exit code.
int runToEnd(const std::vector<std::string>& argv, const std::string& output)
{
    e2e::ChildProcess program;
    program.start(argv, {}, output);
    testsupport::waitFor([&] { return !program.running(); }, std::chrono::minutes(2),
                         std::chrono::milliseconds(50));
    return program.stop(SIGKILL, std::chrono::seconds(5));
}

// The private network with a host interface, entered before the first test
// makes a thread or a socket.
class HostInterfaceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { s_ready = slptest::addHostInterface("198.51.100.1"); }
    static inline bool s_ready = false;
};

::testing::Environment* const network = ::testing::AddGlobalTestEnvironment(new HostInterfaceEnvironment);

TEST(Install, FirstStartLogsFromItsFirstLineWhatTheGuidesHealthyStartLists)
{
    if (!HostInterfaceEnvironment::s_ready) {
        GTEST_SKIP() << "no private network with a host interface: " << slptest::privateNetworkProblem();
    }
    systemtest::TempFolder folder;
    const std::string home = folder.file("orvik");
    ASSERT_EQ(0, runToEnd({ORVIK_E2E_CMAKE, "--install", ORVIK_E2E_BUILD_FOLDER, "--prefix", home},
                          folder.file("install.log")))
        << e2e::readFile(folder.file("install.log"));
    // The folders the first start needs are there, the alert configuration
    // (which will hold the SMTP login) is the service account's alone.
    struct stat logs {};
    ASSERT_EQ(0, ::stat((home + "/Logs").c_str(), &logs));
    EXPECT_TRUE(S_ISDIR(logs.st_mode));
    EXPECT_EQ(0750u, logs.st_mode & 07777);
    EXPECT_EQ(0600u, e2e::fileMode(home + "/conf/monitor/config-current.json"));

    // The guide's stand-alone setting before the first start; discovery on the
    // loopback interface, as every test keeps it; and the socket's group when
    // nginx's group is not this test's to give.
    std::string settings = "installation_type = 1\nslp_interface = lo\n";
    std::string guideList = guideBlock("healthy start");
    if (::geteuid() != 0) {
        settings += "listening_socket_group = " + e2e::E2EServer::fastcgiSocketGroup() + "\n";
        // One key more in the file than the guide's install has.
        guideList = replaced(replaced(guideList, "lacks 63 of", "lacks 62 of"), "and 57 more", "and 56 more");
    }
    folder.write("orvik/conf/Orvik.conf", settings);
    ::chmod((home + "/conf/Orvik.conf").c_str(), 0600);

    const std::set<std::string> listed = comparableLines(guideList, "/opt/orvik");
    ASSERT_FALSE(listed.empty());
    // The server finds its home as the parent of its program's folder.
    e2e::ChildProcess server;
    server.start({"/usr/bin/env", "-u", "ORVIKHOME", home + "/bin/Orvik"}, {},
                 folder.file("server-output.log"));
    const std::string log = home + "/Logs/orvik.txt";
    // The start is done once every line of the list has come (or the server ended).
    std::string started;
    const bool complete = testsupport::waitFor(
        [&] {
            started = e2e::readFile(log);
            const std::set<std::string> lines = comparableLines(started, home);
            bool all = true;
            for (const std::string& line : listed) {
                all = all && lines.count(line) != 0;
            }
            return all || !server.running();
        },
        std::chrono::minutes(3), std::chrono::milliseconds(200));
    EXPECT_TRUE(complete);
    EXPECT_EQ(0, server.stop(SIGTERM, std::chrono::minutes(1)))
        << e2e::readFile(folder.file("server-output.log"));

    // The log begins with the start's first line, and holds what the list
    // holds and nothing else.
    EXPECT_NE(std::string::npos, started.substr(0, started.find('\n')).find("lacks ")) << started;
    const std::set<std::string> logged = comparableLines(started, home);
    for (const std::string& line : listed) {
        EXPECT_EQ(1u, logged.count(line)) << "listed in the guide, not logged: " << line;
    }
    for (const std::string& line : logged) {
        EXPECT_EQ(1u, listed.count(line)) << "logged, not listed in the guide: " << line;
        // A healthy first start logs no error.
        EXPECT_FALSE(std::regex_search(line, std::regex("^(Error|Critical): "))) << line;
    }
}

TEST(LdapExample, WorksAsWritten)
{
    if (!systemtest::SlapdServer::available()) {
        GTEST_SKIP() << "slapd is not installed (Debian packages slapd, ldap-utils)";
    }
    const std::string folder = "/srv/ldap-corp";
    systemtest::SlapdLayout layout;
    layout.configuration = replaced(guideBlock("slapd.conf"), folder, "@FOLDER@");
    layout.schema = guideBlock("corp.schema");
    layout.entries = guideBlock("corp.ldif");
    ASSERT_EQ(std::string::npos, layout.configuration.find("/srv/")) << layout.configuration;
    const std::string caFile = testsupport::processHome().file("guide-ldap-ca.crt");
    systemtest::SlapdServer slapd(caFile, layout);
    ASSERT_TRUE(slapd.running()) << slapd.error();

    e2e::ServerOptions options;
    options.settings = settingsOf(guideBlock("ldap settings"));
    ASSERT_EQ("389", options.settings["ldap_port_number"]);
    options.settings["ldap_port_number"] = std::to_string(slapd.port());
    options.environment["LDAPTLS_CACERT"] = caFile;
    e2e::E2EServer server(options);
    server.start();

    const std::string alice = guideBlock("ldap login");
    const std::string bob = replaced(alice, "alice", "bob");
    struct Case {
        std::string login;
        long status;
        std::string level;
    };
    for (const Case& c : {Case{alice, 200, "FULLACCESS"}, Case{bob, 200, "READACCESS"},
                          Case{replaced(alice, "alice-pw", "bob-pw"), 401, ""}}) {
        SCOPED_TRACE(c.login);
        const HttpResponse answer = server.request("POST", "/servers/0/login", c.login);
        EXPECT_EQ(c.status, answer.status) << answer.body << "\n" << server.logText();
        if (answer.status == 200) {
            EXPECT_EQ(c.level, textOf(parse(answer)["value"]["properties"]["accessLevel"])) << answer.body;
        }
    }
}

// The guide's certificate command, run as written in a folder of its own,
// makes a key that only its owner reads and a certificate for the host's
// name; nginx takes both in the guide's TLS listener.
TEST(TlsExample, NginxTakesTheCertificateItMakes)
{
    systemtest::TempFolder folder;
    ::mkdir(folder.file("private").c_str(), 0700);
    ::mkdir(folder.file("certs").c_str(), 0755);
    const auto local = [&](const std::string& text) {
        return replaced(replaced(text, "/etc/ssl/private/", folder.file("private/")), "/etc/ssl/certs/",
                        folder.file("certs/"));
    };
    const std::string command = guideBlock("tls certificate");
    ASSERT_NE(std::string::npos, command.find("openssl req ")) << command;
    ASSERT_EQ(0, runToEnd({"/bin/sh", "-ec", local(command)}, folder.file("openssl.log")))
        << e2e::readFile(folder.file("openssl.log"));
    const std::string key = folder.file("private/storage1.key");
    const std::string certificate = folder.file("certs/storage1.pem");
    EXPECT_EQ(0600u, e2e::fileMode(key));
    ASSERT_EQ(0,
              runToEnd({"/usr/bin/openssl", "x509", "-in", certificate, "-noout", "-ext", "subjectAltName"},
                       folder.file("san.txt")));
    EXPECT_NE(std::string::npos, e2e::readFile(folder.file("san.txt")).find("DNS:storage1.example.com"))
        << e2e::readFile(folder.file("san.txt"));

    // The listener as the guide gives it, on a socket of the folder in place
    // of the host's port 443.
    const std::string listener = guideBlock("tls listener");
    ASSERT_NE(std::string::npos, listener.find("listen 443 ssl;")) << listener;
    const std::string run = folder.file("nginx");
    ::mkdir(run.c_str(), 0755);
    folder.write("nginx/nginx.conf",
                 "pid " + run + "/nginx.pid;\nerror_log " + run + "/error.log;\nevents {}\nhttp {\n" +
                     "    access_log off;\n    server {\n" +
                     local(replaced(listener, "listen 443 ssl;", "listen unix:" + run + "/tls.sock ssl;")) +
                     "    }\n}\n");
    EXPECT_EQ(
        0, runToEnd({"/usr/sbin/nginx", "-t", "-p", run, "-e", run + "/error.log", "-c", run + "/nginx.conf"},
                    folder.file("nginx-test.log")))
        << e2e::readFile(folder.file("nginx-test.log")) << e2e::readFile(run + "/nginx.conf");
}

// The guide's stop from another shell ends the server whose process id the
// installation wrote, and no other server of the host.
TEST(StopExample, EndsTheOneServerItsPidFileNames)
{
    e2e::E2EServer named;
    e2e::E2EServer other;
    named.start();
    other.start();
    // As the guide's foreground start writes it.
    ::mkdir((named.home() + "/run").c_str(), 0755);
    {
        std::ofstream pid(named.home() + "/run/orvik.pid");
        pid << named.serverPid() << "\n";
    }
    std::string stop;
    std::istringstream lines(guideBlock("stop from another shell"));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("/orvik.pid") != std::string::npos) {
            stop = replaced(line, "/opt/orvik", named.home());
        }
    }
    ASSERT_NE("", stop);
    systemtest::TempFolder folder;
    ASSERT_EQ(0, runToEnd({"/bin/sh", "-ec", stop}, folder.file("stop.log")))
        << e2e::readFile(folder.file("stop.log"));
    EXPECT_TRUE(testsupport::waitFor([&] { return !named.serverRunning(); }, std::chrono::minutes(1),
                                     std::chrono::milliseconds(50)));
    // It stopped as a stop does, with its plugins, and exit code 0.
    EXPECT_EQ(0, named.stopServer()) << named.serverOutput();
    EXPECT_TRUE(other.serverRunning());
    EXPECT_EQ(200, other.get("/servers/0/login").status);
}

// A systemctl that records its arguments and fails the verbs it is given
// (blank-separated) as systemctl fails on a host that systemd did not boot.
std::string fakeSystemctl(const std::string& folder, const std::string& failingVerbs)
{
    const std::string path = folder + "/systemctl";
    std::ofstream script(path);
    script
        << "#!/bin/sh\n"
           "echo \"$*\" >> '"
        << folder
        << "/calls'\n"
           "case ' "
        << failingVerbs
        << " ' in *\" $1 \"*)\n"
           "  echo 'System has not been booted with systemd as init system (PID 1). Can'\\''t operate.' >&2\n"
           "  echo 'Failed to connect to bus: Host is down' >&2\n"
           "  exit 1 ;;\n"
           "esac\n";
    script.close();
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(ServiceCommands, StartAndStopSayWhatFailedAndInstallOnlyWhatIsEnabled)
{
    struct Case {
        std::string name;
        std::string command;
        std::string failingVerbs; // "missing": no systemctl at all
        bool leftoverUnit;        // a unit file is there before the command
        int exitCode;
        std::string said; // on standard error; "" when nothing is said
        bool unitAfter;
    };
    const std::vector<Case> cases = {
        {"no running systemd", "start", "daemon-reload", false, 1,
         "OrvikService NOT installed successfully: @SYSTEMCTL@ daemon-reload ended with exit status 1. "
         "Without "
         "systemd, run the program without an argument, in the foreground",
         false},
        {"no running systemd, a unit file left that is not enabled", "start", "is-enabled daemon-reload",
         true, 1, "@SYSTEMCTL@ daemon-reload ended with exit status 1", false},
        {"enable refused", "start", "enable", false, 1,
         "@SYSTEMCTL@ enable OrvikService.service ended with exit "
         "status 1",
         false},
        {"no systemctl", "start", "missing", false, 1,
         "@SYSTEMCTL@ daemon-reload could not be run: is systemd installed on this host?", false},
        {"a unit file left but not enabled", "start", "is-enabled", true, 0, "", true},
        {"stop without a running systemd", "stop", "daemon-reload", true, 1,
         "OrvikService NOT Un-Installed successfully: @SYSTEMCTL@ daemon-reload ended with exit status 1",
         false},
        {"stop without a running systemd, a unit file left", "stop", "show daemon-reload", true, 1,
         "OrvikService NOT Un-Installed successfully: @SYSTEMCTL@ show --property=Version ended with exit "
         "status 1: systemd does not run on this host",
         true},
        {"stop without systemctl", "stop", "missing", true, 1,
         "@SYSTEMCTL@ daemon-reload could not be run: is systemd installed on this host?", true},
        {"stop with nothing installed", "stop", "missing", false, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        systemtest::TempFolder folder;
        const std::string units = folder.file("units");
        ::mkdir(units.c_str(), 0755);
        const std::string unit = units + "/OrvikService.service";
        if (c.leftoverUnit) {
            folder.write("units/OrvikService.service", "[Service]\nExecStart=/old/Orvik\n");
        }
        const std::string systemctl = c.failingVerbs == "missing"
                                          ? folder.file("no/systemctl")
                                          : fakeSystemctl(folder.path(), c.failingVerbs);
        e2e::ServerOptions options;
        options.environment["ORVIK_SYSTEMCTL"] = systemctl;
        options.environment["ORVIK_SYSTEMD_UNIT_DIR"] = units;
        e2e::E2EServer server(options);
        EXPECT_EQ(c.exitCode, server.runProgram({c.command})) << server.serverOutput();
        const std::string output = server.serverOutput();
        if (c.said.empty()) {
            EXPECT_EQ(std::string::npos, output.find("NOT ")) << output;
        } else {
            EXPECT_NE(std::string::npos, output.find(replaced(c.said, "@SYSTEMCTL@", systemctl))) << output;
        }
        EXPECT_EQ(c.unitAfter, ::access(unit.c_str(), F_OK) == 0);
        if (c.unitAfter && c.command == "stop") {
            // Left as it was.
            EXPECT_EQ("[Service]\nExecStart=/old/Orvik\n", e2e::readFile(unit));
        } else if (c.unitAfter) {
            // Written anew for this program.
            EXPECT_NE(std::string::npos, e2e::readFile(unit).find("/bin/Orvik\"\nWorkingDirectory="))
                << e2e::readFile(unit);
        }
    }
}

} // namespace
