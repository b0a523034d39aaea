#include "gateway/HttpClient.h"

#include "utils/Logger.h"
#include "utils/StringHelper.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace gateway {

const long HttpClient::CONNECT_SECONDS = 5;
const long HttpClient::TRANSFER_SECONDS = 30;

namespace {

const char* const SESSION_COOKIE = "SESSIONID";
const std::size_t MAX_SESSION_ID = 128;

// libcurl's global set-up, once per process before the first exchange.
void initialiseOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

std::string trimmed(std::string text)
{
    utils::StringHelper::trim(text);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

// The pair when it is "SESSIONID=" and a plain token (letters, digits, "-"
// and "_"), so that it can go back into a header as it is; else "".
std::string sessionPair(const std::string& pair)
{
    const std::string name = std::string(SESSION_COOKIE) + "=";
    if (pair.compare(0, name.size(), name) != 0) {
        return std::string();
    }
    const std::string id = pair.substr(name.size());
    const bool plain =
        !id.empty() && id.size() <= MAX_SESSION_ID && std::all_of(id.begin(), id.end(), [](unsigned char c) {
            return std::isalnum(c) != 0 || c == '-' || c == '_';
        });
    return plain ? pair : std::string();
}

struct Transfer {
    explicit Transfer(HttpClient::Body kind) : json(kind == HttpClient::Body::Json)
    {
        answer.held = BudgetShare(AnswerBudget::process());
    }
    RemoteAnswer answer;
    bool json;
    AnswerShape shape;
    std::size_t headerBytes = 0;
};

// A body's share of the budget, taken as far as `bytes` in all; false when
// the budget has no room for it.
bool holdUpTo(RemoteAnswer& answer, std::size_t bytes)
{
    return bytes <= answer.held.bytes() || answer.held.grow(bytes - answer.held.bytes());
}

// A "Content-Length" within the bound takes its share of the budget before
// any of the body comes, so that answers arriving together cannot each take
// part of the room and all fail; one past the bound, or past the room left,
// is refused before its body is read.
// The header line and its value: the one header's pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool declaredBodyFits(Transfer& transfer, const std::string& line, const std::string& value)
{
    static const std::string NAME = "content-length";
    if (line.size() < NAME.size() ||
        !utils::StringHelper::compare_ignore_case(line.substr(0, NAME.size()), NAME) ||
        line.compare(NAME.size(), 1, ":") != 0) {
        return true;
    }
    const std::string digits = trimmed(value);
    if (digits.empty() || digits.size() > 12 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return true;
    }
    const std::size_t declared = static_cast<std::size_t>(std::stoull(digits));
    return declared <= AnswerBounds::MOST_BYTES && holdUpTo(transfer.answer, declared);
}

size_t readHeader(char* data, size_t size, size_t count, void* target)
{
    const std::string line(data, size * count);
    auto* transfer = static_cast<Transfer*>(target);
    transfer->headerBytes += line.size();
    if (line.size() > AnswerBounds::MOST_HEADER_LINE_BYTES ||
        transfer->headerBytes > AnswerBounds::MOST_HEADER_BYTES) {
        transfer->answer.pastBound = true;
        return 0;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
        const std::string value = line.substr(colon + 1);
        if (line.rfind("Set-Cookie", 0) == 0) {
            const std::string pair = sessionPair(firstCookiePair(value));
            if (!pair.empty()) {
                transfer->answer.sessionCookie = pair;
            }
        } else if (line.rfind("Location", 0) == 0) {
            transfer->answer.location = trimmed(value);
        } else if (line.rfind("Link", 0) == 0) {
            transfer->answer.link = trimmed(value);
        } else if (!declaredBodyFits(*transfer, line, value)) {
            transfer->answer.pastBound = true;
            return 0;
        }
    }
    return size * count;
}

size_t readPayload(char* data, size_t size, size_t count, void* target)
{
    auto* transfer = static_cast<Transfer*>(target);
    RemoteAnswer& answer = transfer->answer;
    const std::size_t bytes = size * count;
    // Nothing past a bound is kept: returning less than was given ends the transfer.
    if (bytes > AnswerBounds::MOST_BYTES - answer.body.size() ||
        (transfer->json && !transfer->shape.take(data, bytes))) {
        answer.pastBound = true;
        return 0;
    }
    // What reading the answer will build counts, not only its bytes.
    const std::size_t parsed =
        AnswerBounds::parsedBytes(answer.body.size() + bytes, transfer->json ? transfer->shape.values() : 0);
    if (parsed > AnswerBounds::MOST_PARSED_BYTES || !holdUpTo(answer, parsed)) {
        answer.pastBound = true;
        return 0;
    }
    answer.body.append(data, bytes);
    return bytes;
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

// The options every exchange shares: the URL and its one scheme, the
// answer into the transfer, the time limits (0: none) and the interruption check.
void commonOptions(CURL* easy, const std::string& url, const char* scheme, Transfer& transfer,
                   // The two timeouts of a transfer, read from the client's own settings.
                   // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                   const HttpClient* client, long connectMs, long transferMs)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Only the scheme the gateway speaks, also after a redirect (none is followed).
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, scheme);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, readPayload);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, client);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkInterruption);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transferMs);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An answer that declares more than the bound is refused before its body.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(AnswerBounds::MOST_BYTES));
}

// Runs the transfer; the answer is handed over only when one came whole.
bool perform(CURL* easy, Transfer& transfer, RemoteAnswer& answer)
{
    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK) {
        const bool pastBound = transfer.answer.pastBound || result == CURLE_FILESIZE_EXCEEDED;
        utils::formatted_log_t(utils::ERROR, "Not able to send Http request, error: %1%%2%") %
            curl_easy_strerror(result) % (pastBound ? " (the answer passed its bounds: cut off)" : "");
        answer.pastBound = pastBound;
        return false;
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &transfer.answer.status);
    answer = std::move(transfer.answer);
    utils::formatted_log_t(utils::DEBUG, "HttpClient::send_request: complete.");
    return true;
}

} // namespace

std::string firstCookiePair(const std::string& value)
{
    return trimmed(value.substr(0, value.find(';')));
}

HttpClient::HttpClient(bool secure) : m_secure(secure)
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

void HttpClient::setDeadline(std::chrono::steady_clock::time_point deadline)
{
    m_deadline = deadline;
}

bool HttpClient::limits(long ownLimitMs, long& connectMs, long& transferMs) const
{
    connectMs = CONNECT_SECONDS * 1000;
    transferMs = ownLimitMs;
    if (m_deadline == std::chrono::steady_clock::time_point::max()) {
        return true;
    }
    const long left = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now())
            .count());
    if (left <= 0) {
        utils::formatted_log_t(utils::ERROR, "Not able to send Http request: the forward's time is over");
        return false;
    }
    connectMs = std::min(connectMs, left);
    transferMs = transferMs == 0 ? left : std::min(transferMs, left);
    return true;
}

// URL, body and cookie of one request: named by their roles at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool HttpClient::send(int verb, const std::string& url, const std::string& body, const std::string& cookie,
                      RemoteAnswer& answer, Body kind)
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
    long connectMs = 0;
    long transferMs = 0;
    if (!limits(TRANSFER_SECONDS * 1000, connectMs, transferMs)) {
        return false;
    }
    Transfer transfer(kind);
    commonOptions(easy, fullUrl, m_secure ? "https" : "http", transfer, this, connectMs, transferMs);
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
    if (isInterrupted()) {
        return true;
    }
    return perform(easy, transfer, answer);
}

bool HttpClient::upload(const std::string& url, const UploadFile& upload, const std::string& cookie,
                        RemoteAnswer& answer)
{
    std::unique_ptr<CURL, EasyFree> handle(curl_easy_init());
    if (!handle) {
        utils::formatted_log_t(utils::ERROR, "Failed to initialize curl");
        return false;
    }
    CURL* easy = handle.get();
    std::unique_ptr<curl_mime, MimeFree> form(curl_mime_init(easy));
    if (!upload.path.empty()) {
        curl_mimepart* part = curl_mime_addpart(form.get());
        curl_mime_name(part, "file");
        curl_mime_filedata(part, upload.path.c_str());
        curl_mime_filename(part, upload.fileName.c_str());
    }
    curl_mimepart* submit = curl_mime_addpart(form.get());
    curl_mime_name(submit, "submit");
    curl_mime_data(submit, "send", CURL_ZERO_TERMINATED);
    std::unique_ptr<curl_slist, ListFree> headerList(
        curl_slist_append(nullptr, ("Cookie:" + cookie).c_str()));
    // An image of several MB may take longer than a request: only connecting
    // and the client's deadline bound it.
    long connectMs = 0;
    long transferMs = 0;
    if (!limits(0, connectMs, transferMs)) {
        return false;
    }
    Transfer transfer(Body::Json);
    commonOptions(easy, "http://" + url, "http", transfer, this, connectMs, transferMs);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, form.get());
    if (isInterrupted()) {
        return true;
    }
    return perform(easy, transfer, answer);
}

} // namespace gateway
