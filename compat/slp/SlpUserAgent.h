#pragma once

// The user-agent role of the SLP layer: a service search by multicast with
// convergence (the request is sent again with the addresses that answered
// in its previous-responder list until a round brings no new responder) and
// an attribute request sent to the URL's host. A reply with the overflow
// flag is asked for again over TCP. Requests go out from an ephemeral port.
//
// A reply counts only from the address its URL names: a service reply's URLs
// that name another host are dropped, and an attribute request is sent only
// to a URL that names an IPv4 address and answered only from there. So no
// agent speaks for another host.

#include "compat/slp/SlpWire.h"

#include <string>
#include <vector>

namespace slp {

// The URLs found, each once, in the order they arrived, each from a reply
// sent by the address the URL names; SLP_OK or the network error that
// stopped the search.
int findServices(const std::string& serviceType, const std::string& scopes, const std::string& predicate,
                 std::vector<wire::UrlEntry>& found);

// The URL's attribute list as its agent keeps it; SLP_OK, the agent's error
// (negated, as the API numbers them) or SLP_NETWORK_TIMED_OUT.
// SLP_PARAMETER_BAD for a URL whose host is no IPv4 address.
int findAttributes(const std::string& url, const std::string& scopes, std::string& attributes);

// Whether a reply sent from `sender` may speak for the URL: its host is
// exactly that IPv4 address.
bool urlNamesSender(const std::string& url, const std::string& sender);

} // namespace slp
