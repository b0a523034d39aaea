/*
 * Sets up what a gateway test suite needs and gives its tests the means to change and inspect it.
 * SetUpTestSuite starts Python instances, the SLP peers announcing them and the server under test,
 * and keeps them in static members shared by the tests. An instance has to start before its
 * announcement is built, since the announcement carries the port that instance reports. Changes to
 * an announcement take effect only when discovery notices them, so the methods making them poll
 * GET "/servers" or the server's log. What reached an instance is read back from its request log,
 * one JSON object a line.
 */
#include "GatewayRemotes.h"

#include "discovery/Announcement.h"
#include "support/JsonLines.h"

#include "json/Array.h"
#include "json/Elements.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

namespace fs = boost::filesystem;

const std::string OUR_TYPE = "service:x-mgmt.orlune:orvik://";
const slptest::PeerService VMWARE = {"service:wbem:https://192.0.2.3:5989", "(Namespace=root/veltraxbk13)"};

// The caller owns the result and ends it with stopInstance. If no port has appeared after 6000
// waits of 10 ms, about a minute, the instance is returned with port 0.
RemoteInstance* startInstance(const std::string& folder, const std::string& address, const std::string& name)
{
    auto* instance = new RemoteInstance();
    instance->log = folder + "/" + name + "-requests.log";
    const std::string output = folder + "/" + name + "-output.txt";
    instance->process.start(
        {"/usr/bin/python3", ORVIK_E2E_REMOTE_INSTANCE, "--address", address, "--log", instance->log}, {},
        output);
    for (int wait = 0; wait < 6000 && instance->port == 0; ++wait) {
        std::istringstream text(readFile(output));
        std::string word;
        // The port is the second word of the output: "listening 40123" would give 40123. While the
        // file is still empty the port stays 0, and the loop reads it afresh.
        text >> word >> instance->port;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return instance;
}

// Takes the pointer by reference to null it, so stopping an instance twice, or one never started,
// does nothing.
void stopInstance(RemoteInstance*& instance)
{
    if (instance != nullptr) {
        instance->process.stop(SIGTERM, std::chrono::seconds(5));
        delete instance;
        instance = nullptr;
    }
}

// The values are pasted into the JSON unescaped, so they must hold no quote or backslash. The
// address and the port are independent here, which lets a caller pair one host's address with
// another's port.
std::string description(const std::string& displayId, const std::string& address, int port,
                        const std::string& osName)
{
    return R"({"properties":{"displayId":")" + displayId + R"(","os":{"name":")" + osName +
           R"(","network":{"nics":[{"ipv4":")" + address + R"("}]}},"agents":[{"id":1,"listen":[{"port":)" +
           std::to_string(port) + "}]}]}}";
}

// Whether GET "/servers" lists `displayId` with that operating system.
bool listedAs(const std::string& displayId, const std::string& osName)
{
    json::Object servers = parse(GatewayRemotes::server().get("/servers"));
    const json::Array& values = servers["values"];
    for (std::size_t i = 0; i < values.Size(); ++i) {
        json::Object properties = values[i]["properties"];
        // Both must match in the same entry. The genuine peer announces "Debian" and the hostile
        // ones "Debian12(bookworm)", so the system's name tells whose announcement of a shared
        // displayId was listed.
        if (textOf(properties["displayId"]) == displayId && textOf(properties["os"]["name"]) == osName) {
            return true;
        }
    }
    return false;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace

// Reads the port of s_genuine, which must be running by then. The caller owns the peer.
slptest::SlpPeer* GatewayRemotes::genuinePeer()
{
    // An older server's list: the attributes joined by a doubled ")", the description raw.
    return new slptest::SlpPeer(
        slptest::PEER_IP,
        {{OUR_TYPE + "192.0.2.2:" + std::to_string(s_genuine->port),
          "(ip=192.0.2.2))(server=" + description("remote1", "192.0.2.2", s_genuine->port, "Debian") + ")"}});
}

void GatewayRemotes::SetUpTestSuite()
{
    s_network = slptest::addHostInterface("198.51.100.1");
    // Without the private network s_network stays false, and SetUp then skips each test.
    if (!s_network || !createAccounts()) {
        return;
    }
    s_folder = fs::unique_path(fs::temp_directory_path() / "gateway-remote-%%%%%%%%").string();
    fs::create_directories(s_folder);
    s_genuine = startInstance(s_folder, slptest::PEER_IP, "genuine");
    s_hostile = startInstance(s_folder, slptest::FOURTH_IP, "hostile");
    s_peer = genuinePeer();
    s_vmware = new slptest::SlpPeer(slptest::OTHER_IP, {VMWARE});
    std::map<std::string, std::string> settings = {
        {"installation_type", "0"}, {"slp_interface", slptest::HOST_IP}, {"slp_find_service_interval", "1"}};
    const std::string caFile = s_folder + "/ldap-ca.crt";
    // Without slapd the LDAP settings are left out and s_slapd stays null; the rest of the suite
    // is set up the same way.
    if (systemtest::SlapdServer::available()) {
        s_slapd = new systemtest::SlapdServer(caFile);
        settings["ldap_mode"] = "true";
        settings["ldap_server"] = "127.0.0.1";
        settings["ldap_port_number"] = std::to_string(s_slapd->port());
        settings["dn_details"] =
            R"({"DN": [{"key": "DC", "values": "corp"}, {"key": "DC", "values": "local"}]})";
    }
    ServerOptions options = sessionOptions(settings);
    // OpenLDAP's client library reads this variable to find the CA certificate it checks the LDAP
    // server against.
    options.environment["LDAPTLS_CACERT"] = caFile;
    options.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
    options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
    try {
        startServer(options);
    } catch (const std::exception&) {
        const std::string text = s_server->logText();
        // Prints at most the last 30000 characters: a log of 45000 is printed from offset 15000, a
        // shorter one whole.
        std::cerr << "LOG:" << text.substr(text.size() > 30000 ? text.size() - 30000 : 0) << std::endl;
        throw;
    }
    fs::create_directories(s_server->home() + "/bin/managedservers");
    // Has to follow startServer, because it reads the server's log and polls its list.
    announceFromHostilePeer("fake1");
    waitForServers({"remote1", "192.0.2.3"});
}

void GatewayRemotes::TearDownTestSuite()
{
    SimulatedSessionsTest::TearDownTestSuite();
    // After an early return from SetUpTestSuite these pointers are still null, which delete and
    // stopInstance both accept.
    delete s_peer;
    delete s_hostilePeer;
    delete s_vmware;
    s_peer = s_hostilePeer = s_vmware = nullptr;
    stopInstance(s_genuine);
    stopInstance(s_hostile);
    for (slptest::SlpPeer* peer : s_hostilePeers) {
        delete peer;
    }
    s_hostilePeers.clear();
    for (RemoteInstance*& instance : s_hostileServers) {
        stopInstance(instance);
    }
    s_hostileServers.clear();
    delete s_slapd;
    s_slapd = nullptr;
    boost::system::error_code ignored;
    // An empty name means set-up ended before choosing a folder. The error code overload keeps a
    // failed removal from throwing during tear-down.
    if (!s_folder.empty()) {
        fs::remove_all(s_folder, ignored);
    }
}

void GatewayRemotes::SetUp()
{
    if (!s_network) {
        // The skip returns from SetUp, so clearLogs is not reached; it would dereference instances
        // that were never started.
        GTEST_SKIP() << "no private network with a host interface: " << slptest::privateNetworkProblem();
    }
    SimulatedSessionsTest::SetUp();
    clearLogs();
}

std::vector<json::Object> GatewayRemotes::genuineRequests()
{
    return testsupport::jsonLines(readFile(s_genuine->log));
}

std::vector<json::Object> GatewayRemotes::hostileRequests()
{
    return testsupport::jsonLines(readFile(s_hostile->log));
}

// Leaves the logs of s_hostileServers alone, so hostileServersRequestCount counts from the start
// of those instances.
void GatewayRemotes::clearLogs()
{
    std::ofstream(s_genuine->log, std::ios::trunc);
    std::ofstream(s_hostile->log, std::ios::trunc);
}

void GatewayRemotes::expectNoLocalSessionSent()
{
    // Keeps only what follows the "=": "SESSIONID=abc" becomes "abc", so the identifier is found
    // under any cookie name, and in a body or path as well.
    const std::string admin = adminPair().substr(adminPair().find('=') + 1);
    const std::string reader = readerPair().substr(readerPair().find('=') + 1);
    for (const std::vector<json::Object>& requests : {genuineRequests(), hostileRequests()}) {
        for (const json::Object& request : requests) {
            for (const char* part : {"cookie", "body", "path"}) {
                const std::string text = textOf(request[part]);
                EXPECT_EQ(text.find(admin), std::string::npos) << part << " of " << textOf(request["path"]);
                EXPECT_EQ(text.find(reader), std::string::npos) << part << " of " << textOf(request["path"]);
            }
        }
    }
}

void GatewayRemotes::announceFromHostilePeer(const std::string& displayId, bool listed)
{
    // The old announcer goes first, since the new one takes the same address.
    delete s_hostilePeer;
    s_hostilePeer = nullptr;
    const std::string refusal = "Server " + displayId + " claimed from 192.0.2.4 refused";
    // Counted before the new announcement, so that refusals logged by earlier calls don't end the
    // wait: with two in the log already, it takes a third.
    const std::size_t refusedBefore = occurrences(s_server->logText(), refusal);
    // The current attribute list, the description escaped; it names another
    // host's address, and an operating system with parentheses in its name.
    const std::string named = description(displayId, "192.0.2.2", s_hostile->port, "Debian12(bookworm)");
    const std::string attributes =
        discovery::addSlpAttributes(discovery::addSlpAttributes("", "ip=", "192.0.2.4"), "server=", named);
    s_hostilePeer = new slptest::SlpPeer(
        slptest::FOURTH_IP, {{OUR_TYPE + "192.0.2.4:" + std::to_string(s_hostile->port), attributes}});
    // Until a pass lists the new announcement, or refuses it (for a minute at most).
    for (int wait = 0; wait < 600; ++wait) {
        if (listed ? listedAs(displayId, "Debian12(bookworm)")
                   : occurrences(s_server->logText(), refusal) > refusedBefore) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Not a fatal failure: the calling test is marked failed but runs on.
    ADD_FAILURE() << "discovery did not " << (listed ? "list " : "refuse ") << displayId << " from 192.0.2.4";
}

std::vector<std::string> GatewayRemotes::announceHostileServers(int count)
{
    // Discovery lists one server per address: each is a host of its own,
    // its instance and its announcer there.
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        const std::string address = "192.0.2." + std::to_string(10 + i);
        if (!slptest::addLoopbackAddress("lo:" + std::to_string(10 + i), address)) {
            // The names returned leave out this host. Those started before it keep running until
            // TearDownTestSuite, and their listing is not awaited.
            ADD_FAILURE() << "no address " << address << ": " << slptest::privateNetworkProblem();
            return names;
        }
        names.push_back("hostile" + std::to_string(i));
        s_hostileServers.push_back(startInstance(s_folder, address, names.back()));
        const int port = s_hostileServers.back()->port;
        const std::string named = description(names.back(), address, port, "Debian12(bookworm)");
        s_hostilePeers.push_back(new slptest::SlpPeer(
            address, {{OUR_TYPE + address + ":" + std::to_string(port),
                       discovery::addSlpAttributes(discovery::addSlpAttributes("", "ip=", address),
                                                   "server=", named)}}));
    }
    // Asks the server once for each name and stops at the first one missing. With no names it is
    // true at once.
    const auto allListed = [&names] {
        for (const std::string& name : names) {
            if (!listedAs(name, "Debian12(bookworm)")) {
                return false;
            }
        }
        return true;
    };
    for (int wait = 0; wait < 600 && !allListed(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(allListed()) << "discovery did not list every hostile server";
    return names;
}

std::size_t GatewayRemotes::hostileServersRequestCount()
{
    std::size_t count = 0;
    for (const RemoteInstance* instance : s_hostileServers) {
        count += testsupport::jsonLines(readFile(instance->log)).size();
    }
    return count;
}

// The signal is the existence of a file beside each instance's log, not its content. Removing one
// that isn't there fails unnoticed, so a call may be repeated.
void GatewayRemotes::releaseHostileServers(bool released)
{
    for (const RemoteInstance* instance : s_hostileServers) {
        const std::string release = instance->log + ".release";
        if (released) {
            std::ofstream(release).put('\n');
        } else {
            std::remove(release.c_str());
        }
    }
}

void GatewayRemotes::silenceGenuinePeer()
{
    delete s_peer;
    s_peer = nullptr;
    // Only an entry with the system "Debian" keeps this waiting; a hostile "remote1" would not, as
    // its system has another name.
    for (int wait = 0; wait < 600 && listedAs("remote1", "Debian"); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_FALSE(listedAs("remote1", "Debian")) << "remote1 is still listed";
}

void GatewayRemotes::announceFromGenuinePeer()
{
    delete s_peer;
    // The instance has run on meanwhile, so the new peer announces the same port as before.
    s_peer = genuinePeer();
    for (int wait = 0; wait < 600 && !listedAs("remote1", "Debian"); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(listedAs("remote1", "Debian")) << "remote1 is not listed again";
}

bool GatewayRemotes::waitForServers(const std::vector<std::string>& texts)
{
    for (int wait = 0; wait < 600; ++wait) {
        const std::string servers = s_server->get("/servers").body;
        bool all = true;
        for (const std::string& text : texts) {
            // Searches the raw body, so a text may match in any field or as part of a longer one:
            // "hostile1" is also found in "hostile10".
            all = all && servers.find(text) != std::string::npos;
        }
        if (all) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string GatewayRemotes::adminPair()
{
    // The stored cookie is a whole header line. Without its "Cookie: " the pair can be joined with
    // others, as in "Cookie: other=1; " + adminPair().
    return s_adminCookie.substr(std::string("Cookie: ").size());
}

std::string GatewayRemotes::readerPair()
{
    return s_readerCookie.substr(std::string("Cookie: ").size());
}

double GatewayRemotes::code(const HttpResponse& answer)
{
    // Reads the first status entry only, so the answer must be a JSON document with a "status"
    // array.
    return numberOf(parse(answer)["status"][0]["code"]);
}

std::string GatewayRemotes::pivotId()
{
    json::Object servers = parse(s_server->get("/servers"));
    const json::Array& values = servers["values"];
    for (std::size_t i = 0; i < values.Size(); ++i) {
        if (values[i]["properties"]["isPivot"].CastTo<json::Boolean>().Value()) {
            return textOf(values[i]["properties"]["displayId"]);
        }
    }
    // No listed server is marked as the pivot; callers should check for the empty string before
    // building a path from it.
    return "";
}

} // namespace e2e
