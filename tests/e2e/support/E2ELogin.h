#pragma once

// Login request bodies of the end-to-end tests.

#include <string>

namespace e2e {

// The body of POST /servers/0/login for a host account, event monitoring off.
std::string hostLogin(const std::string& user, const std::string& password);
// The same body asking for event monitoring: the session is registered for
// event delivery and its document names the first poll in "uris"."eventMonitoring".
std::string hostLoginWithEvents(const std::string& user, const std::string& password);

} // namespace e2e
