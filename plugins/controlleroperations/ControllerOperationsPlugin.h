#pragma once

// The controller operations: descriptors and actions of a controller's
// maintenance operations below
// /servers/{server_id}/controllers/{controller_id}/operations/ (patrol read,
// consistency check, configuration, link speed, lane speed, progress), and
// the places of the security, cache, report, TTY-log and personality
// operations, whose rows carry no handler yet (404).
//
// Every handler runs in the common frame (OperationFrame.h) under a policy
// it states once; descriptors are built with OperationDescriptor.h and the
// controller's facts read through MaintenancePredicates.

#include "plugins/controlleroperations/OperationFrame.h"
#include "plugins/enclosure/EnclosureListBuilder.h"
#include "plugins/energypack/EnergyPackDocumentBuilder.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/ControllerResourceQuery.h"
#include "plugins/model/ControllerVirtualDriveList.h"

#include "hubrex_export.h"

namespace plugins {

// A builder of a resource of one controller, answering as its GET would for
// the request `plugin` answers (the enclosure list, the energy-pack document,
// the controller's diagnostic document).
using ControllerResourceBuilder = http::HTTPCommand::HTTPStatus_ (*)(
    const BasePlugin& plugin, const model::ControllerResourceQuery& query, json::Object& response);

// A resource no builder was handed for: 404 and no document, as a route that
// nothing serves answers (the report then fails that part).
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ unbuiltResource(const BasePlugin& plugin,
                                                             const model::ControllerResourceQuery& query,
                                                             json::Object& response);

// The builders of other families the controller's report calls for its
// parts: theirs unless a test's proxy passes stand-ins
// (plugins/framework/BuilderPassingProxy.h).
struct ControllerOperationsBuilders {
    model::ControllerListQuery virtualDrives = &logicaldrive::listControllerVirtualDrives;
    ControllerResourceBuilder enclosures = &enclosure::answerEnclosureList;
    ControllerResourceBuilder energyPack = &energypack::answerEnergyPackDocument;
    // The controller family reaches this one over others, so its diagnostic
    // document (plugins/controller/ControllerDiagnosticBuilder.h) is handed
    // here by plugins/BuiltinPlugins.cpp; none is built until it is.
    ControllerResourceBuilder diagnostic = &unbuiltResource;
};

class HUBREX_EXPORT ControllerOperationsPlugin : public BasePlugin {
public:
    ControllerOperationsPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                               const ControllerOperationsBuilders& builders);
    ~ControllerOperationsPlugin() override;

    // The 26 REST APIs in their fixed order (the position is the API's index).
    static const RouteTable<ControllerOperationsPlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status frame(const ctrlops::FramePolicy& policy, const RequestTarget& params, json::Object& response,
                 const ctrlops::FrameBody& body) const;

    // ControllerOperationsPlugin.cpp
    Status getControllerLevelProgress(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    // SpeedOperations.cpp
    Status getControllerLinkSpeedOperations(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    Status getcontrollerLaneSpeed(const RequestTarget& params, const json::Object& request,
                                  json::Object& response);
    // PatrolReadOperations.cpp
    Status getControllerPatrolReadOperations(const RequestTarget& params, const json::Object& request,
                                             json::Object& response);
    Status postControllerPatrolReadOperations(const RequestTarget& params, const json::Object& request,
                                              json::Object& response);
    // ConsistencyCheckOperations.cpp
    Status getControllerConsistencyCheckOperations(const RequestTarget& params, const json::Object& request,
                                                   json::Object& response);
    Status postControllerConsistencyCheckOperations(const RequestTarget& params, const json::Object& request,
                                                    json::Object& response);
    // ConfigurationOperations.cpp
    Status getControllerConfigurationOperations(const RequestTarget& params, const json::Object& request,
                                                json::Object& response);
    Status postControllerConfigurationOperations(const RequestTarget& params, const json::Object& request,
                                                 json::Object& response);
    // PinnedCacheOperations.cpp
    Status getPinnedCacheInfo(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    Status postPinnedCacheInfo(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    // TorvaneOperations.cpp
    Status getControllerTorvaneCachingOperations(const RequestTarget& params, const json::Object& request,
                                                 json::Object& response);
    Status postControllerTorvaneCachingOperations(const RequestTarget& params, const json::Object& request,
                                                  json::Object& response);
    // SecurityOperations.cpp
    Status getControllerSecurityOperations(const RequestTarget& params, const json::Object& request,
                                           json::Object& response);
    Status postControllerSecurityOperations(const RequestTarget& params, const json::Object& request,
                                            json::Object& response);
    // ReportOperations.cpp
    Status getControllerReportInfo(const RequestTarget& params, const json::Object& request,
                                   json::Object& response);
    Status postControllerReport(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
    // TtyLogOperations.cpp
    Status getTTYLOGReportInfo(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    Status postTTYLOGReport(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status deleteTTYLOGInfo(const RequestTarget& params, const json::Object& request, json::Object& response);
    // PersonalityOperations.cpp
    Status getcontrollerPersonalityInfo(const RequestTarget& params, const json::Object& request,
                                        json::Object& response);
    Status postcontrollerPersonalityInfo(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    // BehaviorOperations.cpp
    Status getcontrollerBehaviorParams(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);
    Status postcontrollerBehaviorParams(const RequestTarget& params, const json::Object& request,
                                        json::Object& response);
    // ProfileOperations.cpp
    Status getcontrollerProfileInfo(const RequestTarget& params, const json::Object& request,
                                    json::Object& response);
    Status postcontrollerProfileInfo(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);

    const ControllerOperationsBuilders m_builders;
};

} // namespace plugins
