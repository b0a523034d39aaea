/*
 * Answers older paths by forwarding a GET to the path that serves the resource. The constructor
 * binds the table from routes(), each row names a handler, and the handler lists the segments of
 * its target and leaves the rest to answerOf(). That call runs the child request with the same
 * request and response objects and returns its status. Paths that carry no server id are sent to
 * utils::LOCAL_SERVER_ID, the others to the server they name.
 */
#include "plugins/server/LegacyPathsPlugin.h"

#include "plugins/support/ChildRequest.h"

#include "utils/Logger.h"
#include "utils/ServerIdentity.h"

namespace plugins {

LegacyPathsPlugin::LegacyPathsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    // The rows hold member pointers and are shared by the plugin's objects, so each object binds
    // them to itself.
    bindRoutes(this, routes());
}

LegacyPathsPlugin::~LegacyPathsPlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<LegacyPathsPlugin>& LegacyPathsPlugin::routes()
{
    using http::RestApi;
    using P = LegacyPathsPlugin;
    // The two prefixes stand before the table because its rows are concatenated from them on first
    // use. Rows built on `c` carry no server id, rows built on `s` do.
    static const std::string c = "/controller/{controller_id}";
    static const std::string s = "/servers/{server_id}";
    // The logical drive operations row is the one that sets Terms::ContentByAccess; the other rows
    // leave the terms at their default.
    static const RouteTable<P> table = {
        {RestApi::GET, c, Access::Session, &P::controller},
        {RestApi::GET, c + "/physicalDisk/{physical_device_id}", Access::Session, &P::physicalDisk},
        {RestApi::GET, c + "/enclosure/{enclosure_id}", Access::Session, &P::enclosure},
        {RestApi::GET, c + "/foreignConfiguration", Access::Session, &P::foreignConfiguration},
        {RestApi::GET, c + "/foreignSpareDisks", Access::Session, &P::foreignSpareDisks},
        {RestApi::GET, "/summary", Access::Session, &P::summary},
        {RestApi::GET, "/operations" + c + "/logicalDrive/{logicaldrive_id}", Access::Session,
         &P::logicalDriveOperations, Terms::ContentByAccess},
        {RestApi::GET, s + "/controller/{controller_id}/alarm", Access::Session, &P::alarm},
        {RestApi::GET, s + "/controllers/{controller_id}/ttylog", Access::Session, &P::ttyLog},
    };
    return table;
}

// The method is fixed to GET, which matches every row of the table. A handler adds nothing to the
// child's result, so a failing status reaches the caller as it is.
LegacyPathsPlugin::Status LegacyPathsPlugin::answerOf(std::initializer_list<std::string> segments,
                                                      const json::Object& request,
                                                      json::Object& response) const
{
    return support::forwardChild(*this, http::RestApi::GET, support::childPath(segments), request, response);
}

// /controller/0 becomes servers, the local id, controllers, 0: the server is put in and the
// singular segment turns plural.
LegacyPathsPlugin::Status LegacyPathsPlugin::controller(const RequestTarget& params,
                                                        const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf({"servers", utils::LOCAL_SERVER_ID, "controllers", params.controller().text()}, request,
                    response);
}

// The element's segment changes its name too: physicalDisk/5 of controller 0 is asked for as
// physicalDevices/5 under controllers/0.
LegacyPathsPlugin::Status LegacyPathsPlugin::physicalDisk(const RequestTarget& params,
                                                          const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf({"servers", utils::LOCAL_SERVER_ID, "controllers", params.controller().text(),
                     "physicalDevices", params.physicalDevice().text()},
                    request, response);
}

// enclosure/3 is asked for as enclosures/3, below the plural controllers segment.
LegacyPathsPlugin::Status LegacyPathsPlugin::enclosure(const RequestTarget& params,
                                                       const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf({"servers", utils::LOCAL_SERVER_ID, "controllers", params.controller().text(),
                     "enclosures", params.enclosure().text()},
                    request, response);
}

// This target keeps the singular "controller" and spells foreignconfiguration in lower case,
// unlike the device and enclosure targets above. Bringing the segments into line with those would
// ask for a different path.
LegacyPathsPlugin::Status LegacyPathsPlugin::foreignConfiguration(const RequestTarget& params,
                                                                  const json::Object& request,
                                                                  json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf(
        {"servers", utils::LOCAL_SERVER_ID, "controller", params.controller().text(), "foreignconfiguration"},
        request, response);
}

// As with the foreign configuration, the target has the singular "controller" and an all
// lower-case last segment.
LegacyPathsPlugin::Status LegacyPathsPlugin::foreignSpareDisks(const RequestTarget& params,
                                                               const json::Object& request,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf(
        {"servers", utils::LOCAL_SERVER_ID, "controller", params.controller().text(), "foreignsparedisks"},
        request, response);
}

// The path holds no values, so the parameters stay unnamed and the local server is all that is
// added.
LegacyPathsPlugin::Status LegacyPathsPlugin::summary(const RequestTarget&, const json::Object& request,
                                                     json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf({"servers", utils::LOCAL_SERVER_ID, "summary"}, request, response);
}

// The leading "operations" moves to the end: /operations/controller/0/logicalDrive/2 becomes
// controllers/0/virtualdrives/2/operations on the local server.
LegacyPathsPlugin::Status LegacyPathsPlugin::logicalDriveOperations(const RequestTarget& params,
                                                                    const json::Object& request,
                                                                    json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf({"servers", utils::LOCAL_SERVER_ID, "controllers", params.controller().text(),
                     "virtualdrives", params.logicalDrive().text(), "operations"},
                    request, response);
}

// The server id comes from the path here. The target differs from the row only in "controllers"
// for "controller", and that difference keeps the child request from asking for this same path
// again.
LegacyPathsPlugin::Status LegacyPathsPlugin::alarm(const RequestTarget& params, const json::Object& request,
                                                   json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf({"servers", params.serverId(), "controllers", params.controller().text(), "alarm"},
                    request, response);
}

// The target is the row's own path with operations/REPORT added. Without these two segments the
// child request would name the path being answered.
LegacyPathsPlugin::Status LegacyPathsPlugin::ttyLog(const RequestTarget& params, const json::Object& request,
                                                    json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    return answerOf({"servers", params.serverId(), "controllers", params.controller().text(), "ttylog",
                     "operations", "REPORT"},
                    request, response);
}

} // namespace plugins
