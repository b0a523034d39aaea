/*
 * Checks where the installation home comes from and how that lookup can be replaced. With the
 * process lookup, a non-empty ORVIKHOME decides, else the folder above the one holding the running
 * program; the configuration path is built on the same home. The tests change state shared by the
 * whole process, the environment variable and the installed source, so each change is undone
 * before the test ends.
 */
#include "utils/InstallHome.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Sets ORVIKHOME for one test and restores the process home afterwards.
class HomeVariable {
public:
    // A null value removes the variable while "" sets it to nothing, so the two kinds of "no home"
    // can be tested apart.
    explicit HomeVariable(const char* value)
    {
        if (value == nullptr) {
            ::unsetenv("ORVIKHOME");
        } else {
            ::setenv("ORVIKHOME", value, 1);
        }
    }
    ~HomeVariable() { ::setenv("ORVIKHOME", testsupport::processHome().path().c_str(), 1); }
};

std::string executableHome()
{
    char buffer[4096];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink adds no terminating zero, so the length it returns bounds the string; a failure
    // gives an empty path.
    std::string exe(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    std::string folder = exe.substr(0, exe.rfind('/'));
    // Two path parts are cut off: "/srv/app/bin/tests" becomes "/srv/app/bin", then "/srv/app".
    return folder.substr(0, folder.rfind('/'));
}

TEST(InstallHome, ComesFromTheVariableElseFromTheProgramsFolder)
{
    struct Case {
        const char* variable;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/Orvik Home", "/srv/Orvik Home"}, // case and blanks kept
        {"", executableHome()},                 // empty counts as unset
        {nullptr, executableHome()},
    };
    for (const Case& c : cases) {
        // Destroyed at the end of each round, so the process home is back for the next case and
        // for the checks after the loop.
        HomeVariable variable(c.variable);
        std::string home = "unchanged";
        EXPECT_EQ(0, utils::InstallHome::getHomePath(home));
        EXPECT_EQ(c.expected, home);
        std::string config;
        EXPECT_EQ(0, utils::InstallHome::getConfigurationPath(config));
        EXPECT_EQ(c.expected + "/conf/Orvik.conf", config);
    }
    std::string home;
    ASSERT_EQ(0, utils::InstallHome::getHomePath(home));
    EXPECT_EQ(testsupport::processHome().path(), home);
}

TEST(InstallHome, ReplaceableSoTheHomeCanBeUnknown)
{
    {
        utils::ScopedInstallHome unknown(std::make_shared<utils::FixedInstallHome>(""));
        std::string home = "unchanged";
        EXPECT_EQ(1, utils::InstallHome::getHomePath(home));
        // On failure the caller's string is left as it was, not cleared.
        EXPECT_EQ("unchanged", home);
        EXPECT_EQ(1, utils::InstallHome::getConfigurationPath(home));
        EXPECT_EQ("unchanged", home);
        {
            utils::ScopedInstallHome other(std::make_shared<utils::FixedInstallHome>("/opt/x"));
            EXPECT_EQ(0, utils::InstallHome::getHomePath(home));
            EXPECT_EQ("/opt/x", home);
        }
        // Leaving the inner scope brings back the outer source, which knows no home, and not the
        // process lookup.
        EXPECT_EQ(1, utils::InstallHome::getHomePath(home));
    }
    std::string home;
    EXPECT_EQ(0, utils::InstallHome::getHomePath(home));
    EXPECT_EQ(testsupport::processHome().path(), home);

    // nullptr restores the process lookup.
    auto previous = utils::InstallHome::setSource(std::make_shared<utils::FixedInstallHome>(""));
    utils::InstallHome::setSource(nullptr);
    EXPECT_EQ(0, utils::InstallHome::getHomePath(home));
    EXPECT_EQ(testsupport::processHome().path(), home);
    // Puts back the source that was installed before this test replaced it.
    utils::InstallHome::setSource(previous);
}

} // namespace
