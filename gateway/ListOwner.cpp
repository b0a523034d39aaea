/*
 * Builds a list owner from what the session store holds about a session.
 */
#include "gateway/ListOwner.h"

#include "gateway/ManagedServerList.h"

#include "plugins/framework/SessionStore.h"

namespace gateway {

std::string listOwnerOf(const http::SessionID& session)
{
    plugins::SessionStore& sessions = plugins::sessionStore();
    const std::string user = sessions.getUserName(session);
    // An empty name gives no owner, before type or id are asked for.
    return user.empty()
               ? std::string()
               : ManagedServerList::ownerOf(sessions.getAuthType(session), user, sessions.getUserId(session));
}

} // namespace gateway
