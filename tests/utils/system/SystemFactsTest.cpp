/*
 * Tests the functions that turn raw system text into names and numbers, then the System object
 * built over such facts. The parsers run on tables of fixed input; the System answers are compared
 * with what gethostname, uname, sysconf and the environment say directly. The locale test changes
 * process-wide variables and puts them back, and the last test depends on ORVIKHOME being set.
 */
#include "utils/SystemFacts.h"
#include "utils/System.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

namespace sf = utils::systemfacts;

TEST(SystemFacts, OperatingSystemNameFromOsRelease)
{
    // PRETTY_NAME is preferred and NAME is the fallback. A commented line does not count, and text
    // with neither key gives an empty name.
    struct Case {
        const char* osRelease;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"NAME=Fedora\n", "Fedora"}, // no PRETTY_NAME
        {"PRETTY_NAME='Single quoted'\n", "Single quoted"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""}, // escapes inside double quotes
        {"  PRETTY_NAME=\"Indented\"  \n", "Indented"},
        {"# PRETTY_NAME=\"comment\"\nID=x\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, sf::osNameFromOsRelease(c.osRelease)) << c.osRelease;
    }
}

// The files of the system (os-release, /sys attributes, the mount table) are
// read through the bounded reader: a FIFO in their place never makes the
// start wait, a device never fills the memory, and a /proc file that states
// no size still reads whole.
TEST(SystemFacts, SystemFilesAreReadBoundedAndWithoutWaiting)
{
    // An array, not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char folder[] = "/tmp/system-facts-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(folder));
    const std::string fifo = std::string(folder) + "/os-release";
    const std::string zero = std::string(folder) + "/mountinfo";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", zero.c_str()));
    for (const std::string& path : {fifo, zero}) {
        // Reading on another thread lets the test notice a read that blocks instead of hanging
        // with it.
        auto reading = std::async(std::launch::async, [&path] {
            std::string text;
            return sf::readTextFile(path, text);
        });
        if (reading.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            // Opening the write end releases a reader stuck in opening the FIFO. This must come
            // before FAIL() returns, since the future from std::async waits for its thread when
            // destroyed. O_NONBLOCK makes the open fail at once if no reader is there.
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            reading.wait();
            ::close(writer);
            FAIL() << path << ": the read waited";
        }
        EXPECT_FALSE(reading.get()) << path;
    }
    std::string text;
    EXPECT_TRUE(sf::readTextFile("/proc/self/mountinfo", text));
    // The root mount has "/" as a field of its own, so its line contains this text.
    EXPECT_NE(std::string::npos, text.find(" / ")) << text;
    ::unlink(fifo.c_str());
    ::unlink(zero.c_str());
    ::rmdir(folder);
}

TEST(SystemFacts, KernelVersionIsThreeNumbersWithPatchCutTo16Bits)
{
    // A missing third number becomes 0, a fourth is dropped, and a release that does not start
    // with a number gives an empty text.
    struct Case {
        const char* release;
        const char* version;
    } cases[] = {
        {"6.1.0-18-amd64", "6.1.0"},
        {"5.15.153.1-microsoft-standard-WSL2", "5.15.153"},
        {"6.8", "6.8.0"},
        {"4.4.65537", "4.4.1"}, // 65537 & 0xFFFF
        {"generic", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.version, sf::kernelVersionText(c.release)) << c.release;
    }
}

TEST(SystemFacts, ArchitectureNames)
{
    // A machine name that is not known, even an empty one, gives "Unknown" and not an empty
    // string.
    struct Case {
        const char* machine;
        const char* name;
    } cases[] = {{"x86_64", "x64"},    {"i686", "x86"},  {"i386", "x86"},        {"armv7l", "ARM"},
                 {"aarch64", "ARM64"}, {"ia64", "IA64"}, {"riscv64", "Unknown"}, {"", "Unknown"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, sf::architectureName(c.machine)) << c.machine;
    }
}

TEST(SystemFacts, LocaleNamesFromPosixLocales)
{
    // The encoding after '.' and the modifier after '@' are dropped, and '_' becomes '-'. Names
    // without a language, such as "C" or an empty one, fall back to en-US.
    struct Case {
        const char* posix;
        const char* name;
    } cases[] = {{"en_US.UTF-8", "en-US"}, {"de_DE@euro", "de-DE"}, {"fr_CA", "fr-CA"},  {"C", "en-US"},
                 {"POSIX", "en-US"},       {"", "en-US"},           {"C.UTF-8", "en-US"}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, sf::localeNameFromPosix(c.posix)) << c.posix;
    }
}

TEST(SystemFacts, MemoryIsRoundedHalfAwayFromZeroInGiB)
{
    // Exactly half a GiB, 536870912 bytes, already rounds up to 1; one byte less gives 0.
    const std::uint64_t gib = std::uint64_t(1) << 30;
    EXPECT_EQ(0u, sf::bytesToRoundedGiB(gib / 2 - 1));
    EXPECT_EQ(1u, sf::bytesToRoundedGiB(gib / 2));
    EXPECT_EQ(16u, sf::bytesToRoundedGiB(16 * gib + gib / 2 - 1));
    EXPECT_EQ(17u, sf::bytesToRoundedGiB(16 * gib + gib / 2));
}

TEST(SystemFacts, ThisMachineAnswers)
{
    utils::System* system = utils::System::get_instance();
    std::string text = "unchanged";

    ASSERT_EQ(1, system->getHostName(text));
    // The zeroed array and the size reduced by one keep the name terminated even if gethostname
    // cuts it.
    char host[256] = {0};
    ::gethostname(host, sizeof host - 1);
    EXPECT_EQ(host, text);

    std::string osName;
    ASSERT_EQ(1, system->getOsName(osName));
    EXPECT_FALSE(osName.empty());
    std::string fullName;
    ASSERT_EQ(1, system->getOsFullName(fullName));
    utsname self;
    ::uname(&self);
    // For example, "Debian GNU/Linux 12 (bookworm)" on release 6.1.0-18-amd64 gives "Debian
    // GNU/Linux 12 (bookworm) 6.1.0".
    EXPECT_EQ(osName + " " + sf::kernelVersionText(self.release), fullName);

    std::string code = "unchanged";
    // There is no code name to report: the call returns 0 and leaves the caller's text as it was.
    EXPECT_EQ(0, system->getOSCodeName(code));
    EXPECT_EQ("unchanged", code);

    std::string arch;
    ASSERT_EQ(1, system->getOsArch(arch));
    EXPECT_EQ(sf::architectureName(self.machine), arch);

    EXPECT_GE(system->getCpuCoresCount(), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN)), system->getCpuCoresCount());
    EXPECT_GT(system->getTotalPhysicalMemoryInMB() * (std::uint64_t(1) << 30), 0u);

    std::string separator;
    system->getFSPathSeparator(separator);
    EXPECT_EQ("/", separator);
    EXPECT_TRUE(system->iSUserNameCaseSensitive());
}

TEST(SystemFacts, LocaleFollowsTheEnvironmentInPosixOrder)
{
    // The pointers only record whether a variable was set. The values are copied, because setenv
    // and unsetenv may invalidate what getenv returned.
    const char* saved[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string copies[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = std::getenv(names[i]);
        if (saved[i]) {
            copies[i] = saved[i];
        }
    }
    ::unsetenv("LC_ALL");
    ::setenv("LC_MESSAGES", "pt_BR.UTF-8", 1);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    std::string name;
    // With LC_ALL unset, LC_MESSAGES wins over LANG, so the name is pt-BR and not de-DE.
    EXPECT_EQ(1, utils::System::get_instance()->getLocaleName(name));
    EXPECT_EQ("pt-BR", name);
    ::setenv("LC_ALL", "C", 1);
    // LC_ALL overrides both others, even when it is just "C".
    EXPECT_EQ(1, utils::System::get_instance()->getLocaleName(name));
    EXPECT_EQ("en-US", name);
    // The checks above are EXPECT and not ASSERT, so a failure still reaches this restoring loop.
    // A variable that was unset is removed again, not set to an empty text.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            ::setenv(names[i], copies[i].c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

TEST(SystemFacts, InstallHomePaths)
{
    utils::System* system = utils::System::get_instance();
    // The variable must be set, since a std::string cannot be built from a null pointer.
    const std::string home = std::getenv("ORVIKHOME");
    std::string path;
    // These path calls return 0 on success, while getHostName and getOsName return 1.
    EXPECT_EQ(0, system->getOrvikHomePath(path));
    EXPECT_EQ(home, path);
    EXPECT_EQ(0, system->getOrvikConfigurationPath(path));
    EXPECT_EQ(home + "/conf/Orvik.conf", path);
    path.clear();
    EXPECT_EQ(0, system->getOrvikWebServerHomePath(path));
    // Unlike the other two paths, this one ends with a slash.
    EXPECT_EQ(home + "/server/", path);
}
