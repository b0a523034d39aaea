#pragma once

// The end-to-end harness: a temporary install home, free loopback ports, the
// real Orvik program and nginx in front of it, real HTTP requests.
//
//     e2e::ServerOptions options;
//     options.plugins = {e2e::testPluginPath("TestPluginAlpha")};
//     e2e::E2EServer server(options);
//     server.start();                                   // waits until the application answers
//     e2e::HttpResponse answer = server.get("/servers/0/testplugin/alpha");
//     int exitCode = server.stopServer();               // SIGTERM, orderly stop
//
// Paths in requests are below the URI prefix. Everything is stopped and the
// temporary folder removed when the object goes away.

#include "e2e/support/ChildProcess.h"
#include "e2e/support/HttpClient.h"

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

struct ServerOptions {
    // Configuration settings written over the harness defaults
    // (installation_type 1, the FastCGI socket <run dir>/fastcgi.sock of
    // nginx's workers' group, the FastCGI port, log_level 8, FW_DIR
    // "/server/upload_files", slp_interface "lo", session_timeout a day).
    // "listening_socket" set empty makes the server and nginx use the TCP
    // port instead.
    std::map<std::string, std::string> settings;
    // Plugin libraries copied into <home>/plugins, under the names given
    // (file name -> source path); they load in name order.
    std::map<std::string, std::string> plugins;
    // Further files copied into the home (relative path -> source path), such
    // as the controller library editions into "bin/".
    std::map<std::string, std::string> files;
    // Extra environment of the server process.
    std::map<std::string, std::string> environment;
    // nginx takes the requests over HTTPS, with a certificate for 127.0.0.1
    // made at start (requests of the harness trust it).
    bool https = false;
    // The harness writes conf/Orvik.conf before each start; false leaves
    // whatever the test put there (a FIFO, a folder) untouched.
    bool writeConfiguration = true;
};

// A test plugin library of the build (e.g. "TestPluginAlpha").
std::string testPluginPath(const std::string& target);

// A loopback TCP port that was free a moment ago.
int freeLoopbackPort();

class E2EServer {
public:
    static const char* const URI_PREFIX;

    explicit E2EServer(ServerOptions options = ServerOptions());
    ~E2EServer();
    E2EServer(const E2EServer&) = delete;
    E2EServer& operator=(const E2EServer&) = delete;

    // Starts the server and nginx and waits until a request reaches the
    // application (an unknown path answers 405). Throws with the server's
    // output when it does not come up.
    void start();

    HttpResponse request(const std::string& method, const std::string& path, const std::string& body = "",
                         const std::vector<std::string>& headers = {});
    HttpResponse get(const std::string& path) { return request("GET", path); }

    // SIGTERM to the server; its exit code (-1 when it did not stop in time).
    int stopServer();
    void stopNginx();
    // Starts only the server program with the given arguments and waits for
    // it to end; its exit code.
    int runProgram(const std::vector<std::string>& arguments);

    const std::string& home() const { return m_home; }
    std::string url(const std::string& path) const;
    std::string logText() const;
    std::string serverOutput() const;
    int fastcgiPort() const { return m_fcgiPort; }
    // The FastCGI Unix socket's path; "" when the server listens on TCP.
    std::string fastcgiSocket() const;
    // The group the harness gives the Unix socket: nginx's workers' group
    // (www-data when the tests run as root), else the test's own.
    static std::string fastcgiSocketGroup();
    // The server program's process id (-1 when it is not running).
    int serverPid() const { return m_server.pid(); }
    // Whether the server program still runs (an ended one is reaped).
    bool serverRunning() { return m_server.running(); }

private:
    void layOutHome();
    void writeConfiguration();
    void writeNginxConfiguration();
    // The key and certificate nginx serves HTTPS with; the certificate is
    // the one requests trust.
    void makeCertificate();
    void startNginx();
    // One start on the chosen ports; throws PortTaken when one was taken.
    void startOnce();

    ServerOptions m_options;
    std::string m_root;
    std::string m_home;
    std::string m_runDir;
    int m_httpPort;
    int m_fcgiPort;
    std::string m_certificate; // "" without HTTPS
    ChildProcess m_server;
    ChildProcess m_nginx;
};

std::string readFile(const std::string& path);
// The permission bits of a file or folder; 07777 when it does not exist.
mode_t fileMode(const std::string& path);
// What the file holds beyond `before`, the text it held earlier ("" when
// it holds no more): the lines a trace gained since.
std::string readFileSince(const std::string& path, const std::string& before);

// The test program's own install home ($ORVIKHOME), /tmp without one: where
// a test keeps files of its own such as the simulator's trace.
std::string testHome();

} // namespace e2e
