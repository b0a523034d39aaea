// The server's own resources end to end: the real program behind nginx, the
// repository over the controller simulator (tests/e2e/fixtures/
// server-hardware.json):
//   BK 0   one cluster node (not a member), identifier bytes 11 11 11 11;
//          its health OPTIMAL
//   BK 1   two cluster nodes, mode word 0x280, identifier 00 0A 10 FF 00...;
//          CRITICAL by an uncorrectable memory error
//   GX3 0  a controller of another family with three cluster nodes, which
//          the cluster scan skips; NEED-ATTENTION by an unconfigured-bad drive
// The resources that need no session are asked without a cookie, the others
// with a logged-in session. A second server without the repository answers
// what needs it with 5057.
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::E2EServer;
using e2e::HttpResponse;
using e2e::numberOf;
using e2e::parse;
using e2e::textOf;

// Checks the documents the server builds about itself, its host, its cluster and its versions, by
// asking over HTTP and comparing the parsed JSON with fixed expectations. Two fixtures drive it.
// One starts a server over the simulated hardware, with a full-access and a read-only session; the
// other starts a server without the repository and with sessions switched off. Each fixture shares
// its server among its tests, so a test that changes server state has to put it back. Links in the
// answers are compared with this prefix in front, except where a document leaves it out.
const std::string PREFIX = E2EServer::URI_PREFIX;

// Collects the member names in the order the object yields them. The callers compare the result
// with a vector, so a missing, extra or moved member fails the test. An empty object gives an
// empty vector.
std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> result;
    for (auto it = object.begin(); it != object.end(); ++it) {
        result.push_back(it->name);
    }
    return result;
}

// Reads the code of the first status entry, and no later one: a refusal that adds a second entry
// has to be checked separately, as the log level test does. Codes are small whole numbers, so
// comparing them exactly as doubles is sound.
double code(const HttpResponse& answer)
{
    return numberOf(parse(answer)["status"][0]["code"]);
}

// GET of a path outside the URI prefix, without a cookie.
HttpResponse getOutsidePrefix(const E2EServer& server, const std::string& path)
{
    // The harness's base URL ends with the prefix, so cutting that many characters off the end
    // leaves scheme, host and port. The path passed in must therefore start with a slash.
    const std::string base = server.url("");
    e2e::HttpRequest request;
    request.url = base.substr(0, base.size() - PREFIX.size()) + path;
    return e2e::send(request);
}

// Adds the hardware fixture, a command trace and short request helpers to the session fixture.
// Inside a test, get() and getReadOnly() send a session, while s_server->get() sends no cookie.
// The tests use the pair to show a 401 first and the document after it.
class ServerE2E : public e2e::SimulatedSessionsTest {
protected:
    static std::string traceFile() { return e2e::testHome() + "/server-trace.txt"; }
    static std::string trace() { return e2e::readFile(traceFile()); }

    static void SetUpTestSuite()
    {
        // The accounts have to exist before the server is configured, as the sessions log in with
        // them. If they cannot be made, no server is started.
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        // Puts this suite's hardware description where the simulator's configuration belongs. The
        // controller numbers, health states and cluster nodes expected below come from it.
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/server-hardware.json";
        options.plugins["libTestServerChildren.so"] = e2e::testPluginPath("TestServerChildren");
        // The simulator must write to the same path that trace() reads, as the summary test looks
        // there for the commands that were sent.
        options.environment["DROVEX_SIM_TRACE"] = traceFile();
        startServer(options);
    }

    static HttpResponse get(const std::string& path) { return full("GET", path); }
    static HttpResponse getReadOnly(const std::string& path) { return readOnly("GET", path); }
    // Takes the cookie from the caller, so that a test can send the same request with the reader's
    // session and then with the administrator's.
    static HttpResponse post(const std::string& path, const std::string& body, const std::string& cookie)
    {
        return s_server->request("POST", path, body, {cookie});
    }
};

TEST_F(ServerE2E, DiscoveryResourcesAnswerWithoutASession)
{
    const HttpResponse root = s_server->get("/");
    ASSERT_EQ(200, root.status) << root.body;
    json::Object document = parse(root);
    EXPECT_EQ(0, code(root));
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), names(document["value"]));
    EXPECT_EQ("API-ROOT", textOf(document["value"]["self"]["type"]));
    EXPECT_EQ(PREFIX + "/", textOf(document["value"]["self"]["uri"]));
    EXPECT_EQ("root api", textOf(document["value"]["properties"]["description"]));
    EXPECT_EQ("PROPRIETARY-TYPE0", textOf(document["value"]["properties"]["loginTypes"][0]));
    EXPECT_EQ(PREFIX + "/servers", textOf(document["value"]["uris"]["systems"]));

    // A query on the root URI does not leak into the servers link.
    const HttpResponse queried = s_server->get("/?_=1234");
    // Had the query been copied into the link, it would read something like "/?_=1234" with
    // "servers" attached, instead of the plain path.
    ASSERT_EQ(200, queried.status) << queried.body;
    EXPECT_EQ(PREFIX + "/servers", textOf(parse(queried)["value"]["uris"]["systems"]));

    // The version list lives above the versioned prefix, so the ordinary helpers cannot reach it.
    // Its document holds "value" alone, without a status, which is why code() is not asked here.
    const HttpResponse versions = getOutsidePrefix(*s_server, "/veltrax/storage/bk/api/");
    ASSERT_EQ(200, versions.status) << versions.body;
    json::Object list = parse(versions);
    EXPECT_EQ((std::vector<std::string>{"value"}), names(list));
    EXPECT_EQ("1.0", textOf(list["value"][0]));

    // The last path segment does not have to name a known server: an arbitrary word is answered
    // like "0".
    for (const char* server : {"0", "anything"}) {
        const HttpResponse nics = s_server->get(std::string("/systems_/") + server);
        ASSERT_EQ(200, nics.status) << nics.body;
        json::Object addresses = parse(nics);
        EXPECT_EQ(0, code(nics));
        const json::Array& list = addresses["value"]["properties"]["nics"];
        // The addresses depend on the machine running the test, so the check stops at one entry or
        // more and the two member names. The size is asserted first because list[0] is read next.
        ASSERT_GE(list.Size(), 1u);
        EXPECT_EQ((std::vector<std::string>{"ipv4", "ipv6"}), names(list[0]));
    }
}

TEST_F(ServerE2E, ClusterDocumentNamesTheBrimlokMember)
{
    // The cluster identifier in the path does not select anything here: with "xyz" the answer has
    // the same properties as without one.
    for (const char* path : {"/servers/0/clusters", "/servers/0/clusters/xyz"}) {
        EXPECT_EQ(401, s_server->get(path).status) << path;
        const HttpResponse answer = getReadOnly(path);
        ASSERT_EQ(200, answer.status) << path << answer.body;
        json::Object document = parse(answer);
        const json::Object& properties = document["value"]["properties"];
        // The expected text is 30 lower-case hex digits: 00 0a 10, then 24 zeros. The FF that
        // follows 10 in the fixture's identifier does not appear in it.
        EXPECT_EQ("000a10" + std::string(24, '0'), textOf(properties["id"])) << answer.body;
        EXPECT_EQ("TQHA", textOf(properties["topology"]));
        // Two is the node count of BK 1. Picking BK 0 would give one and picking GX3 0 would give
        // three, so the number also shows which controller was chosen.
        EXPECT_EQ(2, numberOf(properties["clusterNodes"]));
        EXPECT_EQ("", textOf(properties["health"]["state"]));
        EXPECT_EQ(PREFIX + "/servers", textOf(document["value"]["uris"]["systems"]));
    }
}

TEST_F(ServerE2E, ServerDocumentOfThisHost)
{
    EXPECT_EQ(401, s_server->get("/servers/0").status);
    const HttpResponse answer = getReadOnly("/servers/0");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object document = parse(answer);
    json::Object& value = document["value"];
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), names(value));
    EXPECT_EQ(PREFIX + "/servers/0", textOf(value["self"]["uri"]));
    EXPECT_EQ("SYSTEM", textOf(value["self"]["type"]));
    json::Object& properties = value["properties"];
    // The order counts as well as the names, because names() keeps the document's order.
    EXPECT_EQ((std::vector<std::string>{"displayId", "isPivot", "os", "health", "agents", "cluster"}),
              names(properties));
    EXPECT_EQ("0", textOf(properties["displayId"]));
    EXPECT_EQ((std::vector<std::string>{"name", "fullname", "codename", "arch", "locale", "network"}),
              names(properties["os"]));
    // The host name differs from machine to machine, so it is just required not to be empty.
    EXPECT_FALSE(textOf(properties["os"]["network"]["hostname"]).empty());
    EXPECT_EQ("Orvik server", textOf(properties["agents"][0]["name"]));
    EXPECT_EQ(1, numberOf(properties["agents"][0]["id"]));
    EXPECT_EQ(2463, numberOf(properties["agents"][0]["listen"][0]["port"]));
    // The same identifier as in the cluster document; the two resources have to agree on it.
    EXPECT_EQ("000a10" + std::string(24, '0'), textOf(properties["cluster"]["id"]));
    EXPECT_EQ(PREFIX + "/servers/0/clusters", textOf(value["uris"]["clusters"]));
    EXPECT_EQ(PREFIX + "/serverdetail/0", textOf(value["uris"]["systemdetail"]));
    EXPECT_EQ(PREFIX + "/servers/0/users", textOf(value["uris"]["users"]));
}

TEST_F(ServerE2E, ServerDetailDocumentOfThisHost)
{
    EXPECT_EQ(401, s_server->get("/serverdetail/0").status);
    const HttpResponse answer = get("/serverdetail/0");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object document = parse(answer);
    json::Object& value = document["value"];
    EXPECT_EQ("SYSTEMDETAIL", textOf(value["self"]["type"]));
    json::Object& properties = value["properties"];
    EXPECT_EQ((std::vector<std::string>{"displayId", "isPivot", "hardware", "os", "health", "agents"}),
              names(properties));
    // The core count belongs to the test machine, so a lower bound is all that can be fixed.
    EXPECT_GE(numberOf(properties["hardware"]["cpuCores"]), 1);
    EXPECT_EQ("GB", textOf(properties["hardware"]["hostMemory"]["unit"]));
    // This state stays OPTIMAL although the fixture's BK 1 is CRITICAL, so it does not follow the
    // worst controller. The summary is where controller health shows.
    EXPECT_EQ("OPTIMAL", textOf(properties["health"]["state"]));
    // Spelt with a capital S here, while the server document and the version list say "Orvik
    // server". The comparison is case-sensitive, so the spellings cannot be swapped.
    EXPECT_EQ("Orvik Server", textOf(properties["agents"][0]["name"]));
    EXPECT_EQ((std::vector<std::string>{"clusters", "controllers", "alertConfiguration", "batch"}),
              names(value["uris"]));
    EXPECT_EQ(PREFIX + "/servers/0/clusters", textOf(value["uris"]["clusters"]));
}

TEST_F(ServerE2E, OperationsListAsksItsChildrenByTheServerIdentifier)
{
    // A cache-busting query must not shape the children's paths: the
    // upload-file child is asked at its own path whatever the query.
    const HttpResponse plain = get("/servers/0/operations");
    const HttpResponse queried = get("/servers/0/operations?_=1234");
    ASSERT_EQ(200, plain.status) << plain.body;
    ASSERT_EQ(200, queried.status) << queried.body;
    // Compares the whole bodies as text, so the document must not hold anything that changes from
    // one request to the next.
    EXPECT_EQ(plain.body, queried.body);
    json::Object list = parse(queried);
    EXPECT_EQ(2, numberOf(list["count"]));
    EXPECT_EQ("operation", textOf(list["values"][0]["value"]["self"]["type"]));
    // The list itself answers 200, so a child that failed would show up just in its own status
    // entry. Code 0 proves that the second child was reached.
    EXPECT_EQ(0, numberOf(list["values"][1]["status"][0]["code"])) << queried.body;
    EXPECT_EQ(401, s_server->get("/servers/0/operations").status);
}

TEST_F(ServerE2E, OperationsListHoldsEachOperationAsItsOwnRouteAnswersIt)
{
    const HttpResponse list = get("/servers/0/operations");
    ASSERT_EQ(200, list.status) << list.body;
    json::Object body = parse(list);
    const HttpResponse upload = get("/servers/0/operations/uploadfile");
    ASSERT_EQ(200, upload.status) << upload.body;
    // The cast turns the array element into an object, so that whole documents are compared
    // instead of chosen members. The upload descriptor comes first in the list and the report
    // second.
    EXPECT_TRUE(parse(upload) == static_cast<json::Object&>(body["values"][0])) << list.body;
    // The report's descriptor as its route answers a request for
    // /servers/0/server/operations/REPORT.
    const HttpResponse report = get("/servers/0/server/operations/REPORT");
    ASSERT_EQ(200, report.status) << report.body;
    EXPECT_TRUE(parse(report) == static_cast<json::Object&>(body["values"][1])) << list.body;
    EXPECT_EQ(PREFIX + "/servers/0/server/operations/REPORT",
              textOf(body["values"][1]["value"]["self"]["uri"]));
}

TEST_F(ServerE2E, VersionsOfServerAndRepositoryWithoutASession)
{
    // Build times change with each build, so the shape alone is checked, for example
    // 2024-01-31T08:15:00. regex_match has to cover the whole text, so a trailing zone or fraction
    // would fail.
    const std::regex buildTime(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})");
    const HttpResponse version = s_server->get("/servers/0/version");
    ASSERT_EQ(200, version.status) << version.body;
    json::Object server = parse(version);
    EXPECT_EQ("ORVIK", textOf(server["value"]["properties"]["name"]));
    EXPECT_EQ("002.222.000.000", textOf(server["value"]["properties"]["build"]));
    EXPECT_TRUE(std::regex_match(textOf(server["value"]["properties"]["date"]), buildTime));

    const HttpResponse repository = s_server->get("/servers/0/version/repository");
    ASSERT_EQ(200, repository.status) << repository.body;
    // The repository's entry sits under "version", whereas the server's own version sits under
    // "value".
    json::Object entry = parse(repository)["version"];
    EXPECT_EQ("Orvik Repository", textOf(entry["properties"]["name"]));
    EXPECT_EQ("1.00.00", textOf(entry["properties"]["build"]));
    EXPECT_TRUE(std::regex_match(textOf(entry["properties"]["date"]), buildTime)) << repository.body;

    const HttpResponse list = s_server->get("/servers/0/versions");
    ASSERT_EQ(200, list.status) << list.body;
    json::Object versions = parse(list);
    // One entry for the server and one for the repository. Without the repository the same list
    // shrinks to one entry, as the last test checks.
    EXPECT_EQ(2, numberOf(versions["count"]));
    EXPECT_EQ("Orvik server", textOf(versions["values"][0]["properties"]["name"]));
    EXPECT_EQ(PREFIX + "/servers/0/version/ORVIK", textOf(versions["values"][0]["self"]["uri"]));
    EXPECT_EQ("Orvik Repository", textOf(versions["values"][1]["properties"]["name"]));
}

TEST_F(ServerE2E, LogLevelIsReadByAnySessionAndSetWithFullAccess)
{
    // Three levels of access are tried in turn: no session gives 401, a read-only session may read
    // but gets 403 on a change, and full access may do both. The read that follows the refused
    // change still finds 8, so the refusal left the threshold alone.
    EXPECT_EQ(401, s_server->get("/loglevel").status);
    const HttpResponse refused = post("/loglevel", R"({"loglevel": 3})", s_readerCookie);
    EXPECT_EQ(403, refused.status) << refused.body;
    EXPECT_EQ(5062, code(refused));
    // The threshold in force: the harness's log_level.
    const HttpResponse before = getReadOnly("/loglevel");
    ASSERT_EQ(200, before.status) << before.body;
    EXPECT_EQ("8", textOf(parse(before)["loglevel"]));

    const HttpResponse set = post("/loglevel", R"({"loglevel": 3})", s_adminCookie);
    EXPECT_EQ(200, set.status) << set.body;
    EXPECT_EQ(0, code(set)) << set.body;
    EXPECT_EQ("3", textOf(parse(getReadOnly("/loglevel"))["loglevel"]));
    // Refused with a second status that names the member.
    const struct {
        // Each case fails for a different reason. 64 is a number in the gap between 63 and 255,
        // "3" is text instead of a number, and the last body lacks the member. The first reason
        // names the gap, while the other two give the plain range 0 to 255.
        const char* body;
        const char* reason;
    } refusals[] = {
        {R"({"loglevel": 64})", R"("loglevel" takes a whole number from 0 to 63, or 255; given 64)"},
        {R"({"loglevel": "3"})", R"("loglevel" takes a whole number from 0 to 255; given "3")"},
        {R"({"level": 3})", R"("loglevel" takes a whole number from 0 to 255; given nothing)"},
    };
    for (const auto& c : refusals) {
        const HttpResponse answer = post("/loglevel", c.body, s_adminCookie);
        EXPECT_EQ(400, answer.status) << c.body;
        const json::Object refusal = parse(answer);
        const json::Array& statuses = refusal["status"];
        // Has to be an assertion that ends the test, because statuses[1] is read below.
        ASSERT_EQ(2u, statuses.Size()) << c.body << ": " << answer.body;
        EXPECT_EQ(5002, code(answer)) << answer.body;
        EXPECT_EQ("Invalid URI Parameter", textOf(statuses[0]["description"])) << answer.body;
        EXPECT_EQ(5002.0, numberOf(statuses[1]["code"])) << answer.body;
        EXPECT_EQ(c.reason, textOf(statuses[1]["description"])) << answer.body;
    }
    // The refused bodies must not have touched the threshold: it is still the 3 set before them.
    EXPECT_EQ("3", textOf(parse(get("/loglevel"))["loglevel"]));
    // Puts the harness's level back, since the other tests of this suite share the server and its
    // log.
    EXPECT_EQ(200, post("/loglevel", R"({"loglevel": 8})", s_adminCookie).status);
}

TEST_F(ServerE2E, SummarySortsTheControllersByHealth)
{
    EXPECT_EQ(401, s_server->get("/servers/0/summary").status);
    // The trace also holds commands from start-up and earlier tests. Its length now marks where
    // this request's own commands begin, and the part after it is cut out below.
    const std::string before = trace();
    const HttpResponse answer = getReadOnly("/servers/0/summary");
    ASSERT_EQ(200, answer.status) << answer.body;
    json::Object summary = parse(answer);
    EXPECT_EQ(0, code(answer));
    // Here "root" is the summary's own address and "self" is the server's, so the two are easily
    // mixed up.
    EXPECT_EQ(PREFIX + "/servers/0/summary", textOf(summary["value"]["uri"]["root"]));
    EXPECT_EQ(PREFIX + "/servers/0", textOf(summary["value"]["uri"]["self"]));
    json::Object& lists = summary["controller"];
    EXPECT_EQ((std::vector<std::string>{"critical", "needAttention", "optimal"}), names(lists));
    const json::Array& optimal = lists["optimal"];
    const json::Array& critical = lists["critical"];
    ASSERT_EQ(1u, optimal.Size()) << answer.body;
    ASSERT_EQ(1u, critical.Size()) << answer.body;
    // The GX controller, documented by the ZQ plugin, is listed by its health.
    const json::Array& attention = lists["needAttention"];
    ASSERT_EQ(1u, attention.Size()) << answer.body;
    json::Object gx = attention[0];
    EXPECT_EQ("GX", textOf(gx["ctrlType"])) << answer.body;
    EXPECT_EQ("GX3", textOf(gx["subType"])) << answer.body;

    // Controller 0: two virtual drives on one array make one drive group.
    json::Object block = optimal[0];
    EXPECT_EQ(0, numberOf(block["ctrlId"]));
    // Groups are counted by array, not by virtual drive: two virtual drives on one array give 1.
    EXPECT_EQ(1, numberOf(block["driveGroup"]["driveGroupCount"])) << answer.body;
    EXPECT_EQ(0, numberOf(block["foreignConfigCount"]));
    EXPECT_EQ(PREFIX + "/servers/0/controllers/0", textOf(block["uri"]["self"]));
    // This link is given without the prefix, unlike its neighbour, so PREFIX must not be added to
    // the expectation.
    EXPECT_EQ("/servers/0/server/operations/REPORT", textOf(block["uri"]["serverReport"]));
    // Controller 1: its foreign drive sends the foreign scan.
    json::Object foreign = critical[0];
    EXPECT_EQ(1, numberOf(foreign["ctrlId"]));
    EXPECT_EQ(1, numberOf(foreign["foreignConfigCount"])) << answer.body;
    EXPECT_EQ(PREFIX + "/controllers/firmwares", textOf(foreign["uri"]["updateFirmware"]));
    const std::string sent = trace().substr(before.size());
    // Looks for the scan in this request's part of the trace. It shows that the foreign count of 1
    // was asked of the controller, and not merely filled in.
    EXPECT_NE(std::string::npos, sent.find("dcmd=0x04060100")) << sent;
}

// Runs its own server, which gets neither the simulated hardware nor the repository plugin. It
// keeps its own s_server pointer, created before the first test and deleted after the last, so it
// does not depend on the session fixture above.
class ServerWithoutRepositoryE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        e2e::ServerOptions options;
        // No accounts are set up here. With the session check on, protected resources would answer
        // 401 and the 5057 under test would never be seen.
        options.settings["bypassAuthentication"] = "1";
        s_server = new E2EServer(options);
        s_server->start();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    static E2EServer* s_server;
};

E2EServer* ServerWithoutRepositoryE2E::s_server = nullptr;

TEST_F(ServerWithoutRepositoryE2E, ControllerDataAnswersRepositoryNotInitialized)
{
    const HttpResponse cluster = s_server->get("/servers/0/clusters");
    EXPECT_EQ(500, cluster.status) << cluster.body;
    EXPECT_EQ(5057, code(cluster));
    EXPECT_EQ("Repository Not Initialized", textOf(parse(cluster)["status"][0]["description"]));
    const HttpResponse detail = s_server->get("/serverdetail/0");
    EXPECT_EQ(500, detail.status) << detail.body;
    EXPECT_EQ(5057, code(detail));
    const HttpResponse document = s_server->get("/servers/0");
    EXPECT_EQ(500, document.status) << document.body;
    EXPECT_EQ(5057, code(document));
    // The failure does not empty the document: next to status 500 and code 5057 it still carries
    // the properties that need no controller data.
    EXPECT_EQ("0", textOf(parse(document)["value"]["properties"]["displayId"]));
    const HttpResponse repository = s_server->get("/servers/0/version/repository");
    EXPECT_EQ(500, repository.status);
    EXPECT_EQ(5057, code(repository));
    const HttpResponse list = s_server->get("/servers/0/versions");
    ASSERT_EQ(200, list.status) << list.body;
    // The list leaves the repository's entry out and still answers 200, while the request for that
    // single version just above fails with 500.
    EXPECT_EQ(1, numberOf(parse(list)["count"]));
    // What needs no repository still answers.
    EXPECT_EQ(200, s_server->get("/").status);
    EXPECT_EQ(200, s_server->get("/systems_/0").status);
}

} // namespace
