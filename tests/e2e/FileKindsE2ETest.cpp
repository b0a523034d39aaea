// Every file the server reads, at start and while it runs, put in place as
// something other than the regular file it expects: a folder, a FIFO, a link
// to a device, a device, a file larger than any bound (sparse). One start per
// kind, every file of the table at once: the start completes, each request
// that reads one of the files answers at once, the server lives on and
// SIGTERM ends it with 0. Unfinished files of replacing writes that a killed
// earlier run left behind are gone after the start.
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;

// Read at start (the monitor's specifications and tables, the log) and while
// running (alert configuration, credential key, health specification).
const std::vector<std::string> FILES = {
    "conf/monitor/config-current.json",
    "conf/monitor/config-default.json",
    "conf/alert-credential.key",
    "conf/languages/en-US/healthspec.json",
    "conf/monitor/eventcode.ini",
    "conf/languages/en-US/alertparam.ini",
    "conf/languages/en-US/alertspec.json",
    "conf/languages/en-US/bk_events_spec.ini",
    "Logs/orvik.txt",
};

// A process id no process has (above any pid_max).
const std::string GONE = "2147483646";

struct Request {
    const char* method;
    const char* path;
    const char* body;
};

// Requests that read the files of the table.
const std::vector<Request> REQUESTS = {
    {"GET", "/servers/0/alertConfiguration", ""},
    {"GET", "/alerts/event/15/severity/1", ""},
    {"PUT", "/servers/0/alertConfiguration",
     R"({"actions": [{"name": "email", "type": "EMAIL", "isActive": false, "host": "smtp.example.test",
        "port": 587, "sender": "a@example.test", "to": ["o@example.test"], "authentication": {"type": "LOGIN"},
        "username": "alerts", "password": "secret"}]})"},
    {"POST", "/rollback", "{}"},
    {"GET", "/servers/0/controllers", ""},
    {"POST", "/servers/0/controllers/0/health", "{}"},
};

using Make = std::function<bool(const std::string& path)>;

void mustMake(bool made, const std::string& path)
{
    ASSERT_TRUE(made) << path << ": " << std::strerror(errno);
}

void withEveryFileAs(const Make& make)
{
    e2e::ServerOptions options = e2e::simulatorHome();
    options.plugins["libMonitor.so"] = ORVIK_E2E_MONITOR_PLUGIN;
    E2EServer server(options);
    for (const std::string& file : FILES) {
        const std::string path = server.home() + "/" + file;
        ::mkdir((server.home() + "/conf/monitor").c_str(), 0755);
        ::mkdir((server.home() + "/conf/languages/en-US").c_str(), 0755);
        std::remove(path.c_str());
        mustMake(make(path), path);
    }
    const std::string staleConfiguration = server.home() + "/conf/Orvik.conf.tmp." + GONE + ".0";
    const std::string staleAlerts = server.home() + "/conf/monitor/config-current.json.tmp." + GONE + ".7";
    const std::string live = server.home() + "/conf/monitor/config-current.json.tmp.1.0";
    for (const std::string& path : {staleConfiguration, staleAlerts, live}) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        ASSERT_NE(nullptr, file) << path;
        std::fclose(file);
    }

    server.start();
    for (const Request& r : REQUESTS) {
        SCOPED_TRACE(std::string(r.method) + " " + r.path);
        e2e::HttpRequest request;
        request.method = r.method;
        request.url = server.url(r.path);
        request.body = r.body;
        if (*r.body != '\0') {
            request.headers.push_back("Content-Type: application/json");
        }
        // Well below nginx's wait for the application: a read that blocks
        // shows as no answer.
        request.timeoutSeconds = 30;
        const HttpResponse answer = e2e::send(request);
        EXPECT_NE(0, answer.status) << answer.error;
        EXPECT_NE(502, answer.status) << "the server is gone";
    }
    EXPECT_NE(-1, server.serverPid()) << "the server lives on";
    EXPECT_NE(0, ::access(staleConfiguration.c_str(), F_OK)) << "an unfinished file of a killed run stays";
    EXPECT_NE(0, ::access(staleAlerts.c_str(), F_OK)) << "an unfinished file of a killed run stays";
    EXPECT_EQ(0, ::access(live.c_str(), F_OK)) << "a file of a running process is not touched";
    EXPECT_EQ(0, server.stopServer());
}

TEST(FileKindsE2E, Folders)
{
    withEveryFileAs([](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; });
}

TEST(FileKindsE2E, Fifos)
{
    withEveryFileAs([](const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; });
}

TEST(FileKindsE2E, LinksToADevice)
{
    withEveryFileAs([](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0; });
}

TEST(FileKindsE2E, Devices)
{
    // The zero device's own numbers; only a process that may make devices can.
    if (::mknod("/tmp/.orvik-mknod-probe", S_IFCHR | 0600, makedev(1, 5)) != 0) {
        GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
    }
    ::unlink("/tmp/.orvik-mknod-probe");
    withEveryFileAs(
        [](const std::string& path) { return ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0; });
}

TEST(FileKindsE2E, FilesLargerThanAnyBound)
{
    withEveryFileAs([](const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) {
            return false;
        }
        std::fclose(file);
        // Sparse: 2 GiB of nothing.
        return ::truncate(path.c_str(), 2LL * 1024 * 1024 * 1024) == 0;
    });
}

} // namespace
