#pragma once

// The library's connection to one VMware host: logs in to the host's CIM
// server, checks that the user may change the system, finds the host's
// command services (one per library type 0, 4, 2, 5) and runs controller
// command records on them through "InvokeCommandEx". One caller at a time.
// Progress and errors are lines on standard output; the password never is.

#include "compat/cim/CimClient.h"
#include "compat/cim/CimTypes.h"

#include <cstdint>
#include <string>

namespace ostrel {

// The connection record as the caller fills it (repository::CimConnectParams).
struct ConnectionSettings {
    std::string host;
    std::string ipAddress;
    std::uint16_t port = 0;
    std::string providerNamespace;
    std::string interopNamespace;
    std::string user;
    std::string password;
};

class OstrelOperation {
public:
    // Selector of runCommand that chooses the service by the controller id.
    static const std::uint8_t BY_CONTROLLER_ID = 0xFF;

    explicit OstrelOperation(const ConnectionSettings& settings);
    ~OstrelOperation();
    OstrelOperation(const OstrelOperation&) = delete;
    OstrelOperation& operator=(const OstrelOperation&) = delete;

    // 0, kConnectFailed or kNoWritePermission.
    int authenticate();
    // 0 or kLookupFailed.
    int lookupCommandServices();
    // `record` is a drovex::LibCommandParam; `libType` BY_CONTROLLER_ID or
    // 0, 4, 5, 2. The remote return code or a library result.
    int runCommand(void* record, std::uint8_t libType);
    // 0 or kDisconnectFailed.
    int disconnect();

    const ConnectionSettings& settings() const { return m_settings; }
    cim::CimClient& client() { return m_client; }

private:
    // The reference of a library type, or null.
    const cim::CimObjectPath* service(std::uint8_t libType) const;

    ConnectionSettings m_settings;
    cim::CimClient m_client;
    cim::CimObjectPath m_services[4]; // library types 0, 4, 2, 5
};

} // namespace ostrel
