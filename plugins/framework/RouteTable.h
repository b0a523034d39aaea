#pragma once

// A plugin's REST table: one row per REST API, in the plugin's fixed order
// (the position of a row is the API's index). A row is the API's verb, its
// URI template, the access the API grants and its handler:
//
//     const plugins::RouteTable<AlarmPlugin>& AlarmPlugin::routes()
//     {
//         using plugins::Access;
//         static const plugins::RouteTable<AlarmPlugin> table = {
//             {http::RestApi::GET, "/servers/{server_id}/alarm", Access::Session, &AlarmPlugin::getAlarm},
//             {http::RestApi::PUT, "/servers/{server_id}/alarm", Access::Full, &AlarmPlugin::putAlarm},
//         };
//         return table;
//     }
//
// The access is enforced before the handler runs (RouteAccess.h), so a
// handler never checks it itself:
//
//   None       no session is needed.
//   Session    any session; without one the plugin manager answers 401.
//   Read       a session with an access level (read, full or internal); the
//              monitor's special session, which has none, answers 403 {5062}.
//   Full       a session with full access; any other answers 403 {5062}.
//   InProcess  in-process requests only (clones made by executePlugin); a
//              request from outside answers 400 with an empty body.
//   InProcessWithoutSession
//              InProcess, and no session is needed.
//   InProcessFullOrMonitor
//              InProcess, then Full, where the monitor's special session
//              counts as full access.
//
// Every access but None and InProcessWithoutSession needs a session: a
// request from outside without one answers 401 first. When a handler's first answers
// come from its own path checks (an empty server id, a bad controller id)
// and only then from the access check, the row names those checks as a
// fifth member, a PriorCheck: they run first, and a request failing both
// keeps the path check's answer:
//
//     {RestApi::POST, "/servers/{server_id}/flash", Access::Full, &P::flash, &P::checkServerId},
//
// The table is built once (a function-local static); the proxy's supported
// APIs (RoutedPluginProxy) and the dispatch of each command
// (BasePlugin::bindRoutes) both read it, so a route cannot lose its handler.
// A row whose handler is not written yet carries nullptr: its API is
// registered and answers 404. Each row records where it is declared (the
// route list docs/ROUTES.md is written from it: tools/ListRoutes.cpp).

#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "plugins/framework/RequestTarget.h"
#include "json/Object.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {

namespace support {
class Reply;
}

template <class P>
using RouteHandler = http::HTTPCommand::HTTPStatus_ (P::*)(const RequestTarget&, const json::Object&,
                                                           json::Object&);

enum class Access { None, Session, Read, Full, InProcess, InProcessWithoutSession, InProcessFullOrMonitor };

// Whether a request from outside needs a session to reach a row of `access`.
inline bool sessionNeeded(Access access)
{
    return access != Access::None && access != Access::InProcessWithoutSession;
}

// A check of the path values that answers ahead of the access check; false
// once it answered on `reply`.
using PriorCheck = bool (*)(const RequestTarget& params, support::Reply& reply);

// What the framework keeps of a row besides its handler.
struct RouteFacts {
    Access access;
    PriorCheck before;
    const char* file; // as the compiler named the declaring source file
    int line;
};

template <class P> struct Route {
    Route(http::RestApi::RestVerb_ rowVerb, std::string rowTemplate, Access rowAccess,
          RouteHandler<P> rowHandler, PriorCheck rowBefore = nullptr, const char* file = __builtin_FILE(),
          int line = __builtin_LINE())
        : verb(rowVerb), uriTemplate(std::move(rowTemplate)),
          handler(rowHandler), facts{rowAccess, rowBefore, file, line}
    {
    }

    http::RestApi::RestVerb_ verb;
    std::string uriTemplate;
    RouteHandler<P> handler;
    RouteFacts facts;

    http::RestApi restApi() const { return http::RestApi(verb, uriTemplate, sessionNeeded(facts.access)); }
};

template <class P> using RouteTable = std::vector<Route<P>>;

} // namespace plugins
