#pragma once

// Controller firmware image files: the registration of an upload that the
// front web server has stored (taken only as the image of one controller
// family, plugins/firmware/UploadContent.h), the per-controller firmware PUT
// (it flashes nothing and answers so, naming the flash that does), the
// UPLOAD-FILE operation of a server and a POST to it (checked as an upload
// is), and the FW-FLASH operation of a controller with every uploaded image
// file.

#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/RouteTable.h"

#include "hubrex_export.h"

namespace plugins {

class HUBREX_EXPORT FirmwarePlugin : public BasePlugin {
public:
    FirmwarePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy);
    ~FirmwarePlugin() override;

    //   POST /controllers/firmwares
    //   PUT  /controller/{controller_id}/firmware/{file_id}
    //   GET  /servers/{server_id}/operations/uploadfile
    //   POST /servers/{server_id}/operations/upload-file
    //   GET  /servers/{server_id}/controllers/{controller_id}/operations/fw-flash
    static const RouteTable<FirmwarePlugin>& routes();

private:
    using Status = http::HTTPCommand::HTTPStatus_;

    Status uploadEndpoint(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status flashFirmware(const RequestTarget& params, const json::Object& request, json::Object& response);
    Status getUploadFileOperation(const RequestTarget& params, const json::Object& request,
                                  json::Object& response);
    Status postUploadResponse(const RequestTarget& params, const json::Object& request,
                              json::Object& response);
    Status getFirmwareFlashInfo(const RequestTarget& params, const json::Object& request,
                                json::Object& response);
};

} // namespace plugins
