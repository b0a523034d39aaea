/*
 * Tells from the preferences whether an LDAP login is configured. The settings are fetched on each
 * call and nothing is cached here. Both get_instance methods lead to the same object, and
 * exceptions while reading settings come out as false or an empty text, not as errors for the
 * caller.
 */
#include "utils/LdapServer.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"

#include <vector>

namespace utils {

Server::~Server() = default;

Server* Server::get_instance()
{
    LOG_FUNCTION_ENTRY();
    return LDAPServer::get_instance();
}

LDAPServer* LDAPServer::get_instance()
{
    LOG_FUNCTION_ENTRY();
    // Built on the first call; C++ guarantees a single construction even when threads race for it.
    // The caller must not delete the object.
    static LDAPServer server;
    return &server;
}

bool LDAPServer::isServerDetailsValid()
{
    LOG_FUNCTION_ENTRY();
    try {
        const utils::Preferences* preferences = utils::Preferences::get_instance();
        const bool enabled = preferences->getLDAPMode();
        formatted_log_t(DEBUG, "isLDAPEnabled:%1%") % (enabled ? 1 : 0);
        if (!enabled) {
            return false;
        }
        const std::string server = preferences->getLDAPServer();
        formatted_log_t(DEBUG, "strLDAPServer:%1%") % server;
        if (server.empty()) {
            return false;
        }
        std::vector<std::string> pieces;
        StringHelper::split(pieces, server, ",");
        formatted_log_t(DEBUG, "LDAP Server strings.size():%1%") % pieces.size();
        // A list of servers such as "a,b" counts as not configured.
        if (pieces.size() != 1) {
            return false;
        }
        // An exception inside getServerDetials arrives here as an empty text, and so as false.
        return !getServerDetials().empty();
    } catch (...) {
        return false;
    }
}

std::string LDAPServer::getServerDetials()
{
    LOG_FUNCTION_ENTRY();
    try {
        std::string details = utils::Preferences::get_instance()->getLDAPDNDetails();
        formatted_log_t(DEBUG, "strLDAPDNDetails:%1%") % details;
        return details;
    } catch (...) {
        formatted_log_t(ERROR, "Exception generated during the LDAPServer::getServerDetials()");
        return std::string();
    }
}

} // namespace utils
