#include "plugins/model/ControllerDocuments.h"

#include "plugins/support/ElementAnswer.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"

#include <exception>
#include <map>

namespace plugins {
namespace model {

namespace {

// Filled while the plugins register, read-only while requests are served.
std::map<std::string, DocumentBuilder>& builders()
{
    static std::map<std::string, DocumentBuilder> byFamily;
    return byFamily;
}

void logEscaped(std::uint16_t controllerId, const char* text)
{
    utils::formatted_log_t(utils::ERROR, "the document of controller %1% failed: %2%") % controllerId % text;
}

} // namespace

void setDocumentBuilder(const std::string& family, DocumentBuilder builder)
{
    builders()[family] = builder;
}

http::HTTPCommand::HTTPStatus_ answerDocument(const std::string& family, const BasePlugin& plugin,
                                              const DocumentTarget& target, json::Object& response)
{
    const auto found = builders().find(family);
    if (found == builders().end() || found->second == nullptr) {
        return support::Reply(response).refusedWithoutBodyNotFound();
    }
    return found->second(plugin, target, response);
}

http::HTTPCommand::HTTPStatus_ buildDocument(const std::string& family, const BasePlugin& plugin,
                                             const DocumentTarget& target, json::Object& response)
{
    try {
        return support::answerElement(response,
                                      [&] { return answerDocument(family, plugin, target, response); });
    } catch (const std::exception& error) {
        logEscaped(target.controllerId, error.what());
    } catch (...) {
        logEscaped(target.controllerId, "unknown exception");
    }
    response = json::Object();
    return support::Reply(response).internalFailure();
}

} // namespace model
} // namespace plugins
