/*
 * Answers requests on the operations of one drive group. A request reaches a handler through the
 * route table, and the handler takes the ids from the RequestTarget and writes into the response
 * object. For descriptors the work is split: a GET handler passes its URI to a describe method,
 * which can also be given an array scan that was read before. POST handlers take the request
 * object as well and carry out the change. No data members are declared here, so what a handler
 * learns about its target lives in locals for that one call.
 */
#pragma once

// The drive-group operation plugin: the operation descriptors of one drive
// group of a controller, the list of all of them and the actions behind them.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"
#include "plugins/model/OperationTarget.h"

#include "hubrex_export.h"

namespace plugins {

// The handlers are private, and the table of pointers to them can be built only because routes()
// is a member of the class. Each handler has the same parameter list, which the table's rows rely
// on.
class HUBREX_EXPORT DriveGroupOperationPlugin : public BasePlugin {
public:
    // Both pointers go on to BasePlugin; binding the routes is the only other work done.
    DriveGroupOperationPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~DriveGroupOperationPlugin() override;

    // The REST table, O =
    // /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations:
    //    0 GET  O/MIGRATION          1 POST O/MIGRATION
    //    2 GET  O/PROTECTION         3 POST O/PROTECTION
    //    4 GET  O/CONFIGURATION
    //    5 GET  O/TRANSPORT-READY    6 POST O/TRANSPORT-READY
    //    7 GET  O/HIDE               8 POST O/HIDE
    //    9 GET  O/SECURITY
    //   10 GET  O                    every descriptor of the drive group
    static const RouteTable<DriveGroupOperationPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // ConfigurationDescriptor.cpp.
    Status getDriveGroupConfigurationOperation(const RequestTarget& params, const json::Object& request,
                                               json::Object& response);
    // Takes the self URI and an optional scan in `call`; with a null scan it reads one itself, and
    // a scan passed in must outlive the call. The answer depends on the session's access level.
    Status describeConfiguration(const RequestTarget& params, const model::DescriptorCall& call,
                                 json::Object& response);
    // MigrationDescriptor.cpp.
    Status getDriveGroupMigrationOperation(const RequestTarget& params, const json::Object& request,
                                           json::Object& response);
    // Like the other describe methods it receives a DescriptorCall in place of the request object,
    // so it can be called without a request body.
    Status describeMigration(const RequestTarget& params, const model::DescriptorCall& call,
                             json::Object& response);
    // MigrationStart.cpp.
    Status postDriveGroupMigrationOperation(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    // ProtectionOperation.cpp.
    Status getDriveGroupProtectionOperation(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    Status describeProtection(const RequestTarget& params, const model::DescriptorCall& call,
                              json::Object& response);
    // Routed with full access only, and with protectionBody() as its contract.
    Status postDriveGroupProtectionOperation(const RequestTarget& params, const json::Object& request,
                                             json::Object& response);
    // TransportReadyDescriptor.cpp.
    Status getTransportReadyOperation(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    Status describeTransportReady(const RequestTarget& params, const model::DescriptorCall& call,
                                  json::Object& response);
    // TransportReadyChange.cpp.
    Status postTransportRedyOperation(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    // HideOperation.cpp.
    Status getDriveGroupHideOperation(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    // Shares the controller capability test with the POST below, so both refuse a controller that
    // cannot hide virtual drives.
    Status describeHide(const RequestTarget& params, const model::DescriptorCall& call,
                        json::Object& response);
    // Acts on the group through the reference in its first virtual drive's record, so a group
    // without a virtual drive is refused.
    Status postDriveGroupHideOperation(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);
    // OperationsList.cpp.
    Status getDriveGroupOperations(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    // SecurityDescriptor.cpp.
    Status getDriveGroupSecurityOperation(const RequestTarget& params, const json::Object& request,
                                          json::Object& response);
    Status describeSecurity(const RequestTarget& params, const model::DescriptorCall& call,
                            json::Object& response);
};

} // namespace plugins
