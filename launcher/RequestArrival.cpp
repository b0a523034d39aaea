#include "launcher/RequestArrival.h"

#include "http/FCGIHTTPCommand.h"
#include "http/SessionCookie.h"

namespace launcher {

namespace {

// The FastCGI record header: version, type, request id (2), content length
// (2), padding length, reserved.
constexpr std::size_t HEADER_BYTES = 8;
constexpr unsigned char VERSION = 1;
constexpr unsigned char BEGIN_REQUEST = 1;
constexpr unsigned char PARAMS = 4;
constexpr unsigned char STDIN = 5;

// A name or value length of the parameter stream: one byte below 128, else
// four with the top bit set. False when the stream ends first.
bool readLength(const std::string& stream, std::size_t& offset, std::size_t& length)
{
    if (offset >= stream.size()) {
        return false;
    }
    const auto byte = [&stream](std::size_t at) { return static_cast<unsigned char>(stream[at]); };
    if ((byte(offset) & 0x80) == 0) {
        length = byte(offset++);
        return true;
    }
    if (stream.size() - offset < 4) {
        return false;
    }
    length = (static_cast<std::size_t>(byte(offset) & 0x7f) << 24) |
             (static_cast<std::size_t>(byte(offset + 1)) << 16) |
             (static_cast<std::size_t>(byte(offset + 2)) << 8) | byte(offset + 3);
    offset += 4;
    return true;
}

} // namespace

RequestArrival requestArrival(const unsigned char* bytes, std::size_t length)
{
    std::size_t offset = 0;
    while (length - offset >= HEADER_BYTES) {
        const unsigned char* header = bytes + offset;
        const unsigned char type = header[1];
        const std::size_t content = (static_cast<std::size_t>(header[4]) << 8) | header[5];
        const std::size_t record = HEADER_BYTES + content + header[6];
        if (header[0] != VERSION || (offset == 0 && type != BEGIN_REQUEST) ||
            (offset != 0 && type != PARAMS && type != STDIN)) {
            return RequestArrival::Whole;
        }
        if (length - offset < record) {
            return RequestArrival::Partial;
        }
        if (type == STDIN && content == 0) {
            return RequestArrival::Whole;
        }
        offset += record;
    }
    return RequestArrival::Partial;
}

std::string requestCookieHeader(const unsigned char* bytes, std::size_t length)
{
    const std::string& name = http::FCGIHTTPCommand::HTTP_COOKIE;
    // The parameter stream is the content of the parameter records, a pair
    // possibly split between two of them.
    std::string stream;
    bool ended = false;
    for (std::size_t offset = 0; !ended && length - offset >= HEADER_BYTES;) {
        const unsigned char* header = bytes + offset;
        const std::size_t content = (static_cast<std::size_t>(header[4]) << 8) | header[5];
        const std::size_t record = HEADER_BYTES + content + header[6];
        if (header[0] != VERSION || length - offset < record) {
            break;
        }
        if (header[1] == PARAMS) {
            ended = content == 0;
            stream.append(reinterpret_cast<const char*>(header + HEADER_BYTES), content);
        }
        offset += record;
    }
    if (!ended) {
        return std::string();
    }
    std::string header;
    std::size_t offset = 0;
    std::size_t nameLength = 0;
    std::size_t valueLength = 0;
    while (readLength(stream, offset, nameLength) && readLength(stream, offset, valueLength) &&
           stream.size() - offset >= nameLength && stream.size() - offset - nameLength >= valueLength) {
        if (stream.compare(offset, nameLength, name) == 0) {
            http::SessionCookie::addHeaderLine(header, stream.substr(offset + nameLength, valueLength));
        }
        offset += nameLength + valueLength;
    }
    return header;
}

} // namespace launcher
