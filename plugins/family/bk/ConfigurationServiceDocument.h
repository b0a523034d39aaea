#pragma once

// The configuration-service document of one Brimlok controller: what may be
// configured on it right now. Read only: no access level is asked and no
// state-changing command is sent.

#include "plugins/family/bk/ConfigServiceAccess.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace bk {

struct ConfigServiceRequest {
    std::string serverId;
    std::string controllerIdText; // as it came in the path
    std::string uriPrefix;
};

// Fills `response` with "status" and, on success, "value"; on a failure the
// response holds "status" only.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ buildConfigurationService(ConfigServiceAccess& access,
                                                                       const ConfigServiceRequest& request,
                                                                       json::Object& response);

} // namespace bk
} // namespace plugins
