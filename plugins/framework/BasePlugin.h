#pragma once

// The per-command plugin object. The plugin manager makes one through the
// proxy for each command, calls one verb operation and deletes it. A plugin
// binds each REST API of its proxy to a handler in its constructor:
//
//     addPluginApi(0, http::makeFunctor(this, &AlarmPlugin::getAlarm));
//
// and a handler answers with a status, filling the response body:
//
//     http::HTTPCommand::HTTPStatus_ getAlarm(const plugins::ParameterMap& params,
//                                              const json::Object& request, json::Object& response);
//
// Plugins call other REST APIs in-process with executePlugin: the command is
// cloned for the key (a clone is never authenticated), dispatched by the
// plugin manager, and the child's status is returned.

#include "http/RestApiMap.h"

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

// Template segment (with its braces) -> concrete segment of the request.
using ParameterMap = std::map<std::string, std::string>;

using RestHandler = http::CBFunctor3wRet<const ParameterMap&, const json::Object&, json::Object&,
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

    // Binds the proxy's REST API at `index` to the handler; an index past the
    // proxy's list is ignored, and an API keeps its first handler.
    void addPluginApi(std::size_t index, const RestHandler& handler);
    // Runs the handler of the command's REST API: 404 when there is none.
    http::HTTPCommand::HTTPStatus_ executeRestApi(const json::Object& request, json::Object& response);
    // executeRestApi on the command's bodies; stores the body and status on the command.
    void executeHttpcommand();

private:
    http::HTTPCommand::HTTPStatus_ runChild(http::HTTPCommand* child, json::Object* response,
                                            const char* logText) const;

    http::HTTPCommand* m_command;
    const BasePluginProxy* m_proxy;
    http::RestApiMap<RestHandler> m_handlers;
};

} // namespace plugins
