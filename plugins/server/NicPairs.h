#pragma once

// The "nics" array of the network addresses resource: the host's IPv4 and
// IPv6 addresses paired position by position, the shorter list padded with
// empty texts.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {
namespace server {

// One {"ipv4", "ipv6"} object per position below the larger count; one
// object with two empty texts when both lists are empty.
HUBREX_EXPORT json::Array nicPairs(const std::vector<std::string>& ipv4,
                                   const std::vector<std::string>& ipv6);

} // namespace server
} // namespace plugins
