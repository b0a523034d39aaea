#pragma once

// The user-agent role of the SLP layer: a service search by multicast with
// convergence (the request is sent again with the addresses that answered
// in its previous-responder list until a round brings no new responder) and
// an attribute request sent to the URL's host. A reply with the overflow
// flag is asked for again over TCP. Requests go out from an ephemeral port.

#include "compat/slp/SlpWire.h"

#include <string>
#include <vector>

namespace slp {

// The URLs found, each once, in the order they arrived; SLP_OK or the
// network error that stopped the search.
int findServices(const std::string& serviceType, const std::string& scopes, const std::string& predicate,
                 std::vector<wire::UrlEntry>& found);

// The URL's attribute list as its agent keeps it; SLP_OK, the agent's error
// (negated, as the API numbers them) or SLP_NETWORK_TIMED_OUT.
int findAttributes(const std::string& url, const std::string& scopes, std::string& attributes);

} // namespace slp
