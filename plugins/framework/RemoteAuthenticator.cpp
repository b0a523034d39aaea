/*
 * Keeps two process-wide maps and chains them to make an authenticator. The agent id selects a map
 * of login types, the login type gives a name in it, and that name selects the create method that
 * is run. Both maps live in one object built at first use, whose construction also asks the plugin
 * host to empty them before unloading. Registration therefore has to come before create() and
 * before that step.
 */
#include "plugins/framework/RemoteAuthenticator.h"

#include "plugins/framework/PluginHost.h"
#include "utils/Logger.h"

#include <exception>

namespace plugins {

namespace {

// Both registries, emptied by the plugin manager before libraries unload.
struct Registries {
    RemoteAuthenticator::CreateMethods createMethods;
    RemoteAuthenticator::LoginTypeMap loginTypes;

    Registries()
    {
        // Filled while the authenticator libraries load, before anything
        // hands them a host: the process's empties them.
        pluginHost().addBeforeUnloadStep([]() { RemoteAuthenticator::clearRegistries(); });
    }
};

Registries& registries()
{
    // Built on the first call, so static objects of a loading library can register whatever was
    // initialised before them.
    static Registries instance;
    return instance;
}

} // namespace

RemoteAuthenticator::RemoteAuthenticator()
{
    LOG_FUNCTION_ENTRY();
}

RemoteAuthenticator::~RemoteAuthenticator()
{
    LOG_FUNCTION_ENTRY();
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

void RemoteAuthenticator::registerCreateMethod(const std::string& name, const CreateMethod& method)
{
    LOG_FUNCTION_ENTRY();
    getMap()[name] = method;
}

void RemoteAuthenticator::registerRemoteLoginMethod(int agentId, const LoginTypes& loginTypes)
{
    LOG_FUNCTION_ENTRY();
    // Maps are not merged: a second one for the same agent id is dropped whole, even login types
    // the first lacks.
    getLoginTypeMap().insert({agentId, loginTypes});
}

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
    // An unknown agent id or login type leaves the name empty and ends in this same lookup.
    if (method == methods.end() || !method->second) {
        return nullptr;
    }
    return method->second();
}

} // namespace plugins
