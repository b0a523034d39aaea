// The web front end to end against what a page of another site can make a
// browser send with the administrator's cookie: the real program behind
// nginx over the controller simulator (fixtures/
// virtualdrive-operations-hardware.json: virtual drive 5 of controller 0 is
// no operating-system drive), a full-access and a read-only session.
//   - The session cookie carries SameSite=Strict, and Secure behind HTTPS.
//   - A foreign Origin or Referer answers 403, a body that is no JSON 415,
//     before any controller command.
//   - nginx writes no upload body of a request without a session.
//   - A page of this host on another port is another site; the browser's
//     Sec-Fetch-Site keeps a same-site page from acting or writing reports.
//   - The FastCGI socket is a Unix socket of nginx's group alone, and a
//     connection to it that sends nothing holds up no request.
//   - A request with two session cookies is served under neither.
//   - White space around a path's word makes a path of no route: it writes
//     no report, whatever the browser says of its origin.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ELogin.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <regex>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

const std::string DRIVE = "/servers/0/controllers/0/virtualdrives/5";
const std::string DELETE_DRIVE = DRIVE + "/operations/DELETE";
const std::string DELETE_BODY = R"({"action":"START","parameters":{"purgeCache":true}})";
const char* const DELETE_COMMAND = "dcmd=0x03090000";
const std::string JSON_TYPE = "Content-Type: application/json";
const std::string TEXT_TYPE = "Content-Type: text/plain";
const std::string FORM_TYPE = "Content-Type: application/x-www-form-urlencoded";
const std::string EVIL_ORIGIN = "Origin: http://evil.example";
const std::string BOUNDARY = "----front7MA4YWxkTrZu0gW";
const std::string FOREIGN_CONFIGURATION = "/servers/0/controllers/0/foreignconfiguration";

std::string multipart(const std::string& fileName, const std::string& content)
{
    return "--" + BOUNDARY + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n--" + BOUNDARY + "--\r\n";
}

// A TCP connection to address:port; true when it was taken.
bool connects(const char* address, int port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &server.sin_addr);
    const bool taken = ::connect(client, reinterpret_cast<sockaddr*>(&server), sizeof(server)) == 0;
    ::close(client);
    return taken;
}

// Files made in a folder, seen through inotify from the moment it is made.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(m_fd < 0 ? -1 : ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO))
    {
    }
    ~FolderWatch()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return m_watch >= 0; }

    // The files made since the last call; waits up to `wait` for the first.
    int madeFiles(int waitMilliseconds)
    {
        pollfd ready{m_fd, POLLIN, 0};
        int made = 0;
        if (::poll(&ready, 1, waitMilliseconds) <= 0) {
            return made;
        }
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length = ::read(m_fd, buffer, sizeof(buffer)); length > 0;
             length = ::read(m_fd, buffer, sizeof(buffer))) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                ++made;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return made;
    }

private:
    int m_fd;
    int m_watch;
};

class FrontE2E : public e2e::TracedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions traced = hardware();
        ASSERT_TRUE(traceSimulator("front", traced));
        startServer(traced);
    }

    static e2e::ServerOptions hardware()
    {
        e2e::ServerOptions made = sessionOptions();
        made.files["conf/drovexsim.json"] =
            std::string(ORVIK_E2E_FIXTURES) + "/virtualdrive-operations-hardware.json";
        return made;
    }

    // A request with exactly these headers (the harness adds none).
    static HttpResponse send(const std::string& method, const std::string& path, const std::string& body,
                             const std::vector<std::string>& headers, long timeoutSeconds = 30)
    {
        e2e::HttpRequest request;
        request.method = method;
        request.url = s_server->url(path);
        request.body = body;
        request.headers = headers;
        request.timeoutSeconds = timeoutSeconds;
        return e2e::send(request);
    }

    // "Origin: http://127.0.0.1:<port>", the origin of the pages nginx serves.
    static std::string ownOrigin()
    {
        const std::string url = s_server->url("");
        return "Origin: " + url.substr(0, url.find('/', url.find("://") + 3));
    }

    // The origin of a page on another port of this host.
    static std::string otherPortOrigin()
    {
        const std::string origin = ownOrigin();
        return origin.substr(0, origin.rfind(':') + 1) + std::to_string(e2e::freeLoopbackPort());
    }

    static void expectRefusal(const HttpResponse& answer, int http, const std::string& description)
    {
        EXPECT_EQ(http, answer.status) << answer.body;
        json::Object body = parse(answer);
        EXPECT_EQ(2, numberOf(body["status"][0]["code"])) << answer.body;
        EXPECT_EQ(description, textOf(body["status"][0]["description"])) << answer.body;
    }
};

TEST_F(FrontE2E, TheSessionCookieGoesBackOnlyToThisSite)
{
    const std::string login = e2e::hostLogin(s_admin->name(), s_admin->password());
    const std::regex session("SESSIONID=[0-9a-f-]{36}; Path=/;HttpOnly; SameSite=Strict");
    const HttpResponse plain = s_server->request("POST", "/servers/0/login", login);
    ASSERT_EQ(200, plain.status) << plain.body;
    EXPECT_TRUE(std::regex_match(plain.header("Set-Cookie"), session)) << plain.header("Set-Cookie");

    // Behind HTTPS the browser sends it back over TLS only.
    e2e::ServerOptions https = hardware();
    https.https = true;
    e2e::E2EServer secure(https);
    secure.start();
    ASSERT_EQ(0u, secure.url("").rfind("https://", 0));
    const HttpResponse overTls = secure.request("POST", "/servers/0/login", login);
    ASSERT_EQ(200, overTls.status) << overTls.body << overTls.error;
    const std::regex secureSession("SESSIONID=[0-9a-f-]{36}; Path=/;HttpOnly; SameSite=Strict; Secure");
    EXPECT_TRUE(std::regex_match(overTls.header("Set-Cookie"), secureSession))
        << overTls.header("Set-Cookie");
    EXPECT_EQ(0, secure.stopServer()) << secure.serverOutput();
}

TEST_F(FrontE2E, WhatAnotherSitesPageSendsChangesNothing)
{
    const HttpResponse levelBefore = full("GET", "/loglevel");
    ASSERT_EQ(200, levelBefore.status) << levelBefore.body;
    const std::string level = R"({"loglevel": 3})";
    const struct {
        const char* name;
        std::string path;
        std::string body;
        std::vector<std::string> headers;
        int http;
    } cases[] = {
        {"text from another site", DELETE_DRIVE, DELETE_BODY, {TEXT_TYPE, EVIL_ORIGIN}, 403},
        {"text", DELETE_DRIVE, DELETE_BODY, {TEXT_TYPE}, 415},
        {"a form", DELETE_DRIVE, DELETE_BODY, {FORM_TYPE}, 415},
        {"no type", DELETE_DRIVE, DELETE_BODY, {"Content-Type:"}, 415},
        {"JSON from another site", DELETE_DRIVE, DELETE_BODY, {JSON_TYPE, EVIL_ORIGIN}, 403},
        {"JSON from another site's page",
         DELETE_DRIVE,
         DELETE_BODY,
         {JSON_TYPE, "Referer: http://evil.example/attack.html"},
         403},
        {"a form setting the log level", "/loglevel", level, {FORM_TYPE}, 415},
        {"the log level from another site", "/loglevel", level, {JSON_TYPE, "Origin: null"}, 403},
        // A page of this host on another port.
        {"an empty text from this host's other port",
         FOREIGN_CONFIGURATION,
         "",
         {TEXT_TYPE, "Origin: http://127.0.0.1:8081"},
         403},
        {"JSON from this host's other port", DELETE_DRIVE, DELETE_BODY, {JSON_TYPE, otherPortOrigin()}, 403},
        {"JSON fetched from the same site",
         DELETE_DRIVE,
         DELETE_BODY,
         {JSON_TYPE, "Sec-Fetch-Site: same-site"},
         403},
        {"an empty form of a page of this site", FOREIGN_CONFIGURATION, "", {FORM_TYPE, ownOrigin()}, 415},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> headers = c.headers;
        headers.push_back(s_adminCookie);
        expectRefusal(send("POST", c.path, c.body, headers), c.http,
                      c.http == 403 ? "Request from another site" : "Unsupported media type");
    }
    EXPECT_EQ(levelBefore.body, full("GET", "/loglevel").body);
    EXPECT_EQ(200, full("GET", DRIVE).status);
    EXPECT_TRUE(sentWith(DELETE_COMMAND).empty());

    // The same request from a page of this site deletes the drive.
    const HttpResponse deleted =
        send("POST", DELETE_DRIVE, DELETE_BODY, {JSON_TYPE, ownOrigin(), s_adminCookie});
    EXPECT_EQ(200, deleted.status) << deleted.body;
    EXPECT_EQ(1u, sentWith(DELETE_COMMAND).size());
}

TEST_F(FrontE2E, WithoutASessionNginxStoresNoUploadBodyAndPassesTheServersAnswer)
{
    FolderWatch bodies(s_server->home() + "/server/upload_tmp");
    ASSERT_TRUE(bodies.watching());
    const std::string type = "Content-Type: multipart/form-data; boundary=" + BOUNDARY;
    const std::string large = multipart("fw.rom", std::string(5 * 1024 * 1024, 'x'));
    const struct {
        const char* name;
        std::string path;
        std::vector<std::string> headers;
        int http;
    } cases[] = {
        {"no session", "/controllers/firmwares", {type}, 401},
        {"an ended session",
         "/servers/0/operations/upload-file",
         {type, "Cookie: SESSIONID=1b4e28ba-2fa1-41d2-883f-0016d3cca427"},
         410},
        {"another site's page", "/controllers/firmwares", {type, EVIL_ORIGIN, s_adminCookie}, 403},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResponse answer = send("POST", c.path, large, c.headers, 120);
        EXPECT_EQ(c.http, answer.status) << answer.body;
        // The server's own answer, not nginx's page.
        EXPECT_NE(std::string::npos, answer.header("Content-Type").find("application/json")) << answer.body;
        EXPECT_EQ(0, bodies.madeFiles(0));
    }
    // Reports and event-log downloads are refused the same way.
    const std::string site = ownOrigin().substr(std::string("Origin: ").size());
    for (const char* path : {"/report/any.json", "/logs/any.log"}) {
        e2e::HttpRequest request;
        request.method = "GET";
        request.url = site + path;
        const HttpResponse refused = e2e::send(request);
        EXPECT_EQ(401, refused.status) << path << ": " << refused.body;
        EXPECT_NE(std::string::npos, refused.header("Content-Type").find("application/json")) << path;
    }
    // The watch sees the body of an upload with a session.
    const HttpResponse stored =
        send("POST", "/controllers/firmwares", multipart("fw.txt", "x"), {type, s_adminCookie});
    expectRefusal(stored, 400, "Invalid Input");
    EXPECT_GE(bodies.madeFiles(60 * 1000), 1);
}

// A sibling host, a page on another port or a man in the middle of plain
// HTTP sets a second SESSIONID with a longer path, which the browser sends
// first: whichever comes first, the request is served under neither, and
// the answer drops the cookie of this server's path.
TEST_F(FrontE2E, TwoSessionCookiesServeNeitherSession)
{
    const std::string reader = s_readerCookie.substr(std::string("Cookie: ").size());
    const std::string admin = s_adminCookie.substr(std::string("Cookie: ").size());
    const HttpResponse levelBefore = full("GET", "/loglevel");
    ASSERT_EQ(200, levelBefore.status) << levelBefore.body;
    const struct {
        const char* name;
        std::string cookie;
    } cases[] = {
        {"read-only first", "Cookie: " + reader + "; " + admin},
        {"administrator first", "Cookie: " + admin + "; " + reader},
        {"garbage first", "Cookie: SESSIONID=garbage; " + admin},
        {"another site's first", "Cookie: SESSIONID=a=b; " + admin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* path : {"/servers/0/session", "/servers/0/controllers"}) {
            const HttpResponse answer = send("GET", path, "", {c.cookie});
            EXPECT_EQ(401, answer.status) << answer.body;
            json::Object body = parse(answer);
            EXPECT_EQ(401, numberOf(body["status"][0]["code"])) << answer.body;
            EXPECT_EQ("InvalidSession", textOf(body["status"][0]["description"])) << answer.body;
            EXPECT_EQ("SESSIONID=; Path=/;HttpOnly; SameSite=Strict; Max-Age=0; Expires=Thu, 01 Jan 1970 "
                      "00:00:00 GMT",
                      answer.header("Set-Cookie"));
        }
        EXPECT_EQ(401, send("PUT", "/loglevel", R"({"loglevel": 3})", {c.cookie, JSON_TYPE}).status);
    }
    EXPECT_EQ(levelBefore.body, full("GET", "/loglevel").body);
    // Both sessions live on, each served under its own cookie.
    EXPECT_EQ(200, full("GET", "/servers/0/session").status);
    EXPECT_EQ(200, readOnly("GET", "/servers/0/session").status);
}

// nginx decodes %20, %09, %0b, %0c and %0d into the path: a word with white
// space around it names no route, so the request is answered as an
// unknown path and writes no report, though its browser says a page of the
// same site (another port of this host) sent it. (The event-log download's
// are in EventHistoryE2ETest.cpp, whose server has its library.)
TEST_F(FrontE2E, WhiteSpaceAroundAWordWritesNoReport)
{
    FolderWatch reports(s_server->home() + "/server/html/report");
    FolderWatch downloads(s_server->home() + "/server/html/logs");
    ASSERT_TRUE(reports.watching() && downloads.watching());
    const std::string controller = "/servers/0/controllers/0/";
    const HttpResponse unknown =
        send("GET", controller + "nosuchword", "", {s_adminCookie, "Sec-Fetch-Site: same-site"});
    for (const std::string word : {"diagnostic%20", "diagnostic%09", "diagnostic%0b", "diagnostic%0c",
                                   "diagnostic%0d", "%20diagnostic"}) {
        SCOPED_TRACE(word);
        const HttpResponse answer =
            send("GET", controller + word, "", {s_adminCookie, "Sec-Fetch-Site: same-site"});
        EXPECT_EQ(unknown.status, answer.status) << answer.body;
        EXPECT_EQ(unknown.body, answer.body);
    }
    expectRefusal(send("GET", controller + "diagnostic", "", {s_adminCookie, "Sec-Fetch-Site: same-site"}),
                  403, "Request from another site");
    EXPECT_EQ(0, reports.madeFiles(0) + downloads.madeFiles(0));
    // The same GET from a page of this site writes its bundle.
    EXPECT_EQ(
        200,
        send("GET", controller + "diagnostic", "", {s_adminCookie, "Sec-Fetch-Site: same-origin"}).status);
    EXPECT_GT(reports.madeFiles(30000), 0);
}

TEST_F(FrontE2E, TheFastCgiSocketIsNginxsGroupsAloneAndAnIdleConnectionHoldsUpNothing)
{
    const std::string path = s_server->fastcgiSocket();
    struct stat socket {};
    ASSERT_EQ(0, ::lstat(path.c_str(), &socket)) << path;
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(0660u, socket.st_mode & 07777);
    const struct group* web = ::getgrnam(e2e::E2EServer::fastcgiSocketGroup().c_str());
    ASSERT_NE(nullptr, web);
    EXPECT_EQ(web->gr_gid, socket.st_gid);
    // No TCP port beside it.
    EXPECT_FALSE(connects("127.0.0.1", s_server->fastcgiPort()));

    // Connections that send nothing wait beside the accept loop.
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(0, ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        idle.push_back(client);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(200, full("GET", "/loglevel").status) << i;
    }
    for (const int client : idle) {
        ::close(client);
    }
}

} // namespace
