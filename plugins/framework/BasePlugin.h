#pragma once

// The per-command plugin object. The plugin manager makes one through the
// proxy for each command, calls one verb operation and deletes it. A plugin
// declares its REST table once (RouteTable.h) and binds it in its constructor:
//
//     bindRoutes(this, routes());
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

#include "http/Functor.h"
#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <map>
#include <string>

namespace plugins {

class BasePluginProxy;

using RestHandler = http::CBFunctor3wRet<const RequestTarget&, const json::Object&, json::Object&,
                                         http::HTTPCommand::HTTPStatus_>;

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

    // The registration map that plugin libraries hand out by getRegisteredRestApis.
    static RegisteredRestApis& getRegisteredRestApis();
    static void registerPluginProxys(const http::RestApi& restApi, BasePluginProxy* proxy);

protected:
    BasePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);

    http::HTTPCommand* getHTTPCommand() const;
    const BasePluginProxy* getProxy() const;

    // Binds every row of the plugin's REST table that has a handler to the
    // proxy's REST API of the same position; the proxy is a
    // RoutedPluginProxy<P>, which lists the same rows. An API keeps its
    // first handler.
    template <class P> void bindRoutes(P* self, const RouteTable<P>& routes);
    // Runs the handler of the command's REST API: 404 when there is none.
    http::HTTPCommand::HTTPStatus_ executeRestApi(const json::Object& request, json::Object& response);
    // executeRestApi on the command's bodies; stores the body and status on the command.
    void executeHttpcommand();

private:
    // False (logged) when the proxy does not list `rows` APIs.
    bool proxyListsRoutes(std::size_t rows) const;
    void bindRoute(std::size_t index, const RestHandler& handler);
    http::HTTPCommand::HTTPStatus_ runChild(http::HTTPCommand* child, json::Object* response,
                                            const char* logText) const;

    http::HTTPCommand* m_command;
    const BasePluginProxy* m_proxy;
    http::RestApiMap<RestHandler> m_handlers;
};

template <class P> void BasePlugin::bindRoutes(P* self, const RouteTable<P>& routes)
{
    if (!proxyListsRoutes(routes.size())) {
        return;
    }
    for (std::size_t index = 0; index < routes.size(); ++index) {
        if (routes[index].handler != nullptr) {
            bindRoute(index, http::makeFunctor(self, routes[index].handler));
        }
    }
}

} // namespace plugins
