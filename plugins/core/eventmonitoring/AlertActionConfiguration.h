#pragma once

// One alert action's configuration as its action runs with it: the first
// action of the name in the configuration's "actions". Its stored password
// goes only to the caller that may see it, as the base64 of the clear text
// that the mail client sends; to any other it is left out.

#include "json/Object.h"

#include <string>

namespace plugins {
namespace alertconfig {

enum class ActionLookup {
    Found,
    // No action of the name.
    Absent,
    // The configuration has no "actions" array.
    NoActions,
};

// The action without its "password".
json::Object withoutPassword(const json::Object& action);

ActionLookup actionConfiguration(const json::Object& document, const std::string& name, bool withPassword,
                                 json::Object& configuration);

} // namespace alertconfig
} // namespace plugins
