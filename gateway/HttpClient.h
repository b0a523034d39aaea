#pragma once

// The gateway's HTTP exchanges with the instances on managed servers, on
// libcurl: one JSON request (verb, body, session cookie) bringing back the
// status, the answer text or a file, and the "Set-Cookie", "Location" and
// "Link" values; and a multipart upload of one file. Connecting may take 50
// seconds and a transfer 60 in all. Setting the interrupted flag (the
// gateway's shut-down) aborts a transfer at its next progress call.

#include "json/Object.h"

#include <mutex>
#include <string>

namespace gateway {

// The file of an upload: the part's name and the file's path.
struct UploadFile {
    std::string partName;
    std::string path;
};

class HttpClient {
public:
    enum Verb { GET = 1, POST = 2, PUT = 3, DELETE = 4 };

    HttpClient(bool secure, std::string homeFolder);

    // One exchange with "http://" (or "https://") + url. The cookie,
    // location and link texts are replaced by the answer's header values
    // when it carries them. A non-empty `download` writes the answer's body
    // to home folder + "/server/html" + download instead of `answer`
    // (status 500 and true when the file cannot be made). False when no
    // answer was taken over (the status then stays as it was).
    bool sendRequest(int verb, const std::string& url, const std::string& body, std::string& cookie,
                     std::string& location, std::string& link, const std::string& download,
                     std::string& answer, long& status);
    // sendRequest with the answer parsed into `document`; false also for an
    // empty answer or one that is not JSON.
    bool sendJsonRequest(int verb, const std::string& url, const std::string& body, std::string& cookie,
                         std::string& location, std::string& link, json::Object& document, long& status);
    // POST of a multipart form holding the file (as the part named
    // upload.partName), the path text under the same name and "submit" =
    // "send"; the answer parsed into `document` when it is JSON.
    void uploadFile(const std::string& url, const UploadFile& upload, const std::string& cookie,
                    json::Object& document, long& status);

    void interrupt();
    bool isInterrupted() const;

private:
    bool m_secure;
    std::string m_homeFolder;
    mutable std::mutex m_mutex;
    bool m_interrupted = false;
};

} // namespace gateway
