#include "plugins/server/NicPairs.h"

#include "common/JsonConstants.h"

#include <algorithm>

namespace plugins {
namespace server {

namespace {

std::string at(const std::vector<std::string>& list, std::size_t i)
{
    return i < list.size() ? list[i] : std::string();
}

} // namespace

json::Array nicPairs(const std::vector<std::string>& ipv4, const std::vector<std::string>& ipv6)
{
    using JC = constants::JsonConstants;
    json::Array nics;
    const std::size_t count = std::max<std::size_t>({ipv4.size(), ipv6.size(), 1});
    for (std::size_t i = 0; i < count; ++i) {
        json::Object pair;
        pair[JC::IP_V4] = json::String(at(ipv4, i));
        pair[JC::IP_V6] = json::String(at(ipv6, i));
        nics.Insert(pair);
    }
    return nics;
}

} // namespace server
} // namespace plugins
