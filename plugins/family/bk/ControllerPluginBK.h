#pragma once

// The Brimlok family plugin: one object per request. Its REST table
// (routes) holds every resource of the family, each row with its handler.

#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/family/common/ControllerDocumentRequest.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/ControllerFamilyAnswers.h"

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {

namespace support {
class Reply;
}

class HUBREX_EXPORT ControllerPluginBK : public BasePlugin {
public:
    ControllerPluginBK(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~ControllerPluginBK() override;

    // GET /servers/{server_id}/bk/controllers/{controller_id}: the controller document.
    http::HTTPCommand::HTTPStatus_ getControllerInfo(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);
    // GET /servers/{server_id}/bk/controller/{controller_id}/diag: the diagnostic document.
    http::HTTPCommand::HTTPStatus_ getControllerDiagInfo(const RequestTarget& params,
                                                         const json::Object& request, json::Object& response);

    // GET /servers/{server_id}/bk/controller/{controller_id}/configurationservice:
    // what may be configured now (ConfigurationService.cpp).
    http::HTTPCommand::HTTPStatus_
    getConfigurationService(const RequestTarget& params, const json::Object& request, json::Object& response);

    // GET / POST /servers/{server_id}/controllers/{controller_id}/getTime, setTime:
    // the controller clock, for in-process requests only (ControllerTime.cpp).
    http::HTTPCommand::HTTPStatus_ getControllerTime(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);
    http::HTTPCommand::HTTPStatus_ setControllerTime(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);
    // GET / POST /bk/controller/{controller_id}/cacheableLogicalDrives: the
    // drives that may be cached on the SSD cache, and the choice of them
    // (CacheableLogicalDrives.cpp).
    http::HTTPCommand::HTTPStatus_ getManageCacheInfo(const RequestTarget& params,
                                                      const json::Object& request, json::Object& response);
    http::HTTPCommand::HTTPStatus_ enableCaching(const RequestTarget& params, const json::Object& request,
                                                 json::Object& response);
    // POST /servers/{server_id}/bk/controllers/{controller_id}/operations/fw-flash
    // (FirmwareFlash.cpp).
    http::HTTPCommand::HTTPStatus_ postFirmwareFlash(const RequestTarget& params, const json::Object& request,
                                                     json::Object& response);
    // PUT /servers/{server_id}/controllers/{controller_id}: controller
    // properties (ControllerPropertiesUpdate.cpp).
    http::HTTPCommand::HTTPStatus_ updateControllerProp(const RequestTarget& params,
                                                        const json::Object& request, json::Object& response);

    // The firmware image tests of the flash (FirmwareImageScan.h).
    static bool isValidImageFile(const std::uint8_t* image, std::size_t length);
    static bool isValidImageSignature(std::uint32_t word);
    static void getFWAPPVersion(const std::uint8_t* start, const std::uint8_t* end, bool variantFlag,
                                std::string& version);

    // Sorts the controller into "PZK", "HVN", "BK", "YGV" or "iBK".
    void setControllerKind(const drovex::ConstRecord& ctrlInfo);
    // The product name is one of the software-RAID product list.
    static bool isYGVController(const drovex::ConstRecord& ctrlInfo);
    // The behaviour-mode text of a 16-byte auto-configuration record.
    static std::string getBehaviorConfigOption(const bk::Bytes& autoConfig);
    // The SMART reporting mode text of a 16-byte auto-configuration record.
    static std::string getBehaviorSmartMode(const bk::Bytes& autoConfig);
    static void populateMaxLimit(json::Object& maxLimit, std::uint8_t behaviourMode,
                                 const drovex::ConstRecord& ctrlInfo);

    const std::string& controllerKind() const { return m_controllerKind; }

    // What one controller document is built from besides the controller's records.
    using DocumentRequest = family::ControllerDocumentRequest;

    // The whole document of a validated request, read through `access`;
    // `kind` receives the controller's kind once its record is read.
    static http::HTTPCommand::HTTPStatus_ buildControllerDocument(bk::BKControllerAccess& access,
                                                                  const DocumentRequest& request,
                                                                  json::Object& response, std::string& kind);
    // The document of a validated request over the repository's command
    // table in the session `session`, its in-process requests made from
    // `plugin`'s request, into a `response` that the success status leads;
    // `kind` as above.
    static http::HTTPCommand::HTTPStatus_ answerDocument(const BasePlugin& plugin,
                                                         const DocumentRequest& request,
                                                         const std::string& session, json::Object& response,
                                                         std::string& kind);
    // The family's answers that the generic controller resources give
    // (BKFamilyBuilder.h): the diagnostic document, the configuration
    // service and the firmware flash.
    static http::HTTPCommand::HTTPStatus_ diagnostic(const BasePlugin& plugin,
                                                     const model::FamilyTarget& target,
                                                     const json::Object& request, json::Object& response);
    static http::HTTPCommand::HTTPStatus_ configurationService(const BasePlugin& plugin,
                                                               const model::FamilyTarget& target,
                                                               const json::Object& request,
                                                               json::Object& response);
    static http::HTTPCommand::HTTPStatus_ firmwareFlash(const BasePlugin& plugin,
                                                        const model::FamilyTarget& target,
                                                        const json::Object& request, json::Object& response);
    // The controller document builder of the family (BKFamilyBuilder.h).
    static http::HTTPCommand::HTTPStatus_
    document(const BasePlugin& plugin, const model::DocumentTarget& target, json::Object& response);

    static const RouteTable<ControllerPluginBK>& routes();

private:
    void applyKind(const std::string& kind);
    http::HTTPCommand::HTTPStatus_ listCacheableDrives(const RequestTarget& params,
                                                       const json::Object& request, json::Object& response,
                                                       support::Reply& reply);

    std::string m_controllerKind;
    bool m_isBK = false;
    bool m_isIBK = false;
    bool m_isPZK = false;
    bool m_isHVN = false;
    bool m_isYGV = false;
};

} // namespace plugins
