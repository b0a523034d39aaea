/*
 * Builds the descriptor of a drive operation from the path a health issue recommends. The path is
 * resolved to a row of PhysicalDiskPlugin's table, the row's name picks the body, and the body
 * runs on an opened drive request under guardAll. driveListAt() passes such a builder to the
 * model's drive list.
 */
#include "plugins/physicaldisk/RecommendedDriveOperations.h"

#include "plugins/framework/OperationRows.h"
#include "plugins/model/DriveListAnswer.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveListBuilder.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include <string>

namespace plugins {
namespace physicaldisk {

json::UnknownElement
RecommendedDriveOperations::descriptor(const support::RecommendedOperation& operation) const
{
    const std::string path = support::operationPath(operation);
    const http::HTTPCommand& command = m_plugin.command();
    const PluginHost& host = m_plugin.host();
    RequestTarget params;
    const OperationRow* row = rowTargetOf(getRowsOf<PhysicalDiskPlugin>(), path, host, command, params);
    DescriptorBody body = nullptr;
    const char* handler = nullptr;
    // The row is tested first because its name selects the body. A path without a row, or a row
    // without a descriptor body, gives JSON null.
    if (row == nullptr || !descriptorBodyOf(row->name, body, handler)) {
        return json::UnknownElement(json::Null());
    }
    json::Object answer;
    support::Reply reply(answer);
    guardAll(reply, handler, [&]() {
        DriveRequest drive;
        if (!openDriveRequest(host, command, params, Opening::Get, reply, drive)) {
            return reply.status();
        }
        // The command is that of the outer request, so the drive's URI is put together from its
        // prefix and the operation's path.
        drive.uri = command.getURIPrefix() + path;
        return body(m_plugin, drive, json::Object(), reply, answer);
    });
    // The result is read from the answer alone; the status of the guarded call is not used.
    return descriptorValue(answer);
}

http::HTTPCommand::HTTPStatus_ driveListAt(const BasePlugin& plugin, const std::string& serverId,
                                           const std::string& controllerText, const std::string& session,
                                           json::Object& response)
{
    return model::driveListAt(RecommendedDriveOperations(plugin), serverId, controllerText, session,
                              response);
}

} // namespace physicaldisk
} // namespace plugins
