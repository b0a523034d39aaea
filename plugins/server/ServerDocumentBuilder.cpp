#include "plugins/server/ServerDocumentBuilder.h"

#include "plugins/server/ServerPlugin.h"
#include "plugins/support/EscapedAnswer.h"

namespace plugins {
namespace server {

http::HTTPCommand::HTTPStatus_ answerServerDocument(const model::ServerDocumentTarget& target,
                                                    json::Object& response)
{
    return support::answerAsRequest(response, model::SERVER_DOCUMENT_API,
                                    [&] { return ServerPlugin::serverDocument(target, response); });
}

} // namespace server
} // namespace plugins
