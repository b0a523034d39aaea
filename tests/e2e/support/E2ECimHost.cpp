/*
 * Runs a CIM server and an SLP peer announcing it on one address, and fills in the options with
 * which the server under test finds and reaches them. One certificate set serves both sides: the
 * CIM server is built from it, and addTo passes on its trust store and client pair. The object
 * should therefore live as long as the server that was given those options.
 */
#include "e2e/support/E2ECimHost.h"

#include "support/WaitFor.h"

#include <chrono>

namespace e2e {

CimHost::CimHost() : m_certificates(cimtest::makeCertificates({ADDRESS}))
{
    cimtest::ServerOptions cim;
    cim.address = ADDRESS;
    cim.port = PORT;
    cim.requireClientCertificate = true;
    cim.simulatorLibrary = ORVIK_E2E_CIM_HOST_SIMULATOR;
    m_cim = std::make_unique<cimtest::CimServer>(m_certificates, cim);
    // Created after the CIM server, so the address is not announced before there is something to
    // connect to. The URL uses the same ADDRESS and PORT as the server options above.
    m_peer = std::make_unique<slptest::SlpPeer>(
        ADDRESS, std::vector<slptest::PeerService>{
                     {std::string("service:wbem:https://") + ADDRESS + ":" + std::to_string(PORT),
                      "(Namespace=root/veltraxbk13)"}});
}

CimHost::~CimHost()
{
    // Explicit resets fix the order: first the announcement, then the server it points to, and
    // last the certificates, which would otherwise be removed while the members still exist.
    m_peer.reset();
    m_cim.reset();
    cimtest::removeCertificates(m_certificates);
}

void CimHost::addTo(ServerOptions& options) const
{
    options.settings["installation_type"] = "0";
    options.settings["slp_interface"] = slptest::HOST_IP;
    options.settings["slp_find_service_interval"] = "1";
    options.settings["log_level"] = "63";
    options.settings["cim_trust_store"] = m_certificates.caFile;
    options.plugins["libPelorin.so"] = ORVIK_E2E_CIM_HOST_PELORIN;
    options.plugins["libGateway.so"] = ORVIK_E2E_CIM_HOST_GATEWAY;
    options.files["lib/libOstrel.so"] = ORVIK_E2E_CIM_HOST_OSTREL;
    options.files["bin/server.cert"] = m_certificates.clientCert;
    options.files["bin/server.key"] = m_certificates.clientKey;
}

bool CimHost::awaitDiscovery(E2EServer& server)
{
    // Looks for the address as plain text in the answer, asking every 100 ms, so it does not
    // depend on the layout of the JSON.
    return testsupport::waitFor(
        [&] { return server.get("/servers").body.find(ADDRESS) != std::string::npos; },
        testsupport::WAIT_LIMIT, std::chrono::milliseconds(100));
}

std::string CimHost::loginBody()
{
    return std::string(R"({"authentication": {"type": "HOST"}, "username": ")") + USER +
           R"(", "password": ")" + PASSWORD + "\"}";
}

std::string CimHost::loadBody(const std::string& session)
{
    // The values are inserted without escaping, so `session` must not contain quotes or
    // backslashes. The port is written as a JSON number.
    return std::string(R"({"serverIP": ")") + ADDRESS +
           R"(", "nameSpace": "root/veltraxbk13", "username": ")" + USER + R"(", "password": ")" + PASSWORD +
           R"(", "port": )" + std::to_string(PORT) +
           R"(, "handleType": 1, "interoNameSpace": "root/interop", "systemId": ")" + ADDRESS +
           R"(", "sessionId": ")" + session + "\"}";
}

} // namespace e2e
