/*
 * Builds the fixed answers for two operations of a server, the upload of a file and the server
 * report, straight into the caller's response object. Neither takes a command table: the contents
 * come from constants, the configured URI prefix and the server id or request URI passed in. The
 * upload composes its URIs from the server id, while the report derives them from the URI it was
 * asked at.
 */
#include "plugins/model/ServerOperations.h"

#include "plugins/model/OperationDescriptor.h"
#include "plugins/model/OperationProperties.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {
namespace model {

namespace {

using JC = constants::JsonConstants;

const char* const TYPE_UPLOAD_FILE = "UPLOAD-FILE";
const char* const ACTION_UPLOAD = "UPLOAD";
// The leading slash is part of what is cut off, so the server's URI ends up without a trailing
// slash.
const char* const REPORT_OPERATION = "/server/operations/REPORT";

} // namespace

http::HTTPCommand::HTTPStatus_ answerUploadFileOperation(const std::string& serverId, json::Object& response)
{
    support::Reply reply(response);
    // Where the operation is addressed, and what it works upon.
    const std::string upon =
        utils::Preferences::get_instance()->get_uri_prefix() + "/" + JC::SERVERS + "/" + serverId;
    const std::string self = upon + "/" + JC::OPERATIONS + "/" + TYPE_UPLOAD_FILE;
    OperationProperties operation;
    operation.type = TYPE_UPLOAD_FILE;
    operation.actions = {ACTION_UPLOAD};
    operation.allowed = {true};
    operation.state = JC::STATE_NOT_RUNNING;
    json::Object properties;
    buildOperationProperties(operation, properties);
    // The descriptor; its type texts are lower case.
    json::Object value;
    value[JC::PROPERTIES] = properties;
    value[JC::PARAMETERS] = json::Object();
    value[JC::SELF][JC::URI] = json::String(self);
    value[JC::SELF][JC::TYPE] = json::String(JC::OPERATION);
    value[JC::UPON][JC::URI] = json::String(upon);
    value[JC::UPON][JC::TYPE] = json::String(JC::SYSTEM);
    response[JC::VALUE] = value;
    // Called after "value" is stored, so the status comes second in this answer; the report sets
    // its status first.
    return reply.success();
}

http::HTTPCommand::HTTPStatus_ answerServerReportOperation(const std::string& requestUri,
                                                           json::Object& response)
{
    support::Reply reply(response);
    reply.success();
    // A reference into the response: what follows is written in place and needs no copying back.
    json::Object& value = response[JC::VALUE];
    value[JC::SELF] = uriAndType(requestUri, JC::TYPE_OPERATION);
    // A request URI P/servers/1/server/operations/REPORT gives P/servers/1. If the text does not
    // occur, find returns npos and substr keeps the whole URI.
    value[JC::UPON] = uriAndType(requestUri.substr(0, requestUri.find(REPORT_OPERATION)), JC::TYPE_SERVER);
    json::Object& properties = value[JC::PROPERTIES];
    properties[JC::TYPE] = json::String(JC::REPORT);
    properties[JC::SUB_TYPE] = json::String(JC::NONE);
    properties[JC::ACTION] = texts({JC::DOWNLOAD});
    properties[JC::IS_ALLOWED] = flags({true});
    properties[JC::IS_REBOOT_REQUIRED] = flags({false});
    properties[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
    properties[JC::STATE] = json::String(JC::NONE);
    return reply.status();
}

} // namespace model
} // namespace plugins
