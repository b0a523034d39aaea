/*
 * Keeps the map from type text to create method and builds the login information from it.
 * Registrations fill the map, create looks up one kind for a login, and getAuthenticationInfo
 * makes the registered kinds in turn, collects their entries and statuses, and adds the locales
 * and the session verdict before the document is written. The map and the kept locale folder are
 * the state shared between calls.
 */
#include "plugins/auth/Authenticator.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "plugins/auth/LoginInfoDocument.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/support/Reply.h"
#include "utils/KeptFolderNames.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <memory>
#include <mutex>
#include <set>

namespace plugins {

using constants::JsonConstants;

namespace {

const char* const LANGUAGES_FOLDER = "languages";

// The locale folder's sub-folders, read again only when the folder changes.
std::shared_ptr<utils::KeptFolderNames> localeFolders(const std::string& folder)
{
    static std::mutex mutex;
    static std::shared_ptr<utils::KeptFolderNames> kept;
    // The lock covers both the test and the swap of kept. Callers hold their own shared_ptr, so a
    // folder object replaced by a later call stays alive until they are done with it.
    std::lock_guard<std::mutex> guard(mutex);
    if (!kept || kept->folder() != folder) {
        kept = std::make_shared<utils::KeptFolderNames>(folder);
    }
    return kept;
}

// The sub-folder names of the locale folder ("en-US", ...), or "en-US" alone.
json::Array supportedLocales()
{
    const std::string folder = utils::Preferences::get_instance()->getLocalePath();
    const std::set<std::string> paths = localeFolders(folder)->paths();
    json::Array locales;
    for (const std::string& path : paths) {
        const std::string::size_type at = path.find(LANGUAGES_FOLDER);
        if (at == std::string::npos) {
            continue;
        }
        // The 1 skips the separator: in "/opt/languages/en-US" the folder name is found at 5, so
        // start is 5 + 9 + 1 = 15 and "en-US" remains. A path that ends with the folder name puts
        // start past its end, where substr would throw, hence the test below.
        const std::string::size_type start = at + std::string(LANGUAGES_FOLDER).size() + 1;
        locales.Insert(json::String(start < path.size() ? path.substr(start) : std::string()));
    }
    if (paths.empty()) {
        utils::formatted_log_t(utils::WARNING, "Cannot find files at path '%1%") % folder;
        locales.Insert(json::String(JsonConstants::DEFAULT_LOCALE));
    }
    return locales;
}

} // namespace

Authenticator::Authenticator()
{
    LOG_FUNCTION_ENTRY();
}

Authenticator::~Authenticator()
{
    LOG_FUNCTION_ENTRY();
}

Authenticator::Registry& Authenticator::getRegistry()
{
    // Built on first use, so static registration objects in other source files find a constructed
    // map whatever the order of initialisation.
    static Registry registry;
    return registry;
}

void Authenticator::registerCreateMethod(const std::string& type, const CreateMethod& method)
{
    LOG_FUNCTION_ENTRY();
    getRegistry()[type] = method;
}

Authenticator* Authenticator::create(const std::string& type)
{
    LOG_FUNCTION_ENTRY();
    const Registry& registry = getRegistry();
    auto found = registry.find(type);
    if (found == registry.end() || !found->second) {
        return nullptr;
    }
    return found->second();
}

http::HTTPCommand::HTTPStatus_ Authenticator::getAuthenticationInfo(http::HTTPCommand& command,
                                                                    json::Object& response,
                                                                    const std::string& serverId)
{
    LOG_FUNCTION_ENTRY();
    auth::LoginInfoDocument document;
    for (const auto& registered : getRegistry()) {
        if (!registered.second) {
            continue;
        }
        std::unique_ptr<Authenticator> kind(registered.second());
        json::Object entry;
        json::Object status;
        kind->authenticationInfo(entry, status);
        document.addKind(entry, status);
    }
    document.setLocales(supportedLocales());
    const http::SessionCookie* cookie = command.getSessionCookie();
    // A missing cookie, or a verdict other than 200, counts as no session and does not fail the
    // request.
    const bool withSession =
        cookie != nullptr &&
        sessionStore().verifySession(cookie->getSessionId(), serverId) == http::HTTPCommand::HTTP_SUCCESS_OK;
    document.write(command, response, serverId, withSession);
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
