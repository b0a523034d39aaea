/*
 * Hands the target and response straight to ServerPlugin::serverDocument, giving code outside the
 * plugin the same body and status.
 */
#include "plugins/server/ServerDocumentBuilder.h"

#include "plugins/server/ServerPlugin.h"

namespace plugins {
namespace server {

http::HTTPCommand::HTTPStatus_ answerServerDocument(const model::ServerDocumentTarget& target,
                                                    json::Object& response)
{
    return ServerPlugin::serverDocument(target, response);
}

} // namespace server
} // namespace plugins
