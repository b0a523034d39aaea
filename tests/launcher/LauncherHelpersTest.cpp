// Small decisions of the request core: plugin paths, accept failures and the
// session time-out in use.
#include "launcher/AcceptErrors.h"
#include "launcher/DescriptorLimit.h"
#include "launcher/FCGIWebServer.h"
#include "launcher/ListeningSocket.h"
#include "launcher/PluginLibraryPath.h"
#include "launcher/SessionTimeout.h"
#include "support/TempHome.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The separator is added only where the folder does not end in one already. A relative folder
// stays relative; nothing is resolved.
TEST(PluginLibraryPath, JoinsFolderAndNameWithOneSeparator)
{
    EXPECT_EQ("/opt/orvik/plugins/libA.so", launcher::pluginLibraryPath("/opt/orvik/plugins", "libA.so"));
    EXPECT_EQ("/opt/orvik/plugins/libA.so", launcher::pluginLibraryPath("/opt/orvik/plugins/", "libA.so"));
    EXPECT_EQ("../plugins/libA.so", launcher::pluginLibraryPath("../plugins", "libA.so"));
}

TEST(AcceptFailures, OutOfDescriptorsAndInterruptsAreRetriedOthersStopTheServer)
{
    // The results are negated errno values. The first four name conditions that can pass while the
    // listening socket stays usable; a bad, non-socket or non-listening descriptor would fail
    // again. -9999 is no errno, so an unlisted number must count as Persistent.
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

// A port of the loopback address `at` that nothing held a moment ago (the
// address's own: other tests bind client sockets to other loopback addresses).
int freePort(const char* at = "127.0.0.1")
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed structure leaves sin_port at 0, which makes bind pick an unused port; getsockname
    // then reads the choice back. Closing the probe gives the port up again, so the caller should
    // bind it soon.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, at, &address.sin_addr);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// The FastCGI socket listens at the configured address alone (the front
// end to end: a client at another loopback address finds nothing there).
TEST(ListeningSocket, ListensAtTheGivenAddress)
{
    for (const char* address : {"127.0.0.1", "127.0.0.2"}) {
        SCOPED_TRACE(address);
        const int port = freePort(address);
        std::string error;
        const int listening = launcher::openListeningSocket(address, std::to_string(port), 8, error);
        ASSERT_GE(listening, 0) << error;
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        ASSERT_EQ(0, ::getsockname(listening, reinterpret_cast<sockaddr*>(&bound), &length));
        char text[INET_ADDRSTRLEN] = {};
        EXPECT_STREQ(address, ::inet_ntop(AF_INET, &bound.sin_addr, text, sizeof(text)));
        EXPECT_EQ(port, ntohs(bound.sin_port));
        ::close(listening);
    }
    // Only a complete dotted IPv4 address is taken: no lookup of names, no IPv6, no missing part,
    // no trimmed space, no hexadecimal. The message quotes the text unchanged, so a trailing space
    // stays visible.
    for (const char* address : {"", "localhost", "::1", "127.0.0", "127.0.0.1 ", "0x7f.0.0.1"}) {
        std::string error;
        EXPECT_EQ(-1, launcher::openListeningSocket(address, "9000", 8, error)) << address;
        EXPECT_EQ("invalid listening address '" + std::string(address) + "'", error);
    }
}

// A burst of connections beyond the configured backlog waits to be accepted:
// on a Unix socket a connection past a full backlog would fail at once.
TEST(ListeningSocket, ABurstBeyondTheConfiguredBacklogWaitsToBeAccepted)
{
    testsupport::TempHome home;
    const std::string path = home.path() + "/burst.sock";
    std::string error;
    const int listening = launcher::openUnixListeningSocket(path, "", 8, error);
    ASSERT_GE(listening, 0) << error;
    constexpr int BURST = 600;
    // Checked first, because the connections below can queue only if the backlog in use, not the
    // configured 8, holds 600. On a system with a lower limit the test stops here instead of at
    // some connect.
    ASSERT_GE(launcher::listenBacklog(8), BURST);
    std::vector<int> clients;
    for (int i = 0; i < BURST; ++i) {
        // Non-blocking, so that a full queue makes connect fail with EAGAIN; a blocking socket
        // would wait for ever, since nothing here accepts. The descriptors stay open until the
        // end, so the process limit must leave room for more than 600.
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_GE(client, 0);
        clients.push_back(client);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address))
            << "connection " << i << ": " << std::strerror(errno);
    }
    for (const int client : clients) {
        ::close(client);
    }
    ::close(listening);
    // A configured backlog above the system's stays as configured.
    EXPECT_EQ(1 << 20, launcher::listenBacklog(1 << 20));
}

TEST(DescriptorLimit, TheSoftLimitIsRaisedToTheHardOne)
{
    rlimit before{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &before));
    rlimit lowered = before;
    // The soft limit may not exceed the hard one, or setrlimit fails. With a hard limit of 4096
    // the soft one drops to 256 and must come back as 4096. The limits apply to the whole process,
    // hence the restore at the end.
    lowered.rlim_cur = std::min<rlim_t>(before.rlim_max, 256);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &lowered));
    EXPECT_EQ(static_cast<unsigned long>(before.rlim_max), launcher::raiseDescriptorLimit());
    rlimit after{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &after));
    EXPECT_EQ(before.rlim_max, after.rlim_cur);
    ::setrlimit(RLIMIT_NOFILE, &before);
}

TEST(WebServerPool, FiveThreadsPerUserUnlessMoreAreConfigured)
{
    // Nine users at five threads each need 45, more than the configured 15; the configured 50 is
    // above 45 and wins.
    EXPECT_EQ(45, launcher::FCGIWebServer::poolSize(15, 9));
    EXPECT_EQ(50, launcher::FCGIWebServer::poolSize(50, 9));
}

} // namespace

namespace {

TEST(PluginLibraryTrust, FilesOthersCouldWriteAreRefused)
{
    const std::string folder = testsupport::processHome().file("trust");
    // The content is no library, yet the file is accepted below: the check goes by permissions and
    // loads nothing. The modes come from chmod, which the umask does not alter.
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
    // The file's own mode is acceptable again, but anyone who may write into the folder could
    // rename it away and put another in its place. The sticky bit limits that to owners, so 01777
    // passes.
    EXPECT_FALSE(launcher::pluginLibraryTrusted(folder, library, reason));
    ::chmod(folder.c_str(), 01777);
    EXPECT_TRUE(launcher::pluginLibraryTrusted(folder, library, reason)) << reason;
    ::chmod(folder.c_str(), 0755);

    EXPECT_FALSE(launcher::pluginLibraryTrusted(folder, folder + "/missing.so", reason));
}

} // namespace
