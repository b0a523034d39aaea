/*
 * Builds the path of a child request and runs it through the calling plugin. Both runners make the
 * RestApi on the stack, so it lasts just for the call, and return the plugin's status unchanged.
 * They differ in the response they pass in: forwardChild hands on what is built so far, getChild
 * an emptied one.
 */
#include "plugins/support/ChildRequest.h"

#include "plugins/framework/BasePlugin.h"

#include "utils/Logger.h"

namespace plugins {
namespace support {

std::string childPath(std::initializer_list<std::string> segments)
{
    // Each segment gets its own slash: {"servers", "7"} gives "/servers/7", and an empty list
    // gives an empty path.
    std::string path;
    for (const std::string& segment : segments) {
        path += '/';
        path += segment;
    }
    return path;
}

http::HTTPCommand::HTTPStatus_ forwardChild(const BasePlugin& plugin, http::RestApi::RestVerb_ verb,
                                            const std::string& path, const json::Object& request,
                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "forwarding to %1%") % path;
    const http::RestApi child(verb, path, false);
    return plugin.executePluginWithResponse(&child, request, response);
}

http::HTTPCommand::HTTPStatus_ getChild(const BasePlugin& plugin, const std::string& path,
                                        const json::Object& request, json::Object& answer)
{
    LOG_FUNCTION_ENTRY();
    answer = json::Object();
    // A query in the path becomes the child's query (its "?name=value" pairs).
    const http::RestApi child(http::RestApi::GET, path, false);
    return plugin.executePlugin(&child, request, answer);
}

} // namespace support
} // namespace plugins
