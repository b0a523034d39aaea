// The firmware plugin: its REST table and the handlers of the upload (the
// FW-FLASH descriptor is in FirmwareFlashInfo.cpp).
#include "plugins/firmware/FirmwarePlugin.h"

#include "plugins/firmware/FileExtension.h"
#include "plugins/firmware/FirmwareTexts.h"
#include "plugins/firmware/UploadConfinement.h"
#include "plugins/firmware/UploadContent.h"
#include "plugins/model/ServerOperations.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"
#include "plugins/support/UploadForm.h"
#include "plugins/support/UploadRecords.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"
#include "json/Elements.h"

#include <unistd.h>

#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// The folder part of a path: up to its last "\" or "/"; the whole path
// when it has neither.
std::string folderOf(const std::string& path)
{
    const std::string::size_type separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(0, separator);
}

// The pieces of a path split at every "/", empty ones kept.
std::vector<std::string> piecesOf(const std::string& path)
{
    std::vector<std::string> pieces;
    std::string::size_type begin = 0;
    for (std::string::size_type slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', begin)) {
        pieces.push_back(path.substr(begin, slash - begin));
        begin = slash + 1;
    }
    pieces.push_back(path.substr(begin));
    return pieces;
}

std::string webServerHome()
{
    std::string home;
    if (utils::System::get_instance()->getOrvikWebServerHomePath(home) != 0) {
        home.clear();
    }
    return home;
}

std::string uriPrefix()
{
    return utils::Preferences::get_instance()->get_uri_prefix();
}

// The stored image of an upload whose answer is not yet known: removed
// (with its record, when it lies where the upload step stores it) unless the
// upload is answered as accepted, so that no failed upload leaves an image
// that a later flash could take.
class PendingUpload {
public:
    PendingUpload() = default;
    ~PendingUpload()
    {
        if (!m_path.empty() && !support::removeStoredImage(m_path)) {
            utils::formatted_log_t(utils::ERROR, "the image %1% of a failed upload stays") % m_path;
        }
    }
    PendingUpload(const PendingUpload&) = delete;
    PendingUpload& operator=(const PendingUpload&) = delete;

    // `path` was found inside the firmware folder.
    void hold(const std::string& path) { m_path = path; }
    void keep() { m_path.clear(); }

private:
    std::string m_path;
};

// Steps 3 to 6 of an upload: the file's own name ends in an accepted
// extension, the stored file lies inside the firmware folder (held by
// `stored` from then on) and is the image of some controller family. False
// once the refusal is answered; `newFolder` is the folder the upload sets.
bool takeStoredUpload(const std::string& body, support::Reply& reply, PendingUpload& stored,
                      std::string& path, std::string& newFolder)
{
    if (!firmware::isValidFileExtension(body)) {
        reply.invalidInput();
        return false;
    }
    path = support::uploadFormPath(body);
    if (folderOf(path).empty()) {
        utils::formatted_log_t(utils::ERROR, " empty strFwDirRoot ");
        reply.internalFailure();
        return false;
    }
    if (!firmware::confineUpload(path, support::firmwareFolder(), webServerHome(), newFolder)) {
        reply.invalidInput();
        return false;
    }
    stored.hold(path);
    std::string file;
    firmware::normalisedPath(path, webServerHome(), file); // confineUpload took it
    const std::string refusal = firmware::imageRefusal(file);
    if (!refusal.empty()) {
        utils::formatted_log_t(utils::WARNING, "upload %1% refused and removed: %2%") % path % refusal;
        reply.invalidInputBecause(refusal);
        return false;
    }
    return true;
}

} // namespace

FirmwarePlugin::FirmwarePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    LOG_FUNCTION_ENTRY();
    bindRoutes(this, routes());
}

FirmwarePlugin::~FirmwarePlugin()
{
    LOG_FUNCTION_ENTRY();
}

const RouteTable<FirmwarePlugin>& FirmwarePlugin::routes()
{
    using http::RestApi;
    using P = FirmwarePlugin;
    static const RouteTable<P> table = {
        {RestApi::POST, "/controllers/firmwares", Access::Full, &P::uploadEndpoint, support::fileBody()},
        {RestApi::PUT, "/controller/{controller_id}/firmware/{file_id}", Access::Session, &P::flashFirmware,
         support::noBody()},
        {RestApi::GET, "/servers/{server_id}/operations/uploadfile", Access::Session,
         &P::getUploadFileOperation},
        // The descriptor's own "self": the operation's path, which its POST takes.
        {RestApi::GET, "/servers/{server_id}/operations/upload-file", Access::Session,
         &P::getUploadFileOperation},
        {RestApi::POST, "/servers/{server_id}/operations/upload-file", Access::Full, &P::postUploadResponse,
         support::fileBody()},
        {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/operations/fw-flash",
         Access::Session, &P::getFirmwareFlashInfo},
    };
    return table;
}

FirmwarePlugin::Status FirmwarePlugin::uploadEndpoint(const RequestTarget& /*params*/,
                                                      const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    PendingUpload stored;
    // 1. Full access, before the body is looked at (the row's access).
    // 2. The body the front web server passed.
    const std::string& body = getHTTPCommand()->getRequestBodyInString();
    if (body.empty()) {
        return reply.emptyRequestBody();
    }
    // 3.-6. The stored image, checked as the image of some family.
    std::string path;
    std::string newFolder;
    if (!takeStoredUpload(body, reply, stored, path, newFolder)) {
        return reply.status();
    }
    // 7. The firmware folder follows the upload: the absolute folder above
    // the one the file lies in. The configuration write throws when its file
    // cannot be written: the request core answers 500, and `stored` takes
    // the image away, registered nowhere.
    utils::formatted_log_t(utils::DEBUG, " FLASH FIRMWARE SET DIR  = %1%") % newFolder;
    utils::Preferences::get_instance()->set_firmware_file_loc(newFolder);
    // 8. The id the flash takes: the stored file's name.
    const std::vector<std::string> pieces = piecesOf(path);
    if (pieces.size() >= 3) {
        response[firmware::FILE_ID] = json::String(pieces.back());
    }
    // 9. and 10.
    reply.success();
    json::Object uri;
    uri[JC::SELF] = json::String(getHTTPCommand()->getRequestURI());
    uri[JC::ROOT] = json::String(uriPrefix() + "/" + JC::SUMMARY);
    response[JC::URI] = uri;
    // 11.
    stored.keep();
    return reply.status();
}

FirmwarePlugin::Status FirmwarePlugin::flashFirmware(const RequestTarget& params,
                                                     const json::Object& /*request*/, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // The older firmware resource flashes nothing, for any session; the
    // answer names the operation that does.
    const std::string flash = uriPrefix() + "/" + JC::SERVERS + "/0/" + JC::CONTROLLERS + "/" +
                              params.controller().text() + "/" + JC::OPERATIONS + "/fw-flash";
    return reply.operationNotAllowedBecause("this resource flashes nothing: a flash is POST " + flash +
                                            " with {\"action\": \"START\", \"parameters\": {\"id\": \"" +
                                            params.id(PathValue::File).text() +
                                            "\"}} (see its descriptor, GET on the same path)");
}

FirmwarePlugin::Status FirmwarePlugin::getUploadFileOperation(const RequestTarget& params,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The server.
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    // 2. The descriptor.
    return model::answerUploadFileOperation(serverId, response);
}

FirmwarePlugin::Status FirmwarePlugin::postUploadResponse(const RequestTarget& /*params*/,
                                                          const json::Object& /*request*/,
                                                          json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    PendingUpload stored;
    // 1. Full access, before the body is looked at (the row's access).
    // 2. A request without a body is the client's fault, answered with its status.
    const std::string& body = getHTTPCommand()->getRequestBodyInString();
    if (body.empty()) {
        utils::formatted_log_t(utils::ERROR, "an upload request without the uploaded file's form");
        return reply.invalidInput();
    }
    // 3. The stored image, checked as the upload's is; the flash
    // descriptor lists it.
    std::string path;
    std::string newFolder;
    if (!takeStoredUpload(body, reply, stored, path, newFolder)) {
        return reply.status();
    }
    stored.keep();
    return reply.success();
}

} // namespace plugins
