#include "launcher/RequestArrival.h"

namespace launcher {

namespace {

// The FastCGI record header: version, type, request id (2), content length
// (2), padding length, reserved.
constexpr std::size_t HEADER_BYTES = 8;
constexpr unsigned char VERSION = 1;
constexpr unsigned char BEGIN_REQUEST = 1;
constexpr unsigned char PARAMS = 4;
constexpr unsigned char STDIN = 5;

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

} // namespace launcher
