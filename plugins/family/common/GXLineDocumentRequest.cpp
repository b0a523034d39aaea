/*
 * Takes a GX2 or ZQ controller document request from the route to buildDocument. The first
 * overload validates the request and finds the session; the second writes the frame, opens the
 * command table for the controller and wraps the generation source into a lookup that needs only a
 * name.
 */
#include "plugins/family/common/GXLineDocumentRequest.h"

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

namespace plugins {
namespace gx2 {

http::HTTPCommand::HTTPStatus_ answerDocument(const BasePlugin& plugin, http::HTTPCommand& command,
                                              const RequestTarget& params, gx3::DocumentLine line,
                                              const GenerationSource& generation, json::Object& response)
{
    support::Reply reply(response);
    // Set before validation because the second overload expects a response that the status already
    // leads.
    reply.success();
    DocumentRequest document;
    if (!family::readDocumentRequest(params, command, response, reply, document)) {
        return reply.status();
    }
    return answerDocument(plugin, document, support::sessionIdText(command), line, generation, response);
}

http::HTTPCommand::HTTPStatus_ answerDocument(const BasePlugin& plugin, const DocumentRequest& document,
                                              const std::string& session, gx3::DocumentLine line,
                                              const GenerationSource& generation, json::Object& response)
{
    // The frame comes before the table check, so the answer for a missing repository carries it
    // too.
    family::writeDocumentFrame(document, response);
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return support::Reply(response).repositoryNotInitialized();
    }
    bk::CommandTableAccess access(*table, plugin, document.controllerId.value(), document.serverId, session);
    // The health spec must reach the access before buildDocument starts reading through it.
    access.useHealthSpec(document.healthSpec);
    GenerationLookup lookup;
    // An empty source must leave `lookup` empty. Wrapped in the lambda it would look callable,
    // pass buildDocument's test and throw when called.
    if (generation) {
        lookup = [&](std::string& name) {
            return generation(document.controllerId.value(), document.serverId, session, name);
        };
    }
    return buildDocument(access, line, lookup, document, response);
}

} // namespace gx2
} // namespace plugins
