#pragma once

// The virtual-drive plugin: one virtual drive, its member drives and
// associated drives, the virtual-drive lists of a controller and of a drive
// group, the property change of a virtual drive, and the older resource of
// one logical drive (detail, flash-cache settings, deletion).

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/ElementIds.h"
#include "plugins/logicaldrive/VirtualDriveBuilders.h"
#include "plugins/logicaldrive/VirtualDriveDocument.h"
#include "plugins/model/ControllerVirtualDriveList.h"
#include "plugins/model/DriveGroupVirtualDriveList.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {

namespace vdrive {
class SharedConfiguration;
} // namespace vdrive

class HUBREX_EXPORT LogicalDrivePlugin : public BasePlugin {
public:
    LogicalDrivePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy,
                       const VirtualDriveBuilders& builders);
    ~LogicalDrivePlugin() override;

    // The REST table, C = /servers/{server_id}/controllers/{controller_id},
    // L = /controller/{controller_id}/logicaldrive/{logicaldrive_id}:
    //   0 GET    C/virtualdrives/{virtualdrive_id}                   one virtual drive
    //   1 GET    C/virtualdrives/{virtualdrive_id}/physicalDevices   its member drives
    //   2 GET    L                                                   logical drive in detail
    //   3 POST   L                                                   flash-cache settings
    //   4 DELETE L                                                   delete a logical drive
    //   5 PUT    C/virtualdrives/{virtualdrive_id}                   change name and policies
    //   6 GET    C/virtualdrives/{virtualdrive_id}/virtualDrives     associated virtual drives
    //   7 GET    C/virtualdrives                                     virtual-drive list
    //   8 GET    C/virtualdrives2                                    full virtual-drive list
    //   9 GET    C/drivegroups/{drivegroup_id}/virtualdrives         virtual drives of a drive group
    static const RouteTable<LogicalDrivePlugin>& routes();

    // The policy and state vocabularies (VirtualDriveVocabulary.cpp): a
    // cache-policy byte reduced to its read (0, 4, 12), write (0, 1, 17) and
    // I/O (0, 96) codes, and the texts of codes and firmware bytes.
    static std::uint16_t getReadPolicy(std::uint16_t cachePolicy);
    static std::string getReadPolicyStr(std::uint16_t readCode);
    static std::uint16_t getWritePolicy(std::uint16_t cachePolicy);
    static std::string getWritePolicyStr(std::uint16_t writeCode);
    static std::uint16_t getIOPolicy(std::uint16_t cachePolicy);
    static std::string getIOPolicyStr(std::uint16_t ioCode);
    static std::string getAccessPolicyStr(std::uint16_t accessPolicy);
    static std::string getDiskCachePolicyStr(std::uint16_t diskCachePolicy);
    static std::string getPowerSavingPolicy(std::uint16_t powerSavingPolicy);
    static std::string getLDStateStr(std::uint16_t state);
    static std::string getProtectionStr(std::uint16_t protectionType);
    static std::string getEmulationStr(std::uint16_t emulation);

    // The document and links of one virtual drive (VirtualDriveDocument.h),
    // its health computed by a call (model/VirtualDriveHealth.h).
    vdrive::BuiltDocument fillVirtualDriveInfo(json::Object& document, json::Object& links,
                                               const model::VirtualDriveReads& reads,
                                               const vdrive::DriveRecords& drive,
                                               const vdrive::DocumentPlace& place) const;
    // The same with the health asked from `plugin`'s request.
    static vdrive::BuiltDocument
    fillVirtualDriveInfo(const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
                         json::Object& document, json::Object& links, const model::VirtualDriveReads& reads,
                         const vdrive::DriveRecords& drive, const vdrive::DocumentPlace& place);
    // The health resource's answer computed by a call, the recommendations'
    // operations and the member-drive list read from `plugin`'s request.
    static vdrive::HealthRequest healthRequest(const BasePlugin& plugin,
                                               support::RecommendedOperationsMaker recommendedOperations);

    // The virtual drives of a drive group as its list's GET answers them
    // (DriveGroupVirtualDrives.cpp); the documents' in-process requests are
    // made from `plugin`'s request. `targetIds`, when given, gets the target
    // id of each entry listed, in order.
    static http::HTTPCommand::HTTPStatus_
    driveGroupVirtualDrives(const BasePlugin& plugin, const model::GroupListTarget& list,
                            json::Object& response, std::vector<std::uint8_t>* targetIds = nullptr);
    // The virtual drives of a controller as its list's GET answers them
    // (VirtualDriveList.cpp), likewise.
    static http::HTTPCommand::HTTPStatus_
    controllerVirtualDrives(const BasePlugin& plugin, model::ControllerListTarget list,
                            json::Object& response, std::vector<std::uint8_t>* targetIds = nullptr);

    // Virtual drive `targetId` of a list of the request of `list` (its
    // session, server and command table), as the drive's own GET answers it,
    // into `answer`; false when that GET would answer another status than
    // 200. The drive's in-process requests are made from `plugin`'s request,
    // the controller's configuration taken from `shared` (AssociatedDrives.cpp).
    static bool listedDrive(const BasePlugin& plugin,
                            support::RecommendedOperationsMaker recommendedOperations,
                            const model::HandlerTarget& list, const std::string& controllerText,
                            std::uint32_t controllerId, std::uint8_t targetId,
                            const model::VirtualDriveReads& reads, vdrive::SharedConfiguration& shared,
                            json::Object& answer);

    // The GET of foreign virtual drive `drive`, named "f" + its target id,
    // from the configuration after import, for the controller `target`
    // opened (server, controller and command table), on its request URI
    // (ForeignVirtualDrive.cpp).
    static http::HTTPCommand::HTTPStatus_ answerForeignVirtualDrive(
        const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
        const model::HandlerTarget& target, ids::Target drive, support::Reply& reply, json::Object& response);
    // The URI of foreign virtual drive `drive`:
    // <prefix>/servers/<server>/controllers/<controller>/virtualDrives/f<target id>.
    static std::string foreignVirtualDriveUri(const std::string& serverId, const std::string& controllerText,
                                              ids::Target drive);

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    // One virtual drive of the controller's configuration, or of the
    // configuration after import when the controller holds foreign drives;
    // "f" + a target id names a drive of a foreign drive group
    // (VirtualDriveResource.cpp).
    Status getLogicalDriveInfo(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    // The GET of virtual drive `driveId` from its record on: its answer in
    // `reply` and `response`, with the controller's configuration of `shared`,
    // its in-process requests made from `plugin`'s request (VirtualDriveResource.cpp).
    static Status answerVirtualDrive(const BasePlugin& plugin,
                                     support::RecommendedOperationsMaker recommendedOperations,
                                     const model::HandlerTarget& target, const std::string& controllerText,
                                     ids::Controller controllerId, std::uint32_t driveId,
                                     const model::VirtualDriveReads& reads,
                                     vdrive::SharedConfiguration& shared, support::Reply& reply,
                                     json::Object& response);
    // The "value" of one virtual drive's GET into `value`: its self link
    // `uri` (the request URI), its document and its links; how the document
    // was built (VirtualDriveResource.cpp).
    static vdrive::BuiltDocument
    virtualDriveValue(const BasePlugin& plugin, support::RecommendedOperationsMaker recommendedOperations,
                      const std::string& uri, const model::VirtualDriveReads& reads,
                      const vdrive::DriveRecords& drive, const std::string& generation,
                      const model::DriveGroupNumbering& groups, json::Object& value);
    // The virtual drives of the controller, exposed drives left out (VirtualDriveList.cpp).
    Status getLogicalDrives_optimized(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    // The member drives of a virtual drive: the drive documents of its first
    // span's array (MemberDrives.cpp).
    Status getLogicalDrivePhysicalDevices(const RequestTarget& params, const json::Object& request,
                                          json::Object& response);
    // The drives associated with a virtual drive through SSD caching, each
    // as its own GET answers it, on one read of the configuration
    // (AssociatedDrives.cpp).
    Status getAssociatedLogicalDriveInfo(const RequestTarget& params, const json::Object& request,
                                         json::Object& response);
    // The virtual drives of a drive group of the array scan, native or
    // foreign (DriveGroupVirtualDrives.cpp).
    Status getDriveGroupVirtualDrives(const RequestTarget& params, const json::Object& request,
                                      json::Object& response);
    // Every logical drive of the configuration (FullVirtualDriveList.cpp).
    Status getLogicalDrives_ex(const RequestTarget& params, const json::Object& request,
                               json::Object& response);
    // The name and policies of a virtual drive (VirtualDriveUpdate.cpp).
    Status updateLogicalDriveInfo(const RequestTarget& params, const json::Object& request,
                                  json::Object& response);

    // The older resource of one logical drive (LegacyLogicalDriveResource.cpp):
    // its detail document, the flash-cache settings and its deletion, which
    // a drive holding (or perhaps holding) the operating system refuses.
    Status getLogicalDriveInfoInDetail(const RequestTarget& params, const json::Object& request,
                                       json::Object& response);
    Status setPyrrhexDriveProperties(const RequestTarget& params, const json::Object& request,
                                     json::Object& response);
    Status deleteLogicalDrive(const RequestTarget& params, const json::Object& request,
                              json::Object& response);

    const VirtualDriveBuilders m_builders;
};

} // namespace plugins
