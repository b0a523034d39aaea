#pragma once

// Service URLs and the comparisons the agents make on their texts.

#include <string>

namespace slp {

// "service:x-type:concrete://host:port/rest" in parts.
struct ServiceUrl {
    std::string type; // "service:x-type:concrete"
    std::string host; // without the brackets of an IPv6 literal
    int port = 0;     // 0 when the URL names none
    std::string rest; // "/rest" or ""
};

// False when the text is no "service:" URL with "://" and a host, or its
// port is not a number from 1 to 65535.
bool parseServiceUrl(const std::string& url, ServiceUrl& parsed);

// Whether a request for `requested` matches a service of type `registered`:
// equal ignoring case, or `requested` is the abstract type of it
// ("service:wbem" matches "service:wbem:https").
bool typeMatches(const std::string& requested, const std::string& registered);

// Whether a comma-separated list holds the item (ignoring case and blanks
// around the elements).
bool listContains(const std::string& list, const std::string& item);

} // namespace slp
