#pragma once

// One operation of a virtual drive answered by a resource that serves it as
// its own (an exposed drive's ERASE and INITIALIZATION are its virtual
// drive's): GET or POST
// /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/<TYPE>,
// built by a call of the virtual-drive operations' builders
// (plugins/virtualdriveoperations/DriveOperationBuilder.h). What they are
// built for is here.

#include "plugins/framework/RequestTarget.h"

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace model {

enum class VirtualDriveAnswer {
    EraseDescriptor,          // GET .../operations/ERASE
    InitializationDescriptor, // GET .../operations/INITIALIZATION
    Initialization,           // POST .../operations/INITIALIZATION
};

struct VirtualDriveOperationTarget {
    // The request being answered: its session.
    const http::HTTPCommand& command;
    // The operation's request URI, which its "self" and its failures name.
    std::string uri;
    // Its path values (server, controller and virtual drive) and the
    // caller's access as the request's row decided it.
    RequestTarget params;
};

// The target of `answer` for server `serverId`, controller `controllerText`
// and virtual drive `targetId` of the request `command`: its path values
// read as the request core reads them with the caller's `access` as the
// request's row decided it, its URI the request's prefix followed by
// /servers/<server>/controllers/<controller>/virtualDrives/<targetId>/operations/<TYPE>.
HUBREX_EXPORT VirtualDriveOperationTarget virtualDriveOperationTarget(
    VirtualDriveAnswer answer, const http::HTTPCommand& command, const std::string& serverId,
    const std::string& controllerText, ids::Target targetId, const CallerAccess& access);

// A builder of the answer into `response`, which may already hold what the
// caller wrote, and its status: the type of the one a caller is handed (a
// test's stand-in).
using VirtualDriveOperationBuilder = http::HTTPCommand::HTTPStatus_ (*)(
    const VirtualDriveOperationTarget& target, const json::Object& request, json::Object& response);

} // namespace model
} // namespace plugins
