#pragma once

// What the builders of the array-helper document share for one scan: the
// controller's record reads, the path values as the request gave them (for
// the links), the URI prefix and the controller's generation name.

#include "plugins/model/ControllerReads.h"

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
    std::string controllerLink(const std::string& kind, std::uint64_t id, bool withPrefix = true) const
    {
        return (withPrefix ? uriPrefix : std::string()) + "/servers/" + serverText + "/controllers/" +
               controllerText + "/" + kind + "/" + std::to_string(id);
    }
};

} // namespace model
} // namespace plugins
