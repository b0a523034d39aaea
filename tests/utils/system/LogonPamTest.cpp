// PAM logons of a throw-away local account that the tests create (root only).
#include "utils/LogonPam.h"
#include "utils/LogonDeadline.h"
#include "utils/SystemLinux.h"

#include "TestCommands.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <security/pam_appl.h>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::string copyOf(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Account tools fail while another process holds the account files' lock.
int runAccountTool(const std::vector<std::string>& argv, const std::string& input = std::string())
{
    int status = -1;
    for (int attempt = 0; attempt < 10 && status != 0; ++attempt) {
        if (attempt > 0) {
            ::usleep(200000);
        }
        status = systemtest::runWithInput(argv, input);
    }
    return status;
}

class PamAccount : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (::geteuid() != 0) {
            return;
        }
        std::random_device random;
        const std::string suffix = std::to_string(random() % 1000000);
        s_user = "orvt" + suffix;
        s_group = "orvtg" + suffix;
        s_created = runAccountTool({"useradd", "-M", "-N", "-s", "/usr/sbin/nologin", s_user}) == 0;
        s_created = s_created && runAccountTool({"chpasswd"}, s_user + ":" + PASSWORD + "\n") == 0;
        s_groupCreated = runAccountTool({"groupadd", s_group}) == 0;
    }

    static void TearDownTestSuite()
    {
        if (!s_user.empty()) {
            runAccountTool({"userdel", s_user});
        }
        if (s_groupCreated) {
            runAccountTool({"groupdel", s_group});
        }
    }

    void SetUp() override
    {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "PAM logons of a local account need root to create the account";
        }
        ASSERT_TRUE(s_created) << "could not create the test account " << s_user;
        // The shipped service files, with the common stacks they include.
        for (const char* name : {"orvik", "orvik-domain"}) {
            pam.write(name, copyOf(std::string(ORVIK_PAM_SERVICE_FOLDER) + "/" + name));
        }
        for (const char* name : {"common-auth", "common-account"}) {
            pam.write(name, copyOf(std::string("/etc/pam.d/") + name));
        }
    }

    utils::LinuxSystem system(const std::string& folder)
    {
        utils::LinuxSystemParts parts;
        parts.pamConfigFolder = folder;
        return utils::LinuxSystem(parts);
    }

    static const char* const PASSWORD;
    static std::string s_user;
    static std::string s_group;
    static bool s_created;
    static bool s_groupCreated;
    systemtest::TempFolder pam;
};

const char* const PamAccount::PASSWORD = "Orvik-test-9f3!";
std::string PamAccount::s_user;
std::string PamAccount::s_group;
bool PamAccount::s_created = false;
bool PamAccount::s_groupCreated = false;

// Makes an executable script in the folder.
void writeScript(const systemtest::TempFolder& folder, const std::string& name, const std::string& text)
{
    folder.write(name, "#!/bin/sh\n" + text);
    ASSERT_EQ(0, ::chmod(folder.file(name).c_str(), 0755));
}

// The entries of a folder whose names do not begin with a dot.
int entriesIn(const std::string& path)
{
    int count = 0;
    if (DIR* folder = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        ::closedir(folder);
    }
    return count;
}

// True while the process exists and has not ended (a zombie has ended).
bool running(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return false;
    }
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

} // namespace

TEST_F(PamAccount, HostLogonAcceptsThePasswordAndRefusesOthers)
{
    utils::LinuxSystem host = system(pam.path());
    std::string userId;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = -5;
    std::string text = "before";
    ASSERT_TRUE(host.authenticate(s_user, PASSWORD, userId, level, code, text));
    EXPECT_EQ(utils::System::READACCESS, level);
    EXPECT_EQ("", userId);

    EXPECT_FALSE(host.authenticate(s_user, "wrong", userId, level, code, text));
    EXPECT_EQ(PAM_AUTH_ERR, code);
    EXPECT_EQ("Authentication failure", text);

    code = -5;
    text = "before";
    EXPECT_FALSE(host.authenticate(s_user, "", userId, level, code, text)); // refused before PAM
    EXPECT_EQ(-5, code);
    EXPECT_EQ("before", text);

    EXPECT_FALSE(host.authenticate(s_user + "x", PASSWORD, userId, level, code, text));
    EXPECT_NE(0, code);
}

TEST_F(PamAccount, AdministratorsAreRootAndMembersOfTheAdminGroup)
{
    ASSERT_TRUE(s_groupCreated);
    EXPECT_TRUE(utils::isAdministratorAccount("root", ""));
    EXPECT_FALSE(utils::isAdministratorAccount(s_user, s_group));
    EXPECT_FALSE(utils::isAdministratorAccount(s_user, ""));
    EXPECT_FALSE(utils::isAdministratorAccount(s_user, "no-such-group-orvik"));
    EXPECT_FALSE(utils::isAdministratorAccount("no-such-user-orvik", s_group));
    ASSERT_EQ(0, runAccountTool({"usermod", "-a", "-G", s_group, s_user}));
    EXPECT_TRUE(utils::isAdministratorAccount(s_user, s_group));
}

TEST_F(PamAccount, HostLogonOfAMemberOfTheDefaultAdminGroupGivesFullAccess)
{
    ASSERT_EQ(0, runAccountTool({"usermod", "-a", "-G", "sudo", s_user}));
    utils::LinuxSystem host = system(pam.path());
    std::string userId, text;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = 0;
    ASSERT_TRUE(host.authenticate(s_user, PASSWORD, userId, level, code, text)) << text;
    EXPECT_EQ(utils::System::FULLACCESS, level);
}

TEST_F(PamAccount, DomainLogonGivesPamTheQualifiedName)
{
    // A domain stack that admits exactly <user>@corp.local.
    systemtest::TempFolder domainPam;
    domainPam.write("orvik-domain", "auth required pam_succeed_if.so quiet user = " + s_user +
                                        "@corp.local\naccount required pam_permit.so\n");
    utils::LinuxSystem domain = system(domainPam.path());
    std::string userId, text;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    int code = 0;
    EXPECT_TRUE(domain.authenticate(s_user, "any", "corp.local", userId, level, code, text)) << text;
    EXPECT_EQ(utils::System::READACCESS, level);
    EXPECT_FALSE(domain.authenticate(s_user, "any", "other.local", userId, level, code, text));
    EXPECT_EQ(PAM_AUTH_ERR, code);

    // The shipped domain service on a host without a directory: no such account.
    EXPECT_FALSE(system(pam.path()).authenticate(s_user, PASSWORD, "corp.local", userId, level, code, text));
    EXPECT_NE(0, code);
}

// Transactions of a stack that needs no account run side by side, never more
// than four at once.
TEST(PamTransactions, RunSideBySideUpToTheirBound)
{
    constexpr int BOUND = 4;
    systemtest::TempFolder folder;
    folder.write("inside/.keep", "");
    folder.write("counted/.keep", "");
    // The module runs the script inside the transaction. It notes how many
    // transactions are inside with it, then waits (a minute at most) until
    // BOUND transactions have noted theirs: one at a time, the first would
    // wait in vain, and none of the first BOUND leaves before the last of
    // them has counted it.
    folder.write("inside.sh", "#!/bin/sh\n"
                              "me=$(mktemp '" +
                                  folder.file("inside/t.XXXXXX") +
                                  "')\n"
                                  "ls '" +
                                  folder.file("inside") + "' | wc -l >> '" + folder.file("seen") +
                                  "'\n"
                                  "mktemp '" +
                                  folder.file("counted/t.XXXXXX") +
                                  "' >/dev/null\n"
                                  "i=0\n"
                                  "while [ $(ls '" +
                                  folder.file("counted") + "' | wc -l) -lt " + std::to_string(BOUND) +
                                  " ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                                  "rm -f \"$me\"\n");
    ASSERT_EQ(0, ::chmod(folder.file("inside.sh").c_str(), 0755));
    folder.write("pam/orvik", "auth required pam_exec.so quiet " + folder.file("inside.sh") +
                                  "\naccount required pam_permit.so\n");
    const utils::PamLogon logon("orvik", folder.file("pam"));
    constexpr int LOGONS = 2 * BOUND;
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < LOGONS; ++i) {
        threads.emplace_back([&logon, &accepted] {
            if (logon.check("anyone", "pw").accepted) {
                ++accepted;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(LOGONS, accepted.load());
    std::istringstream seen(copyOf(folder.file("seen")));
    int most = 0;
    int entries = 0;
    for (int inside = 0; seen >> inside; ++entries) {
        most = std::max(most, inside);
    }
    EXPECT_EQ(LOGONS, entries);
    EXPECT_EQ(BOUND, most);
}

// A logon whose check program cannot run (no such program, no process or
// descriptor left for it) is not accepted and is undecided: the login is
// answered busy, not as a wrong password.
TEST(PamTransactions, MissingCheckProgramLeavesTheLogonUndecided)
{
    systemtest::TempFolder folder;
    folder.write("orvik", "auth required pam_permit.so\naccount required pam_permit.so\n");
    const utils::LogonDeadline deadline(std::chrono::steady_clock::now() + std::chrono::minutes(2));
    const utils::PamResult result =
        utils::PamLogon("orvik", folder.path(), folder.file("no-such-program")).check("anyone", "pw");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(PAM_SYSTEM_ERR, result.code);
    EXPECT_TRUE(deadline.undecided());
}

TEST(PamTransactions, WrongPasswordsDoNotHoldUpOtherLogons)
{
    systemtest::TempFolder folder;
    // Every refusal asks for a 10-second failure delay.
    folder.write("orvik", "auth required pam_faildelay.so delay=10000000\n"
                          "auth required pam_succeed_if.so quiet user = orvik-right\n"
                          "account required pam_permit.so\n");
    const utils::PamLogon logon("orvik", folder.path());
    // As many as may run and wait for a place at once, the right one
    // besides: if the delays held their places, the right password would
    // wait behind two rounds of them, 20 seconds at least, however fast the
    // machine is. Slept outside, they hold it up only for the wrong
    // transactions' own (short) runs.
    constexpr int WRONG = 11;
    std::atomic<int> started{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < WRONG; ++i) {
        threads.emplace_back([&logon, &started, &refused] {
            ++started;
            const utils::PamResult result = logon.check("orvik-wrong", "pw");
            if (!result.accepted && result.code == PAM_AUTH_ERR) {
                ++refused;
            }
        });
    }
    while (started.load() < WRONG) {
        std::this_thread::yield();
    }
    const auto before = std::chrono::steady_clock::now();
    const utils::PamResult right = logon.check("orvik-right", "pw");
    const auto waited = std::chrono::steady_clock::now() - before;
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(right.accepted) << right.text;
    EXPECT_EQ(WRONG, refused.load());
    EXPECT_LT(waited, std::chrono::seconds(15));
}

// Four logons run and eight wait for a place; one more is not checked but
// refused at once, and noted as undecided for its login. The others go on.
TEST(PamTransactions, LogonsBeyondTheWaitingBoundAreRefusedAtOnceUnchecked)
{
    constexpr int RUNNING = 4;
    constexpr int WAITING = 8;
    systemtest::TempFolder folder;
    folder.write("running/.keep", "");
    // Each check notes that it runs, then waits (a minute at most) for the test's release.
    writeScript(folder, "held.sh",
                "cat >/dev/null\nmktemp '" + folder.file("running/t.XXXXXX") +
                    "' >/dev/null\ni=0\nwhile [ ! -e '" + folder.file("release") +
                    "' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\nprintf '1 0 0\\n'\n");
    const utils::PamLogon logon("orvik", folder.path(), folder.file("held.sh"));
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < RUNNING + WAITING; ++i) {
        threads.emplace_back([&logon, &accepted] {
            if (logon.check("anyone", "pw").accepted) {
                ++accepted;
            }
        });
    }
    EXPECT_TRUE(testsupport::waitFor([&] {
        return entriesIn(folder.file("running")) == RUNNING && utils::PamLogon::waitingForPlace() == WAITING;
    }));

    const utils::LogonDeadline deadline(std::chrono::steady_clock::now() + std::chrono::minutes(2));
    const auto before = std::chrono::steady_clock::now();
    const utils::PamResult refused = logon.check("anyone", "pw");
    const auto took = std::chrono::steady_clock::now() - before;
    folder.write("release", "");
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(PAM_SYSTEM_ERR, refused.code);
    EXPECT_TRUE(deadline.undecided());
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(RUNNING + WAITING, accepted.load());
}

// The check program starts with no signal blocked or ignored, whatever the
// calling thread blocks and the server ignores, as the leader of a process
// group of its own. The module runs a script that notes what its parent, the
// check program, has.
TEST(PamTransactions, TheCheckProgramStartsWithCleanSignalsInAGroupOfItsOwn)
{
    systemtest::TempFolder folder;
    writeScript(folder, "note.sh",
                "grep -E '^Sig(Blk|Ign):' /proc/$PPID/status > '" + folder.file("signals") + "'\n" +
                    "echo $PPID $(cut -d' ' -f5 /proc/$PPID/stat) > '" + folder.file("group") + "'\n");
    folder.write("pam/orvik", "auth required pam_exec.so quiet " + folder.file("note.sh") +
                                  "\naccount required pam_permit.so\n");
    const utils::PamLogon logon("orvik", folder.file("pam"));

    // A server thread's mask, and a signal the server ignores.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
        sigaddset(&blocked, signal);
    }
    sigset_t before;
    ASSERT_EQ(0, ::pthread_sigmask(SIG_BLOCK, &blocked, &before));
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    struct sigaction usual {};
    ASSERT_EQ(0, ::sigaction(SIGUSR2, &ignored, &usual));
    const utils::PamResult result = logon.check("anyone", "pw");
    ::sigaction(SIGUSR2, &usual, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    EXPECT_TRUE(result.accepted) << result.text;

    // The C library keeps its own signals (from 32 on) as it likes.
    std::istringstream signals(copyOf(folder.file("signals")));
    std::string name;
    unsigned long long blockedBits = ~0ULL;
    unsigned long long ignoredBits = ~0ULL;
    signals >> name >> std::hex >> blockedBits >> name >> ignoredBits;
    constexpr unsigned long long STANDARD_SIGNALS = (1ULL << 31) - 1;
    EXPECT_EQ(0u, blockedBits & STANDARD_SIGNALS) << copyOf(folder.file("signals"));
    EXPECT_EQ(0u, ignoredBits & STANDARD_SIGNALS) << copyOf(folder.file("signals"));
    std::istringstream group(copyOf(folder.file("group")));
    std::string pid, groupId;
    group >> pid >> groupId;
    EXPECT_FALSE(pid.empty());
    EXPECT_EQ(pid, groupId);
}

// A check that has not answered at its login's deadline is killed with
// everything it started in its group, and the login learns it was not
// decided.
TEST(PamTransactions, ACheckPastItsDeadlineIsKilledWithAllItStarted)
{
    systemtest::TempFolder folder;
    writeScript(folder, "hung.sh",
                "cat >/dev/null\nsleep 600 &\necho $! > '" + folder.file("child") + "'\nsleep 600\n");
    const utils::PamLogon logon("orvik", folder.path(), folder.file("hung.sh"));
    const auto start = std::chrono::steady_clock::now();
    utils::PamResult result;
    bool undecided = false;
    {
        const utils::LogonDeadline deadline(start + std::chrono::seconds(2));
        result = logon.check("anyone", "pw");
        undecided = deadline.undecided();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(PAM_SYSTEM_ERR, result.code);
    EXPECT_TRUE(undecided);
    const std::string noted = copyOf(folder.file("child"));
    const std::string child = noted.substr(0, noted.find('\n'));
    ASSERT_FALSE(child.empty());
    EXPECT_TRUE(testsupport::waitFor([&] { return !running(child); }))
        << "the check's child " << child << " lives on";
    if (running(child)) {
        ::kill(std::stoi(child), SIGKILL);
    }
}
