#pragma once

// The two operations of a server, each answered whole (status and "value")
// as its own GET answers it, so that the server's operations list gathers
// them without a request:
// - the firmware upload, GET /servers/{server_id}/operations/uploadfile:
//   "value" (properties, parameters, self, upon) and then "status";
// - the server report, GET /servers/{server_id}/server/operations/REPORT:
//   "status" and then "value", whose "self" is the URI it was asked at and
//   whose "upon" is that URI without "/server/operations/REPORT".

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include <string>

namespace plugins {
namespace model {

// 200; `serverId` as the request path names it (not empty).
http::HTTPCommand::HTTPStatus_ answerUploadFileOperation(const std::string& serverId, json::Object& response);

// 200.
http::HTTPCommand::HTTPStatus_ answerServerReportOperation(const std::string& requestUri,
                                                           json::Object& response);

} // namespace model
} // namespace plugins
