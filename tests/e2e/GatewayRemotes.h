#pragma once

// The gateway's end-to-end fixture: the real program with the discovery and
// gateway libraries behind nginx, in the test's private network, and what
// discovery finds there:
//   - "remote1", announced by the SLP peer on 192.0.2.2 (an older server's
//     attribute list), whose instance is a Python HTTP stand-in on the same
//     address that logs every request;
//   - "fake1", announced by a hostile SLP peer on 192.0.2.4: its
//     description names 192.0.2.2 as its address and a port where nothing
//     listens there, and a hostile instance listens on 192.0.2.4 at that
//     port and logs everything it is sent;
//   - a VMware host on 192.0.2.3, announced by a third peer;
//   - LDAP logins against a throw-away slapd (when installed), whose
//     directory holds users of one name in several units.

#include "SlapdServer.h"
#include "compat/slp/PrivateNetwork.h"
#include "compat/slp/SlpPeer.h"
#include "e2e/support/ChildProcess.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include "json/Object.h"

#include <string>
#include <vector>

namespace e2e {

// A Python stand-in of a managed server's instance.
struct RemoteInstance {
    ChildProcess process;
    int port = 0;
    std::string log;
};

class GatewayRemotes : public SimulatedSessionsTest {
public:
    static std::string serverHome() { return s_server->home(); }
    static E2EServer& server() { return *s_server; }
    // The log of the hostile instance on 192.0.2.4.
    static std::string hostileLog() { return s_hostile->log; }

protected:
    static slptest::SlpPeer* genuinePeer();
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // The requests each instance received since the test began (or since
    // the last clearLogs).
    static std::vector<json::Object> genuineRequests();
    static std::vector<json::Object> hostileRequests();
    static void clearLogs();
    // No request either instance received carries a session identifier of
    // this server (in its cookie or its body).
    static void expectNoLocalSessionSent();

    // The hostile peer, announcing itself as a server of this system called
    // `displayId`; returns once discovery lists it, or (`listed` false) once
    // discovery has refused the claim because another address holds the name.
    static void announceFromHostilePeer(const std::string& displayId, bool listed = true);
    // Starts `count` more hostile hosts (192.0.2.11 on), each with an
    // instance and an announcer of its own calling it "hostile1", ...;
    // returns their names once discovery lists them all.
    static std::vector<std::string> announceHostileServers(int count);
    // The requests the instances of announceHostileServers received; whether
    // they hold their answers (behaviour=hang, behaviour=trickle) or end them.
    static std::size_t hostileServersRequestCount();
    static void releaseHostileServers(bool released);
    // The SLP peer of remote1 stops announcing it, or starts again; returns
    // once discovery no longer lists it, or lists it at 192.0.2.2 again.
    static void silenceGenuinePeer();
    static void announceFromGenuinePeer();
    // Until GET "/servers" holds every text (for a minute at most).
    static bool waitForServers(const std::vector<std::string>& texts);

    // "SESSIONID=..." of the full-access and the read-only session.
    static std::string adminPair();
    static std::string readerPair();
    static double code(const HttpResponse& answer);
    static std::string pivotId();

    inline static bool s_network = false;
    inline static std::string s_folder;
    inline static RemoteInstance* s_genuine = nullptr;
    inline static RemoteInstance* s_hostile = nullptr;
    inline static slptest::SlpPeer* s_peer = nullptr;
    inline static slptest::SlpPeer* s_hostilePeer = nullptr;
    inline static slptest::SlpPeer* s_vmware = nullptr;
    inline static std::vector<RemoteInstance*> s_hostileServers;
    inline static std::vector<slptest::SlpPeer*> s_hostilePeers;
    // Null when slapd is not installed.
    inline static systemtest::SlapdServer* s_slapd = nullptr;
};

} // namespace e2e
