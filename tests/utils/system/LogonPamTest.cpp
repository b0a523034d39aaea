// PAM logons of a throw-away local account that the tests create (root only).
#include "utils/LogonPam.h"
#include "utils/SystemLinux.h"

#include "TestCommands.h"

#include <gtest/gtest.h>

#include <security/pam_appl.h>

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

// A logon whose check program cannot run is refused as a system error.
TEST(PamTransactions, MissingCheckProgramRefuses)
{
    systemtest::TempFolder folder;
    folder.write("orvik", "auth required pam_permit.so\naccount required pam_permit.so\n");
    const utils::PamResult result =
        utils::PamLogon("orvik", folder.path(), folder.file("no-such-program")).check("anyone", "pw");
    EXPECT_FALSE(result.accepted);
    EXPECT_EQ(PAM_SYSTEM_ERR, result.code);
}

TEST(PamTransactions, WrongPasswordsDoNotHoldUpOtherLogons)
{
    systemtest::TempFolder folder;
    // Every refusal asks for a 10-second failure delay.
    folder.write("orvik", "auth required pam_faildelay.so delay=10000000\n"
                          "auth required pam_succeed_if.so quiet user = orvik-right\n"
                          "account required pam_permit.so\n");
    const utils::PamLogon logon("orvik", folder.path());
    // Six times the transactions that run side by side: if the delays held
    // their places, the right password would wait behind six rounds of them,
    // a minute at least, however fast the machine is. Slept outside, they
    // hold it up only for the wrong transactions' own (short) runs.
    constexpr int WRONG = 24;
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
    EXPECT_LT(waited, std::chrono::seconds(40));
}

// A refusal lasts PAM's failure delay, and at least the refusal time, from
// the start of its transaction: a transaction that checked a password hash
// for a while ends no later than one that found no such account, and an
// unknown account is answered as a wrong password. The check programs here
// answer as PAM would.
TEST(PamTransactions, RefusalsTellNothingOfWhetherTheAccountExists)
{
    systemtest::TempFolder folder;
    folder.write("known.sh",
                 "#!/bin/sh\ncat >/dev/null\nsleep 1\nprintf '0 7 2000000\\nAuthentication failure'\n");
    folder.write("unknown.sh", "#!/bin/sh\ncat >/dev/null\n"
                               "printf '0 10 0\\nUser not known to the underlying authentication module'\n");
    for (const char* name : {"known.sh", "unknown.sh"}) {
        ASSERT_EQ(0, ::chmod(folder.file(name).c_str(), 0755));
    }
    struct Timed {
        utils::PamResult result;
        std::chrono::steady_clock::duration took;
    };
    const auto timed = [&folder](const char* program) {
        const auto start = std::chrono::steady_clock::now();
        utils::PamResult result =
            utils::PamLogon("orvik", folder.path(), folder.file(program)).check("u", "pw");
        return Timed{result, std::chrono::steady_clock::now() - start};
    };
    auto known = std::async(std::launch::async, timed, "known.sh");
    auto unknown = std::async(std::launch::async, timed, "unknown.sh");
    const Timed knownRefusal = known.get();
    const Timed unknownRefusal = unknown.get();

    for (const Timed* refusal : {&knownRefusal, &unknownRefusal}) {
        EXPECT_FALSE(refusal->result.accepted);
        EXPECT_EQ(PAM_AUTH_ERR, refusal->result.code);
        EXPECT_EQ("Authentication failure", refusal->result.text);
        EXPECT_GE(refusal->took, utils::PamLogon::REFUSAL_TIME);
    }
    // The delay counts from the transaction's start, not from its end.
    EXPECT_LT(knownRefusal.took, std::chrono::seconds(1) + std::chrono::microseconds(2000000));
}
