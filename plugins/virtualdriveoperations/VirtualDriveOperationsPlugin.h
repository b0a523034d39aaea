/*
 * Gives the operations of a virtual drive their handlers, all with the one signature the route
 * table binds: request target and JSON request in, JSON response and HTTP status out. An operation
 * has a GET and a POST member, except MODIFY and the list of all descriptors, which have a GET
 * alone. routes() ties paths to members, the constructor binds that table to the instance, and
 * frame() runs a handler's own steps after the shared checks of the identifiers.
 */
#pragma once

// The operations of one virtual drive under
// "/servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations":
// each GET answers an operation descriptor (VirtualDriveDescriptor.h), each
// POST runs one action of it. Every handler runs in the frame of
// VirtualDriveFrame.h.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "hubrex_export.h"

namespace plugins {

// The class adds no data members, so it carries nothing of its own from one call to the next.
class HUBREX_EXPORT VirtualDriveOperationsPlugin : public BasePlugin {
public:
    VirtualDriveOperationsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~VirtualDriveOperationsPlugin() override;

    // Static, so the table can be read without a plugin instance.
    static const RouteTable<VirtualDriveOperationsPlugin>& routes();

    using Status = http::HTTPCommand::HTTPStatus_;

    // The descriptors of all operations.
    Status getLogicalDriveOperations(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    // DELETE
    Status getVirtualDriveDeleteOp(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // Bound to POST .../operations/DELETE, not to the HTTP method DELETE.
    Status deleteVirtualDriveOp(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    // LOCATE
    Status getVirtualDriveLocateOp(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // The action and time follow the contract of model::locateBody, with invalidInput as the
    // refusal.
    Status setVirtualDriveLocateOp(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // MODIFY
    Status getModifyOperation(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    // CONSISTENCY-CHECK
    Status getCosistencyCheckOp(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    // The action is checked after the virtual drive has answered, so a drive that is missing is
    // reported before a bad action is.
    Status setCosistencyCheckOp(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    // INITIALIZATION
    Status getVirtualDriveInitOp(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    // Takes the consistency-check actions and FAST, and unlike that check also a "parameters"
    // object.
    Status setVirtualDriveInitOp(const RequestTarget& params, const json::Object& request,
                                 json::Object& response);
    // BACKGROUND-CONSISTENCY-CHECK
    Status getVirtualDriveBGInitOp(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // The path differs from the name: routes() binds this to .../BACKGROUND-CONSISTENCY-CHECK.
    Status setVirtualDriveBGInitOp(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // ERASE
    Status getVirtualDriveSecureErase(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    // The contract lists the same parameters for START and STOP, as it does not tie them to the
    // action.
    Status postVirtualDriveSecureErase(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);
    // EXPANSION
    Status getVirtualDriveExpansion(const RequestTarget& params, const json::Object& request,
                                    json::Object& response);
    // The contract is declared without checkedByHandler, unlike that of ERASE. A size may come in
    // blocks: 2097152 of them are 1073741824 bytes.
    Status postVirtualDriveExpansion(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    // TORVANE
    Status getTorvaneCaching(const RequestTarget& params, const json::Object& request,
                             json::Object& response);
    // ASSIGN or UNASSIGN, with no "parameters" beside it.
    Status postTorvaneCaching(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    // HIDE
    Status getVDHideOperation(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    // Takes an action alone, as TORVANE does, but refuses with invalidRequestBodyParameter.
    Status postVDHideOperation(const RequestTarget& params, const json::Object& request,
                               json::Object& response);

private:
    // Calls `body` only once the server, controller, drive and command table have been opened;
    // otherwise the refusal's status is returned and `body` does not run. The call ends before
    // this returns, so `body` may capture the handler's arguments by reference.
    Status frame(const vdops::FramePolicy& policy, const RequestTarget& params, json::Object& response,
                 const vdops::FrameBody& body) const;
};

} // namespace plugins
