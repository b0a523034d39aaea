/*
 * Checks how the program is installed, removed and run as a systemd service. The unit tests write
 * into a temporary folder and give ServiceUnit a runner that records each systemctl command, so no
 * real systemd is touched and both the written file and the order of commands can be compared. One
 * test goes the same way through LinuxSystem with the running program's own path. The last two
 * tests use real processes: one spawns small commands, the other forks a service and follows it
 * through its notification socket until SIGTERM ends it.
 */
#include "utils/SystemCommandRunner.h"
#include "utils/SystemLinux.h"
#include "utils/SystemServiceRunner.h"
#include "utils/SystemServiceUnit.h"

#include "TestCommands.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Records every command before choosing its status, so failing commands show up in calls as well.
// The verb is the second argument, as in "systemctl enable"; a command that does not match
// failingVerb gives 0.
class RecordingRunner : public utils::CommandRunner {
public:
    int run(const std::vector<std::string>& argv) override
    {
        calls.push_back(argv);
        return argv.size() > 1 && argv[1] == failingVerb ? failingStatus : 0;
    }
    std::vector<std::vector<std::string>> calls;
    std::string failingVerb;
    int failingStatus = 1; // -1: the program could not be run
};

// A file that cannot be opened reads as empty text.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Any failure of stat counts as absent.
bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

typedef std::vector<std::string> Argv;

} // namespace

TEST(ServiceUnit, InstallWritesTheUnitAndEnablesIt)
{
    systemtest::TempFolder units;
    RecordingRunner runner;
    utils::ServiceUnit unit("OrvikService", units.path(), runner, "/usr/bin/systemctl");
    // With no unit file the answer is no without asking systemctl; the list of calls compared
    // below holds no query.
    EXPECT_FALSE(unit.IsInstalled());
    ASSERT_TRUE(unit.Install("/opt/orvik 1/bin/Orvik", "/opt/orvik 1"));
    EXPECT_TRUE(unit.failedStep().empty()) << unit.failedStep();

    const std::string text = readFile(units.file("OrvikService.service"));
    // The home contains a space, so the program path must be quoted to stay one word. The line
    // breaks around the text make sure a whole line matches.
    EXPECT_NE(std::string::npos, text.find("\nExecStart=\"/opt/orvik 1/bin/Orvik\"\n")) << text;
    // The folder is the home given as second argument plus "/bin", written without quotes even
    // though it holds a space.
    EXPECT_NE(std::string::npos, text.find("\nWorkingDirectory=/opt/orvik 1/bin\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nEnvironment=\"ORVIKHOME=/opt/orvik 1\"\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nRestart=on-failure\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nWantedBy=multi-user.target\n")) << text;
    // The reload must come before the enable, and nothing else is run.
    EXPECT_EQ((std::vector<Argv>{{"/usr/bin/systemctl", "daemon-reload"},
                                 {"/usr/bin/systemctl", "enable", "OrvikService.service"}}),
              runner.calls);

    // Installed: the file is there and systemctl says the unit is enabled.
    runner.calls.clear();
    EXPECT_TRUE(unit.IsInstalled());
    EXPECT_TRUE(unit.Install("/elsewhere/Orvik", "/elsewhere")); // already installed: nothing written
    const Argv query{"/usr/bin/systemctl", "is-enabled", "--quiet", "OrvikService.service"};
    // One query comes from IsInstalled and one from Install, which stops there because the unit is
    // enabled.
    EXPECT_EQ((std::vector<Argv>{query, query}), runner.calls);
    EXPECT_EQ(text, readFile(units.file("OrvikService.service")));
}

TEST(ServiceUnit, AFailedStepInstallsNothingAndSaysWhichStepFailed)
{
    struct Case {
        std::string failingVerb;
        int status;
        std::string said;
    };
    const std::vector<Case> cases = {
        // A host without a running systemd: the reload fails.
        {"daemon-reload", 1, "systemctl daemon-reload ended with exit status 1"},
        {"enable", 1, "systemctl enable OrvikService.service ended with exit status 1"},
        // No systemctl at all.
        {"daemon-reload", -1, "systemctl daemon-reload could not be run: is systemd installed on this host?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        systemtest::TempFolder units;
        RecordingRunner runner;
        utils::ServiceUnit unit("OrvikService", units.path(), runner, "systemctl");
        runner.failingVerb = c.failingVerb;
        runner.failingStatus = c.status;
        EXPECT_FALSE(unit.Install("/opt/o/bin/Orvik", "/opt/o"));
        // The runner's status is passed on as it is: 1 for a command that failed, -1 for one that
        // could not be run.
        EXPECT_EQ(c.status, unit.lastError());
        EXPECT_EQ(c.said, unit.failedStep());
        // No file is left to pass for an installed unit at the next try.
        EXPECT_FALSE(exists(unit.unitFile()));
        EXPECT_FALSE(unit.IsInstalled());

        // Once systemctl works, the next install does the whole job.
        runner.failingVerb.clear();
        // Drops the calls of the failed attempt, so that the comparison below sees the second
        // install alone.
        runner.calls.clear();
        EXPECT_TRUE(unit.Install("/opt/o/bin/Orvik", "/opt/o"));
        // A successful install also clears the message left by the failed one.
        EXPECT_TRUE(unit.failedStep().empty());
        EXPECT_EQ((std::vector<Argv>{{"systemctl", "daemon-reload"},
                                     {"systemctl", "enable", "OrvikService.service"}}),
                  runner.calls);
    }
}

// Asked before anything changes: one systemctl question, and a failure says
// why without a word of the log at the error level.
TEST(ServiceUnit, WhetherSystemdRunsIsAskedWithoutChangingAnything)
{
    const struct {
        int status;
        bool runs;
        std::string said;
    } cases[] = {
        {0, true, ""},
        {1, false,
         "systemctl show --property=Version ended with exit status 1: systemd does not run on this host"},
        {-1, false, "systemctl daemon-reload could not be run: is systemd installed on this host?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        systemtest::TempFolder units;
        RecordingRunner runner;
        // With status 0 in the first case the matching verb still succeeds, so one table covers
        // both outcomes.
        runner.failingVerb = "show";
        runner.failingStatus = c.status;
        utils::ServiceUnit unit("OrvikService", units.path(), runner, "systemctl");
        EXPECT_EQ(c.runs, unit.ManagerRuns());
        EXPECT_EQ(c.said, unit.failedStep());
        EXPECT_EQ((std::vector<Argv>{{"systemctl", "show", "--property=Version"}}), runner.calls);
        EXPECT_FALSE(exists(unit.unitFile()));
    }
}

TEST(ServiceUnit, AUnitFileThatIsNotEnabledIsInstalledAnew)
{
    systemtest::TempFolder units;
    RecordingRunner runner;
    utils::ServiceUnit unit("OrvikService", units.path(), runner, "systemctl");
    {
        // The inner block closes the stream, so the old text is on disk before the unit looks at
        // it.
        std::ofstream leftover(unit.unitFile());
        leftover << "[Service]\nExecStart=/old/Orvik\n";
    }
    // The file exists but the query fails, and both are needed to count as installed.
    runner.failingVerb = "is-enabled";
    EXPECT_FALSE(unit.IsInstalled());
    runner.calls.clear();
    ASSERT_TRUE(unit.Install("/opt/o/bin/Orvik", "/opt/o"));
    // Install asks first because a file is there, then goes through the full job and overwrites
    // the old content.
    EXPECT_EQ((std::vector<Argv>{{"systemctl", "is-enabled", "--quiet", "OrvikService.service"},
                                 {"systemctl", "daemon-reload"},
                                 {"systemctl", "enable", "OrvikService.service"}}),
              runner.calls);
    EXPECT_NE(std::string::npos, readFile(unit.unitFile()).find("ExecStart=\"/opt/o/bin/Orvik\"\n"));
}

TEST(ServiceUnit, UninstallTriesEveryStepAndReportsTheFailedOne)
{
    for (const std::string verb : {"disable", "daemon-reload"}) {
        SCOPED_TRACE(verb);
        systemtest::TempFolder units;
        RecordingRunner runner;
        utils::ServiceUnit unit("OrvikService", units.path(), runner, "systemctl");
        ASSERT_TRUE(unit.Install("/opt/o/bin/Orvik", "/opt/o"));
        // Set only after the install, which runs daemon-reload itself and would fail otherwise.
        runner.failingVerb = verb;
        // The result is false, yet the file is gone: a failed disable or reload does not keep the
        // later steps from running.
        EXPECT_FALSE(unit.UnInstall());
        EXPECT_NE(std::string::npos, unit.failedStep().find("systemctl " + verb)) << unit.failedStep();
        EXPECT_FALSE(exists(unit.unitFile()));
        // Nothing is left to remove: the next stop succeeds without systemctl.
        runner.calls.clear();
        EXPECT_TRUE(unit.UnInstall());
        EXPECT_TRUE(runner.calls.empty());
    }
}

TEST(ServiceUnit, UninstallWithoutARunningSystemdChangesNothing)
{
    for (const int status : {1, -1}) {
        SCOPED_TRACE(status);
        systemtest::TempFolder units;
        RecordingRunner runner;
        utils::ServiceUnit unit("OrvikService", units.path(), runner, "systemctl");
        ASSERT_TRUE(unit.Install("/opt/o/bin/Orvik", "/opt/o"));
        // Kept to show below that the file is byte for byte the same after the refused removal.
        const std::string installed = readFile(unit.unitFile());
        runner.failingVerb = "show";
        runner.failingStatus = status;
        // Forgets the two commands of the install.
        runner.calls.clear();
        EXPECT_FALSE(unit.UnInstall());
        EXPECT_NE(std::string::npos,
                  unit.failedStep().find(status < 0 ? "is systemd installed" : "does not run"))
            << unit.failedStep();
        // The question whether systemd runs comes first, and a no ends the removal before disable
        // or any deletion.
        EXPECT_EQ((std::vector<Argv>{{"systemctl", "show", "--property=Version"}}), runner.calls);
        EXPECT_EQ(installed, readFile(unit.unitFile()));
    }
}

TEST(ServiceUnit, PathsCannotInjectUnitLinesOrSpecifiers)
{
    systemtest::TempFolder units;
    RecordingRunner runner;
    utils::ServiceUnit unit("OrvikService", units.path(), runner);
    // A line break would start a second directive in the unit file, so the install is refused.
    EXPECT_FALSE(unit.Install("/opt/orvik/bin/Orvik\nExecStartPre=/bin/evil", "/opt/orvik"));
    // The home is checked as well as the program path, and a carriage return is refused like a
    // line feed.
    EXPECT_FALSE(unit.Install("/opt/orvik/bin/Orvik", "/opt/orvik\r"));
    EXPECT_FALSE(unit.IsInstalled());
    // The refusal comes before any systemctl command.
    EXPECT_TRUE(runner.calls.empty());

    const std::string text = unit.unitText("/opt/a\"b\\c%h$HOME/Orvik", "/opt/100%");
    // Inside the quotes a quote and a backslash get a backslash, while % and $ are doubled so that
    // systemd does not expand %h or $HOME.
    EXPECT_NE(std::string::npos, text.find("ExecStart=\"/opt/a\\\"b\\\\c%%h$$HOME/Orvik\"\n")) << text;
    // In the unquoted folder the percent sign is doubled too: /opt/100% becomes /opt/100%%/bin.
    EXPECT_NE(std::string::npos, text.find("WorkingDirectory=/opt/100%%/bin\n")) << text;
}

TEST(ServiceUnit, UninstallDisablesAndDeletesAndFailuresAreReported)
{
    systemtest::TempFolder units;
    RecordingRunner runner;
    utils::ServiceUnit unit(std::string(50, 'S'), units.path(), runner, "systemctl");
    // Names are cut to 35 characters; the file name and the systemctl arguments below use the cut
    // name.
    EXPECT_EQ(std::string(35, 'S'), unit.name());

    EXPECT_TRUE(unit.UnInstall()); // not installed: nothing to do
    EXPECT_TRUE(runner.calls.empty());

    ASSERT_TRUE(unit.Install("/opt/o/bin/Orvik", "/opt/o"));

    runner.calls.clear();
    EXPECT_TRUE(unit.UnInstall());
    EXPECT_FALSE(exists(unit.unitFile()));
    const std::string name = std::string(35, 'S') + ".service";
    // First the check that systemd runs, then disable, and the reload last.
    EXPECT_EQ((std::vector<Argv>{{"systemctl", "show", "--property=Version"},
                                 {"systemctl", "disable", name},
                                 {"systemctl", "daemon-reload"}}),
              runner.calls);

    // The parent folder does not exist, so writing the unit file fails and lastError carries the
    // errno instead of a command's exit status.
    utils::ServiceUnit nowhere("OrvikService", units.file("missing/folder"), runner);
    EXPECT_FALSE(nowhere.Install("/opt/o/bin/Orvik", "/opt/o"));
    EXPECT_EQ(ENOENT, nowhere.lastError());
}

TEST(ServiceUnit, SystemInstallsAndRemovesTheRunningProgram)
{
    systemtest::TempFolder units;
    // Shared with the system object, so the test can still change the failing verb after handing
    // it over.
    auto runner = std::make_shared<RecordingRunner>();
    utils::LinuxSystemParts parts;
    parts.runner = runner;
    parts.unitFolder = units.path();
    parts.systemctl = "/usr/bin/systemctl";
    utils::LinuxSystem system(parts);

    std::string failure;
    // The first argument has no influence on the unit: the file is still named
    // OrvikService.service.
    EXPECT_TRUE(system.executeService("ignored", failure)) << failure;
    const std::string text = readFile(units.file("OrvikService.service"));
    char self[4096] = {0};
    // readlink adds no terminator; the zeroed buffer and the one byte held back supply it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_NE(std::string::npos, text.find(std::string("ExecStart=\"") + self + "\"")) << text;
    // ORVIKHOME must be set in the environment of the test, since getenv gives null otherwise.
    EXPECT_NE(std::string::npos, text.find(std::string("ORVIKHOME=") + std::getenv("ORVIKHOME"))) << text;

    EXPECT_TRUE(system.uninstallService(failure)) << failure;
    EXPECT_FALSE(exists(units.file("OrvikService.service")));

    runner->failingVerb = "enable";
    EXPECT_FALSE(system.executeService("ignored", failure));
    // The message begins with the systemctl path as configured, not with the bare program name.
    EXPECT_EQ("/usr/bin/systemctl enable OrvikService.service ended with exit status 1", failure);
}

TEST(CommandRunner, RunsTheArgumentVectorWithoutAShell)
{
    utils::SpawnCommandRunner runner;
    // A bare name is searched along PATH; the next lines use absolute paths.
    EXPECT_EQ(0, runner.run({"true"}));
    EXPECT_EQ(1, runner.run({"/bin/false"}));
    EXPECT_EQ(7, runner.run({"/bin/sh", "-c", "exit 7"}));
    // Shell characters stay one argument.
    EXPECT_EQ(0, runner.run({"test", "a; exit 3", "=", "a; exit 3"}));
    EXPECT_EQ(-1, runner.run({"/nonexistent/program"}));
    // An empty command is reported like a program that cannot be run.
    EXPECT_EQ(-1, runner.run({}));
}

namespace {

// A datagram socket standing in for systemd's notification socket.
class NotifySocket {
public:
    // Binds at once, so datagrams sent before the first call of next wait in the socket. The
    // receive timeout keeps a silent child from hanging the test.
    explicit NotifySocket(const std::string& path) : m_path(path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address;
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; the zeroed structure keeps the path
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The child may start late on a loaded machine.
        timeval timeout{testsupport::WAIT_LIMIT.count(), 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~NotifySocket() { ::close(m_fd); }
    // One call takes one datagram, so messages are not run together. A timeout or an error gives
    // empty text.
    std::string next()
    {
        char buffer[256] = {0};
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer - 1, 0);
        return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

private:
    std::string m_path;
    int m_fd;
};

} // namespace

TEST(ServiceRunner, RunsUntilSigtermAndReportsReadyAndStopping)
{
    systemtest::TempFolder folder;
    const std::string socketPath = folder.file("notify");
    // Must exist before the fork, or the child's first message could find no socket to reach.
    NotifySocket notify(socketPath);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it skips the destructors of its copies; that of the
    // folder would delete the folder under the parent. Its exit status is 0 only if Startup
    // returned 0 and the state is STOPPED.
    if (child == 0) {
        ::setenv("NOTIFY_SOCKET", socketPath.c_str(), 1);
        utils::ServiceRunner::blockStopSignals();
        utils::ServiceRunner runner("OrvikService");
        const int result = runner.Startup();
        ::_exit(result == 0 && runner.currentState() == utils::ServiceRunner::STOPPED ? 0 : 1);
    }
    // Also the point of synchronisation: no signal is sent until the child says it is ready.
    EXPECT_EQ("READY=1", notify.next());
    ::kill(child, SIGHUP); // ignored
    ::usleep(100000);
    int status = 0;
    // With WNOHANG a return of 0 means that the child is still running, so SIGHUP did not end it.
    EXPECT_EQ(0, ::waitpid(child, &status, WNOHANG));
    ::kill(child, SIGTERM);
    EXPECT_EQ("STOPPING=1", notify.next());
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // A child killed by the signal itself would fail here; it has to stop in order and exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
