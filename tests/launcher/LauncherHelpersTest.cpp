// Small decisions of the request core: plugin paths, accept failures and the
// session time-out in use.
#include "launcher/AcceptErrors.h"
#include "launcher/FCGIWebServer.h"
#include "launcher/PluginLibraryPath.h"
#include "launcher/SessionTimeout.h"
#include "support/TempHome.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(PluginLibraryPath, JoinsFolderAndNameWithOneSeparator)
{
    EXPECT_EQ("/opt/orvik/plugins/libA.so", launcher::pluginLibraryPath("/opt/orvik/plugins", "libA.so"));
    EXPECT_EQ("/opt/orvik/plugins/libA.so", launcher::pluginLibraryPath("/opt/orvik/plugins/", "libA.so"));
    EXPECT_EQ("../plugins/libA.so", launcher::pluginLibraryPath("../plugins", "libA.so"));
}

TEST(AcceptFailures, OutOfDescriptorsAndInterruptsAreRetriedOthersStopTheServer)
{
    const struct {
        int result;
        launcher::AcceptFailure expected;
    } cases[] = {
        {-EMFILE, launcher::AcceptFailure::Transient},    {-ENFILE, launcher::AcceptFailure::Transient},
        {-EINTR, launcher::AcceptFailure::Transient},     {-ECONNABORTED, launcher::AcceptFailure::Transient},
        {-EBADF, launcher::AcceptFailure::Persistent},    {-EINVAL, launcher::AcceptFailure::Persistent},
        {-ENOTSOCK, launcher::AcceptFailure::Persistent}, {-9999, launcher::AcceptFailure::Persistent},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, launcher::classifyAcceptFailure(c.result)) << c.result;
    }
}

TEST(SessionTimeout, BelowOneSecondFallsBackTo180)
{
    EXPECT_EQ(180u, launcher::effectiveSessionTimeout(0));
    EXPECT_EQ(1u, launcher::effectiveSessionTimeout(1));
    EXPECT_EQ(600u, launcher::effectiveSessionTimeout(600));
}

TEST(WebServerPool, FiveThreadsPerUserUnlessMoreAreConfigured)
{
    EXPECT_EQ(45, launcher::FCGIWebServer::poolSize(15, 9));
    EXPECT_EQ(50, launcher::FCGIWebServer::poolSize(50, 9));
}

} // namespace

namespace {

TEST(PluginLibraryTrust, FilesOthersCouldWriteAreRefused)
{
    const std::string folder = testsupport::processHome().file("trust");
    testsupport::processHome().write("trust/libPlugin.so", "x");
    const std::string library = folder + "/libPlugin.so";
    ::chmod(folder.c_str(), 0755);
    std::string reason;

    ::chmod(library.c_str(), 0644);
    EXPECT_TRUE(launcher::pluginLibraryTrusted(folder, library, reason)) << reason;
    ::chmod(library.c_str(), 0666);
    EXPECT_FALSE(launcher::pluginLibraryTrusted(folder, library, reason));
    EXPECT_NE(std::string::npos, reason.find("writable by other users"));
    ::chmod(library.c_str(), 0664);
    EXPECT_FALSE(launcher::pluginLibraryTrusted(folder, library, reason));

    // A folder everyone may write into, without the sticky bit.
    ::chmod(library.c_str(), 0644);
    ::chmod(folder.c_str(), 0777);
    EXPECT_FALSE(launcher::pluginLibraryTrusted(folder, library, reason));
    ::chmod(folder.c_str(), 01777);
    EXPECT_TRUE(launcher::pluginLibraryTrusted(folder, library, reason)) << reason;
    ::chmod(folder.c_str(), 0755);

    EXPECT_FALSE(launcher::pluginLibraryTrusted(folder, folder + "/missing.so", reason));
}

} // namespace
