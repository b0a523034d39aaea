#include "gateway/ListOwner.h"

#include "gateway/ManagedServerList.h"

#include "launcher/SessionManager.h"

namespace gateway {

std::string listOwnerOf(const http::SessionID& session)
{
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    const std::string user = sessions->getUserName(session);
    return user.empty() ? std::string() : ManagedServerList::ownerOf(sessions->getAuthType(session), user);
}

} // namespace gateway
