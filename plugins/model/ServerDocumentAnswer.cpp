#include "plugins/model/ServerDocumentAnswer.h"

#include "plugins/model/HandedOverBuilder.h"

namespace plugins {
namespace model {

const char* const SERVER_DOCUMENT_API = "GET /servers/{server_id}";

namespace {

HandedOver<ServerDocumentBuilder>& documentBuilder()
{
    static HandedOver<ServerDocumentBuilder> handedOver;
    return handedOver;
}

} // namespace

void setServerDocumentBuilder(ServerDocumentBuilder builder)
{
    documentBuilder().set(builder);
}

http::HTTPCommand::HTTPStatus_ answerServerDocument(const ServerDocumentTarget& target,
                                                    json::Object& response)
{
    return documentBuilder().answer(SERVER_DOCUMENT_API, response, target);
}

} // namespace model
} // namespace plugins
