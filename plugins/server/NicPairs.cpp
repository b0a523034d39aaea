/*
 * Builds the "nics" array in one of two ways. nicPairs() joins two address lists by position,
 * while natNics() makes one object per address that natAddresses() keeps from a comma-separated
 * list. Both tell the families apart by a colon in the text where they need to, after the list has
 * been validated.
 */
#include "plugins/server/NicPairs.h"

#include "common/JsonConstants.h"
#include "utils/StringHelper.h"

#include <arpa/inet.h>

#include <algorithm>

namespace plugins {
namespace server {

namespace {

// Gives an empty text past the end, which is how the shorter list gets padded.
std::string at(const std::vector<std::string>& list, std::size_t i)
{
    return i < list.size() ? list[i] : std::string();
}

// 0.0.0.0 or ::, in any spelling.
bool unspecified(const std::string& address)
{
    // Sized for IPv6, the larger of the two; an IPv4 address fills the first 4 bytes, and only
    // those are compared.
    unsigned char bytes[sizeof(in6_addr)] = {};
    const int family = address.find(':') == std::string::npos ? AF_INET : AF_INET6;
    // Text that does not parse counts as not unspecified, so the caller has to validate it
    // separately.
    if (::inet_pton(family, address.c_str(), bytes) != 1) {
        return false;
    }
    const std::size_t size = family == AF_INET ? sizeof(in_addr) : sizeof(in6_addr);
    return std::all_of(bytes, bytes + size, [](unsigned char byte) { return byte == 0; });
}

} // namespace

json::Array nicPairs(const std::vector<std::string>& ipv4, const std::vector<std::string>& ipv6)
{
    using JC = constants::JsonConstants;
    json::Array nics;
    // The 1 keeps one object with two empty texts when both lists are empty. Two IPv4 addresses
    // and one IPv6 address give two objects, the second with an empty IPv6 text.
    const std::size_t count = std::max<std::size_t>({ipv4.size(), ipv6.size(), 1});
    for (std::size_t i = 0; i < count; ++i) {
        json::Object pair;
        pair[JC::IP_V4] = json::String(at(ipv4, i));
        pair[JC::IP_V6] = json::String(at(ipv6, i));
        nics.Insert(pair);
    }
    return nics;
}

std::vector<std::string> natAddresses(const std::string& natList)
{
    std::vector<std::string> pieces;
    utils::StringHelper::split(pieces, natList, ",");
    std::vector<std::string> addresses;
    // Taken by value because trim changes the piece, and trimmed before the checks so that blanks
    // after a comma do not matter.
    for (std::string piece : pieces) {
        utils::StringHelper::trim(piece);
        bool isIPv4 = false;
        bool isIPv6 = false;
        if (!piece.empty() && utils::StringHelper::validateIPAddtess(piece, isIPv4, isIPv6) &&
            !unspecified(piece)) {
            addresses.push_back(piece);
        }
    }
    return addresses;
}

json::Array natNics(const std::string& natList, bool bothFamilies)
{
    using JC = constants::JsonConstants;
    json::Array nics;
    for (const std::string& address : natAddresses(natList)) {
        // The colon is enough to tell the family because natAddresses() has let through only
        // validated addresses.
        const bool isIPv6 = address.find(':') != std::string::npos;
        json::Object nic;
        if (bothFamilies || !isIPv6) {
            nic[JC::IP_V4] = json::String(isIPv6 ? "" : address);
        }
        if (bothFamilies || isIPv6) {
            nic[JC::IP_V6] = json::String(isIPv6 ? address : "");
        }
        nics.Insert(nic);
    }
    return nics;
}

} // namespace server
} // namespace plugins
