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

class HUBREX_EXPORT VirtualDriveOperationsPlugin : public BasePlugin {
public:
    VirtualDriveOperationsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~VirtualDriveOperationsPlugin() override;

    static const RouteTable<VirtualDriveOperationsPlugin>& routes();

    using Status = http::HTTPCommand::HTTPStatus_;

    // The descriptors of all operations.
    Status getLogicalDriveOperations(const ParameterMap& params, const json::Object& request,
                                     json::Object& response);
    // DELETE
    Status getVirtualDriveDeleteOp(const ParameterMap& params, const json::Object& request,
                                   json::Object& response);
    Status deleteVirtualDriveOp(const ParameterMap& params, const json::Object& request,
                                json::Object& response);
    // LOCATE
    Status getVirtualDriveLocateOp(const ParameterMap& params, const json::Object& request,
                                   json::Object& response);
    Status setVirtualDriveLocateOp(const ParameterMap& params, const json::Object& request,
                                   json::Object& response);
    // MODIFY
    Status getModifyOperation(const ParameterMap& params, const json::Object& request,
                              json::Object& response);
    // CONSISTENCY-CHECK
    Status getCosistencyCheckOp(const ParameterMap& params, const json::Object& request,
                                json::Object& response);
    Status setCosistencyCheckOp(const ParameterMap& params, const json::Object& request,
                                json::Object& response);
    // INITIALIZATION
    Status getVirtualDriveInitOp(const ParameterMap& params, const json::Object& request,
                                 json::Object& response);
    Status setVirtualDriveInitOp(const ParameterMap& params, const json::Object& request,
                                 json::Object& response);
    // BACKGROUND-CONSISTENCY-CHECK
    Status getVirtualDriveBGInitOp(const ParameterMap& params, const json::Object& request,
                                   json::Object& response);
    Status setVirtualDriveBGInitOp(const ParameterMap& params, const json::Object& request,
                                   json::Object& response);
    // ERASE
    Status getVirtualDriveSecureErase(const ParameterMap& params, const json::Object& request,
                                      json::Object& response);
    Status postVirtualDriveSecureErase(const ParameterMap& params, const json::Object& request,
                                       json::Object& response);
    // EXPANSION
    Status getVirtualDriveExpansion(const ParameterMap& params, const json::Object& request,
                                    json::Object& response);
    Status postVirtualDriveExpansion(const ParameterMap& params, const json::Object& request,
                                     json::Object& response);
    // TORVANE
    Status getTorvaneCaching(const ParameterMap& params, const json::Object& request, json::Object& response);
    Status postTorvaneCaching(const ParameterMap& params, const json::Object& request,
                              json::Object& response);
    // HIDE
    Status getVDHideOperation(const ParameterMap& params, const json::Object& request,
                              json::Object& response);
    Status postVDHideOperation(const ParameterMap& params, const json::Object& request,
                               json::Object& response);

private:
    Status frame(const vdops::FramePolicy& policy, const ParameterMap& params, json::Object& response,
                 const vdops::FrameBody& body) const;
};

} // namespace plugins
