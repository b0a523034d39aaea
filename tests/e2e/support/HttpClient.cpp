#include "e2e/support/HttpClient.h"

#include <curl/curl.h>
#include <strings.h>

#include <mutex>

namespace e2e {

namespace {

size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

size_t appendHeader(char* data, size_t size, size_t count, void* target)
{
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    if (!line.empty()) {
        static_cast<std::vector<std::string>*>(target)->push_back(line);
    }
    return size * count;
}

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::string HttpResponse::header(const std::string& name) const
{
    for (const std::string& line : headers) {
        const std::string::size_type colon = line.find(':');
        if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
    }
    return std::string();
}

std::string HttpResponse::cookie(const std::string& name) const
{
    for (const std::string& line : headers) {
        const std::string::size_type colon = line.find(':');
        if (colon == std::string::npos || strncasecmp(line.c_str(), "Set-Cookie", colon) != 0 ||
            colon != 10) {
            continue;
        }
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        value = value.substr(0, value.find(';'));
        if (value.compare(0, name.size() + 1, name + "=") == 0) {
            return value;
        }
    }
    return std::string();
}

HttpResponse send(const HttpRequest& request)
{
    initialiseOnce();
    HttpResponse response;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        response.error = "curl_easy_init failed";
        return response;
    }
    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers) {
        headers = curl_slist_append(headers, header.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, request.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    const std::string from = "host!" + request.localAddress;
    if (!request.localAddress.empty()) {
        curl_easy_setopt(curl, CURLOPT_INTERFACE, from.c_str());
    }
    if (!request.trustedCertificate.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, request.trustedCertificate.c_str());
    }
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        response.error = curl_easy_strerror(result);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

} // namespace e2e
