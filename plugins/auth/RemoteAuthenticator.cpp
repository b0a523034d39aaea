/*
 * Keeps the two registries behind remote logins: one maps a name to a create method, the other
 * maps an agent id and a login type to such a name. create() goes through both to build one
 * authenticator, while getAuthenticationInfo() builds one of each registered kind in turn to fill
 * the login-info document. Both registries live in one static object, built on first use.
 */
#include "plugins/auth/RemoteAuthenticator.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "plugins/auth/LoginInfoDocument.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/SessionStore.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <exception>
#include <memory>

namespace plugins {

using constants::JsonConstants;

namespace {

// Both registries, emptied by the plugin manager before libraries unload.
struct Registries {
    RemoteAuthenticator::CreateMethods createMethods;
    RemoteAuthenticator::LoginTypeMap loginTypes;

    // Runs once, when the static instance is built, so the unload step is added a single time and
    // before any entry can be registered.
    Registries()
    {
        pluginHost().addBeforeUnloadStep([]() { RemoteAuthenticator::clearRegistries(); });
    }
};

Registries& registries()
{
    // A function-local static exists as soon as a caller needs it, so registration does not depend
    // on the order in which static objects are initialised.
    static Registries instance;
    return instance;
}

} // namespace

RemoteAuthenticator::RemoteAuthenticator()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::RemoteAuthenticator::RemoteAuthenticator");
}

RemoteAuthenticator::~RemoteAuthenticator()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::RemoteAuthenticator::~RemoteAuthenticator");
}

RemoteAuthenticator::CreateMethods& RemoteAuthenticator::getMap()
{
    LOG_FUNCTION_ENTRY();
    return registries().createMethods;
}

RemoteAuthenticator::LoginTypeMap& RemoteAuthenticator::getLoginTypeMap()
{
    LOG_FUNCTION_ENTRY();
    return registries().loginTypes;
}

void RemoteAuthenticator::clearRegistries()
{
    LOG_FUNCTION_ENTRY();
    registries().createMethods.clear();
    registries().loginTypes.clear();
}

// Assignment through the index replaces an earlier method of the same name: the last registration
// wins. An exception is logged and goes no further, so the caller is not told of it.
void RemoteAuthenticator::registerCreateMethod(const std::string& name, const CreateMethod& method)
{
    LOG_FUNCTION_ENTRY();
    try {
        getMap()[name] = method;
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::ERROR,
                               "Exception generated at RemoteAuthenticator::registerCreateMethod");
    }
}

void RemoteAuthenticator::registerRemoteLoginMethod(int agentId, const LoginTypes& loginTypes)
{
    LOG_FUNCTION_ENTRY();
    try {
        // Unlike the assignment in registerCreateMethod, insert leaves an existing entry alone:
        // the first login types registered for an agent id stay.
        getLoginTypeMap().insert({agentId, loginTypes});
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::ERROR,
                               "Exception generated at RemoteAuthenticator::registerRemoteLoginMethod");
    }
}

// Looks up agent id, then login type, then the name found there. An unknown agent or type leaves
// the name empty, and the last lookup still runs with it. The caller owns the object returned and
// must be ready for nullptr.
RemoteAuthenticator* RemoteAuthenticator::create(const std::string& loginType, int agentId)
{
    LOG_FUNCTION_ENTRY();
    std::string name;
    const LoginTypeMap& kinds = getLoginTypeMap();
    auto agent = kinds.find(agentId);
    if (agent != kinds.end()) {
        auto type = agent->second.find(loginType);
        if (type != agent->second.end()) {
            name = type->second;
        }
    }
    const CreateMethods& methods = getMap();
    auto method = methods.find(name);
    if (method == methods.end() || !method->second) {
        return nullptr;
    }
    return method->second();
}

http::HTTPCommand::HTTPStatus_ RemoteAuthenticator::getAuthenticationInfo(http::HTTPCommand& command,
                                                                          json::Object& response,
                                                                          const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    auth::LoginInfoDocument document;
    for (const auto& registered : getMap()) {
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
    // The order matters: the cookie is tested before it is read, and the session is verified
    // before its kind is asked. A failed test only changes what the document is told; the status
    // stays 200.
    const bool withSession =
        cookie != nullptr &&
        sessions.verifySession(cookie->getSessionId(), serverId) == http::HTTPCommand::HTTP_SUCCESS_OK &&
        sessions.isIndirectAgentSession(cookie->getSessionId());
    document.write(command, response, serverId, withSession);
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
