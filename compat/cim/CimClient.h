#pragma once

// A CIM-XML client over HTTPS (DSP0200): one connection to one CIM server,
// its operations sent as POST to "/cimom" over one persistent libcurl handle
// with HTTP Basic credentials, the client certificate of the TLS context and
// the server's certificate and host name always verified. Each operation
// throws CimException on any failure; a refused login surfaces as HTTP 401
// (Authentication) at the first request, since the TCP and TLS connection is
// made there. The password lives only as long as the connection and is never
// written anywhere.

#include "compat/cim/CimRequestEncoding.h"
#include "compat/cim/CimTypes.h"

#include <string>
#include <vector>

namespace cim {

// The client's TLS identity and trust: PEM files. An empty CA file uses the
// system's trust store.
struct TlsContext {
    std::string certificateFile;
    std::string keyFile;
    std::string caFile;
};

class CimClient {
public:
    CimClient();
    ~CimClient();
    CimClient(const CimClient&) = delete;
    CimClient& operator=(const CimClient&) = delete;

    // Checks the host text and the TLS files and prepares the connection;
    // throws (Transport) when they cannot make one.
    void connect(const std::string& host, unsigned port, const TlsContext& tls, const std::string& user,
                 const std::string& password);
    // The time-out of each request from now on.
    void setTimeout(unsigned long milliseconds);

    CimClass getClass(const std::string& nameSpace, const std::string& className, bool localOnly,
                      bool includeQualifiers, bool includeClassOrigin);
    std::vector<CimInstance> enumerateInstances(const std::string& nameSpace, const std::string& className,
                                                bool deepInheritance, bool localOnly, bool includeQualifiers,
                                                bool includeClassOrigin);
    CimMethodResult invokeMethod(const std::string& nameSpace, const CimObjectPath& path,
                                 const std::string& method, const std::vector<CimParameter>& inParameters);
    CimObjectPath createInstance(const std::string& nameSpace, const CimInstance& instance);
    void deleteInstance(const std::string& nameSpace, const CimObjectPath& path);

    // Closes the connection and forgets the credentials; safe to repeat.
    void disconnect();
    bool connected() const { return m_handle != nullptr; }

private:
    // One POST; the reply body. `object` is the CIMObject header's value.
    std::string post(const std::string& method, const std::string& object, const std::string& body);

    void* m_handle = nullptr; // CURL*
    std::string m_url;
    std::string m_user;
    std::string m_password;
    TlsContext m_tls;
    unsigned long m_timeout = 0;
};

} // namespace cim
