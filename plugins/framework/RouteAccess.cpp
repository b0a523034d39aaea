/*
 * Decides whether a request may reach a route's handler and what the handler is told about its
 * caller. Admission runs the row's prior check, the access, the cookie and the live session in
 * that order and stops at the first refusal, so a request failing several gets the earliest one's
 * answer. The handler's target is prepared separately, after admission. No state is kept here: the
 * level comes from the host, the session's liveness from the session store.
 */
#include "plugins/framework/RouteAccess.h"

#include "http/SessionCookie.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/support/MissingController.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "utils/System.h"

namespace plugins {

namespace {

// Lists the in-process values of Access by hand; one missing here would let admitsFromOutside pass
// a request that hasAccess refuses by its origin.
bool inProcessOnly(Access access)
{
    return access == Access::InProcess || access == Access::InProcessWithoutSession ||
           access == Access::InProcessFullOrMonitor;
}

// A request from outside reaching an API for in-process requests.
bool fromInside(const http::HTTPCommand& command, support::Reply& reply)
{
    if (command.isCloned()) {
        return true;
    }
    reply.refusedWithoutBody();
    return false;
}

bool hasAccess(const PluginHost& host, Access access, const http::HTTPCommand& command, support::Reply& reply)
{
    switch (access) {
    case Access::None:
    case Access::Session:
        // The plugin manager authenticated the session before the dispatch.
        return true;
    case Access::Read:
        if (support::hasSession(host, command)) {
            return true;
        }
        reply.insufficientPermission();
        return false;
    case Access::Full:
        return support::requireFullAccess(host, command, reply);
    case Access::InProcess:
    case Access::InProcessWithoutSession:
        return fromInside(command, reply);
    case Access::InProcessFullOrMonitor:
        // The origin is tested first, so a request from outside gets the refusal without a body
        // whatever its session's level.
        return fromInside(command, reply) && support::requireFullAccessOrMonitor(host, command, reply);
    }
    return false;
}

// The session cookie that a row's handler works on.
bool carriesSessionCookie(Terms terms, const http::HTTPCommand& command, support::Reply& reply)
{
    // holds wants every bit of its second argument, so the terms are asked singly: a combined mask
    // 1 | 2 = 3 against a row with SessionCookie alone gives 1 & 3 = 1, not 3, and would miss it.
    const bool asked = holds(terms, Terms::SessionCookie) || holds(terms, Terms::SessionCookieUnauthorized);
    if (!asked || command.getSessionCookie() != nullptr) {
        return true;
    }
    if (holds(terms, Terms::SessionCookie)) {
        reply.refusedWithoutBody();
        return false;
    }
    if (holds(terms, Terms::SessionCookieUnauthorized)) {
        reply.refusedWithoutBodyUnauthorized();
        return false;
    }
    return true;
}

// The live session that a row's handler works on.
bool holdsLiveSession(Terms terms, const http::HTTPCommand& command, support::Reply& reply)
{
    if (!holds(terms, Terms::LiveSession)) {
        return true;
    }
    const http::SessionCookie* cookie = command.getSessionCookie();
    if (cookie != nullptr && sessionStore().verifySession(cookie->getSessionId(), std::string()) ==
                                 http::HTTPCommand::HTTP_SUCCESS_OK) {
        return true;
    }
    // A row with LiveSession but no cookie term also ends here when the cookie is missing, as the
    // null test comes first.
    reply.invalidSession();
    return false;
}

} // namespace

bool admitsRoute(const PluginHost& host, const RouteFacts& facts, const http::HTTPCommand& command,
                 const RequestTarget& params, support::Reply& reply)
{
    if (facts.before != nullptr && !facts.before(params, reply)) {
        return false;
    }
    return hasAccess(host, facts.access, command, reply) &&
           carriesSessionCookie(facts.terms, command, reply) && holdsLiveSession(facts.terms, command, reply);
}

CallerAccess decidedAccess(const PluginHost& host, const RouteFacts& facts, const http::HTTPCommand& command)
{
    CallerAccess access;
    // Tested before the row's access, so a Full row that also has this term takes its level from
    // the host instead of having it assumed.
    if (holds(facts.terms, Terms::ContentByAccess)) {
        const http::SessionCookie* cookie = command.getSessionCookie();
        // Without a cookie the nil identifier asks: only an installation that
        // bypasses authentication grants it full access.
        const http::SessionID session =
            cookie == nullptr ? http::SessionID(std::string()) : cookie->getSessionId();
        access.full = host.accessLevel(session) == utils::System::FULLACCESS;
        access.monitor = cookie != nullptr && host.isMonitorSession(session);
    } else if (facts.access == Access::Full) {
        // Holds only once admitsRoute has passed, since nothing is asked here.
        access.full = true;
    }
    return access;
}

bool decideHandlerTarget(const PluginHost& host, const RouteFacts& facts, const http::HTTPCommand& command,
                         RequestTarget& target)
{
    target.decideAccess(decidedAccess(host, facts, command));
    // A controller this server does not have is out of range from here on:
    // the row's path check and the handler answer it as an index past 16
    // bits. The access has been decided first, as for any controller id.
    if (!support::namesMissingController(target, command)) {
        // False is the ordinary case, not a refusal: the access is decided all the same.
        return false;
    }
    target.markControllerMissing();
    return true;
}

bool admitsFromOutside(const RouteFacts& facts, const RequestTarget& params, support::Reply& reply)
{
    if (facts.before != nullptr && !facts.before(params, reply)) {
        return false;
    }
    if (inProcessOnly(facts.access)) {
        reply.refusedWithoutBody();
        return false;
    }
    // Not yet full admission: the session's level and the cookie terms are still unchecked.
    return true;
}

const char* accessName(Access access)
{
    switch (access) {
    case Access::None:
        return "None";
    case Access::Session:
        return "Session";
    case Access::Read:
        return "Read";
    case Access::Full:
        return "Full";
    case Access::InProcess:
        return "InProcess";
    case Access::InProcessWithoutSession:
        return "InProcessWithoutSession";
    case Access::InProcessFullOrMonitor:
        return "InProcessFullOrMonitor";
    }
    return "";
}

std::string termNames(Terms terms)
{
    std::string names;
    // The comma goes before each name but the first, so SessionCookie | WritesFile gives "session
    // cookie, writes a file". The order of the calls below, not of the bits, sets the order of the
    // names.
    const auto add = [&](Terms term, const char* name) {
        if (holds(terms, term)) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
    };
    add(Terms::SessionCookie, "session cookie");
    add(Terms::SessionCookieUnauthorized, "session cookie (401)");
    add(Terms::LiveSession, "live session");
    add(Terms::ContentByAccess, "content by access");
    add(Terms::WritesFile, "writes a file");
    return names;
}

} // namespace plugins
