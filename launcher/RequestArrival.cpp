/*
 * Walks FastCGI records in a raw byte buffer to tell whether a request has arrived in full, and to
 * pick out its cookie header. requestRecords checks each record's header and adds up the complete
 * ones; requestArrival turns its result into Whole or Partial. requestCookieHeader does its own
 * walk: it first joins the parameter records into one stream, then decodes the name and value
 * pairs from it. The functions keep no state between calls.
 */
#include "launcher/RequestArrival.h"

#include "http/FCGIHTTPCommand.h"
#include "http/SessionCookie.h"

namespace launcher {

namespace {

// The FastCGI record header: version, type, request id (2), content length
// (2), padding length, reserved.
constexpr std::size_t HEADER_BYTES = RECORD_HEADER_BYTES;
constexpr unsigned char VERSION = 1;
constexpr unsigned char BEGIN_REQUEST = BEGIN_REQUEST_RECORD;
constexpr unsigned char PARAMS = PARAMS_RECORD;
constexpr unsigned char STDIN = STDIN_RECORD;

// A name or value length of the parameter stream: one byte below 128, else
// four with the top bit set. False when the stream ends first.
bool readLength(const std::string& stream, std::size_t& offset, std::size_t& length)
{
    // offset moves only on success, so a failed read leaves it at the length that could not be
    // read.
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
    // The top bit only marks the long form and is masked off: bytes 80 00 01 2c (hex) give 256 +
    // 44 = 300.
    length = (static_cast<std::size_t>(byte(offset) & 0x7f) << 24) |
             (static_cast<std::size_t>(byte(offset + 1)) << 16) |
             (static_cast<std::size_t>(byte(offset + 2)) << 8) | byte(offset + 3);
    offset += 4;
    return true;
}

} // namespace

RequestRecords requestRecords(const unsigned char* bytes, std::size_t length, bool first)
{
    RequestRecords records;
    // The subtraction cannot wrap: records.bytes grows only by records found to fit in length.
    while (!records.ended && length - records.bytes >= HEADER_BYTES) {
        const unsigned char* at = bytes + records.bytes;
        const RecordHeader header = recordHeader(at);
        // A caller that goes on in the middle of a request passes first as false; a begin record
        // is then foreign even at byte 0.
        const bool opening = first && records.bytes == 0;
        // Judged from the header alone, before the size check, so a wrong type is reported without
        // waiting for its content.
        if (at[0] != VERSION || (opening && header.type != BEGIN_REQUEST) ||
            (!opening && header.type != PARAMS && header.type != STDIN)) {
            records.foreign = true;
            break;
        }
        // An incomplete record is neither counted nor foreign; the caller can try again from
        // records.bytes once more has come.
        if (length - records.bytes < header.bytes) {
            break;
        }
        // Only an empty STDIN record ends the request; one with content is body, and an empty
        // PARAMS record just ends the parameters.
        records.ended = header.type == STDIN && header.content == 0;
        records.bytes += header.bytes;
    }
    return records;
}

RequestArrival requestArrival(const unsigned char* bytes, std::size_t length)
{
    const RequestRecords records = requestRecords(bytes, length, true);
    // Partial is left for bytes that run out before the ending record, zero bytes included.
    return records.ended || records.foreign ? RequestArrival::Whole : RequestArrival::Partial;
}

std::string requestCookieHeader(const unsigned char* bytes, std::size_t length)
{
    const std::string& name = http::FCGIHTTPCommand::HTTP_COOKIE;
    // The parameter stream is the content of the parameter records, a pair
    // possibly split between two of them.
    std::string stream;
    bool ended = false;
    // Records of other types are stepped over by their size here, not refused as in
    // requestRecords.
    for (std::size_t offset = 0; !ended && length - offset >= HEADER_BYTES;) {
        const unsigned char* at = bytes + offset;
        const RecordHeader header = recordHeader(at);
        if (at[0] != VERSION || length - offset < header.bytes) {
            break;
        }
        if (header.type == PARAMS) {
            // The empty parameter record closes the stream and ends the walk, so the body is not
            // looked at.
            ended = header.content == 0;
            stream.append(reinterpret_cast<const char*>(at + HEADER_BYTES), header.content);
        }
        offset += header.bytes;
    }
    // Without the closing record the last pair may be cut, so nothing is returned.
    if (!ended) {
        return std::string();
    }
    std::string header;
    std::size_t offset = 0;
    std::size_t nameLength = 0;
    std::size_t valueLength = 0;
    // The name is checked against the remaining bytes first, which keeps the second subtraction
    // from wrapping. A pair that overruns the stream ends the loop, and the cookies gathered so
    // far are kept.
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
