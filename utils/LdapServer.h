#pragma once

// Whether an LDAP login is configured, and the directory-name parts the
// login form offers (the `dn_details` setting).
//
//     if (utils::LDAPServer::get_instance()->isServerDetailsValid()) { ... }

#include "utility_export.h"

#include <string>

namespace utils {

class UTILITY_EXPORT Server {
public:
    // The LDAP server object.
    static Server* get_instance();

    virtual ~Server();
    virtual bool isServerDetailsValid() = 0;
    virtual std::string getServerDetials() = 0;
};

class UTILITY_EXPORT LDAPServer : public Server {
public:
    static LDAPServer* get_instance();

    // True when ldap_mode is on, ldap_server names exactly one server and
    // dn_details is not empty.
    bool isServerDetailsValid() override;
    // The dn_details text.
    std::string getServerDetials() override;

private:
    LDAPServer() = default;
};

} // namespace utils
