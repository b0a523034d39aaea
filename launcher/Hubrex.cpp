/*
 * Keeps the map from REST APIs to plugin proxies and settles which plugin serves an API when two
 * claim it. Proxies come in through registerPluginProxys, first from the registrations that run on
 * the first get_instance call, later from the loaded libraries; addPluginProxys wraps a kept one
 * in a statistics record that dispatch reads. One map entry owns one proxy and one record, so the
 * same proxy object must not be registered under two APIs. The map has no lock: registration has
 * to be over before requests are served.
 */
#include "launcher/Hubrex.h"

#include "plugins/framework/Authenticating.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/GatewayEntry.h"
#include "plugins/framework/PluginTypes.h"
#include "plugins/framework/RestApiStatistics.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"

#include <atomic>
#include <exception>

namespace launcher {

std::string Hubrex::m_specialSessionID;
std::string Hubrex::m_specialSessionID2;

namespace {

// A function-local static, because registrations may arrive from static initialisers of other
// source files: the vector is built on the first call, whatever order those run in.
std::vector<void (*)()>& firstUseRegistrations()
{
    static std::vector<void (*)()> registrations;
    return registrations;
}

} // namespace

// Stores the pointer without logging or touching the manager, whose constructor reads Preferences.
// A registration added after the first get_instance call is not run, and one must not add another
// while it runs, since that could reallocate the vector under the loop.
void Hubrex::addFirstUseRegistration(void (*registration)())
{
    firstUseRegistrations().push_back(registration);
}

Hubrex* Hubrex::get_instance()
{
    // Defined here, out of line: every plugin library reaches this one object.
    static Hubrex instance;
    // The registrations call back into get_instance: the flag is set before
    // they run, so those calls just return the manager.
    static std::atomic<bool> registered(false);
    // The exchange sets the flag and returns its old value in one step, so a single caller runs
    // the loop. The loop stays out of the constructor, because a nested get_instance call would
    // then re-enter the initialisation of the static.
    if (!registered.exchange(true)) {
        for (void (*registration)() : firstUseRegistrations()) {
            registration();
        }
    }
    return &instance;
}

Hubrex::Hubrex()
    : m_version("1.00.00"), m_statisticsOn(false), m_gatewayManager(nullptr), m_authenticationProxy(nullptr),
      m_authenticator(nullptr)
{
    LOG_FUNCTION_ENTRY();
    m_statisticsOn = Preferences::get_instance()->get_statistics_mode();
}

Hubrex::~Hubrex()
{
    // Normally shutdown() has emptied everything; a process that never ran
    // it frees the built-in proxies here (no library is unloaded at exit).
    deleteAllProxies();
}

std::string Hubrex::getVersion() const
{
    LOG_FUNCTION_ENTRY();
    return m_version;
}

const Hubrex::RestApiMap& Hubrex::getApiList() const
{
    LOG_FUNCTION_ENTRY();
    return m_restApis;
}

// The same lookup as in execute, so the answer agrees with what dispatch would find.
bool Hubrex::serves(const http::RestApi& restApi) const
{
    return m_restApis.find(restApi) != m_restApis.end();
}

void Hubrex::addBeforeUnloadStep(const std::function<void()>& step)
{
    std::lock_guard<std::mutex> guard(m_beforeUnloadMutex);
    m_beforeUnloadSteps.push_back(step);
}

// The caller must not touch the proxy after this call, since one that loses against the registered
// plugin is deleted here. A null proxy is ignored.
void Hubrex::registerPluginProxys(const http::RestApi& restApi, plugins::BasePluginProxy* proxy)
{
    LOG_FUNCTION_ENTRY();
    if (proxy == nullptr) {
        return;
    }
    utils::formatted_log_t(utils::DEBUG, "registering plugin %1%-%2% type %3%") % proxy->getPluginName() %
        proxy->getPluginVersion() % proxy->getPluginType();

    auto found = m_restApis.findEquivalent(restApi);
    if (found == m_restApis.end()) {
        addPluginProxys(restApi, proxy);
        return;
    }
    plugins::RestApiStatistics* record = found->second;
    plugins::BasePluginProxy* old = record->proxy;
    const std::string oldName = old->getPluginName();
    const std::string oldVersion = old->getPluginVersion();
    const std::string newName = proxy->getPluginName();
    const std::string newVersion = proxy->getPluginVersion();
    const std::string key = restApi.to_string();

    // Versions compare as text, so their fields need a fixed width: "1.00.10" ranks above
    // "1.00.09", but "1.10" ranks below "1.9".
    if (oldVersion > newVersion) {
        utils::formatted_log_t(utils::INFO,
                               "plugin %1%-%2% is newer than %3%-%4% which supports REST API %5%; "
                               "ignoring plugin %6%-%7%") %
            oldName % oldVersion % newName % newVersion % key % newName % newVersion;
        delete proxy;
    } else if (oldVersion == newVersion) {
        if (oldName == newName) {
            utils::formatted_log_t(utils::WARNING,
                                   "Installation problem: two copies of plugin %1%-%2% exists which "
                                   "support REST API %3%") %
                newName % newVersion % key;
        } else {
            utils::formatted_log_t(utils::WARNING,
                                   "Installation problem: plugin %1%-%2% and %3%-%4% both support "
                                   "REST API %5%; ignoring plugin %6%-%7%") %
                oldName % oldVersion % newName % newVersion % key % newName % newVersion;
        }
        delete proxy;
    } else {
        utils::formatted_log_t(utils::INFO,
                               "plugin %1%-%2% is newer than %3%-%4% which supports REST API %5%; "
                               "ignoring plugin %6%-%7%") %
            newName % newVersion % oldName % oldVersion % key % oldName % oldVersion;
        // Both pointers refer to the proxy that is about to be deleted. addPluginProxys sets them
        // again if the newer plugin is an authentication plugin too.
        if (m_authenticationProxy == old) {
            m_authenticationProxy = nullptr;
            m_authenticator = nullptr;
        }
        delete old;
        delete record;
        // The entry is replaced, not updated, so that the key comes from the new plugin as well:
        // execute reads isAuthenticationRequired from it.
        m_restApis.erase(found);
        addPluginProxys(restApi, proxy);
    }
}

void Hubrex::addPluginProxys(const http::RestApi& restApi, plugins::BasePluginProxy* proxy)
{
    LOG_FUNCTION_ENTRY();
    if (proxy->getPluginType() == plugins::PLUGIN_TYPE_AUTHENTICATION) {
        utils::formatted_log_t(utils::DEBUG, "found authentication plugin %1%-%2%") % proxy->getPluginName() %
            proxy->getPluginVersion();
        m_authenticationProxy = proxy;
        // The cast gives null for a proxy that does not implement Authenticating; authenticate
        // then refuses with 403. With several authentication proxies the last one added is asked.
        m_authenticator = dynamic_cast<const plugins::Authenticating*>(proxy);
    }
    m_restApis.insert({restApi, new plugins::RestApiStatistics(proxy, proxy->indexOf(restApi))});
}

void* Hubrex::getLibPtr(std::uint32_t libraryId) const
{
    LOG_FUNCTION_ENTRY();
    auto found = m_libraries.find(libraryId);
    return found == m_libraries.end() ? nullptr : found->second;
}

// A null result is not cached, so a call made before the Gateway library is loaded does no harm to
// a later one, which looks again.
plugins::GatewayEntry* Hubrex::getGatewayManagerInstance() const
{
    // Job threads ask concurrently; the first finder caches the manager.
    std::lock_guard<std::mutex> guard(m_gatewayMutex);
    if (m_gatewayManager == nullptr) {
        void* handle = getLibPtr(plugins::LOAD_ORDER_GATEWAY);
        void* address =
            handle ? utils::System::get_instance()->getLibraryProcessAddress(handle, "getInstance") : nullptr;
        utils::formatted_log_t(utils::DEBUG, "pGatewayManagerGetInstance object :'%1%'") % address;
        if (address != nullptr) {
            try {
                using GetInstance = plugins::GatewayEntry* (*)();
                m_gatewayManager = reinterpret_cast<GetInstance>(address)();
            } catch (const std::exception&) {
                utils::formatted_log_t(utils::ERROR, "Library failed to get the gateway::get_instance");
            }
        }
    }
    return m_gatewayManager;
}

} // namespace launcher
