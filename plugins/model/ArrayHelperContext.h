#pragma once

// What the builders of the array-helper document share for one scan: the
// controller's record reads, the path values as the request gave them (for
// the links), the URI prefix and the controller's generation name; and the
// failure that ends a scan.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/ControllerReads.h"

#include <cstdint>
#include <string>

namespace plugins {

namespace model {

struct ArrayHelperContext {
    const ControllerReads& reads;
    std::string serverText;
    std::string controllerText;
    std::string uriPrefix;
    std::string generation;

    // prefix + "/servers/" + server + "/controllers/" + controller + "/" + kind + "/" + id
    template <class Kind>
    std::string controllerLink(const std::string& kind, ids::Of<Kind> id, bool withPrefix = true) const
    {
        return (withPrefix ? uriPrefix : std::string()) + "/servers/" + serverText + "/controllers/" +
               controllerText + "/" + kind + "/" + std::to_string(std::uint64_t{id.value()});
    }
};

// A virtual drive's primary RAID level that no level of this server names:
// the scan ends there.
struct UnsupportedRaidLevel {
    std::uint8_t primary;
};

} // namespace model
} // namespace plugins
