#pragma once

// A plugin's REST table: one row per REST API, in the plugin's fixed order
// (the position of a row is the API's index), each with its verb, URI
// template, whether a session is needed, and the handler:
//
//     const plugins::RouteTable<AlarmPlugin>& AlarmPlugin::routes()
//     {
//         static const plugins::RouteTable<AlarmPlugin> table = {
//             {http::RestApi::GET, "/servers/{server_id}/alarm", true, &AlarmPlugin::getAlarm},
//             {http::RestApi::PUT, "/servers/{server_id}/alarm", true, &AlarmPlugin::putAlarm},
//         };
//         return table;
//     }
//
// The proxy's supported APIs (RoutedPluginProxy) and the plugin's bindings
// (BasePlugin::bindRoutes) are both built from these rows, so a route cannot
// lose its handler. A row whose handler is not written yet carries nullptr:
// its API is registered and answers 404.

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "plugins/framework/RequestTarget.h"
#include "json/Object.h"

#include <string>
#include <vector>

namespace plugins {

template <class P>
using RouteHandler = http::HTTPCommand::HTTPStatus_ (P::*)(const RequestTarget&, const json::Object&,
                                                           json::Object&);

template <class P> struct Route {
    http::RestApi::RestVerb_ verb;
    std::string uriTemplate;
    bool sessionNeeded;
    RouteHandler<P> handler;

    http::RestApi restApi() const { return http::RestApi(verb, uriTemplate, sessionNeeded); }
};

template <class P> using RouteTable = std::vector<Route<P>>;

} // namespace plugins
