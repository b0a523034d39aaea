#pragma once

// Whether the bytes at the start of a FastCGI connection hold a whole
// request: its records up to the empty stream record that ends its body
// (FCGI_STDIN), every record complete. Bytes that are no request (another
// version, a record type a request does not begin with) count as whole too:
// reading them is what answers or closes such a connection, at once.

#include "hubrex_export.h"

#include <cstddef>
#include <string>

namespace launcher {

enum class RequestArrival { Whole, Partial };

HUBREX_EXPORT RequestArrival requestArrival(const unsigned char* bytes, std::size_t length);

// The request's cookie header among the parameter records of the bytes:
// every "HTTP_COOKIE" parameter, in order, joined as the request core joins
// them (http::SessionCookie::addHeaderLine); empty when the bytes hold none
// or not all of the parameters.
HUBREX_EXPORT std::string requestCookieHeader(const unsigned char* bytes, std::size_t length);

} // namespace launcher
