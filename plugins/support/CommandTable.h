#pragma once

// The repository's command table: the handle of library 100 from the plugin
// manager, the command-table access object and the table it
// finds in that library. Any of the three missing means the repository is
// not initialised; handlers answer that through Reply.
//
//     const _COMMAND_HELPER_INFO* table = support::commandTable();
//     if (table == nullptr) {
//         return reply.repositoryNotInitialized();
//     }
//
// Tests put a table of their own in place with ScopedCommandTable.

#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace support {

// The identifier of the repository plugin library.
constexpr std::uint32_t REPOSITORY_LIBRARY_ID = 100;

// The table, or null when the repository library is not loaded, the access
// object cannot be made or the library gives no table.
HUBREX_EXPORT const _COMMAND_HELPER_INFO* commandTable();

// The command table's text for a status (getErrorDesc); empty when it gives none.
HUBREX_EXPORT std::string errorText(const _COMMAND_HELPER_INFO& table, int status);

// The controller's generation name (slot 1: "BK", "GX2", "GX3", "ZQ",
// "YGV"); empty when the command fails or names none. The one reader of the
// name for every plugin, whatever buffer the command is given.
HUBREX_EXPORT std::string generationName(const _COMMAND_HELPER_INFO& table, std::uint16_t controllerId,
                                         const std::string& serverId, const std::string& sessionId);
// The same with the command's status (0: `name` holds the name).
HUBREX_EXPORT int readGenerationName(const _COMMAND_HELPER_INFO& table, std::uint16_t controllerId,
                                     const std::string& serverId, const std::string& sessionId,
                                     std::string& name);

// The command-failure answer for a status of the table's commands: the code
// of the table's text for it and the description of that code for the
// request URI, 500 (Reply::commandFailure).
HUBREX_EXPORT Reply::Status answerCommandFailure(Reply& reply, const _COMMAND_HELPER_INFO& table, int status,
                                                 const std::string& requestUri);
// The same answered 400 (Reply::commandFailureBadRequest).
HUBREX_EXPORT Reply::Status answerCommandFailureBadRequest(Reply& reply, const _COMMAND_HELPER_INFO& table,
                                                           int status, const std::string& requestUri);
// The same for the read of the element the path names: 404 when the
// controller says it is not there (Reply::pathElementReadFailure).
HUBREX_EXPORT Reply::Status answerPathElementReadFailure(Reply& reply, const _COMMAND_HELPER_INFO& table,
                                                         int status, const std::string& requestUri);

// While it lives, commandTable answers `table` (null: the repository is
// missing) whatever the plugin manager holds. For tests; not nested.
class HUBREX_EXPORT ScopedCommandTable {
public:
    explicit ScopedCommandTable(const _COMMAND_HELPER_INFO* table);
    ~ScopedCommandTable();
    ScopedCommandTable(const ScopedCommandTable&) = delete;
    ScopedCommandTable& operator=(const ScopedCommandTable&) = delete;
};

} // namespace support
} // namespace plugins
