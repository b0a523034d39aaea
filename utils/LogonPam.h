#pragma once

// Checks a password with PAM: authentication and account management of one
// PAM service ("orvik" for host accounts, "orvik-domain" for domain
// accounts). Each check is one transaction in a process of its own, the logon
// check program (logoncheck/), which hands the password to PAM only through
// the conversation, as the answer to a hidden prompt. A few transactions run
// side by side; PAM's failure delay is slept after the transaction, so a
// wrong password holds up no other logon.
//
// A refusal tells nothing of whether the account exists: it lasts PAM's
// failure delay, at least REFUSAL_TIME, counted from the start of the
// transaction (so a transaction that checked a password hash takes no longer
// than one that found no account), and an unknown user is answered as a
// wrong password (PAM_AUTH_ERR).
//
// A logon waits for a place only while fewer than eight others do, and only
// until the calling thread's LogonDeadline; a transaction ends at that
// deadline or after 30 seconds, its program killed with all it started.
// A logon that got no place or no answer so is refused with PAM_SYSTEM_ERR
// and noted as undecided on the deadline (LogonDeadline::noteUndecided).

#include "utility_export.h"

#include <chrono>
#include <string>

namespace utils {

struct UTILITY_EXPORT PamResult {
    bool accepted = false;
    int code = 0;     // PAM return value of the failed step
    std::string text; // pam_strerror of it
};

class UTILITY_EXPORT PamLogon {
public:
    static constexpr std::chrono::seconds REFUSAL_TIME{2};

    // configFolder: where the service files are; empty for the system's
    // (/etc/pam.d). program: the logon check program; empty for the one
    // beside the running program.
    explicit PamLogon(std::string service, std::string configFolder = std::string(),
                      std::string program = std::string());

    PamResult check(const std::string& user, const std::string& password) const;

    // Logons of the process that wait for a place now.
    static int waitingForPlace();

private:
    std::string m_service;
    std::string m_configFolder;
    std::string m_program;
};

// True when the account is root or a member of the group (by its name;
// empty: nobody but root).
UTILITY_EXPORT bool isAdministratorAccount(const std::string& user, const std::string& adminGroup);

} // namespace utils
