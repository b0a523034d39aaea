#pragma once

// The generic controller plugin: the public resources of one controller.
// It asks the command table which generation the controller belongs to and
// has the family of that generation answer through its builders, picked from
// the table of the families (ControllerFamilies.h): the controller document
// (plugins/model/ControllerDocuments.h), the diagnostic document, the
// configuration service and the firmware flash
// (plugins/model/ControllerFamilyAnswers.h), whose status and document become
// the answer; their failures name the family's path:
//
//   generation "BK"                      -> /servers/{sid}/BK/...  (Brimlok family)
//   any other (GX2, GX3, ZQ, YGV, empty) -> /servers/{sid}/ZQ/...  (ZQ family),
//                                           firmware flash /servers/{sid}/GX3/...
//
// The generation and the family it picks are the model's
// (plugins/model/ControllerGeneration.h).

#include "plugins/controller/ControllerFamilies.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ControllerFamilyAnswers.h"
#include "plugins/model/ControllerGeneration.h"
#include "plugins/model/OperationLists.h"
#include "plugins/physicaldisk/DriveOperationsBuilder.h"
#include "plugins/support/Reply.h"
#include "plugins/virtualdriveoperations/VirtualDriveOperationsBuilder.h"

#include "hubrex_export.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace plugins {

// The builders of other families the controller's resources call: theirs
// unless a test's proxy passes stand-ins (plugins/framework/BuilderPassingProxy.h).
struct ControllerBuilders {
    controller::ControllerFamilies families;
    // The controller's virtual-drive list of its configuration summary.
    model::ControllerListQuery virtualDrives = &logicaldrive::listControllerVirtualDrives;
    // The operations of its drives and virtual drives in its operations.
    model::DriveMaker driveOperations = &physicaldisk::controllerDriveOperations;
    model::VirtualDriveMaker virtualDriveOperations = &vdops::controllerVirtualDriveOperations;
};

class HUBREX_EXPORT ControllerPlugin : public BasePlugin {
public:
    ControllerPlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                     const ControllerBuilders& builders);
    ~ControllerPlugin() override;

    // Whether a logical or physical drive holds the operating system; true
    // also when that cannot be checked (ControllerConfigurationClear.cpp).
    bool isOSVirtualDrive(std::uint32_t controllerId, std::uint8_t targetId, const std::string& serverId,
                          const std::string& sessionId) const;
    bool isOSPhysicalDrive(std::uint32_t controllerId, std::uint16_t deviceId, const std::string& serverId,
                           const std::string& sessionId) const;
    // The controller's product name is one of the software-RAID products.
    bool isYGVController(std::uint32_t controllerId, const std::string& serverId,
                         const std::string& sessionId) const;

    // The REST table, P = /servers/{server_id}/controllers/{controller_id}:
    //   GET P                           controller document (the family's builder)
    //   DELETE P/configuration          clearing the configuration
    //   GET P/configurationservice      configuration service (the family's builder)
    //   GET P/diag                      diagnostic document (the family's builder)
    //   GET P/diagnostic                diagnostic bundle
    //   POST P/operations/fw-flash      firmware flash (the family's builder)
    //   GET P/operations                operations aggregate
    //   GET P/configuration             configuration summary
    static const RouteTable<ControllerPlugin>& routes();

private:
    http::HTTPCommand::HTTPStatus_ getControllerInfo(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);
    http::HTTPCommand::HTTPStatus_
    getConfigurationService(const RequestTarget& params, const json::Object& request, json::Object& response);
    http::HTTPCommand::HTTPStatus_ getControllerDiagInfo(const RequestTarget& params,
                                                         const json::Object& request, json::Object& response);
    http::HTTPCommand::HTTPStatus_ postFirmwareFlash(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);
    // Each in the file named after it: ControllerConfigurationClear.cpp,
    // ControllerDiagnosticBundle.cpp, ControllerOperationsAggregate.cpp,
    // ControllerConfigurationSummary.cpp.
    http::HTTPCommand::HTTPStatus_ clearConfiguration(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response);
    http::HTTPCommand::HTTPStatus_ getControllerDiagInDetail(const RequestTarget& params,
                                                             const json::Object& request,
                                                             json::Object& response);
    http::HTTPCommand::HTTPStatus_
    getControllerOperations(const RequestTarget& params, const json::Object& request, json::Object& response);
    http::HTTPCommand::HTTPStatus_ getConfiguration(const RequestTarget& params, const json::Object& request,
                                                    json::Object& response);

    // The common head of the handlers the family answers, in two steps; each
    // returns false once it answered. First the path values and, for the
    // firmware flash, the access check; then the generation lookup.
    struct Target {
        std::string serverId;
        std::string controllerText;
        ids::Controller controllerId;
        std::string generation;
    };
    bool readTarget(const RequestTarget& params, support::Reply& reply, support::Reply::Answer whenNoServer,
                    Target& target) const;
    bool lookUpGeneration(support::Reply& reply, Target& target) const;
    // The answer of `family`'s builder for `target`, whose failures name
    // `familyPath` (its parts joined) under the URI prefix.
    http::HTTPCommand::HTTPStatus_ answerFamily(model::FamilyAnswer answer, const std::string& family,
                                                const RequestTarget& params, const Target& target,
                                                std::initializer_list<std::string_view> familyPath,
                                                const json::Object& request, json::Object& response) const;
    // What the builder of `family` builds the document of `target` from.
    model::DocumentTarget documentTarget(const Target& target, const std::string& family) const;

    const ControllerBuilders m_builders;
};

} // namespace plugins
