#pragma once

// Checks a password with PAM: authentication and account management of one
// PAM service ("orvik" for host accounts, "orvik-domain" for domain
// accounts). The password reaches PAM only through the conversation, as the
// answer to a hidden prompt. One transaction runs at a time in the process;
// PAM's failure delay is slept after it, outside that lock.

#include "utility_export.h"

#include <string>

namespace utils {

struct UTILITY_EXPORT PamResult {
    bool accepted = false;
    int code = 0;     // PAM return value of the failed step
    std::string text; // pam_strerror of it
};

class UTILITY_EXPORT PamLogon {
public:
    // configFolder: where the service files are; empty for the system's
    // (/etc/pam.d).
    explicit PamLogon(std::string service, std::string configFolder = std::string());

    PamResult check(const std::string& user, const std::string& password) const;

private:
    std::string m_service;
    std::string m_configFolder;
};

// True when the account is root or a member of the group (by its name;
// empty: nobody but root).
UTILITY_EXPORT bool isAdministratorAccount(const std::string& user, const std::string& adminGroup);

} // namespace utils
