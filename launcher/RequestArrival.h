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

// The whole records at the start of bytes that begin at a record of a
// request (its first one when `first`): how many bytes they take, up to and
// with the record that ends the body; whether that record is among them;
// and whether a record is no part of a request (another version, a type a
// request does not hold there), where the walk stops.
struct RequestRecords {
    std::size_t bytes = 0;
    bool ended = false;
    bool foreign = false;
};
HUBREX_EXPORT RequestRecords requestRecords(const unsigned char* bytes, std::size_t length, bool first);

// The record types a request is made of.
constexpr unsigned char BEGIN_REQUEST_RECORD = 1;
constexpr unsigned char PARAMS_RECORD = 4;
constexpr unsigned char STDIN_RECORD = 5;
// The most bytes one record takes: its header, the longest content and padding.
constexpr std::size_t RECORD_HEADER_BYTES = 8;
constexpr std::size_t LONGEST_RECORD = RECORD_HEADER_BYTES + 0xffff + 0xff;

// The record's type and content length, and the bytes it takes with its
// header and padding; the bytes hold its header.
struct RecordHeader {
    unsigned char type;
    std::size_t content;
    std::size_t bytes;
};
inline RecordHeader recordHeader(const unsigned char* bytes)
{
    const std::size_t content = (static_cast<std::size_t>(bytes[4]) << 8) | bytes[5];
    return RecordHeader{bytes[1], content, RECORD_HEADER_BYTES + content + bytes[6]};
}

// The request's cookie header among the parameter records of the bytes:
// every "HTTP_COOKIE" parameter, in order, joined as the request core joins
// them (http::SessionCookie::addHeaderLine); empty when the bytes hold none
// or not all of the parameters.
HUBREX_EXPORT std::string requestCookieHeader(const unsigned char* bytes, std::size_t length);

} // namespace launcher
