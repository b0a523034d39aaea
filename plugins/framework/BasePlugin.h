#pragma once

// The per-command plugin object. The plugin manager makes one through the
// proxy for each command, calls one verb operation and deletes it. A plugin
// declares its REST table once (RouteTable.h) and binds it in its constructor:
//
//     bindRoutes(this, routes());
//
// which only keeps the table: the row that runs is the one the plugin
// manager found for the command, with the path values it pulled out
// (HTTPCommand::setRoute), and its access is enforced before its handler
// runs (RouteAccess.h).
//
// and a handler answers with a status, filling the response body:
//
//     http::HTTPCommand::HTTPStatus_ getAlarm(const plugins::RequestTarget& params,
//                                              const json::Object& request, json::Object& response);
//
// Plugins call other REST APIs in-process with executePlugin: the command is
// cloned for the key (a clone is never authenticated), dispatched by the
// plugin manager, and the child's status is returned.

#include "http/RestApiMap.h"
#include "plugins/framework/RouteTable.h"

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <map>
#include <string>

namespace plugins {

class BasePluginProxy;
class PluginHost;

// REST API key -> proxy: the process-wide registration map and the map that
// the plugin libraries' getRegisteredRestApis return.
using RegisteredRestApis = http::RestApiMap<BasePluginProxy*>;

class HUBREX_EXPORT BasePlugin {
public:
    virtual void doGET();
    virtual void doPOST();
    virtual void doPUT();
    virtual void doDELETE();
    virtual ~BasePlugin();
    BasePlugin(const BasePlugin&) = delete;
    BasePlugin& operator=(const BasePlugin&) = delete;

    // In-process calls; each returns the child command's status.
    http::HTTPCommand::HTTPStatus_ executePlugin(const http::RestApi* restApi) const;
    http::HTTPCommand::HTTPStatus_ executePlugin(const http::RestApi* restApi, json::Object& response) const;
    // The child is handed to the caller, who deletes it.
    http::HTTPCommand::HTTPStatus_ executePlugin(const http::RestApi* restApi, json::Object& response,
                                                 http::HTTPCommand*& child) const;
    http::HTTPCommand::HTTPStatus_ executePlugin(const http::RestApi* restApi, const json::Object& request,
                                                 json::Object& response) const;
    http::HTTPCommand::HTTPStatus_ executePluginWithResponse(const http::RestApi* restApi,
                                                             const json::Object& request,
                                                             json::Object& response) const;

    // The host the plugin's proxy was made with (or started by); a builder
    // handed the plugin asks it too.
    const PluginHost& host() const;
    // The request the plugin answers, as a builder handed the plugin reads it
    // (its session, its URI prefix) to answer a part of it by a call.
    const http::HTTPCommand& command() const;

    // The registration map that plugin libraries hand out by getRegisteredRestApis.
    static RegisteredRestApis& getRegisteredRestApis();
    static void registerPluginProxys(const http::RestApi& restApi, BasePluginProxy* proxy);

protected:
    BasePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);

    http::HTTPCommand* getHTTPCommand() const;
    const BasePluginProxy* getProxy() const;
    // Binds the plugin's REST table, whose rows are the proxy's REST APIs of
    // the same positions; the proxy is a RoutedPluginProxy<P>, which lists
    // the same rows. An API keeps its first row.
    template <class P> void bindRoutes(P* self, const RouteTable<P>& routes);
    // Runs the row of the command's REST API: 404 when it has no handler,
    // the refusal of its access contract, or its handler's answer.
    http::HTTPCommand::HTTPStatus_ executeRestApi(const json::Object& request, json::Object& response);
    // executeRestApi on the command's bodies; stores the body and status on the command.
    void executeHttpcommand();

private:
    using RowInvoker = http::HTTPCommand::HTTPStatus_ (*)(BasePlugin& plugin, const void* routes,
                                                          std::size_t index, const RequestTarget& params,
                                                          const json::Object& request,
                                                          json::Object& response);

    template <class P>
    static http::HTTPCommand::HTTPStatus_ invokeRow(BasePlugin& plugin, const void* routes, std::size_t index,
                                                    const RequestTarget& params, const json::Object& request,
                                                    json::Object& response)
    {
        const Route<P>& row = (*static_cast<const RouteTable<P>*>(routes))[index];
        return (static_cast<P&>(plugin).*row.handler)(params, request, response);
    }

    // The POST of row `index`, an operation's, held to what its descriptor
    // (the plugin's GET of the same path) offers now for the same caller
    // (support/DescriptorOffer.h); false once refused on `reply`.
    bool keepsOfferNow(std::size_t index, const support::BodyContract* contract, const json::Object& request,
                       const RequestTarget& params, support::Reply& reply);
    // False (logged) when the proxy does not list `rows` APIs.
    bool proxyListsRoutes(std::size_t rows) const;
    // The row of a command that the plugin manager did not dispatch (made by
    // a test or a tool): the first listed API whose template matches.
    bool findRoute(std::size_t& index, ParameterMap& values) const;
    http::HTTPCommand::HTTPStatus_ runChild(http::HTTPCommand* child, json::Object* response,
                                            const char* logText) const;

    http::HTTPCommand* m_command;
    const BasePluginProxy* m_proxy;
    const void* m_routes = nullptr;
    RowInvoker m_invoke = nullptr;
};

template <class P> void BasePlugin::bindRoutes(P* /*self*/, const RouteTable<P>& routes)
{
    if (!proxyListsRoutes(routes.size())) {
        return;
    }
    m_routes = &routes;
    m_invoke = &BasePlugin::invokeRow<P>;
}

} // namespace plugins
