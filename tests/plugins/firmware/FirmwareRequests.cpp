/*
 * Helpers and a fixture that send firmware requests through the launcher inside the test process.
 * The fixture opens one session with full access and one with read access, and each request
 * carries the cookie of one of them. Plain requests hand their body over directly; uploads first
 * put a multipart body in a file and pass its path as a request parameter. Both end in exchange(),
 * which runs the command and returns a copy of its status and body.
 */
#include "plugins/firmware/FirmwareRequests.h"

#include "launcher/FirmwareUploadStep.h"
#include "launcher/Hubrex.h"
#include "plugins/enclosure/CompactJson.h"
#include "support/TempHome.h"
#include "utils/Preferences.h"

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>

namespace firmwaretest {

const std::string PREFIX = "/api";
const std::string BOUNDARY = "----browser7MA4YWxkTrZu0gW";

std::string home()
{
    return testsupport::processHome().path();
}

std::string firmwareFolder()
{
    // The absolute form of the folder pinFolder() configures; the two must stay in step, or
    // storedFiles() looks in the wrong place.
    return home() + "/server/upload_files";
}

void makeFolders(const std::string& path)
{
    // Starts after the leading slash, so /a/b/c makes /a, /a/b and /a/b/c. The result of mkdir is
    // ignored because a folder may already exist.
    for (std::string::size_type slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos) {
            return;
        }
    }
}

void writeFile(const std::string& path, const std::string& text)
{
    // The path needs a slash; without one the file's own name would become a folder.
    makeFolders(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << text;
}

bool exists(const std::string& path)
{
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

// The files under the firmware folder's sub-folders 0 to 9.
std::set<std::string> storedFiles()
{
    std::set<std::string> files;
    for (int n = 0; n < 10; ++n) {
        const std::string folder = firmwareFolder() + "/" + std::to_string(n);
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                // Skips "." and ".." along with hidden files.
                if (entry->d_name[0] != '.') {
                    files.insert(folder + "/" + entry->d_name);
                }
            }
            ::closedir(dir);
        }
    }
    return files;
}

std::string text(const json::Object& body)
{
    return enclosuretest::compact(body);
}

std::vector<std::string> names(const json::Object& object)
{
    std::vector<std::string> result;
    for (const auto& member : object) {
        result.push_back(member.name);
    }
    return result;
}

double code(const json::Object& body)
{
    const json::UnknownElement& value = body["status"][std::size_t{0}]["code"];
    // The number may be held as either type, and a cast to the wrong one fails, so the type is
    // asked first.
    return value.Is<json::UInt64>() ? static_cast<double>(value.CastTo<json::UInt64>().Value())
                                    : value.CastTo<json::Number>().Value();
}

std::string textOf(const json::UnknownElement& element)
{
    return element.CastTo<json::String>().Value();
}

std::string multipart(const std::string& fileName, const std::string& content, const std::string& extraField)
{
    std::string body =
        "--" + BOUNDARY + "\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\n" + extraField + "\r\n";
    // An empty file name gives a form with the note field alone, for uploads that lack a file.
    if (!fileName.empty()) {
        body += "--" + BOUNDARY + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                fileName + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + "\r\n";
    }
    return body + "--" + BOUNDARY + "--\r\n";
}

void FirmwareRequestTest::SetUp()
{
    // Virtual, so a derived fixture can leave the configured folder as it is.
    pinFolder();
    makeFolders(firmwareFolder());
    makeFolders(launcher::FirmwareUploadStep::bodyFolder());
    std::string authType = "host";
    m_full = launcher::SessionManager::get_instance()->createExternalSession(
        "uploader", "uploader", utils::System::FULLACCESS, authType, "0");
    m_reader = launcher::SessionManager::get_instance()->createExternalSession(
        "reader", "reader", utils::System::READACCESS, authType, "0");
}

void FirmwareRequestTest::TearDown()
{
    // The session manager is a singleton and would keep the sessions after the fixture is gone.
    launcher::SessionManager::get_instance()->deleteSession(m_full);
    launcher::SessionManager::get_instance()->deleteSession(m_reader);
}

void FirmwareRequestTest::pinFolder()
{
    std::string folder = "/server/upload_files";
    launcher::Preferences::get_instance()->set_firmware_file_loc(folder);
}

std::string FirmwareRequestTest::configuredFolder()
{
    return launcher::Preferences::get_instance()->get_firmware_file_loc();
}

Answer FirmwareRequestTest::run(const std::string& method, const std::string& uri, const std::string& body,
                                bool full)
{
    return exchange(testhttp::requestParameters(method, uri, body, {cookie(full)}), body, false);
}

std::pair<std::string, std::string> FirmwareRequestTest::cookie(bool full) const
{
    return {"HTTP_COOKIE", "SESSIONID=" + static_cast<std::string>(full ? m_full : m_reader)};
}

Answer FirmwareRequestTest::upload(const std::string& uri, const std::string& bodyFile, bool full)
{
    return exchange(
        testhttp::requestParameters("POST", uri, "",
                                    {cookie(full),
                                     {"CONTENT_TYPE", "multipart/form-data; boundary=" + BOUNDARY},
                                     {launcher::FirmwareUploadStep::BODY_FILE_PARAMETER, bodyFile}}),
        "", true);
}

std::string FirmwareRequestTest::bodyFile(const std::string& body, const std::string& name)
{
    const std::string path = launcher::FirmwareUploadStep::bodyFolder() + "/" + name;
    // A second call with the same name replaces the earlier body.
    writeFile(path, body);
    return path;
}

Answer FirmwareRequestTest::exchange(const testhttp::CgiParameters& parameters, const std::string& body,
                                     bool step)
{
    testhttp::CommandExchange ex(m_endpoint, parameters, body, PREFIX);
    if (step) {
        // Has to run before execute(), which works on the command the step has handled.
        launcher::FirmwareUploadStep::apply(*launcher::Hubrex::get_instance(), *ex.command);
    }
    launcher::Hubrex::get_instance()->execute(ex.command.get());
    // Copied before the status is overwritten below; otherwise a 404 would reach the test as a
    // success.
    Answer answer{ex.command->getResponseStatus(), ex.command->getResponseBody()};
    ex.command->setResponseStatus(http::HTTPCommand::HTTP_SUCCESS_OK);
    ex.answer();
    return answer;
}

} // namespace firmwaretest
