// The web front's check of requests that a page of another site can make a
// browser send: foreign Origin or Referer (403) and bodies of a type the
// route does not take (415), answered before the upload step and the handler,
// through a real FastCGI connection and the web front's job.
#include "launcher/FrontRequestCheck.h"
#include "http/CommandExchange.h"
#include "http/RestApi.h"
#include "launcher/FCGIWebServerJob.h"
#include "json/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using launcher::front::acceptedBodyType;
using launcher::front::namesHost;

TEST(FrontRequestCheck, OriginAndRefererNameTheRequestsHost)
{
    const struct {
        const char* url;
        const char* host;
        bool same;
    } cases[] = {
        {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
        // nginx may pass the host without its port ($host).
        {"http://127.0.0.1:8080", "127.0.0.1", true},
        {"https://Storage.Example", "storage.example:443", true},
        {"http://storage.example/gui/index.html?x=1", "storage.example", true},
        {"http://[::1]:8080", "[::1]:8080", true},
        {"http://evil.example", "127.0.0.1:8080", false},
        {"http://127.0.0.1.evil.example", "127.0.0.1", false},
        {"http://127.0.0.1@evil.example/", "127.0.0.1", false},
        {"http://evil.example#@127.0.0.1", "127.0.0.1", false},
        {"http://evil.example\\@127.0.0.1", "127.0.0.1", false},
        {"http://[::2]:8080", "[::1]:8080", false},
        {"null", "127.0.0.1", false},
        {"/servers/0", "127.0.0.1", false},
        {"://127.0.0.1", "127.0.0.1", false},
        {"http://", "", false},
        {"http://127.0.0.1", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.same, namesHost(c.url, c.host)) << c.url << " at " << c.host;
    }
}

TEST(FrontRequestCheck, BodyTypesJsonEverywhereFormsOnUploadPathsOnly)
{
    const struct {
        const char* type;
        bool anywhere;
        bool onUpload;
    } cases[] = {
        {"application/json", true, true},
        {"application/json; charset=utf-8", true, true},
        {" Application/JSON ;charset=UTF-8", true, true},
        {"multipart/form-data; boundary=x", false, true},
        {"text/plain", false, false},
        {"text/plain; charset=utf-8", false, false},
        {"application/x-www-form-urlencoded", false, false},
        {"application/json-patch+json", false, false},
        {"application/jsonx", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.anywhere, acceptedBodyType(c.type, false)) << c.type;
        EXPECT_EQ(c.onUpload, acceptedBodyType(c.type, true)) << c.type;
    }
}

// Records whether a request reached it and answers 200.
class RecordingHandler : public http::HTTPCommandHandler {
public:
    void process(http::HTTPCommand* command) override
    {
        ++calls;
        command->setResponseStatus(http::HTTPCommand::HTTP_SUCCESS_OK);
    }
    int calls = 0;
};

class FrontRequestJob : public ::testing::Test {
protected:
    struct Outcome {
        std::string status; // "403", "415", "200"
        std::string out;
        bool handled;
    };

    // One request through the web front's job, as nginx passes it.
    Outcome send(const std::string& method, const std::string& path, const std::string& body,
                 const testhttp::CgiParameters& headers)
    {
        std::future<testhttp::FastCGIReply> reply =
            m_endpoint.send(testhttp::requestParameters(method, "/api" + path, body, headers), body);
        RecordingHandler handler;
        {
            launcher::FCGIWebServerJob job(&handler, m_endpoint.accept(), "/api");
            job.execute();
        }
        const std::string out = reply.get().out;
        const std::string::size_type end = out.find("\r\n");
        return {out.substr(7, end == std::string::npos ? 0 : end - 7), out, handler.calls == 1};
    }

    testhttp::FastCGIEndpoint m_endpoint;
};

const std::string DELETE_DRIVE = "/servers/0/controllers/0/virtualdrives/1/operations/DELETE";
const std::string HOST = "127.0.0.1:8080";
const std::string JSON = "application/json";
const std::string TEXT = "text/plain";
const std::string FORM = "application/x-www-form-urlencoded";
const std::string MULTIPART = "multipart/form-data; boundary=b";

TEST_F(FrontRequestJob, RequestsAnotherSitesPageCanSendAreRefusedBeforeAnyWork)
{
    const struct {
        const char* name;
        std::string method;
        std::string path;
        std::string body;
        std::string type; // "": none
        std::string origin;
        std::string referer;
        const char* status; // nullptr: handled
    } cases[] = {
        // A form on another site's page, with the administrator's cookie.
        {"cross-site text body", "POST", DELETE_DRIVE, "{}", TEXT, "http://evil.example", "", "403"},
        {"text body", "POST", DELETE_DRIVE, R"({"action":"START"})", TEXT, "", "", "415"},
        {"form body", "POST", "/loglevel", "level=32", FORM, "", "", "415"},
        {"body without a type", "PUT", "/loglevel", "{}", "", "", "", "415"},
        {"form on DELETE", "DELETE", "/servers/0/login", "a=b", FORM, "", "", "415"},
        {"multipart outside the upload paths", "POST", "/loglevel", "--b--", MULTIPART, "", "", "415"},
        {"JSON from another site", "POST", "/loglevel", "{}", JSON, "http://evil.example", "", "403"},
        {"Origin null", "POST", "/loglevel", "{}", JSON, "null", "", "403"},
        {"Referer of another site", "POST", "/loglevel", "{}", JSON, "", "http://evil.example/x", "403"},
        {"Referer of another site, Origin of this one", "POST", "/loglevel", "{}", JSON, "http://" + HOST,
         "http://evil.example/x", "403"},
        {"a read from another site", "GET", "/loglevel", "", "", "http://evil.example", "", "403"},
        // What this site's pages and the other clients send.
        {"JSON", "POST", "/loglevel", "{}", JSON, "", "", nullptr},
        {"JSON with a charset", "PUT", "/loglevel", "{}", "application/json; charset=utf-8", "", "", nullptr},
        {"JSON from this site", "POST", "/loglevel", "{}", JSON, "http://" + HOST, "http://" + HOST + "/gui",
         nullptr},
        {"JSON from this host, another port", "POST", "/loglevel", "{}", JSON, "http://127.0.0.1:9", "",
         nullptr},
        {"no body, any type", "POST", "/servers/0/session", "", FORM, "", "", nullptr},
        {"a read with a body", "GET", "/loglevel", "x", TEXT, "", "", nullptr},
        {"multipart upload", "POST", "/controllers/firmwares", "--b--", MULTIPART, "", "", nullptr},
        {"multipart upload-file", "POST", "/servers/0/operations/upload-file/", "--b--", MULTIPART, "", "",
         nullptr},
        {"text upload", "POST", "/controllers/firmwares", "x", TEXT, "", "", "415"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhttp::CgiParameters headers = {{"HTTP_HOST", HOST},
                                           {"HTTP_COOKIE", "SESSIONID=1b4e28ba-2fa1-41d2-883f-0016d3cca427"}};
        if (!c.type.empty()) {
            headers.push_back({"CONTENT_TYPE", c.type});
        }
        if (!c.origin.empty()) {
            headers.push_back({"HTTP_ORIGIN", c.origin});
        }
        if (!c.referer.empty()) {
            headers.push_back({"HTTP_REFERER", c.referer});
        }
        const Outcome outcome = send(c.method, c.path, c.body, headers);
        if (c.status == nullptr) {
            EXPECT_TRUE(outcome.handled) << outcome.out;
            EXPECT_EQ("200", outcome.status) << outcome.out;
            continue;
        }
        EXPECT_FALSE(outcome.handled);
        EXPECT_EQ(c.status, outcome.status) << outcome.out;
        const std::string description =
            std::string(c.status) == "403" ? "Request from another site" : "Unsupported media type";
        EXPECT_NE(std::string::npos,
                  outcome.out.find("\r\n\r\n\r\n{\n\t\"status\" : [\n\t\t{\n\t\t\t\"code\" : 2,"
                                   "\n\t\t\t\"description\" : \"" +
                                   description + "\"\n\t\t}\n\t]\n}"))
            << outcome.out;
    }
}

// Upload bodies that nginx wrote to a file count as bodies: the check looks
// at the type, never at the file.
TEST_F(FrontRequestJob, AnUploadBodyFileIsABody)
{
    const testhttp::CgiParameters upload = {{"ORVIK_UPLOAD_BODY_FILE", "/nowhere/0000000001"}};
    testhttp::CgiParameters text = upload;
    text.push_back({"CONTENT_TYPE", TEXT});
    EXPECT_EQ("415", send("POST", "/controllers/firmwares", "", text).status);
    testhttp::CgiParameters form = upload;
    form.push_back({"CONTENT_TYPE", MULTIPART});
    EXPECT_TRUE(send("POST", "/controllers/firmwares", "", form).handled);
}

// Plugins call each other through clones, and a batch runs its sub-requests
// as clones: they carry no browser's headers and are never checked, whatever
// the request they came from carried.
TEST_F(FrontRequestJob, ClonesAreNotChecked)
{
    testhttp::CommandExchange exchange(
        m_endpoint,
        testhttp::requestParameters(
            "POST", "/api/batch", "x",
            {{"CONTENT_TYPE", TEXT}, {"HTTP_HOST", HOST}, {"HTTP_ORIGIN", "http://evil.example"}}),
        "x", "/api");
    const http::RestApi key(http::RestApi::POST, "/loglevel", true);
    std::unique_ptr<http::HTTPCommand> child(exchange.command->clone(key, json::Object()));
    EXPECT_FALSE(launcher::front::refuseRequest(*child));
    EXPECT_EQ(http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, child->getResponseStatus());
    EXPECT_TRUE(launcher::front::refuseRequest(*exchange.command));
    exchange.answer();
}

} // namespace
