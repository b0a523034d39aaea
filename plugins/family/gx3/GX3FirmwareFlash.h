#pragma once

// The firmware flash of a GX3 (or any non-Brimlok) controller: an uploaded
// image is read whole from the firmware folder, written into the controller
// (flash mode 1, the request's image type), the controller is reset and the
// upload deleted. The body, the controller's family and the image are
// checked first (plugins/model/FirmwareFlashChecks.h): an image that is not
// the one its upload recorded (cut, changed, unrecorded or past its time,
// plugins/support/UploadRecords.h) is removed and never flashed; every other
// failure before the flash (an image of another family too) keeps the file;
// none sends anything. A failed flash sends no reset. While a flash of a controller runs,
// another flash of it is refused (support/FlashLock.h).

#include "http/HTTPCommand.h"
#include "plugins/framework/RequestTarget.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace gx3 {

using Bytes = std::vector<std::uint8_t>;

// What the flash does outside the plugin; tests hand in their own.
class HUBREX_EXPORT FlashAccess {
public:
    virtual ~FlashAccess() = default;
    // Reads the upload whole: false when it is no regular file (see
    // utils/RegularFile.h), is larger than plugins::MAX_FIRMWARE_IMAGE_BYTES
    // or cannot be read; `length` is the file's length, `image` what the
    // read delivered.
    virtual bool readImage(const std::string& path, Bytes& image, std::uint64_t& length);
    // The repository's command table is there.
    virtual bool repositoryReady() = 0;
    virtual int flashFirmware(std::uint16_t controllerId, const Bytes& image,
                              std::uint8_t imageType) = 0;       // slot 45
    virtual int resetController(std::uint16_t controllerId) = 0; // slot 47
    // The controller's generation name ("GX3", "ZQ", ...), 0 or the status of the read.
    virtual int controllerFamily(std::uint16_t controllerId, std::string& family) = 0; // slot 1
    virtual std::string errorText(int status) = 0;                                     // slot 169
};

struct FlashRequest {
    std::string serverId;    // "{server_id}"
    ControllerId controller; // "{controller_id}" as read from the path
    std::string requestUri;
    std::string folder;         // the firmware folder
    bool remoteServer = false;  // the server id names another server
    std::string queryImageType; // logged only
};

// Steps 4 to 17 of the flash for a session with full access and a server id.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ runFirmwareFlash(FlashAccess& access,
                                                              const FlashRequest& request,
                                                              const json::Object& body,
                                                              json::Object& response);

} // namespace gx3
} // namespace plugins
