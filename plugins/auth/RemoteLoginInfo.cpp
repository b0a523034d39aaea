/*
 * Answers a login-info request from the create methods registered with RemoteAuthenticator. Each
 * usable method builds a short-lived authenticator that describes itself, and the document
 * collects these descriptions, then the default locale, and is written to the response last.
 */
#include "plugins/auth/RemoteLoginInfo.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "plugins/auth/LoginInfoDocument.h"
#include "plugins/framework/RemoteAuthenticator.h"
#include "plugins/framework/SessionStore.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <memory>

namespace plugins {
namespace auth {

using constants::JsonConstants;

http::HTTPCommand::HTTPStatus_ remoteLoginInfo(http::HTTPCommand& command, json::Object& response,
                                               const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    LoginInfoDocument document;
    for (const auto& registered : RemoteAuthenticator::getMap()) {
        // An entry can hold an empty create method, which must not be called; that kind is left
        // out.
        if (!registered.second) {
            continue;
        }
        std::unique_ptr<RemoteAuthenticator> kind(registered.second());
        json::Object entry;
        json::Object status;
        kind->authenticationInfo(entry, status);
        document.addKind(entry, status);
    }
    json::Array locales;
    locales.Insert(json::String(JsonConstants::DEFAULT_LOCALE));
    document.setLocales(locales);
    const http::SessionCookie* cookie = command.getSessionCookie();
    SessionStore& sessions = sessionStore();
    // Without a cookie the session store is not asked at all. A dead session, or one of another
    // kind, gives false here rather than an error status.
    const bool withSession =
        cookie != nullptr &&
        sessions.verifySession(cookie->getSessionId(), serverId) == http::HTTPCommand::HTTP_SUCCESS_OK &&
        sessions.isIndirectAgentSession(cookie->getSessionId());
    document.write(command, response, serverId, withSession);
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace auth
} // namespace plugins
