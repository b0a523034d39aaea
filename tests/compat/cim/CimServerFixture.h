#pragma once

// The CIM server fixture (cim_server.py) for tests: certificates made by
// openssl at test time (a test CA, the server's certificate naming its IP
// address, a client certificate, and a second CA that signed nothing here),
// and the server started on an address and port, its request log read back.

#include "e2e/support/ChildProcess.h"

#include "json/Object.h"

#include <string>
#include <vector>

namespace cimtest {

struct Certificates {
    std::string folder;
    std::string caFile;      // signed the server's and the client's certificates
    std::string otherCaFile; // a CA that signed neither
    std::string serverCert;
    std::string serverKey;
    std::string clientCert;
    std::string clientKey;
};

// Makes every file in a new temporary folder for a server reached at any of
// `serverAddresses` (IP addresses); throws when openssl fails.
Certificates makeCertificates(const std::vector<std::string>& serverAddresses);
// Removes the folder.
void removeCertificates(const Certificates& certificates);

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 0; // 0: a free one
    bool requireClientCertificate = false;
    std::vector<std::string> modes; // cim_server.py --mode values
    std::string simulatorLibrary;   // libdrovexsim.so that runs InvokeCommandEx; empty: echo
};

class CimServer {
public:
    // Starts the server and waits until it listens; throws when it does not.
    CimServer(const Certificates& certificates, const ServerOptions& options);
    ~CimServer();
    CimServer(const CimServer&) = delete;
    CimServer& operator=(const CimServer&) = delete;

    int port() const { return m_port; }
    // Every request since the start or the last clearLog: method, namespace,
    // class, user, connection, object.
    std::vector<json::Object> requests() const;
    void clearLog() const;
    // POSTs `request` (JSON, see cim_server.py) to /trigger-indications: the
    // server sends its alert indications; the HTTP status of each send.
    std::vector<int> sendIndications(const std::string& request) const;

private:
    Certificates m_certificates;
    std::string m_address;
    std::string m_folder;
    e2e::ChildProcess m_process;
    int m_port = 0;
};

} // namespace cimtest
