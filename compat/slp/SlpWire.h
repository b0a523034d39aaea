#pragma once

// SLPv2 messages (RFC 2608) as bytes: the header and the four messages the
// layer sends and answers. Every field is big-endian; strings are a 16-bit
// length and the bytes. Decoding reads peers' datagrams: it checks every
// length against the bytes received and answers false on anything short,
// long or malformed, never reading past the buffer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace slp {
namespace wire {

const std::uint8_t VERSION = 2;

enum Function : std::uint8_t { SRV_RQST = 1, SRV_RPLY = 2, ATTR_RQST = 6, ATTR_RPLY = 7 };

enum Flags : std::uint16_t { OVERFLOW = 0x8000, FRESH = 0x4000, REQUEST_MULTICAST = 0x2000 };

// Error codes carried in replies.
enum ReplyError : std::uint16_t { NO_ERROR = 0, LANGUAGE_NOT_SUPPORTED = 1, PARSE_ERROR = 2 };

// Replies that do not fit one datagram set OVERFLOW; the requester then asks over TCP.
const std::size_t MAX_DATAGRAM = 1400;
// Whoever sent a datagram request may have written a source address not its
// own, so a reply to one draws no more than REPLY_PER_REQUEST_BYTE times the
// request's size, and to a multicast request no more than
// MAX_MULTICAST_REPLY. A larger reply goes out empty with OVERFLOW (which is
// no larger than the request) and is read over TCP, where the requester's
// address is its own.
const std::size_t REPLY_PER_REQUEST_BYTE = 3;
const std::size_t MAX_MULTICAST_REPLY = 256;
// Longest message accepted over TCP (the length field allows 16 MiB).
const std::size_t MAX_STREAM_MESSAGE = 1u << 20;
// The header up to and including the length field.
const std::size_t LENGTH_PREFIX = 5;
// Header bytes before the language tag.
const std::size_t FIXED_HEADER = 14;

struct Header {
    std::uint8_t function = 0;
    std::uint16_t flags = 0;
    std::uint16_t xid = 0;
    std::string language = "en";
};

struct ServiceRequest {
    std::string previousResponders; // comma-separated addresses
    std::string serviceType;
    std::string scopes = "DEFAULT";
    std::string predicate;
    std::string spi;
};

struct UrlEntry {
    std::uint16_t lifetime = 0;
    std::string url;
};

struct ServiceReply {
    std::uint16_t error = 0;
    std::vector<UrlEntry> urls;
};

struct AttributeRequest {
    std::string previousResponders;
    std::string url;
    std::string scopes = "DEFAULT";
    std::string tags;
    std::string spi;
};

struct AttributeReply {
    std::uint16_t error = 0;
    std::string attributes;
};

std::string encode(const Header& header, const ServiceRequest& request);
std::string encode(const Header& header, const ServiceReply& reply);
std::string encode(const Header& header, const AttributeRequest& request);
std::string encode(const Header& header, const AttributeReply& reply);

// Reads the header of a whole message: version 2, a length equal to `size`,
// a language tag inside it. `bodyOffset` is where the message's own fields begin.
bool decodeHeader(const std::uint8_t* data, std::size_t size, Header& header, std::size_t& bodyOffset);
// The function, flags and XID of a datagram that may be cut short (a reply
// with OVERFLOW set can be truncated by its sender); false when even the
// fixed header is missing or the version is not 2.
bool peekHeader(const std::uint8_t* data, std::size_t size, Header& header);
// The length a message announces in its first LENGTH_PREFIX bytes (for
// reading one from a stream); 0 when the version is not 2.
std::size_t announcedLength(const std::uint8_t* data, std::size_t size);

// Each decodes a whole message of its kind (header included); false when the
// bytes are not one.
bool decode(const std::uint8_t* data, std::size_t size, Header& header, ServiceRequest& request);
bool decode(const std::uint8_t* data, std::size_t size, Header& header, ServiceReply& reply);
bool decode(const std::uint8_t* data, std::size_t size, Header& header, AttributeRequest& request);
bool decode(const std::uint8_t* data, std::size_t size, Header& header, AttributeReply& reply);

inline const std::uint8_t* bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

} // namespace wire
} // namespace slp
