#pragma once

// The one handler body of the GX-line controller document, which the GX2
// and the ZQ plugin answer each for its DocumentLine: the path values (a
// controller id beyond 16 bits is no controller), the frame, the command
// table, then the document.

#include "plugins/family/common/GXLineDocument.h"
#include "plugins/framework/RouteTable.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plugins {

class BasePlugin;

namespace gx2 {

// The generation name of a controller of a server, asked with a session;
// empty where the document never asks for it.
using GenerationSource = std::function<bool(std::uint16_t controllerId, const std::string& serverId,
                                            const std::string& session, std::string& name)>;

HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerDocument(const BasePlugin& plugin, http::HTTPCommand& command, const RequestTarget& params,
               gx3::DocumentLine line, const GenerationSource& generation, json::Object& response);

// The same for a validated request in the session `session`, into a
// `response` that the success status leads: the frame, the command table,
// then the document.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
answerDocument(const BasePlugin& plugin, const DocumentRequest& document, const std::string& session,
               gx3::DocumentLine line, const GenerationSource& generation, json::Object& response);

} // namespace gx2
} // namespace plugins
