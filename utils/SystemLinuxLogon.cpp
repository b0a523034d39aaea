// The logons of utils::LinuxSystem: PAM for host and domain accounts,
// OpenLDAP for directory accounts.
#include "utils/SystemLinux.h"

#include "utils/LdapLogon.h"
#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/LogonPam.h"
#include "utils/Preferences.h"

#include <unistd.h>

#include <cerrno>

namespace utils {

namespace {

const log_level_t ALWAYS = NOLOG;

// The computer name; false (and errno as the error code) when unknown.
bool computerName(std::string& name, int& errorCode)
{
    char buffer[256] = {0};
    if (::gethostname(buffer, sizeof buffer - 1) != 0) {
        // errno is saved before the log call, which could itself change it.
        errorCode = errno;
        formatted_log_t(ALWAYS, "GetComputerName() fails with error code '%1%'") % errorCode;
        return false;
    }
    name = buffer;
    return true;
}

} // namespace

// Checks the password with PAM first and looks up rights only for an accepted account. On refusal
// the PAM code and text go to the caller and level is not touched; on success level is set and the
// error outputs are not touched.
bool LinuxSystem::pamLogon(const std::string& service, const std::string& account, AccessLevel_& level,
                           int& errorCode, std::string& errorText, const std::string& password)
{
    // The PamLogon object serves one check and is then discarded, so no PAM state is carried from
    // one logon to the next. An empty folder selects the system's own PAM configuration.
    const PamResult result = PamLogon(service, m_parts.pamConfigFolder).check(account, password);
    if (!result.accepted) {
        errorCode = result.code;
        errorText = result.text;
        return false;
    }
    // Membership is tested with the same account text PAM accepted, so a domain user is looked up
    // as "user@domain" and not by the bare name. An account outside the group still gets in, but
    // with read access only.
    level = isAdministratorAccount(account, utils::Preferences::get_instance()->getAdminGroup()) ? FULLACCESS
                                                                                                 : READACCESS;
    return true;
}

// Host logon. The userId output is unnamed and not written, so callers of this form must take the
// identity from the name they passed in.
bool LinuxSystem::authenticate(const std::string& user, const std::string& password, std::string&,
                               AccessLevel_& level, int& errorCode, std::string& errorText)
{
    LOG_FUNCTION_ENTRY();
    std::string host;
    // The logon stops here when the machine's name cannot be read, before the password is looked
    // at; errorCode then holds the errno value.
    if (!computerName(host, errorCode)) {
        return false;
    }
    // Refused before PAM is asked, because a module such as pam_unix can be configured to accept
    // accounts without a password.
    if (password.empty()) {
        formatted_log_t(CRITICAL, "User %1% failed to login to local server: '%2%'") % logtext::quoted(user) %
            "empty password";
        return false;
    }
    // The error text is filled by this call, so the log line below must come after it.
    if (!pamLogon(HOST_PAM_SERVICE, user, level, errorCode, errorText, password)) {
        formatted_log_t(CRITICAL, "User %1% failed to login to local server: %2%") % logtext::quoted(user) %
            logtext::quoted(errorText, 256);
        return false;
    }
    formatted_log_t(DEBUG, "logged into the server");
    formatted_log_t(DEBUG, "User %1% logged in successfully!") % logtext::quoted(user);
    return true;
}

// User, password and domain: each read from the login's own member by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool LinuxSystem::authenticate(const std::string& user, const std::string& password,
                               const std::string& domain, std::string&, AccessLevel_& level, int& errorCode,
                               std::string& errorText)
{
    LOG_FUNCTION_ENTRY();
    std::string host;
    // Same order as the host form: computer name, then empty password, then PAM. Each step returns
    // at once on failure, so a later one can rely on those before it.
    if (!computerName(host, errorCode)) {
        return false;
    }
    if (password.empty()) {
        formatted_log_t(CRITICAL, "User %1% failed to login to strDomain: %2% server: '%3%'") %
            logtext::quoted(user) % logtext::quoted(domain) % "empty password";
        return false;
    }
    // PAM modules for directory accounts (sssd) take "user@domain".
    const std::string account = domain.empty() ? user : user + "@" + domain;
    if (!pamLogon(DOMAIN_PAM_SERVICE, account, level, errorCode, errorText, password)) {
        formatted_log_t(CRITICAL, "User %1% failed to login to strDomain: %2% server: %3%") %
            logtext::quoted(user) % logtext::quoted(domain) % logtext::quoted(errorText, 256);
        return false;
    }
    formatted_log_t(DEBUG, "logged into the strDomain server");
    formatted_log_t(DEBUG, "User %1% logged in successfully into strDomain %2% !") % logtext::quoted(user) %
        logtext::quoted(domain);
    return true;
}

// Directory logon. It makes no computer name or password check of its own and leaves every
// decision, including level and the error outputs, to LdapLogon.
bool LinuxSystem::authenticate(const std::string& user, const std::string& password,
                               const std::string& ldapServer, const std::string& directoryName,
                               unsigned long port, unsigned int protocolVersion, int binding,
                               std::string& userId, AccessLevel_& level, int& errorCode,
                               std::string& errorText)
{
    LOG_FUNCTION_ENTRY();
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    LdapLogonOptions options;
    // Whether cleartext is allowed and which group grants administration come from Preferences and
    // not from the parameters, so whoever requests the logon cannot choose them.
    options.allowCleartext = preferences->getLDAPAllowCleartext();
    options.adminGroupDn = preferences->getLDAPAdminGroupDN();
    // The identity is the entry the directory proved, not the name typed.
    return LdapLogon(options).authenticate(user, password, ldapServer, directoryName, port, protocolVersion,
                                           binding, level, errorCode, errorText, userId);
}

} // namespace utils
