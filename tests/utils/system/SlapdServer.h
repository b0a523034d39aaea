#pragma once

// A throw-away OpenLDAP server for logon tests: its own schema for the
// directory layout the logon expects (objectClass user, objectCategory,
// memberOf), a small directory under dc=corp,dc=local, a certificate
// authority and server certificate made with openssl, plain and TLS ports on
// 127.0.0.1 and 127.0.0.2 (the certificate names only 127.0.0.1 and
// localhost). Everything lives in a temporary folder; the server is stopped
// and the folder removed when the object goes away.

#include "TestCommands.h"

#include <sys/types.h>

#include <string>

namespace systemtest {

// A directory of someone else's making (a guide's example): slapd's whole
// configuration, its schema and its entries. "@FOLDER@" in the configuration
// stands for the server's folder, which holds the schema as "corp.schema",
// the entries' database in "db/", and the certificates as "ca.crt",
// "server.crt" and "server.key".
struct SlapdLayout {
    std::string configuration;
    std::string schema;
    std::string entries;
};

class SlapdServer {
public:
    // The CA certificate is written to caFile (the path LDAPTLS_CACERT names).
    explicit SlapdServer(const std::string& caFile);
    // The same server over another layout.
    SlapdServer(const std::string& caFile, const SlapdLayout& layout);
    ~SlapdServer();
    SlapdServer(const SlapdServer&) = delete;
    SlapdServer& operator=(const SlapdServer&) = delete;

    bool running() const { return m_pid > 0; }
    // Why it does not run.
    const std::string& error() const { return m_error; }
    int port() const { return m_port; }
    int tlsPort() const { return m_tlsPort; }

    static bool available();

private:
    bool prepare(const std::string& caFile, const SlapdLayout& layout);
    bool start();

    TempFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
    int m_tlsPort = 0;
    std::string m_error;
};

} // namespace systemtest
