#pragma once

// The answer of GET /servers/{server_id}/login for another server: the
// login-info document of the remote kinds that plugin libraries registered
// (plugins/framework/RemoteAuthenticator.h), with the session URI for a live
// indirect agent session.

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace auth {

// 200.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
remoteLoginInfo(http::HTTPCommand& command, json::Object& response, const std::string& serverId);

} // namespace auth
} // namespace plugins
