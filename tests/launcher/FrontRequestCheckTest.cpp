// The web front's check of requests that a page of another site can make a
// browser send: foreign Origin or Referer (403) and bodies of a type the
// route does not take (415), answered before the upload step and the handler,
// through a real FastCGI connection and the web front's job.
#include "launcher/FrontRequestCheck.h"
#include "http/CommandExchange.h"
#include "http/RestApi.h"
#include "launcher/FCGIWebServerJob.h"
#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "support/StandInProxy.h"
#include "utils/StringHelper.h"
#include "json/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using launcher::front::acceptedBodyType;

// A page of the same host on another port or scheme is another origin: its
// requests carry the user's cookie all the same (cookies know no ports).
// nginx's fastcgi_params passes the host without its port, and SERVER_PORT.
TEST(FrontRequestCheck, OriginAndRefererNameTheRequestsOwnOrigin)
{
    const struct {
        const char* url;
        const char* host;
        // Text, as a CGI parameter arrives. Empty means unknown and gives the scheme's default
        // port; text that is no number, like "8080x", matches no origin, even though its digits
        // would fit.
        const char* serverPort;
        bool https;
        bool same;
    } cases[] = {
        {"http://127.0.0.1:8080", "127.0.0.1", "8080", false, true},
        {"http://127.0.0.1:8080", "127.0.0.1:8080", "8080", false, true},
        // A Host with its port names the port the browser went to.
        {"http://127.0.0.1:80", "127.0.0.1:80", "8080", false, true},
        {"http://127.0.0.1:8080", "127.0.0.1:8080", "", false, true},
        {"https://Storage.Example", "storage.example", "443", true, true},
        {"https://storage.example:443", "Storage.Example", "", true, true},
        {"http://storage.example:80", "storage.example", "80", false, true},
        {"HTTP://storage.example/gui/index.html?x=1", "storage.example", "80", false, true},
        {"http://[::1]:8080", "[::1]", "8080", false, true},
        {"http://[::1]", "[::1]", "80", false, true},
        {"http://127.0.0.1:08080", "127.0.0.1", "8080", false, true},
        // The same host on another port, or over the other scheme.
        {"http://127.0.0.1:8081", "127.0.0.1", "8080", false, false},
        {"http://127.0.0.1:8081", "127.0.0.1:8080", "8081", false, false},
        {"http://127.0.0.1", "127.0.0.1", "8080", false, false},
        {"http://127.0.0.1:8080", "127.0.0.1", "", false, false},
        {"http://127.0.0.1:8080", "127.0.0.1", "8080", true, false},
        {"https://127.0.0.1:8080", "127.0.0.1", "8080", false, false},
        {"https://storage.example", "storage.example", "443", false, false},
        {"http://storage.example", "storage.example", "443", true, false},
        {"ws://127.0.0.1:8080", "127.0.0.1", "8080", false, false},
        {"http://[::1]:8081", "[::1]", "8080", false, false},
        {"http://127.0.0.1:8080", "127.0.0.1", "8080x", false, false},
        // Other hosts, and what names none.
        {"http://evil.example", "127.0.0.1", "80", false, false},
        {"http://127.0.0.1.evil.example", "127.0.0.1", "80", false, false},
        {"http://127.0.0.1@evil.example/", "127.0.0.1", "80", false, false},
        {"http://evil.example#@127.0.0.1", "127.0.0.1", "80", false, false},
        {"http://evil.example\\@127.0.0.1", "127.0.0.1", "80", false, false},
        {"http://[::2]:8080", "[::1]", "8080", false, false},
        {"http://127.0.0.1:80x", "127.0.0.1", "80", false, false},
        {"http://127.0.0.1:65616", "127.0.0.1", "80", false, false},
        {"http://[::1", "[::1", "80", false, false},
        {"null", "127.0.0.1", "80", false, false},
        {"/servers/0", "127.0.0.1", "80", false, false},
        {"://127.0.0.1", "127.0.0.1", "80", false, false},
        {"http://", "", "80", false, false},
        {"http://127.0.0.1", "", "80", false, false},
    };
    for (const auto& c : cases) {
        // The inputs are printed with a failure, because the rows carry no names of their own.
        EXPECT_EQ(c.same, launcher::front::sameOrigin(c.url, c.host, c.serverPort, c.https))
            << c.url << " at " << c.host << " port " << c.serverPort << (c.https ? " over HTTPS" : "");
    }
}

// The event-log download's row, whose plugin library this program does not
// load; the controller's diagnostic bundle is a built-in plugin's own row.
class EventLogStandIn : public plugins::BasePlugin {
public:
    // Has the constructor signature that the proxies expect of a plugin, command first and proxy
    // second, as other plugins have.
    EventLogStandIn(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy)
        : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }
    static const plugins::RouteTable<EventLogStandIn>& routes()
    {
        static const plugins::RouteTable<EventLogStandIn> table = {
            {http::RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/downloadevtlogs",
             plugins::Access::Session, &EventLogStandIn::download, plugins::Terms::WritesFile},
        };
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ download(const plugins::RequestTarget&, const json::Object&, json::Object&)
    {
        // Writes no file. The tests here need the row's terms and send their requests to a
        // RecordingHandler, so the answer only completes the class.
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

const plugins::PluginHost& hostWithEventLogs()
{
    // The static is initialized by running the lambda once, on the first call, so the row is
    // registered a single time however many tests ask.
    static launcher::Hubrex* const hubrex = [] {
        launcher::Hubrex* made = launcher::Hubrex::get_instance();
        // This local proxy serves only to read the key of the row and ends with the lambda; the
        // proxy that gets registered is the separate one made with new. front() is enough because
        // the table has one row.
        const testsupport::StandInProxy<EventLogStandIn> probe(made);
        made->registerPluginProxys(probe.getSupportedRestApis().front(),
                                   new testsupport::StandInProxy<EventLogStandIn>(made));
        return made;
    }();
    return *hubrex;
}

// Decided by the row the path matches, which is matched as the dispatch
// matches it: white space around a literal segment (as nginx decodes %20,
// %09, %0b, %0c, %0d) makes a path that reaches no row and writes nothing.
TEST(FrontRequestCheck, TheGetsThatWriteAFile)
{
    const plugins::PluginHost& host = hostWithEventLogs();
    // Builds the key as a GET, the verb of both rows that write a file.
    const auto writes = [&host](const std::string& path) {
        return launcher::front::writesFile(host, http::RestApi(http::RestApi::GET, path, true));
    };
    // Any text fills a placeholder, so "remote1" is as good a server as "0", and literal segments
    // match without regard to case.
    for (const char* path :
         {"/servers/0/controllers/0/diagnostic", "/servers/0/controllers/1/downloadevtlogs",
          "/servers/remote1/controllers/0/DIAGNOSTIC"}) {
        EXPECT_TRUE(writes(path)) << path;
    }
    // Near misses: a longer or shorter last word, a trailing slash, another order of segments, an
    // empty path, and white space before or after a literal segment. Each has to be a plain miss,
    // since a path that reaches no row writes no file.
    for (const char* path :
         {"/servers/0/controllers/0", "/servers/0/controllers/0/diagnostics", "/servers/0/session", "",
          "/servers/0/controllers/0/diagnostic/", "/servers/0/controllers/0/diag", "/diagnostic/server",
          "/servers/0/controllers/0/diagnostic ", "/servers/0/controllers/0/diagnostic\t",
          "/servers/0/controllers/0/diagnostic\v", "/servers/0/controllers/0/diagnostic\f",
          "/servers/0/controllers/0/diagnostic\r", "/servers/0/controllers/0/ diagnostic",
          "/servers/0/controllers/1/downloadevtlogs "}) {
        EXPECT_FALSE(writes(path)) << path;
    }
}

TEST(FrontRequestCheck, BodyTypesJsonEverywhereFormsOnUploadPathsOnly)
{
    // The type is what stands before the first semicolon, without blanks around it and without
    // regard to case: " Application/JSON ;charset=UTF-8" is application/json. It is compared as a
    // whole, so "application/jsonx" and "application/json-patch+json" are refused although they
    // begin alike.
    const struct {
        const char* type;
        // Expected on a path that takes no uploads.
        bool anywhere;
        // Expected on an upload path, where multipart forms are taken in addition to JSON.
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
        // A 200 in the reply thus comes from this handler, while a refusal carries the status that
        // the check has set.
        command->setResponseStatus(http::HTTPCommand::HTTP_SUCCESS_OK);
    }
    // Counted and not just flagged, so that a request handled twice is noticed as well.
    int calls = 0;
};

// Sends each request over a connection of its own and runs the job on the test's thread with a
// RecordingHandler behind it. A test can then tell a refusal from a handled request both by the
// status and by whether the handler was reached.
class FrontRequestJob : public ::testing::Test {
protected:
    // The cases with the event-log path need its row in the plugin manager before the job looks at
    // the request.
    void SetUp() override { hostWithEventLogs(); }

    struct Outcome {
        std::string status; // "403", "415", "200"
        std::string out;
        // True for exactly one call of the handler; none or two give false.
        bool handled;
    };

    // One request through the web front's job, as nginx passes it.
    Outcome send(const std::string& method, const std::string& path, const std::string& body,
                 const testhttp::CgiParameters& headers)
    {
        // The request is sent first and its reply kept as a future, because the same thread must
        // go on to accept the connection and serve it. Waiting for the reply here would block
        // before anyone answers.
        std::future<testhttp::FastCGIReply> reply =
            m_endpoint.send(testhttp::requestParameters(method, "/api" + path, body, headers), body);
        RecordingHandler handler;
        {
            // The inner block ends the job before the reply is awaited, so whatever the job
            // releases at its end is released by then. The prefix "/api" is the one put before the
            // path above.
            launcher::FCGIWebServerJob job(&handler, m_endpoint.accept(), "/api");
            job.execute();
        }
        const std::string out = reply.get().out;
        // The status code begins after seven characters of the first line. For a three-digit code
        // the line ends at position 10, and 10 - 7 = 3 characters are taken. Output without a line
        // end gives an empty status; output shorter than seven characters makes substr throw.
        const std::string::size_type end = out.find("\r\n");
        return {out.substr(7, end == std::string::npos ? 0 : end - 7), out, handler.calls == 1};
    }

    // Shared by all requests of one test; each send() accepts one connection from it.
    testhttp::FastCGIEndpoint m_endpoint;
};

// An action that deletes a drive although it is sent as a POST, and so one that a form of another
// page could submit.
const std::string DELETE_DRIVE = "/servers/0/controllers/0/virtualdrives/1/operations/DELETE";
// With its port, to build Origin and Referer values. It must agree with the HTTP_HOST and
// SERVER_PORT that the table test passes separately.
const std::string HOST = "127.0.0.1:8080";
const std::string JSON = "application/json";
const std::string TEXT = "text/plain";
const std::string FORM = "application/x-www-form-urlencoded";
const std::string MULTIPART = "multipart/form-data; boundary=b";

// An action that is meaningful without a body, so the checks on empty bodies use it.
const std::string FOREIGN_CONFIGURATION = "/servers/0/controllers/0/foreignconfiguration";
const std::string DIAGNOSTIC = "/servers/0/controllers/0/diagnostic";
const testhttp::CgiParameters NONE;
// The CGI parameter that marks a request as having come over HTTPS; it decides the scheme that an
// Origin is compared with.
const testhttp::CgiParameters HTTPS = {{"HTTPS", "on"}};
// Sec-Fetch-Site under its CGI name. Browsers set it themselves and a page's script cannot change
// it. "same-site" includes other ports and sibling hosts, so it does not mean the same origin.
const testhttp::CgiParameters SAME_SITE = {{"HTTP_SEC_FETCH_SITE", "same-site"}};
const testhttp::CgiParameters CROSS_SITE = {{"HTTP_SEC_FETCH_SITE", "cross-site"}};
const testhttp::CgiParameters SAME_ORIGIN = {{"HTTP_SEC_FETCH_SITE", "same-origin"}};
// "none" is what a browser sends when the user started the request, by typing an address for
// instance, and no page did.
const testhttp::CgiParameters TYPED = {{"HTTP_SEC_FETCH_SITE", "none"}};

TEST_F(FrontRequestJob, RequestsAnotherSitesPageCanSendAreRefusedBeforeAnyWork)
{
    // The origin is judged before the type: a text body from a foreign Origin gives 403, and the
    // same kind of body without an Origin gives 415. A foreign Origin is refused on reads too,
    // while Sec-Fetch-Site matters for changing verbs and for GETs that write a file. An ordinary
    // GET marked "same-site" is handled.
    const struct {
        const char* name;
        std::string method;
        std::string path;
        // An empty body escapes the type check only if nothing marks the sender as a browser. The
        // empty form with an Origin, and the empty text with Sec-Fetch-Site, give 415; the empty
        // form to "/servers/0/session" has neither and is handled. The type of a GET's body is not
        // judged.
        std::string body;
        std::string type; // "": none
        // Empty means that the header is not sent, which differs from the text "null", an opaque
        // origin that counts as foreign.
        std::string origin;
        // Must fit even when the Origin does: this site's Origin with a foreign Referer is
        // refused.
        std::string referer;
        const char* status; // nullptr: handled
        // Parameters added after the common ones, such as HTTPS or Sec-Fetch-Site.
        testhttp::CgiParameters more;
    } cases[] = {
        // A form on another site's page, with the administrator's cookie.
        {"cross-site text body", "POST", DELETE_DRIVE, "{}", TEXT, "http://evil.example", "", "403", NONE},
        {"text body", "POST", DELETE_DRIVE, R"({"action":"START"})", TEXT, "", "", "415", NONE},
        {"form body", "POST", "/loglevel", "level=32", FORM, "", "", "415", NONE},
        {"body without a type", "PUT", "/loglevel", "{}", "", "", "", "415", NONE},
        {"form on DELETE", "DELETE", "/servers/0/login", "a=b", FORM, "", "", "415", NONE},
        {"multipart outside the upload paths", "POST", "/loglevel", "--b--", MULTIPART, "", "", "415", NONE},
        {"JSON from another site", "POST", "/loglevel", "{}", JSON, "http://evil.example", "", "403", NONE},
        {"Origin null", "POST", "/loglevel", "{}", JSON, "null", "", "403", NONE},
        {"Referer of another site", "POST", "/loglevel", "{}", JSON, "", "http://evil.example/x", "403",
         NONE},
        {"Referer of another site, Origin of this one", "POST", "/loglevel", "{}", JSON, "http://" + HOST,
         "http://evil.example/x", "403", NONE},
        {"a read from another site", "GET", "/loglevel", "", "", "http://evil.example", "", "403", NONE},
        // A page of this host on another port or scheme.
        {"JSON from this host, another port", "POST", "/loglevel", "{}", JSON, "http://127.0.0.1:9", "",
         "403", NONE},
        {"an empty text from this host, another port", "POST", FOREIGN_CONFIGURATION, "", TEXT,
         "http://127.0.0.1:8081", "", "403", NONE},
        {"Referer of this host, another port", "POST", "/loglevel", "{}", JSON, "",
         "http://127.0.0.1:8081/page.html", "403", NONE},
        {"Origin over HTTP, request over HTTPS", "POST", "/loglevel", "{}", JSON, "http://" + HOST, "", "403",
         HTTPS},
        {"Origin over HTTPS, request over HTTP", "POST", "/loglevel", "{}", JSON, "https://" + HOST, "",
         "403", NONE},
        {"a read from this host, another port", "GET", "/loglevel", "", "", "http://127.0.0.1:8081", "",
         "403", NONE},
        // The browser says where the request came from.
        {"an action fetched from the same site", "POST", FOREIGN_CONFIGURATION, "{}", JSON, "", "", "403",
         SAME_SITE},
        {"an action fetched from another site", "DELETE", "/servers/0/login", "", "", "", "", "403",
         CROSS_SITE},
        {"a diagnostic report fetched from the same site", "GET", DIAGNOSTIC, "", "", "", "", "403",
         SAME_SITE},
        {"an event log download from another site", "GET", "/servers/0/controllers/0/downloadevtlogs", "", "",
         "", "", "403", CROSS_SITE},
        {"an empty form of this site", "POST", FOREIGN_CONFIGURATION, "", FORM, "http://" + HOST, "", "415",
         NONE},
        {"an empty text fetched on this site", "PUT", "/loglevel", "", TEXT, "", "", "415", SAME_ORIGIN},
        // What this site's pages and the other clients send.
        {"JSON", "POST", "/loglevel", "{}", JSON, "", "", nullptr, NONE},
        {"JSON with a charset", "PUT", "/loglevel", "{}", "application/json; charset=utf-8", "", "", nullptr,
         NONE},
        {"JSON from this site", "POST", "/loglevel", "{}", JSON, "http://" + HOST, "http://" + HOST + "/gui",
         nullptr, NONE},
        {"JSON from this site over HTTPS", "POST", "/loglevel", "{}", JSON, "https://" + HOST, "", nullptr,
         HTTPS},
        {"an action fetched on this site", "POST", FOREIGN_CONFIGURATION, "{}", JSON, "http://" + HOST, "",
         nullptr, SAME_ORIGIN},
        {"an action the user typed", "POST", "/loglevel", "{}", JSON, "", "", nullptr, TYPED},
        {"a diagnostic report fetched on this site", "GET", DIAGNOSTIC, "", "", "", "", nullptr, SAME_ORIGIN},
        {"a read fetched from the same site", "GET", "/loglevel", "", "", "", "", nullptr, SAME_SITE},
        // Reaches no row that writes a file: the dispatch answers it as a path it does not know.
        {"a diagnostic report with a blank, fetched from the same site", "GET", DIAGNOSTIC + " ", "", "", "",
         "", nullptr, SAME_SITE},
        {"an event log download with a tab, from another site", "GET",
         "/servers/0/controllers/0/\tdownloadevtlogs", "", "", "", "", nullptr, CROSS_SITE},
        {"no body, any type", "POST", "/servers/0/session", "", FORM, "", "", nullptr, NONE},
        {"no body, no type, from this site", "POST", FOREIGN_CONFIGURATION, "", "", "http://" + HOST, "",
         nullptr, SAME_ORIGIN},
        {"no body, JSON, from this site", "POST", FOREIGN_CONFIGURATION, "", JSON, "http://" + HOST, "",
         nullptr, NONE},
        {"a read with a body", "GET", "/loglevel", "x", TEXT, "", "", nullptr, NONE},
        {"multipart upload", "POST", "/controllers/firmwares", "--b--", MULTIPART, "", "", nullptr, NONE},
        {"multipart upload-file", "POST", "/servers/0/operations/upload-file/", "--b--", MULTIPART, "", "",
         nullptr, NONE},
        {"text upload", "POST", "/controllers/firmwares", "x", TEXT, "", "", "415", NONE},
    };
    for (const auto& c : cases) {
        // Puts the case's name into every failure below, including those raised inside send().
        SCOPED_TRACE(c.name);
        // As nginx's fastcgi_params passes them: the host without its port.
        testhttp::CgiParameters headers = {{"HTTP_HOST", "127.0.0.1"},
                                           {"SERVER_PORT", "8080"},
                                           {"HTTP_COOKIE", "SESSIONID=1b4e28ba-2fa1-41d2-883f-0016d3cca427"}};
        // Absent headers are left out entirely and not passed as empty text, as with a client that
        // never sent them.
        if (!c.type.empty()) {
            headers.push_back({"CONTENT_TYPE", c.type});
        }
        if (!c.origin.empty()) {
            headers.push_back({"HTTP_ORIGIN", c.origin});
        }
        if (!c.referer.empty()) {
            headers.push_back({"HTTP_REFERER", c.referer});
        }
        headers.insert(headers.end(), c.more.begin(), c.more.end());
        const Outcome outcome = send(c.method, c.path, c.body, headers);
        if (c.status == nullptr) {
            EXPECT_TRUE(outcome.handled) << outcome.out;
            EXPECT_EQ("200", outcome.status) << outcome.out;
            continue;
        }
        // A refusal must come before the handler: an action that ran and was then answered 403
        // would have done its harm.
        EXPECT_FALSE(outcome.handled);
        EXPECT_EQ(c.status, outcome.status) << outcome.out;
        // The two refusals share the code 2 in the document and differ in their text, which
        // follows from the status.
        const std::string description =
            std::string(c.status) == "403" ? "Request from another site" : "Unsupported media type";
        // The search begins at the line breaks that end the headers, so the error document must
        // open the body. Its layout is checked to the last tab and line break.
        EXPECT_NE(std::string::npos,
                  outcome.out.find("\r\n\r\n\r\n{\n\t\"status\" : [\n\t\t{\n\t\t\t\"code\" : 2,"
                                   "\n\t\t\t\"description\" : \"" +
                                   description + "\"\n\t\t}\n\t]\n}"))
            << outcome.out;
    }
}

// A second SESSIONID beside this server's (set by a sibling host, a page on
// another port or a man in the middle, and sent first by the browser when
// its path is longer) decides nothing: the request is refused whichever of
// them names a session, and the answer drops the cookie this server set.
TEST_F(FrontRequestJob, TwoSessionCookiesAreRefusedAndTheOneOfThisServerDropped)
{
    // Plays the cookie of this server; each case sets other cookies beside it.
    const std::string id = "SESSIONID=1b4e28ba-2fa1-41d2-883f-0016d3cca427";
    // An empty value with Max-Age=0 and a date in the past makes a browser delete the cookie.
    // Browsers identify a cookie by name, domain and path, so the path has to be that of the
    // cookie to be removed.
    const std::string dropped =
        "Set-Cookie: SESSIONID=; Path=/;HttpOnly; SameSite=Strict; Max-Age=0; Expires=Thu, 01 Jan 1970 "
        "00:00:00 GMT";
    const struct {
        const char* name;
        std::string method;
        std::string path;
        // The content of the Cookie header, where a line break separates several header lines.
        // What counts is the number of entries named exactly SESSIONID, blanks around the name
        // aside: the value may be empty, malformed or a repetition. "SESSIONID" without an equals
        // sign is no such entry, nor are names that differ in case or length.
        std::string cookies;
        bool refused;
        testhttp::CgiParameters more;
    } cases[] = {
        {"two sessions", "GET", "/servers/0/session", "SESSIONID=2c5f39cb-3fb2-42e3-994f-1127e4ddb538; " + id,
         true, NONE},
        {"garbage first", "GET", "/servers/0/controllers", "SESSIONID=garbage; " + id, true, NONE},
        {"a value that is no cookie of its own", "GET", "/loglevel", "SESSIONID=a=b; " + id, true, NONE},
        {"blanks around the name", "GET", "/loglevel", id + "; theme=dark;  SESSIONID =x", true, NONE},
        {"the same one twice", "DELETE", "/servers/0/login", id + ";" + id, true, NONE},
        {"a login", "POST", "/servers/0/login", "SESSIONID=; " + id, true, NONE},
        {"over HTTPS", "GET", "/loglevel", "SESSIONID=x; " + id, true, HTTPS},
        {"one session and other cookies", "GET", "/loglevel", "theme=dark; " + id + "; a=b=c", false, NONE},
        {"other names", "GET", "/loglevel", "XSESSIONID=a; sessionid=b; SESSIONID2=c; " + id, false, NONE},
        {"a name without a value", "GET", "/loglevel", "SESSIONID; " + id, false, NONE},
        {"no session", "GET", "/loglevel", "theme=dark", false, NONE},
        // Each line of the text is a Cookie header line of its own.
        {"two lines", "GET", "/servers/0/session", "SESSIONID=2c5f39cb-3fb2-42e3-994f-1127e4ddb538\n" + id,
         true, NONE},
        {"a line beside a line with a mark", "GET", "/loglevel", id + "\ntheme=dark; SESSIONID=a=b", true,
         NONE},
        {"a session line beside another cookie's", "GET", "/loglevel", "theme=dark\n" + id, false, NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testhttp::CgiParameters headers;
        std::vector<std::string> lines;
        utils::StringHelper::split(lines, c.cookies, "\n");
        for (const std::string& line : lines) {
            // Each line becomes a parameter of its own with the same name, so the entries must be
            // counted across all of them and not in one line alone.
            headers.push_back({"HTTP_COOKIE", line});
        }
        headers.insert(headers.end(), c.more.begin(), c.more.end());
        // A POST gets a JSON body with its type, so that the check of body types has no reason to
        // refuse and the cookies alone decide.
        const std::string body = c.method == "POST" ? "{}" : "";
        if (!body.empty()) {
            headers.push_back({"CONTENT_TYPE", JSON});
        }
        const Outcome outcome = send(c.method, c.path, body, headers);
        if (!c.refused) {
            EXPECT_TRUE(outcome.handled) << outcome.out;
            // A request that passes must leave the browser's cookies as they are.
            EXPECT_EQ(std::string::npos, outcome.out.find("Set-Cookie")) << outcome.out;
            continue;
        }
        EXPECT_FALSE(outcome.handled);
        EXPECT_EQ("401", outcome.status) << outcome.out;
        // Over HTTPS the deleting cookie is marked Secure as well. HTTPS is the only extra
        // parameter in this table, so a non-empty list stands for it. The line end belongs to the
        // text searched for, so a Secure mark on a plain HTTP answer would not be accepted.
        const std::string line = dropped + (c.more.empty() ? "" : "; Secure") + "\r\n";
        EXPECT_NE(std::string::npos, outcome.out.find(line)) << outcome.out;
        // The document names 401 as its code, unlike the code 2 of the refusals for origin and
        // type.
        EXPECT_NE(std::string::npos,
                  outcome.out.find("\"code\" : 401,\n\t\t\t\"description\" : \"InvalidSession\""))
            << outcome.out;
    }
    // Another site's page cannot make the browser drop the cookie.
    const Outcome foreign =
        send("GET", "/loglevel", "",
             {{"HTTP_COOKIE", "SESSIONID=x; " + id}, {"HTTP_ORIGIN", "http://evil.example"}});
    // The request has two session cookies and a foreign Origin, and the 403 shows that the origin
    // is judged first. The answer that drops the cookie is not reached.
    EXPECT_EQ("403", foreign.status);
    EXPECT_EQ(std::string::npos, foreign.out.find("Set-Cookie")) << foreign.out;
}

// Upload bodies that nginx wrote to a file count as bodies: the check looks
// at the type, never at the file.
TEST_F(FrontRequestJob, AnUploadBodyFileIsABody)
{
    // The named file does not exist, and the body sent below is empty. The results can therefore
    // come only from the type and the presence of this parameter.
    const testhttp::CgiParameters upload = {{"ORVIK_UPLOAD_BODY_FILE", "/nowhere/0000000001"}};
    testhttp::CgiParameters text = upload;
    text.push_back({"CONTENT_TYPE", TEXT});
    // Refused although no bytes arrive as the body and no header marks a browser; without the
    // file's parameter an empty body from such a client is not held to its type.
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
    // The parent has two grounds for refusal, a text body and a foreign Origin, so a clone that
    // inherited either of them would be refused too.
    testhttp::CommandExchange exchange(
        m_endpoint,
        testhttp::requestParameters(
            "POST", "/api/batch", "x",
            {{"CONTENT_TYPE", TEXT}, {"HTTP_HOST", HOST}, {"HTTP_ORIGIN", "http://evil.example"}}),
        "x", "/api");
    const http::RestApi key(http::RestApi::POST, "/loglevel", true);
    std::unique_ptr<http::HTTPCommand> child(exchange.command->clone(key, json::Object()));
    EXPECT_FALSE(launcher::front::refuseRequest(hostWithEventLogs(), *child));
    // The status a command starts with: the check has written nothing into the clone.
    EXPECT_EQ(http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, child->getResponseStatus());
    // The counterpart: the same check refuses the parent, so the clone passes because it is a
    // clone and not because the request was acceptable.
    EXPECT_TRUE(launcher::front::refuseRequest(hostWithEventLogs(), *exchange.command));
    exchange.answer();
}

} // namespace
