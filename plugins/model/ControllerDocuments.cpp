#include "plugins/model/ControllerDocuments.h"

#include "plugins/support/Reply.h"
#include "utils/Logger.h"

#include <exception>

namespace plugins {
namespace model {

namespace {

void logEscaped(std::uint16_t controllerId, const char* text)
{
    utils::formatted_log_t(utils::ERROR, "the document of controller %1% failed: %2%") % controllerId % text;
}

} // namespace

http::HTTPCommand::HTTPStatus_ answerDocument(DocumentBuilder builder, const BasePlugin& plugin,
                                              const DocumentTarget& target, json::Object& response)
{
    if (builder == nullptr) {
        return support::Reply(response).refusedWithoutBodyNotFound();
    }
    return builder(plugin, target, response);
}

http::HTTPCommand::HTTPStatus_ buildDocument(DocumentBuilder builder, const BasePlugin& plugin,
                                             const DocumentTarget& target, json::Object& response)
{
    // A document is built for each controller of a list: what its builder throws answers that one controller
    // 500, cleared as the request core clears it, and the list goes on.
    try {
        return answerDocument(builder, plugin, target, response);
    } catch (const std::exception& error) {
        logEscaped(target.controllerId.value(), error.what());
    } catch (...) {
        logEscaped(target.controllerId.value(), "unknown exception");
    }
    response = json::Object();
    return support::Reply(response).internalFailure();
}

} // namespace model
} // namespace plugins
