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
// What a handler's answer depends on besides the access is a term of the
// row, a sixth member (after the prior check, or in its place), shown in
// docs/ROUTES.md:
//
//   Terms::SessionCookie
//              the handler works on the session its cookie names: a
//              request without a session cookie (one made in process, a
//              request from outside without one having been refused) is
//              refused after the prior check and the access, 400 without a
//              body.
//   Terms::SessionCookieUnauthorized
//              the same refused 401 without a body, as the plugin manager
//              refuses a request from outside without a session.
//   Terms::ContentByAccess
//              the answer's content depends on the caller's access level
//              (what a full-access session may do, a password only the
//              monitor's session sees); nothing is refused for it. The
//              dispatch asks the session and hands the handler what it
//              decided (RequestTarget::access, CallerAccess.h); on any other
//              row the handler sees full access only where the row demanded
//              it (Access::Full).
//   Terms::LiveSession
//              the handler works on the live session its cookie names (with
//              SessionCookieUnauthorized): a cookie whose session the
//              session store does not hold (only an in-process request can
//              come so far with one) is refused after the cookie, 401
//              {401, "InvalidSession"}.
//   Terms::WritesFile
//              a GET that writes a file (a diagnostic bundle, the server
//              report, an event-log download): the web front refuses it,
//              as a request that acts, when the browser says another site
//              sent it (launcher/FrontRequestCheck.h).
//
//     {RestApi::GET, diag, Access::Session, &P::diag, &support::serverIdGiven,
//      Terms::SessionCookie | Terms::ContentByAccess},
//
// A write row declares the body it takes as its last member, a
// support::BodyContract (plugins/support/BodyContract.h), which the dispatch
// checks after the access and before the handler, so a handler never sees a
// body that breaks it:
//
//     {RestApi::POST, operations + "/LOCATE", Access::Full, &P::setLocate, locateBody()},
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
struct BodyContract;
} // namespace support

template <class P>
using RouteHandler = http::HTTPCommand::HTTPStatus_ (P::*)(const RequestTarget&, const json::Object&,
                                                           json::Object&);

enum class Access { None, Session, Read, Full, InProcess, InProcessWithoutSession, InProcessFullOrMonitor };

// Whether a request from outside needs a session to reach a row of `access`.
inline bool sessionNeeded(Access access)
{
    return access != Access::None && access != Access::InProcessWithoutSession;
}

// What a row states besides its access (see above); combined with |.
enum class Terms : unsigned {
    None = 0,
    SessionCookie = 1u << 0,
    SessionCookieUnauthorized = 1u << 1,
    ContentByAccess = 1u << 2,
    WritesFile = 1u << 3,
    LiveSession = 1u << 4,
};

constexpr Terms operator|(Terms a, Terms b)
{
    return static_cast<Terms>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Whether `terms` holds every term of `term`.
constexpr bool holds(Terms terms, Terms term)
{
    return (static_cast<unsigned>(terms) & static_cast<unsigned>(term)) == static_cast<unsigned>(term);
}

// A check of the path values that answers ahead of the access check; false
// once it answered on `reply`.
using PriorCheck = bool (*)(const RequestTarget& params, support::Reply& reply);

// What the framework keeps of a row besides its handler.
struct RouteFacts {
    Access access;
    PriorCheck before;
    Terms terms;
    const char* file; // as the compiler named the declaring source file
    int line;
    // The body a write row takes; null for a row that declares none.
    const support::BodyContract* contract = nullptr;
};

template <class P> struct Route {
    Route(http::RestApi::RestVerb_ rowVerb, std::string rowTemplate, Access rowAccess,
          RouteHandler<P> rowHandler, PriorCheck rowBefore = nullptr, Terms rowTerms = Terms::None,
          const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : verb(rowVerb), uriTemplate(std::move(rowTemplate)),
          handler(rowHandler), facts{rowAccess, rowBefore, rowTerms, file, line, nullptr}
    {
    }
    Route(http::RestApi::RestVerb_ rowVerb, std::string rowTemplate, Access rowAccess,
          RouteHandler<P> rowHandler, Terms rowTerms, const char* file = __builtin_FILE(),
          int line = __builtin_LINE())
        : Route(rowVerb, std::move(rowTemplate), rowAccess, rowHandler, nullptr, rowTerms, file, line)
    {
    }
    // A write row with the body it takes.
    Route(http::RestApi::RestVerb_ rowVerb, std::string rowTemplate, Access rowAccess,
          RouteHandler<P> rowHandler, PriorCheck rowBefore, Terms rowTerms, const support::BodyContract& body,
          const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : Route(rowVerb, std::move(rowTemplate), rowAccess, rowHandler, rowBefore, rowTerms, file, line)
    {
        facts.contract = &body;
    }
    Route(http::RestApi::RestVerb_ rowVerb, std::string rowTemplate, Access rowAccess,
          RouteHandler<P> rowHandler, PriorCheck rowBefore, const support::BodyContract& body,
          const char* file = __builtin_FILE(), int line = __builtin_LINE())
        : Route(rowVerb, std::move(rowTemplate), rowAccess, rowHandler, rowBefore, Terms::None, body, file,
                line)
    {
    }
    Route(http::RestApi::RestVerb_ rowVerb, std::string rowTemplate, Access rowAccess,
          RouteHandler<P> rowHandler, const support::BodyContract& body, const char* file = __builtin_FILE(),
          int line = __builtin_LINE())
        : Route(rowVerb, std::move(rowTemplate), rowAccess, rowHandler, nullptr, Terms::None, body, file,
                line)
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
