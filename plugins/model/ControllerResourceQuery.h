#pragma once

// A resource of one controller that another family takes by a call rather
// than by a GET of its path (the controller's report takes its enclosure list
// and its energy-pack document so): the path values that GET would carry and
// the session of the request that asks. The answer is the one that GET gives,
// status and document, its URIs and failures naming
// <URI prefix>/servers/<server>/controllers/<controller as it came>/<resource>.

#include "plugins/framework/RequestTarget.h"

#include <string>

namespace plugins {
namespace model {

struct ControllerResourceQuery {
    std::string serverId;           // "{server_id}" as it came
    const ControllerId& controller; // "{controller_id}" as read; its text() as it came
    std::string session;
};

} // namespace model
} // namespace plugins
