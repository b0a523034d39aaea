#include "gateway/HttpClient.h"

#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "json/Reader.h"

#include <curl/curl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace gateway {

namespace {

const long CONNECT_TIMEOUT_SECONDS = 50;
const long TRANSFER_TIMEOUT_SECONDS = 60;

// libcurl's global set-up, once per process before the first exchange.
void initialiseOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

struct Headers {
    std::string cookie;
    std::string location;
    std::string link;
    bool hasCookie = false;
    bool hasLocation = false;
    bool hasLink = false;
};

size_t readHeader(char* data, size_t size, size_t count, void* target)
{
    const std::string line(data, size * count);
    auto* headers = static_cast<Headers*>(target);
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        const std::string value = line.substr(colon + 1);
        if (line.rfind("Set-Cookie", 0) == 0) {
            headers->cookie = value;
            headers->hasCookie = true;
        } else if (line.rfind("Location", 0) == 0) {
            headers->location = value;
            headers->hasLocation = true;
        } else if (line.rfind("Link", 0) == 0) {
            headers->link = value;
            headers->hasLink = true;
        }
    }
    return size * count;
}

size_t readPayload(char* data, size_t size, size_t count, void* target)
{
    if (data == nullptr || target == nullptr) {
        utils::formatted_log_t(utils::ERROR,
                               "HttpClient::read_response_payload: Incorrect input parameters.");
        return 0;
    }
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

size_t writeToFile(char* data, size_t size, size_t count, void* target)
{
    auto* file = static_cast<std::ofstream*>(target);
    file->write(data, static_cast<std::streamsize>(size * count));
    return file->good() ? size * count : 0;
}

int checkInterruption(void* client, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    if (client != nullptr && static_cast<const HttpClient*>(client)->isInterrupted()) {
        utils::formatted_log_t(utils::INFO, "HttpClient::check_interruption : Got shutdown interrupt");
        return 1;
    }
    return 0;
}

struct EasyFree {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeFree {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct MultiFree {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

const char* methodOf(int verb)
{
    switch (verb) {
    case HttpClient::GET:
        return "GET";
    case HttpClient::POST:
        return "POST";
    case HttpClient::PUT:
        return "PUT";
    case HttpClient::DELETE:
        return "DELETE";
    default:
        return nullptr;
    }
}

bool parseAnswer(const std::string& answer, json::Object& document)
{
    if (answer.empty()) {
        return false;
    }
    std::istringstream input(answer);
    try {
        json::Reader::Read(document, input);
        return true;
    } catch (const json::Exception& e) {
        utils::formatted_log_t(utils::ERROR, "json %2%, caught json::ParseException: %1%") % e.what() %
            answer;
        return false;
    }
}

} // namespace

HttpClient::HttpClient(bool secure, std::string homeFolder)
    : m_secure(secure), m_homeFolder(std::move(homeFolder))
{
    initialiseOnce();
}

void HttpClient::interrupt()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_interrupted = true;
}

bool HttpClient::isInterrupted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_interrupted;
}

bool HttpClient::sendRequest(int verb, const std::string& url, const std::string& body, std::string& cookie,
                             std::string& location, std::string& link, const std::string& download,
                             std::string& answer, long& status)
{
    if (url.empty()) {
        utils::formatted_log_t(utils::ERROR, "Empty url is not supported");
    }
    std::unique_ptr<CURL, EasyFree> handle(curl_easy_init());
    if (!handle) {
        utils::formatted_log_t(utils::ERROR, "Failed to initialize curl");
        return false;
    }
    CURL* easy = handle.get();
    if (m_secure) {
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    const std::string fullUrl = (m_secure ? "https://" : "http://") + url;
    utils::formatted_log_t(utils::DEBUG, "HttpClient URL : %1%") % fullUrl;
    curl_easy_setopt(easy, CURLOPT_URL, fullUrl.c_str());
    // Only the schemes the gateway speaks, also after a redirect (none is followed).
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, m_secure ? "https" : "http");
    curl_slist* rawHeaders = curl_slist_append(nullptr, "Content-Type:application/json");
    rawHeaders = curl_slist_append(rawHeaders, ("Cookie:" + cookie + ";").c_str());
    std::unique_ptr<curl_slist, ListFree> headerList(rawHeaders);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());
    const char* method = methodOf(verb);
    if (method != nullptr) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method);
    } else {
        utils::formatted_log_t(utils::ERROR, "Unsupported request method.");
    }
    const std::string postBody = (verb == POST || verb == PUT) ? body : std::string();
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody.c_str());
    if (verb == GET) {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
    }
    std::string buffer;
    std::ofstream file;
    if (download.empty()) {
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &buffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, readPayload);
    } else {
        const std::string path = m_homeFolder + "/server/html" + download;
        utils::formatted_log_t(utils::DEBUG, "httpClient : create file stream for =:'%1%':") % path;
        file.open(path, std::ios::binary | std::ios::trunc);
        if (!file) {
            utils::formatted_log_t(utils::ERROR, "httpClient : failed creating file stream for =:'%1%':") %
                path;
            status = 500;
            return true;
        }
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &file);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToFile);
    }
    Headers headers;
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkInterruption);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, CONNECT_TIMEOUT_SECONDS);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, TRANSFER_TIMEOUT_SECONDS);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (isInterrupted()) {
        return true;
    }
    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK) {
        utils::formatted_log_t(utils::ERROR, "Not able to send Http request, error: %1%") %
            curl_easy_strerror(result);
        return false;
    }
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    status = code;
    answer = buffer;
    if (headers.hasCookie) {
        cookie = headers.cookie;
    }
    if (headers.hasLocation) {
        location = headers.location;
    }
    if (headers.hasLink) {
        link = headers.link;
    }
    utils::formatted_log_t(utils::DEBUG, "HttpClient::send_request: complete.");
    return true;
}

bool HttpClient::sendJsonRequest(int verb, const std::string& url, const std::string& body,
                                 std::string& cookie, std::string& location, std::string& link,
                                 json::Object& document, long& status)
{
    std::string answer;
    if (!sendRequest(verb, url, body, cookie, location, link, std::string(), answer, status)) {
        return false;
    }
    return parseAnswer(answer, document);
}

void HttpClient::uploadFile(const std::string& url, const UploadFile& upload, const std::string& cookie,
                            json::Object& document, long& status)
{
    std::unique_ptr<CURL, EasyFree> handle(curl_easy_init());
    std::unique_ptr<CURLM, MultiFree> multi(curl_multi_init());
    if (!handle || !multi) {
        utils::formatted_log_t(utils::ERROR, "Failed to initialize curl");
        return;
    }
    CURL* easy = handle.get();
    std::unique_ptr<curl_mime, MimeFree> form(curl_mime_init(easy));
    curl_mimepart* part = curl_mime_addpart(form.get());
    curl_mime_name(part, upload.partName.c_str());
    if (!upload.path.empty()) {
        curl_mime_filedata(part, upload.path.c_str());
    }
    part = curl_mime_addpart(form.get());
    curl_mime_name(part, upload.partName.c_str());
    curl_mime_data(part, upload.path.c_str(), CURL_ZERO_TERMINATED);
    part = curl_mime_addpart(form.get());
    curl_mime_name(part, "submit");
    curl_mime_data(part, "send", CURL_ZERO_TERMINATED);
    curl_slist* rawHeaders = curl_slist_append(nullptr, ("Cookie:" + cookie).c_str());
    std::unique_ptr<curl_slist, ListFree> headerList(rawHeaders);
    std::string buffer;
    const std::string fullUrl = "http://" + url;
    curl_easy_setopt(easy, CURLOPT_URL, fullUrl.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, form.get());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &buffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, readPayload);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_multi_add_handle(multi.get(), easy);
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            break;
        }
        if (running > 0 && curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr) != CURLM_OK) {
            break;
        }
    }
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    status = code;
    curl_multi_remove_handle(multi.get(), easy);
    parseAnswer(buffer, document);
}

} // namespace gateway
