/*
 * Converts a heartbeat between its struct and a byte record of fixed size, with little-endian
 * numbers and NUL-terminated texts at fixed offsets. Encoding fails if a text does not fit its
 * field, and decoding fails on a wrong size or an unterminated text.
 */
#include "discovery/HeartbeatRecord.h"

#include "controllerlib/RecordAccess.h"
#include "utils/StringHelper.h"

#include <cstring>

namespace discovery {

namespace {

using namespace heartbeatrecord;

// Offset and width: constants of the record's layout at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool putText(std::string& bytes, std::size_t offset, std::size_t width, const std::string& text)
{
    // A text may be at most width - 1 bytes, which leaves a NUL from the zero fill at its end. An
    // embedded NUL would cut the text short when read.
    if (text.size() >= width || text.find('\0') != std::string::npos) {
        return false;
    }
    // Replaces as many bytes as it writes, so the record's length and later offsets do not move.
    bytes.replace(offset, text.size(), text);
    return true;
}

// The text of a field that must end with a NUL inside its width.
bool getText(const drovex::ConstRecord& record, std::size_t offset, std::size_t width, std::string& text)
{
    const std::uint8_t* field = record.bytes(offset, width);
    if (field == nullptr || std::memchr(field, 0, width) == nullptr) {
        return false;
    }
    text = record.text(offset, width);
    return true;
}

} // namespace

bool encodeHeartbeatRecord(const HeartbeatRecord& record, std::string& bytes)
{
    bytes.assign(SIZE, '\0');
    std::string attributes = record.attributes;
    // Quotes travel as "!". A "!" inside a value escaped by escapeSlpValue is already "\21", so
    // decoding can turn each "!" back into a quote.
    utils::StringHelper::replace(attributes, "\"", "!");
    drovex::storeLE(&bytes[KIND], 4, static_cast<std::uint32_t>(record.kind));
    drovex::storeLE(&bytes[LIFETIME], 2, record.lifetime);
    return putText(bytes, IP, IP_WIDTH, record.ip) && putText(bytes, URL, URL_WIDTH, record.serviceUrl) &&
           putText(bytes, ATTRIBUTES, ATTRIBUTES_WIDTH, attributes);
}

bool decodeHeartbeatRecord(const std::uint8_t* data, std::size_t size, HeartbeatRecord& record)
{
    if (data == nullptr || size != SIZE) {
        return false;
    }
    const drovex::ConstRecord bytes(data, size);
    // Filled separately so that the caller's record stays unchanged when a field is rejected.
    HeartbeatRecord decoded;
    decoded.kind = static_cast<std::int32_t>(bytes.u32(KIND));
    decoded.lifetime = bytes.u16(LIFETIME);
    if (!getText(bytes, IP, IP_WIDTH, decoded.ip) || !getText(bytes, URL, URL_WIDTH, decoded.serviceUrl) ||
        !getText(bytes, ATTRIBUTES, ATTRIBUTES_WIDTH, decoded.attributes)) {
        return false;
    }
    utils::StringHelper::replace(decoded.attributes, "!", "\"");
    record = decoded;
    return true;
}

} // namespace discovery
