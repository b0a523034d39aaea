#pragma once

// The "nics" array of the network addresses resource: the host's IPv4 and
// IPv6 addresses paired position by position, the shorter list padded with
// empty texts, or the addresses of a configured NAT list.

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

// The "nics" of a configured NAT address list ("a,b,..."): one object per
// piece that is an address other than the unspecified one, in list order
// (blanks around a piece dropped, other pieces skipped): {"ipv4"} or
// {"ipv6"}, or with `bothFamilies` {"ipv4", "ipv6"} with the other one empty.
HUBREX_EXPORT json::Array natNics(const std::string& natList, bool bothFamilies);

// The addresses of a NAT address list that natNics keeps, in order.
HUBREX_EXPORT std::vector<std::string> natAddresses(const std::string& natList);

} // namespace server
} // namespace plugins
