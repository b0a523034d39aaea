// What a managed server gets from the gateway and what it gets back, end to
// end (GatewayRemotes): only a session of its own, opened with the user's
// stored login or the login the user posted for it and kept on the gateway
// per local session; an upload's file only from the upload step's own
// copy; and a report it names only as a report of the gateway's own making.
#include "GatewayRemotes.h"

#include "json/Elements.h"

#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;
using e2e::parse;
using e2e::textOf;
namespace fs = boost::filesystem;

const std::string PREFIX = e2e::E2EServer::URI_PREFIX;
const std::string BOUNDARY = "gateway-upload-boundary";

// The number of the managed server's session a request carried; 0 for none.
int sessionNumberOf(const json::Object& request)
{
    std::smatch found;
    const std::string cookie = textOf(request["cookie"]);
    return std::regex_search(cookie, found, std::regex("SESSIONID=00000000-0000-0000-0000-(\\d{12})"))
               ? std::stoi(found[1])
               : 0;
}

unsigned modeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0u;
}

// One suite in both files: one server for them all.
using e2e::GatewayRemotes;

std::string webRoot()
{
    return GatewayRemotes::serverHome() + "/server/html";
}

TEST_F(GatewayRemotes, AManagedServerGetsOnlyASessionOfItsOwn)
{
    const std::string entry = R"({"value":{"uris":{"system":")" + PREFIX +
                              R"(/servers/remote1"},"properties":{"login":{"username":"remote-user",)"
                              R"("password":"remote-pass","authentication":{"type":"HOST"},)"
                              R"("isEventMonitoringEnabled":false}}}})";
    ASSERT_EQ(full("POST", "/managedservers", entry).status, 200);

    // 1. No session there yet: one opened with the stored login, then kept.
    HttpResponse answer = full("GET", "/servers/remote1/users?behaviour=gone");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.header("Set-Cookie"), "");
    std::vector<json::Object> requests = genuineRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(textOf(requests[0]["path"]), PREFIX + "/servers/remote1/login");
    EXPECT_EQ(sessionNumberOf(requests[0]), 0) << "a login carries no session";
    json::Object login = parse(HttpResponse{200, textOf(requests[0]["body"]), {}, ""});
    EXPECT_EQ(textOf(login["username"]), "remote-user");
    EXPECT_EQ(textOf(login["password"]), "remote-pass");
    const int first = sessionNumberOf(requests[1]);
    ASSERT_GT(first, 0);
    clearLogs();
    ASSERT_EQ(full("GET", "/servers/remote1/users").status, 200);
    requests = genuineRequests();
    ASSERT_EQ(requests.size(), 1u) << "the kept session, no second login";
    EXPECT_EQ(sessionNumberOf(requests[0]), first);

    // 2. The read-only user logs in there with a login of its own: the
    // session is kept for that user alone, and no cookie reaches the client.
    clearLogs();
    answer = readOnly("POST", "/servers/remote1/login",
                      R"({"username":"typed","password":"typed-pass","authentication":{"type":"HOST"}})");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(answer.header("Set-Cookie"), "");
    requests = genuineRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(sessionNumberOf(requests[0]), 0);
    EXPECT_NE(textOf(requests[0]["body"]).find("typed-pass"), std::string::npos);
    clearLogs();
    ASSERT_EQ(readOnly("GET", "/servers/remote1/users").status, 200);
    requests = genuineRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(sessionNumberOf(requests[0]), first + 1) << "its own session, not the full-access user's";

    // 3. The full-access user's session there is no longer the newest: a 410,
    // a new login with the stored login and one more try.
    clearLogs();
    answer = full("POST", "/servers/remote1/batch?behaviour=gone", R"({"x":1})");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(parse(answer)["renewed"].CastTo<json::Boolean>().Value());
    requests = genuineRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(sessionNumberOf(requests[0]), first);
    EXPECT_EQ(textOf(requests[1]["path"]), PREFIX + "/servers/remote1/login");
    EXPECT_EQ(sessionNumberOf(requests[2]), first + 2);
    EXPECT_EQ(textOf(requests[2]["body"]), R"({"x":1})") << "the same body again";

    // 4. Without a stored login the 410 stays, and so does the managed
    // server's session of the read-only user.
    clearLogs();
    EXPECT_EQ(readOnly("GET", "/servers/remote1/users?behaviour=gone").status, 410);
    EXPECT_EQ(genuineRequests().size(), 1u);

    // 5. A logout there lets the kept session go.
    ASSERT_EQ(full("DELETE", "/servers/remote1/login").status, 200);
    ASSERT_EQ(full("DELETE", "/managedservers/remote1").status, 200);
    clearLogs();
    EXPECT_EQ(full("GET", "/servers/remote1/users").status, 200);
    requests = genuineRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(sessionNumberOf(requests[0]), 0) << "no session left, no stored login";
    expectNoLocalSessionSent();
}

TEST_F(GatewayRemotes, AStoredLoginGoesOnlyToTheAddressItWasStoredFor)
{
    const std::string entry = R"({"loginAddress":"192.0.2.4","value":{"uris":{"system":")" + PREFIX +
                              R"(/servers/remote1"},"properties":{"login":{"username":"remote-user",)"
                              R"("password":"stored-pass","authentication":{"type":"HOST"},)"
                              R"("isEventMonitoringEnabled":false}}}})";
    ASSERT_EQ(full("POST", "/managedservers", entry).status, 200);
    ASSERT_EQ(full("GET", "/servers/remote1/users").status, 200);
    ASSERT_EQ(full("DELETE", "/servers/remote1/login").status, 200) << "no session kept there";

    // remote1 goes quiet, and 192.0.2.4 takes its name (until the test ends).
    struct Restored {
        ~Restored()
        {
            announceFromHostilePeer("fake1");
            announceFromGenuinePeer();
        }
    } restored;
    silenceGenuinePeer();
    announceFromHostilePeer("remote1");
    clearLogs();
    HttpResponse answer = full("GET", "/servers/remote1/controllers");
    EXPECT_EQ(answer.status, 410) << answer.body;
    EXPECT_EQ(code(answer), 401);
    // The answer names the address asking and the one the login was stored
    // for, and invites no login.
    EXPECT_EQ(textOf(parse(answer)["status"][0]["description"]),
              "The stored login of remote1 was stored for 192.0.2.2; the server now answering as remote1 is "
              "at 192.0.2.4, and nothing stored is sent to it. A login there sends it the password typed.")
        << answer.body;
    EXPECT_TRUE(hostileRequests().empty()) << "nothing is sent there, the stored login least of all";

    // The user logs in there with a typed password: that session serves, and
    // from then on the typed login is the stored one, for that address
    // alone; the stored password never goes there.
    answer = full("POST", "/servers/remote1/login",
                  R"({"username":"typed","password":"typed-pass","authentication":{"type":"HOST"}})");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(full("GET", "/servers/remote1/users").status, 200);
    ASSERT_EQ(full("DELETE", "/servers/remote1/login").status, 200);
    EXPECT_EQ(full("GET", "/servers/remote1/users").status, 200);
    std::vector<json::Object> requests = hostileRequests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_NE(textOf(requests[0]["body"]).find("typed-pass"), std::string::npos);
    EXPECT_EQ(textOf(requests[3]["path"]), PREFIX + "/servers/remote1/login");
    EXPECT_NE(textOf(requests[3]["body"]).find("typed-pass"), std::string::npos);
    for (const json::Object& request : requests) {
        EXPECT_EQ(textOf(request["body"]).find("stored-pass"), std::string::npos) << textOf(request["path"]);
    }
    EXPECT_TRUE(genuineRequests().empty());
    // The stored entry holds the typed login now.
    EXPECT_EQ(
        textOf(parse(full("GET", "/managedservers/remote1"))["value"]["properties"]["login"]["username"]),
        "typed");

    EXPECT_EQ(full("DELETE", "/managedservers/remote1").status, 200);
    expectNoLocalSessionSent();
}

TEST_F(GatewayRemotes, AnUploadIsKnownByItsRouteAndSendsTheUploadStepsCopyAlone)
{
    // A local report the client names in its body.
    fs::create_directories(webRoot() + "/report");
    std::ofstream(webRoot() + "/report/secret.json") << "LOCAL-SECRET";
    const std::string named = R"({"a.path":" html/report/secret.json--"})";
    HttpResponse answer =
        full("POST", "/servers/remote1/controllers/0/operations/REPORT?x=upload-file", named);
    EXPECT_EQ(answer.status, 200) << answer.body;
    std::vector<json::Object> requests = genuineRequests();
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(textOf(requests[0]["contentType"]), "application/json") << "a request, not an upload";
    for (const json::Object& request : requests) {
        EXPECT_EQ(textOf(request["body"]).find("LOCAL-SECRET"), std::string::npos);
    }

    // The upload route through nginx: the upload step keeps the file, the
    // gateway sends that copy on under the file's own name and removes it.
    clearLogs();
    e2e::HttpRequest upload;
    upload.method = "POST";
    upload.url = s_server->url("/servers/remote1/operations/upload-file");
    upload.headers = {s_adminCookie, "Content-Type: multipart/form-data; boundary=" + BOUNDARY};
    upload.body = "--" + BOUNDARY + "\r\nContent-Disposition: form-data; name=\"comment.path\"\r\n\r\n" +
                  webRoot() + "/report/secret.json\r\n--" + BOUNDARY +
                  "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"image.rom\"\r\n"
                  "Content-Type: application/octet-stream\r\n\r\nFILE-CONTENT\r\n--" +
                  BOUNDARY + "--\r\n";
    answer = e2e::send(upload);
    ASSERT_EQ(answer.status, 200) << answer.body;
    json::Object document = parse(answer);
    EXPECT_TRUE(document["file"].CastTo<json::Boolean>().Value()) << answer.body;
    EXPECT_EQ(textOf(document["fileName"]), "image.rom");
    requests = genuineRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(textOf(requests[0]["contentType"]).rfind("multipart/form-data", 0), 0u);
    EXPECT_EQ(textOf(requests[0]["body"]).find("LOCAL-SECRET"), std::string::npos);
    EXPECT_EQ(textOf(requests[0]["body"]).find(s_server->home()), std::string::npos)
        << "no path of this server";
    const std::string firmware = s_server->home() + "/server/upload_files";
    for (fs::recursive_directory_iterator it(firmware), end; fs::exists(firmware) && it != end; ++it) {
        EXPECT_FALSE(fs::is_regular_file(it->path())) << it->path() << ": the copy stays behind";
    }
    expectNoLocalSessionSent();
}

TEST_F(GatewayRemotes, AReportIsKeptUnderANameOfThisServer)
{
    const std::string folder = webRoot() + "/report/";
    HttpResponse answer =
        full("POST", "/servers/remote1/server/operations/REPORT?location=/report/planted.json", "{}");
    ASSERT_EQ(answer.status, 200) << answer.body;
    const std::string location = answer.header("Location");
    std::smatch name;
    ASSERT_TRUE(std::regex_match(location, name, std::regex("/report/(remote1-[0-9a-f]{32}\\.json)")))
        << location;
    EXPECT_EQ(e2e::readFile(folder + name[1].str()), "REPORT-BODY");
    EXPECT_EQ(modeOf(folder + name[1].str()), 0640u) << "like this server's own reports";
    EXPECT_FALSE(fs::exists(folder + "planted.json")) << "never under the name the managed server chose";
    EXPECT_EQ(answer.header("Set-Cookie"), "");

    answer = full("POST", "/servers/remote1/server/operations/REPORT?location=/logs/page.html", "{}");
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_TRUE(std::regex_match(answer.header("Location"), std::regex("/logs/remote1-[0-9a-f]{32}\\.log")))
        << answer.header("Location") << ": no extension a browser would run";

    for (const char* refused : {"/report/../../escaped.txt", "/etc/escaped.txt", "/logs/sub/escaped.txt",
                                "/report/..", "/report/"}) {
        clearLogs();
        answer =
            full("POST", std::string("/servers/remote1/server/operations/REPORT?location=") + refused, "{}");
        EXPECT_EQ(answer.status, 200) << refused;
        EXPECT_EQ(answer.header("Location"), "") << refused << ": nor named to the client";
        EXPECT_EQ(genuineRequests().size(), 1u) << refused << ": nothing fetched";
    }
    EXPECT_FALSE(fs::exists(s_server->home() + "/escaped.txt"));
    EXPECT_FALSE(fs::exists(webRoot() + "/escaped.txt"));
}

} // namespace
