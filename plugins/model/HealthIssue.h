#pragma once

// One health request of a controller's element as the health computations
// read it, and the issues they raise: the condition's texts from the
// health-spec file and the recommendation's operations, each fetched in
// process from the controller being examined.

#include "plugins/model/HealthSpec.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {

class BasePlugin;

namespace health {

struct HealthRequest {
    std::string serverId;
    std::uint16_t controllerId = 0;
    std::string controllerText; // the controller as child paths name it
    bool details = false;
    std::string uri;  // the element's URI, without query
    std::string tail; // what follows the server (and controller) in it
    std::string type;
    std::string requestUri; // of the health request, as a failure names it
    std::string session;
    const _COMMAND_HELPER_INFO* table = nullptr;
    const json::Object* spec = nullptr;
    // Runs the in-process requests of the recommendations' operations.
    const BasePlugin* plugin = nullptr;
};

// The issue of condition `key` about the affected elements with the
// parameters; the recommendation's operations are fetched in process from
// the controller of `r` and the element part of the first affected
// element's URI. Throws json::Exception when the health-spec file lacks the
// condition or holds it in another form.
HUBREX_EXPORT json::Object formIssue(const HealthRequest& r, const std::string& key,
                                     const std::vector<AffectedElement>& affected, json::Array parameters);

// The texts of an issue's parameters, in order.
HUBREX_EXPORT json::Array parametersOf(std::initializer_list<std::string> texts);

// A failed controller command: 500 with the code and description of its status.
HUBREX_EXPORT support::Reply::Status commandFailure(support::Reply& reply, const HealthRequest& r,
                                                    int status);

} // namespace health
} // namespace plugins
