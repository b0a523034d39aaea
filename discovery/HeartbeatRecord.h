#pragma once

// The multicast heartbeat record: 1,640 bytes, little-endian, every byte not
// written zero.
//
//   offset  size  field
//        0     4  kind (signed: -1 join, 0 register, 1 deregister)
//        4    32  ip, NUL-terminated
//       36    64  service URL, NUL-terminated
//      100  1536  attribute list, '"' sent as '!', NUL-terminated
//     1636     2  lifetime
//     1638     2  padding

#include <cstddef>
#include <cstdint>
#include <string>

namespace discovery {

namespace heartbeatrecord {
const std::size_t SIZE = 1640;
const std::size_t KIND = 0;
const std::size_t IP = 4;
const std::size_t IP_WIDTH = 32;
const std::size_t URL = 36;
const std::size_t URL_WIDTH = 64;
const std::size_t ATTRIBUTES = 100;
const std::size_t ATTRIBUTES_WIDTH = 1536;
const std::size_t LIFETIME = 1636;
} // namespace heartbeatrecord

enum HeartbeatKind : std::int32_t { HEARTBEAT_JOIN = -1, HEARTBEAT_REGISTER = 0, HEARTBEAT_DEREGISTER = 1 };

struct HeartbeatRecord {
    std::int32_t kind = HEARTBEAT_JOIN;
    std::string ip;
    std::string serviceUrl;
    std::string attributes; // as the sender holds it, with '"'
    std::uint16_t lifetime = 0;
};

// The record's bytes, '"' in the attributes written as '!'; false when a
// text does not fit its field together with its NUL.
bool encodeHeartbeatRecord(const HeartbeatRecord& record, std::string& bytes);

// A received datagram: exactly SIZE bytes, every text ending with a NUL
// inside its field; '!' in the attributes read back as '"'. False otherwise.
bool decodeHeartbeatRecord(const std::uint8_t* data, std::size_t size, HeartbeatRecord& record);

} // namespace discovery
