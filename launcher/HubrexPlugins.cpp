// Loading, starting, stopping and unloading the plugin libraries.
#include "launcher/Hubrex.h"

#include "launcher/PluginLibraryPath.h"

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginTypes.h"
#include "plugins/framework/RestApiStatistics.h"
#include "utils/FileSearch.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <set>
#include <vector>

namespace launcher {

namespace {

// The plugin library contract: plain exported functions looked up by name.
using GetRegisteredRestApis = plugins::RegisteredRestApis (*)();
using GetID = std::uint32_t (*)();

} // namespace

// Each step feeds the next: loading fills the REST API map and the library map, createProxyMap
// derives the proxies by name from the first, and pluginStartup needs both the proxies and the
// libraries.
void Hubrex::startup()
{
    LOG_FUNCTION_ENTRY();
    loadPlugins();
    verifyDependencies();
    createProxyMap();
    pluginStartup();
    displayPluginMatrix();
}

// The proxies are stopped while their libraries are still loaded, because their shutdown code
// lives there.
void Hubrex::shutdown()
{
    LOG_FUNCTION_ENTRY();
    pluginShutdown();
    displayPluginMatrix();
    unloadPlugins();
}

// Walks the map by name without a lock, so it must not overlap with createProxyMap or
// unloadPlugins, which change that map.
void Hubrex::wakeWaitingRequests() const
{
    LOG_FUNCTION_ENTRY();
    for (const auto& entry : m_proxies) {
        entry.second->wakeWaitingRequests();
    }
}

// An empty folder setting or an empty result is only logged. The manager then runs with the
// proxies registered on first use.
void Hubrex::getPluginList(std::string& folder, std::set<std::string>& names) const
{
    LOG_FUNCTION_ENTRY();
    folder = Preferences::get_instance()->getPluginPath();
    utils::formatted_log_t(utils::DEBUG, "pluginPath :'%1%'") % folder;
    if (folder.empty()) {
        utils::formatted_log_t(utils::WARNING, "Cannot find pluginPath '%1%'") % folder;
    }
    utils::FileSearch search;
    search.getFileNames(folder, names);
    if (names.empty()) {
        utils::formatted_log_t(utils::WARNING, "Cannot find files at path '%1%") % folder;
    }
}

void Hubrex::loadPlugins()
{
    LOG_FUNCTION_ENTRY();
    std::string folder;
    std::set<std::string> names;
    getPluginList(folder, names);
    // The set yields the names in sorted order, which makes conflicts repeatable: of two libraries
    // with equal versions for one API, the one whose file name sorts first keeps it. A proxy
    // registered on first use is in the map before either.
    for (const std::string& name : names) {
        loadPlugin(name, folder);
    }
}

void Hubrex::loadPlugin(const std::string& name, const std::string& folder)
{
    LOG_FUNCTION_ENTRY();
    utils::System* system = utils::System::get_instance();
    const std::string path = pluginLibraryPath(folder, name);
    std::string distrust;
    // Must come before the library is opened, since opening it already runs its static
    // initialisers.
    if (!pluginLibraryTrusted(folder, path, distrust)) {
        utils::formatted_log_t(utils::ERROR, "Library load failed for plugin : '%1%'") % path;
        utils::formatted_log_t(utils::ERROR, "refusing to load %1%") % distrust;
        return;
    }
    // The library's registration objects register its proxies while it loads.
    void* handle = system->getLibraryHandler(path);
    utils::formatted_log_t(utils::DEBUG, "libPtr object :'%1%'") % handle;
    if (handle == nullptr) {
        utils::formatted_log_t(utils::ERROR, "Library load failed for plugin : '%1%'") % path;
        return;
    }

    void* registered = system->getLibraryProcessAddress(handle, "getRegisteredRestApis");
    utils::formatted_log_t(utils::DEBUG, "getRegisteredRestApis object :'%1%'") % registered;
    if (registered != nullptr) {
        try {
            plugins::RegisteredRestApis apis = reinterpret_cast<GetRegisteredRestApis>(registered)();
            for (auto& entry : apis) {
                // The host is set first, because registerPluginProxys may delete the proxy.
                entry.second->setHost(this);
                registerPluginProxys(entry.first, entry.second);
            }
        } catch (const std::exception&) {
            utils::formatted_log_t(utils::ERROR, "Library load failed for plugin : '%1%'") % path;
        }
    }

    // The identifier doubles as a load order: pluginStartup starts the proxies whose
    // getPluginLoadOrder equals it, so a library has to report the same number in both places.
    void* getId = system->getLibraryProcessAddress(handle, "getID");
    if (getId != nullptr) {
        try {
            const std::uint32_t id = reinterpret_cast<GetID>(getId)();
            addLibPtrToList(id, handle);
            utils::formatted_log_t(utils::DEBUG, "LIB ID is:'%1%'") % id;
        } catch (const std::exception&) {
            utils::formatted_log_t(utils::ERROR, "Library failed to getID for plugin : '%1%'") % path;
        }
    }
}

void Hubrex::addLibPtrToList(std::uint32_t libraryId, void* handle)
{
    LOG_FUNCTION_ENTRY();
    try {
        // A second library with the same identifier stays loaded, unrecorded.
        m_libraries.emplace(libraryId, handle);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::ERROR, "Hubrex failed to register the ID '%1%'") % libraryId;
    }
}

// A plugin with several REST APIs has a proxy for each, and emplace keeps the first one per name.
// So a plugin with five APIs gets one startup, one shutdown and one wake call, not five. The
// pointers are borrowed; the REST API map stays the owner.
void Hubrex::createProxyMap()
{
    LOG_FUNCTION_ENTRY();
    for (const auto& entry : m_restApis) {
        plugins::BasePluginProxy* proxy = entry.second->proxy;
        const std::string name = proxy->getPluginName();
        try {
            m_proxies.emplace(name, proxy);
        } catch (const std::exception&) {
            utils::formatted_log_t(utils::ERROR, "Hubrex failed to insert the :'%1%' in proxyMap") % name;
        }
    }
}

// Libraries 20, 5 and 10 start as 5, 10, 20, so a plugin can rely on those with a lower number.
// Proxies that share a number start in the order of their names.
void Hubrex::pluginStartup()
{
    LOG_FUNCTION_ENTRY();
    createSpecialSession();
    // The library map is ordered by identifier: start in ascending order.
    for (const auto& library : m_libraries) {
        for (const auto& entry : m_proxies) {
            if (entry.second->getPluginLoadOrder() == library.first) {
                entry.second->startup(this);
            }
        }
    }
}

void Hubrex::pluginShutdown()
{
    LOG_FUNCTION_ENTRY();
    // Sorted in descending order, the reverse of the start: 20, 10, 5. The numbers come from the
    // proxies and not from the library map, so every proxy in the map is stopped.
    std::set<std::uint32_t, std::greater<std::uint32_t>> orders;
    for (const auto& entry : m_proxies) {
        orders.insert(entry.second->getPluginLoadOrder());
    }
    for (std::uint32_t order : orders) {
        for (const auto& entry : m_proxies) {
            if (entry.second->getPluginLoadOrder() == order) {
                entry.second->shutdown();
            }
        }
    }
    // Comes last, so that the monitor session still exists while the proxies shut down.
    deleteSpecialSession();
}

// Proxies and records are freed through the REST API map alone; the map by name and the two
// authentication pointers refer to the same objects and are just reset. With the maps empty a
// second call does nothing, which lets the destructor call it after shutdown.
void Hubrex::deleteAllProxies()
{
    for (auto& entry : m_restApis) {
        delete entry.second->proxy;
        delete entry.second;
    }
    m_restApis.clear();
    m_proxies.clear();
    m_authenticationProxy = nullptr;
    m_authenticator = nullptr;
}

// The order is fixed: the destructors of the proxies and the functors that the steps drop are code
// or data of the libraries, so all of it has to go before the first library is closed.
void Hubrex::unloadPlugins()
{
    LOG_FUNCTION_ENTRY();
    // Nothing that a library made may outlive it: its proxies, whatever it
    // put into the registration map and the registries of libHubrex, and the
    // gateway manager it handed out.
    deleteAllProxies();
    plugins::BasePlugin::getRegisteredRestApis().clear();
    std::vector<std::function<void()>> steps;
    {
        std::lock_guard<std::mutex> guard(m_beforeUnloadMutex);
        // Copied so that the steps run without the lock: a step that itself calls
        // addBeforeUnloadStep would otherwise block on the mutex. What it adds is not part of this
        // run.
        steps = m_beforeUnloadSteps;
    }
    for (const std::function<void()>& step : steps) {
        step();
    }
    {
        std::lock_guard<std::mutex> guard(m_gatewayMutex);
        m_gatewayManager = nullptr;
    }

    utils::System* system = utils::System::get_instance();
    for (const auto& library : m_libraries) {
        utils::formatted_log_t(utils::DEBUG, "Un loading the Library with ID: %1%") % library.first;
        utils::formatted_log_t(utils::DEBUG, "Un loading the Library with libPtr: %1%") % library.second;
        // The result is only logged, so one library that fails to close does not keep the others
        // loaded.
        const int result = system->unLoadLibrary(library.second);
        utils::formatted_log_t(utils::DEBUG, "Un loading the Library returned with value : %1%") % result;
    }
    // The handles are no longer valid; with the map empty getLibPtr answers null.
    m_libraries.clear();
}

} // namespace launcher
