// Every file the server reads, at start and while it runs, put in place as
// something other than the regular file it expects: a folder, a FIFO, a link
// to a device, a device, a file larger than any bound (sparse). One start per
// kind, every file of the table at once: the start completes, each request
// that reads one of the files answers at once, the server lives on and
// SIGTERM ends it with 0. Unfinished files of replacing writes that a killed
// earlier run left behind are gone after the start.
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESimulatorHome.h"
#include "e2e/support/E2EUploads.h"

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

// What uploads interrupted by a kill left in the firmware folder, and an
// upload past upload_retention, are gone after the start; a whole upload
// of this day stays, with its record.
TEST(FileKindsE2E, TheStartRemovesInterruptedAndExpiredUploads)
{
    E2EServer server(e2e::simulatorHome());
    const std::string folder = server.home() + "/server/upload_files";
    const std::string whole = e2e::storeUpload(folder, "0000000001", "WHOLE-IMAGE");
    const std::string unrecorded = e2e::storeUpload(folder, "0000000002", "CUT-IN-PLACE");
    ::unlink(e2e::uploadRecordPath(folder, "0000000002").c_str());
    e2e::storeUpload(folder, "0000000003", "NEVER-NAMED");
    ::unlink((folder + "/3/0000000003").c_str());
    const std::string expired = e2e::storeUpload(folder, "0000000004", "OLD-IMAGE");
    {
        std::FILE* record = std::fopen(e2e::uploadRecordPath(folder, "0000000004").c_str(), "w");
        ASSERT_NE(nullptr, record);
        std::fputs("9 0000000000000000 1000\n", record);
        std::fclose(record);
    }
    ASSERT_EQ(0, ::mkdir((folder + "/.incoming").c_str(), 0700));
    const std::string incoming = folder + "/.incoming/0000000005";
    std::FILE* half = std::fopen(incoming.c_str(), "w");
    ASSERT_NE(nullptr, half);
    std::fclose(half);

    server.start();
    EXPECT_EQ(0, ::access(whole.c_str(), F_OK));
    EXPECT_EQ(0, ::access(e2e::uploadRecordPath(folder, "0000000001").c_str(), F_OK));
    for (const std::string& gone : {unrecorded, e2e::uploadRecordPath(folder, "0000000003"), expired,
                                    e2e::uploadRecordPath(folder, "0000000004"), incoming}) {
        EXPECT_NE(0, ::access(gone.c_str(), F_OK)) << gone << " stays";
    }
    EXPECT_EQ(0, server.stopServer());
}

// The configuration file as anything but a regular file within its bound:
// the program says so on its error output and in the log, ends with 1
// before it serves, and leaves the file as it was (once it was replaced by
// a file of defaults).
TEST(FileKindsE2E, AnUnusableConfigurationFileStopsTheStart)
{
    const struct {
        const char* name;
        Make make;
    } kinds[] = {
        {"a folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }},
        {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
        {"a link to a device",
         [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()) == 0; }},
        {"a link to nothing",
         [](const std::string& path) { return ::symlink((path + "-nowhere").c_str(), path.c_str()) == 0; }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        e2e::ServerOptions options = e2e::simulatorHome();
        options.writeConfiguration = false;
        E2EServer server(options);
        const std::string path = server.home() + "/conf/Orvik.conf";
        mustMake(kind.make(path), path);
        struct stat before {};
        ASSERT_EQ(0, ::lstat(path.c_str(), &before));
        EXPECT_EQ(1, server.runProgram({})) << server.serverOutput();
        EXPECT_NE(std::string::npos,
                  server.serverOutput().find("configuration file " + path + " cannot be used ("))
            << server.serverOutput();
        EXPECT_NE(std::string::npos, server.logText().find("cannot be used")) << server.logText();
        struct stat after {};
        ASSERT_EQ(0, ::lstat(path.c_str(), &after));
        EXPECT_EQ(before.st_mode, after.st_mode);
        EXPECT_EQ(before.st_ino, after.st_ino);
    }
}

// A link to the operator's own file: the server reads it, serves with its
// values, and its start's rewrite goes to that file; the link stays.
TEST(FileKindsE2E, AConfigurationLinkIsReadAndItsFileRewritten)
{
    e2e::ServerOptions options = e2e::simulatorHome();
    options.settings["session_timeout"] = "777";
    options.settings["admin_group"] = "orvik-admins";
    E2EServer server(options);
    const std::string link = server.home() + "/conf/Orvik.conf";
    const std::string kept = server.home() + "/operator/Orvik.conf";
    ASSERT_EQ(0, ::mkdir((server.home() + "/operator").c_str(), 0755));
    // The harness writes its configuration through the link, into the operator's file.
    std::FILE* file = std::fopen(kept.c_str(), "w");
    ASSERT_NE(nullptr, file);
    std::fclose(file);
    ::unlink(link.c_str());
    ASSERT_EQ(0, ::symlink(kept.c_str(), link.c_str()));

    server.start();
    EXPECT_EQ(405, server.get("/no/such/resource").status) << "the server serves at the file's socket";
    struct stat entry {};
    ASSERT_EQ(0, ::lstat(link.c_str(), &entry));
    EXPECT_TRUE(S_ISLNK(entry.st_mode)) << "the link stays";
    const std::string written = e2e::readFile(kept);
    EXPECT_NE(std::string::npos, written.find("\nsession_timeout = 777\n")) << written;
    EXPECT_NE(std::string::npos, written.find("\nadmin_group = orvik-admins\n")) << written;
    EXPECT_NE(std::string::npos, written.find("# Generated by : System generated")) << "rewritten at start";
    EXPECT_EQ(0, server.stopServer());
}

} // namespace
