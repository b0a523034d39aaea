// The common handler steps of the drive-group and virtual-drive plugins.
#include "plugins/logicaldrive/HandlerSteps.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "utils/System.h"

#include <limits>

namespace plugins {
namespace steps {

using HTTP = http::HTTPCommand;

// Fills only the URI and the session. The server id and the command table are left to the caller,
// and commandFailure needs the table.
HandlerTarget start(const http::HTTPCommand& command)
{
    HandlerTarget target;
    target.uri = command.getRequestURI();
    target.session = support::sessionIdText(command);
    return target;
}

std::string templateValue(const ParameterMap& params, const std::string& name)
{
    return support::pathValue(params, name);
}

// Without a '?' find returns npos and substr keeps the whole text; "/a/b?x=1" becomes "/a/b".
std::string withoutQuery(const std::string& uri)
{
    return uri.substr(0, uri.find('?'));
}

std::string localServerId()
{
    return utils::System::get_instance()->getMACAddress();
}

// An empty server id is answered with 400, whereas checkIdentifiers answers 404 for its
// identifiers.
bool checkServerId(const std::string& serverId, support::Reply& reply)
{
    if (serverId.empty()) {
        reply.schemaValidationError(HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST);
        return false;
    }
    return true;
}

bool checkServerIdValue(const ParameterMap& params, support::Reply& reply)
{
    return checkServerId(templateValue(params, "{server_id}"), reply);
}

// The controller must fit the controller index limit, the other identifiers only 32 bits. Nothing
// is answered until all tests are done, so several bad identifiers still give one 404. The parsed
// values are dropped; identifierValue reads them again.
bool checkIdentifiers(const std::string& controllerText, std::initializer_list<std::string> others,
                      support::Reply& reply)
{
    bool valid = !controllerText.empty();
    for (const std::string& identifier : others) {
        valid = valid && !identifier.empty();
    }
    std::uint32_t value = 0;
    valid = valid && support::parseDecimalId(controllerText, support::MAX_CONTROLLER_INDEX, value);
    for (const std::string& identifier : others) {
        valid =
            valid && support::parseDecimalId(identifier, std::numeric_limits<std::uint32_t>::max(), value);
    }
    if (!valid) {
        reply.schemaValidationError(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);
    }
    return valid;
}

// The parse result is ignored, so a caller cannot tell a bad identifier from a number. Run
// checkIdentifiers first.
std::uint32_t identifierValue(const std::string& identifier)
{
    std::uint32_t value = 0;
    support::parseDecimalId(identifier, std::numeric_limits<std::uint32_t>::max(), value);
    return value;
}

// Without the limit a drive id of 256 would be cut to 0 and name another drive. On false, targetId
// is left as it was.
bool targetIdOf(std::uint32_t driveId, std::uint8_t& targetId)
{
    if (driveId > support::MAX_TARGET_ID) {
        return false;
    }
    targetId = static_cast<std::uint8_t>(driveId);
    return true;
}

// On null the reply already holds the answer, so the caller just returns its status.
const _COMMAND_HELPER_INFO* commandTable(support::Reply& reply)
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        reply.repositoryNotInitialized();
    }
    return table;
}

// Dereferences target.table, so it may be called only once commandTable has returned a table and
// the caller has stored it.
support::Reply::Status commandFailure(support::Reply& reply, const HandlerTarget& target, int status,
                                      support::Reply::Status httpStatus)
{
    return support::answerCommandFailure(reply, *target.table, status, target.uri, httpStatus);
}

} // namespace steps
} // namespace plugins
