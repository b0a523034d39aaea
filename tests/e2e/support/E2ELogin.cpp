/*
 * Builds login bodies that differ only in the event monitoring flag; user and password are
 * inserted unescaped, so neither may contain quotes or backslashes.
 */
#include "e2e/support/E2ELogin.h"

namespace e2e {

std::string hostLogin(const std::string& user, const std::string& password)
{
    return "{\"username\": \"" + user + "\", \"password\": \"" + password +
           "\", \"authentication\": {\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": false}";
}

std::string hostLoginWithEvents(const std::string& user, const std::string& password)
{
    return "{\"username\": \"" + user + "\", \"password\": \"" + password +
           "\", \"authentication\": {\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": true}";
}

} // namespace e2e
