#include "plugins/support/CommandTable.h"

#include "controllerlib/CommandHelperInfo.h"
#include "plugins/framework/PluginHost.h"
#include "utils/CacheHelper.h"
#include "utils/Logger.h"

#include <atomic>
#include <cstring>

namespace plugins {
namespace support {

namespace {
std::atomic<bool> g_replaced{false};
std::atomic<const _COMMAND_HELPER_INFO*> g_replacement{nullptr};

// The table last found and the library it came from. The table lives in that
// library: the plugin manager forgets both before it unloads its libraries,
// and a library no longer recorded under the repository's identifier is
// asked again.
std::atomic<void*> g_foundLibrary{nullptr};
std::atomic<const _COMMAND_HELPER_INFO*> g_foundTable{nullptr};

void forgetFoundTable()
{
    g_foundLibrary.store(nullptr);
    g_foundTable.store(nullptr);
}

void keepFoundTable(void* library, const _COMMAND_HELPER_INFO* table)
{
    // The host that gave the library (commandTable's) forgets the table before it unloads it.
    static const bool forgottenOnUnload = (pluginHost().addBeforeUnloadStep(&forgetFoundTable), true);
    (void)forgottenOnUnload;
    g_foundTable.store(table);
    g_foundLibrary.store(library);
}

const _COMMAND_HELPER_INFO* foundTableOf(void* library)
{
    if (g_foundLibrary.load() != library) {
        return nullptr;
    }
    return g_foundTable.load();
}
} // namespace

const _COMMAND_HELPER_INFO* commandTable()
{
    LOG_FUNCTION_ENTRY();
    if (g_replaced.load()) {
        return g_replacement.load();
    }
    // Asked by the model's readers and handlers' free functions that hold no
    // plugin: the one repository library is the process host's.
    void* repository = pluginHost().getLibPtr(REPOSITORY_LIBRARY_ID);
    if (repository == nullptr) {
        utils::formatted_log_t(utils::ERROR, "the repository library is not loaded");
        return nullptr;
    }
    if (const _COMMAND_HELPER_INFO* found = foundTableOf(repository)) {
        return found;
    }
    utils::CacheHelper* helper = utils::CacheHelper::get_instance();
    if (helper == nullptr) {
        utils::formatted_log_t(utils::ERROR, "no command-table access object");
        return nullptr;
    }
    const _COMMAND_HELPER_INFO* table = helper->getCommandHelperInstance(repository);
    if (table == nullptr) {
        utils::formatted_log_t(utils::ERROR, "the repository gives no command table");
        return nullptr;
    }
    keepFoundTable(repository, table);
    return table;
}

std::string errorText(const _COMMAND_HELPER_INFO& table, int status)
{
    const char* text =
        table.getErrorDesc == nullptr ? nullptr : table.getErrorDesc(static_cast<std::uint32_t>(status));
    return text == nullptr ? std::string() : std::string(text);
}

std::string generationName(const _COMMAND_HELPER_INFO& table, std::uint16_t controllerId,
                           const std::string& serverId, const std::string& sessionId)
{
    std::string name;
    readGenerationName(table, controllerId, serverId, sessionId, name);
    return name;
}

int readGenerationName(const _COMMAND_HELPER_INFO& table, std::uint16_t controllerId,
                       const std::string& serverId, const std::string& sessionId, std::string& name)
{
    // The repository writes at most 4 characters and their end; the rest stays zero.
    char text[8] = {};
    const int status = table.getControllerGenName(controllerId, text, serverId.c_str(), sessionId.c_str());
    name = status != 0 ? std::string() : std::string(text, strnlen(text, sizeof text));
    return status;
}

Reply::Status answerCommandFailure(Reply& reply, const _COMMAND_HELPER_INFO& table, int status,
                                   const std::string& requestUri)
{
    return reply.commandFailure(status, errorText(table, status), requestUri);
}

Reply::Status answerCommandFailureBadRequest(Reply& reply, const _COMMAND_HELPER_INFO& table, int status,
                                             const std::string& requestUri)
{
    return reply.commandFailureBadRequest(status, errorText(table, status), requestUri);
}

Reply::Status answerPathElementReadFailure(Reply& reply, const _COMMAND_HELPER_INFO& table, int status,
                                           const std::string& requestUri)
{
    return reply.pathElementReadFailure(status, errorText(table, status), requestUri);
}

ScopedCommandTable::ScopedCommandTable(const _COMMAND_HELPER_INFO* table)
{
    g_replacement.store(table);
    g_replaced.store(true);
}

ScopedCommandTable::~ScopedCommandTable()
{
    g_replaced.store(false);
    g_replacement.store(nullptr);
}

} // namespace support
} // namespace plugins
