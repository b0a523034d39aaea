#include "launcher/FirmwareUploadStep.h"

#include "launcher/UploadImageStore.h"
#include "launcher/UploadMultipart.h"
#include "plugins/support/FirmwareFiles.h"
#include "plugins/support/RequestContext.h"
#include "plugins/support/UploadForm.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"
#include "utils/System.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace launcher {

namespace {

const char* const BODY_FOLDER = "/server/upload_tmp";
// Beside it: the last upload id handed out (UploadImageStore.h).
const char* const ID_FILE = "/server/last-upload-id";
const std::string::size_type BODY_FILE_NAME_LENGTH = 10;

// nginx names its body files with ten decimal digits.
bool isBodyFileName(const std::string& name)
{
    return name.size() == BODY_FILE_NAME_LENGTH && name.find_first_not_of("0123456789") == std::string::npos;
}

// The body file nginx passed, when it is a regular file that nginx could have
// written: directly in the upload body folder, under a name of nginx's
// making. Removed when this goes, whatever the request became.
class BodyFile {
public:
    explicit BodyFile(const std::string& path)
    {
        if (path.empty()) {
            return;
        }
        char real[PATH_MAX];
        char folder[PATH_MAX];
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::realpath(path.c_str(), real) == nullptr ||
            ::realpath(FirmwareUploadStep::bodyFolder().c_str(), folder) == nullptr) {
            utils::formatted_log_t(utils::ERROR, "upload body %1% is no file of the upload body folder") %
                path;
            return;
        }
        const std::string file(real);
        const std::string::size_type slash = file.rfind('/');
        if (file.compare(0, slash, folder) != 0 || !isBodyFileName(file.substr(slash + 1))) {
            utils::formatted_log_t(utils::ERROR,
                                   "upload body %1% is no body file of the upload body folder") %
                path;
            return;
        }
        m_path = file;
    }
    ~BodyFile()
    {
        if (!m_path.empty() && ::unlink(m_path.c_str()) != 0) {
            utils::formatted_log_t(utils::DEBUG, "upload body %1% was already gone") % m_path;
        }
    }
    BodyFile(const BodyFile&) = delete;
    BodyFile& operator=(const BodyFile&) = delete;

    bool usable() const { return !m_path.empty(); }

    // The whole body; false when it is larger than the step reads or is no
    // longer a regular file.
    bool read(std::string& body) const
    {
        std::string error;
        if (utils::readRegularFile(m_path, FirmwareUploadStep::MAX_BODY_SIZE, body, error) !=
            utils::RegularFileStatus::Ok) {
            utils::formatted_log_t(utils::DEBUG, "upload body: %1%") % error;
            return false;
        }
        return true;
    }

private:
    std::string m_path;
};

// The text body the upload handler gets.
std::string handlerBody(const plugins::PluginHost& host, const http::FCGIHTTPCommand& command,
                        const BodyFile& bodyFile)
{
    if (!bodyFile.usable()) {
        return std::string();
    }
    // A session without full access is refused before the body is looked at.
    if (!plugins::support::hasFullAccess(host, command)) {
        return std::string();
    }
    std::string body;
    if (!bodyFile.read(body)) {
        utils::formatted_log_t(utils::ERROR, "upload body too large or unreadable; nothing stored");
        return plugins::support::uploadFormText("", "");
    }
    if (body.empty()) {
        return std::string();
    }
    MultipartFile part;
    if (!findMultipartFile(
            body, multipartBoundary(command.getRequestHeader(http::FCGIHTTPCommand::CONTENT_TYPE)), part) ||
        part.length == 0) {
        utils::formatted_log_t(utils::ERROR, "upload without a file or with an empty one; nothing stored");
        return plugins::support::uploadFormText("", "");
    }
    const std::string name = safeFileName(part.fileName);
    if (!plugins::support::hasImageExtension(name)) {
        return plugins::support::uploadFormText(name, "");
    }
    std::string stored;
    if (!storeUploadedImage(plugins::support::firmwareFolder(), FirmwareUploadStep::idFile(),
                            body.data() + part.begin, part.length, stored)) {
        return plugins::support::uploadFormText(name, "");
    }
    utils::formatted_log_t(utils::INFO, "upload %1% stored as %2%") % name % stored;
    return plugins::support::uploadFormText(name, stored);
}

} // namespace

const char* const FirmwareUploadStep::BODY_FILE_PARAMETER = "ORVIK_UPLOAD_BODY_FILE";
const std::size_t FirmwareUploadStep::MAX_BODY_SIZE = std::size_t{20} * 1024 * 1024;

void FirmwareUploadStep::apply(const plugins::PluginHost& host, http::FCGIHTTPCommand& command)
{
    try {
        const http::RestApi* api = command.getRestApi();
        // A body too large to be read (nginx's own refusal, asked of the
        // server for its answer) is answered 413 by the request core.
        if (api == nullptr || command.getRequestBodyState() == http::HTTPCommand::REQUEST_BODY_TOO_LARGE ||
            !plugins::support::isUploadPath(command.getRequestHeader(http::FCGIHTTPCommand::REQUEST_METHOD),
                                            api->get_uri())) {
            return;
        }
        // Only an upload with a live session (which nginx checked before it
        // wrote the body) names a body file; a file another request names
        // is neither read nor removed.
        if (!plugins::support::hasSession(host, command)) {
            command.replaceRequestBodyText(std::string());
            return;
        }
        const BodyFile bodyFile(command.getRequestHeader(BODY_FILE_PARAMETER));
        command.replaceRequestBodyText(handlerBody(host, command, bodyFile));
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "upload step failed: %1%") % error.what();
        command.replaceRequestBodyText(std::string());
    }
}

namespace {

std::string installHome()
{
    std::string home;
    if (utils::System::get_instance()->getOrvikHomePath(home) != 0) {
        home.clear();
    }
    while (!home.empty() && home.back() == '/') {
        home.pop_back();
    }
    return home;
}

} // namespace

std::string FirmwareUploadStep::bodyFolder()
{
    return installHome() + BODY_FOLDER;
}

std::string FirmwareUploadStep::idFile()
{
    return installHome() + ID_FILE;
}

} // namespace launcher
