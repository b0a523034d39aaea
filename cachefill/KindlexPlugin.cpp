/*
 * Fills the cache either on request or at start-up. initializeCache is the route that runs the
 * command-table crawl; startCache reaches it through a child request, then fetches the controllers
 * list and follows the links found in each entry. The steps run one after another on the calling
 * thread, and a failed step does not stop the later ones. Only the controllers-list request
 * decides the status startCache returns.
 */
#include "cachefill/KindlexPlugin.h"

#include "cachefill/CacheCrawl.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "json/Elements.h"

#include <chrono>
#include <iostream>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

// The names looked up under each controller's "uris" object; a name added here is requested too
// when the controller has a link for it.
const char* const CONTROLLER_LISTS[] = {"physicalDevices", "virtualDrives", "driveGroups", "enclosures"};

std::string macAddress()
{
    // Gives an empty string when there is no System instance, so callers go on with an empty
    // server id.
    utils::System* system = utils::System::get_instance();
    return system != nullptr ? system->getMACAddress() : std::string();
}

} // namespace

KindlexPlugin::KindlexPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

KindlexPlugin::~KindlexPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<KindlexPlugin>& KindlexPlugin::routes()
{
    // Built on the first call and shared by all instances, so the returned reference stays valid
    // after the call.
    static const RouteTable<KindlexPlugin> table = {
        {http::RestApi::GET, "/initializeCache", Access::Session, &KindlexPlugin::initializeCache},
    };
    return table;
}

HTTP::HTTPStatus_ KindlexPlugin::initializeCache(const RequestTarget&, const json::Object&,
                                                 json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1.-2. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        // Returned before the crawl is built, because CacheCrawl keeps a reference to the table
        // and cannot do without one.
        return reply.repositoryNotInitializedWithOk();
    }
    // 3. The crawl.
    cachefill::CacheCrawl(*table, macAddress(), support::sessionIdText(*getHTTPCommand()))
        .getControllerList();
    // The crawl reports nothing back, so this status says that it ran, not that each controller
    // could be read.
    return HTTP::HTTP_SUCCESS_OK;
}

HTTP::HTTPStatus_ KindlexPlugin::startCache()
{
    LOG_FUNCTION_ENTRY();
    // 1.
    const auto started = std::chrono::steady_clock::now();
    std::cout << "cache init start: " << started.time_since_epoch().count() << std::endl;
    std::cout << "cache init started" << std::endl;
    utils::formatted_log_t(utils::WARNING, "Cache init started");
    // 2. The command-table crawl.
    json::Object crawled;
    // The status is not kept: when the crawl fails, the lists below are still requested.
    support::getChild(*this, "/initializeCache", json::Object(), crawled);
    // 3. The controllers.
    std::string serverId = macAddress();
    // The path below uses the lower-case form, while the crawl is given the address as macAddress
    // returns it.
    utils::StringHelper::to_lower(serverId);
    json::Object controllers;
    const Status status = support::getChild(*this, support::childPath({"servers", serverId, "controllers"}),
                                            json::Object(), controllers);
    // 4. Each controller's lists, in process.
    const auto values = controllers.Find("values");
    // A failed or unexpected answer without a "values" array skips the loop, and the request's
    // status is still returned at the end.
    if (values != controllers.end() && values->element.Is<json::Array>()) {
        for (const json::UnknownElement& controller : values->element.CastTo<json::Array>()) {
            if (!controller.Is<json::Object>()) {
                continue;
            }
            const json::Object& entry = controller.CastTo<json::Object>();
            const auto uris = entry.Find("uris");
            if (uris == entry.end() || !uris->element.Is<json::Object>()) {
                continue;
            }
            const json::Object& links = uris->element.CastTo<json::Object>();
            json::Object answers;
            for (const char* key : CONTROLLER_LISTS) {
                const auto link = links.Find(key);
                if (link == links.end() || !link->element.Is<json::String>()) {
                    // A missing link skips only that list: an entry with links for
                    // "physicalDevices" and "enclosures" alone leads to two requests.
                    continue;
                }
                const std::string uri =
                    utils::Conversion::trimPrefixURI(link->element.CastTo<json::String>().Value());
                std::cout << "execute  " << uri << std::endl;
                json::Object answer;
                support::getChild(*this, uri, json::Object(), answer);
                // The answers last only until this controller's turn ends; the requests are what
                // matters here.
                answers[key] = answer;
            }
        }
    }
    // 5.
    const auto ticks = (std::chrono::steady_clock::now() - started).count();
    // The figure is in ticks of the steady clock, whose length the standard library chooses, so it
    // is not necessarily milliseconds.
    std::cout << "cache init Completed in: " << ticks << std::endl;
    utils::formatted_log_t(utils::WARNING, "Cache init started completed on %1%") % ticks;
    return status;
}

} // namespace plugins
