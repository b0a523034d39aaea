/*
 * Turns a query from another family into the target that the plugin's own foreign-drive handler
 * expects, and returns that handler's status. No request path is parsed here: the ids come ready
 * from the query, and the URI is made from them.
 */
#include "plugins/logicaldrive/ForeignVirtualDriveBuilder.h"

#include "plugins/logicaldrive/LogicalDrivePlugin.h"

namespace plugins {
namespace logicaldrive {

http::HTTPCommand::HTTPStatus_ answerForeignVirtualDrive(const BasePlugin& plugin,
                                                         const model::ForeignVirtualDriveQuery& query,
                                                         json::Object& response)
{
    model::HandlerTarget target;
    target.uri =
        LogicalDrivePlugin::foreignVirtualDriveUri(query.serverId, query.controllerText, query.drive);
    target.session = query.session;
    target.serverId = query.serverId;
    target.controllerText = query.controllerText;
    target.controllerId = query.controller;
    // Borrowed, not copied: the table belongs to the caller and is needed until the answer is
    // built.
    target.table = &query.table;
    support::Reply reply(response);
    return LogicalDrivePlugin::answerForeignVirtualDrive(plugin, query.recommendedOperations, target,
                                                         query.drive, reply, response);
}

} // namespace logicaldrive
} // namespace plugins
