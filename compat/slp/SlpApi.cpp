// The calls of slp.h over the two roles of the layer.
#include "compat/slp/slp.h"

#include "compat/slp/SlpServiceAgent.h"
#include "compat/slp/SlpServiceUrl.h"
#include "compat/slp/SlpUserAgent.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The state behind an SLPHandle. CallbackScope sets the flag and checked() reads it, so a call
// made on the same handle from inside a callback is refused.
struct SlpHandleState {
    bool inCallback = false;
};

namespace {

// Marks the handle busy while its callbacks run.
class CallbackScope {
public:
    explicit CallbackScope(SLPHandle handle) : m_handle(handle) { m_handle->inCallback = true; }
    ~CallbackScope() { m_handle->inCallback = false; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    SLPHandle m_handle;
};

// Each call on an open handle runs this first, before it looks at its other arguments.
SLPError checked(SLPHandle handle)
{
    if (handle == nullptr) {
        return SLP_PARAMETER_BAD;
    }
    return handle->inCallback ? SLP_HANDLE_IN_CALLBACK : SLP_OK;
}

// Null and the empty string both select the default.
std::string textOf(const char* text, const char* otherwise)
{
    return text != nullptr && *text != '\0' ? text : otherwise;
}

} // namespace

// The handle is set to null before the other checks, so a failed open leaves null and not an old
// value. Only synchronous handles and the plain language tag "en", in either case, are accepted;
// "en-US" is refused.
SLPError SLPOpen(const char* language, SLPBoolean isAsync, SLPHandle* handle)
{
    if (handle == nullptr) {
        return SLP_PARAMETER_BAD;
    }
    *handle = nullptr;
    if (isAsync != SLP_FALSE) {
        return SLP_NOT_IMPLEMENTED;
    }
    const std::string tag = textOf(language, "en");
    if (tag != "en" && tag != "EN" && tag != "En" && tag != "eN") {
        return SLP_LANGUAGE_NOT_SUPPORTED;
    }
    *handle = new (std::nothrow) SlpHandleState();
    return *handle != nullptr ? SLP_OK : SLP_MEMORY_ALLOC_FAILED;
}

// Accepts null. It must not be called from a callback of the same handle, because CallbackScope
// still writes to the state when the callback returns.
void SLPClose(SLPHandle handle)
{
    delete handle;
}

// The service type and the fresh flag are ignored. Argument errors are only returned; once
// registration has been tried, its result goes both to the callback and to the caller.
SLPError SLPReg(SLPHandle handle, const char* serviceUrl, unsigned short lifetime,
                const char* /*serviceType*/, const char* attributes, SLPBoolean /*fresh*/,
                SLPRegReport* callback, void* cookie)
{
    const SLPError state = checked(handle);
    if (state != SLP_OK) {
        return state;
    }
    if (serviceUrl == nullptr || callback == nullptr || lifetime == 0) {
        return SLP_PARAMETER_BAD;
    }
    // The agent's result is converted by number, so its codes must have the same values as
    // SLPError.
    const auto result = static_cast<SLPError>(
        slp::ServiceAgent::instance().registerService(serviceUrl, lifetime, attributes ? attributes : ""));
    CallbackScope scope(handle);
    callback(handle, result, cookie);
    return result;
}

SLPError SLPDereg(SLPHandle handle, const char* serviceUrl, SLPRegReport* callback, void* cookie)
{
    const SLPError state = checked(handle);
    if (state != SLP_OK) {
        return state;
    }
    if (serviceUrl == nullptr || callback == nullptr) {
        return SLP_PARAMETER_BAD;
    }
    const auto result = static_cast<SLPError>(slp::ServiceAgent::instance().deregisterService(serviceUrl));
    CallbackScope scope(handle);
    callback(handle, result, cookie);
    return result;
}

// Collects all results first, then reports them one by one. A callback that returns SLP_FALSE ends
// the reporting early, and SLP_LAST_CALL is then not sent. With no service found, SLP_LAST_CALL is
// the only callback.
SLPError SLPFindSrvs(SLPHandle handle, const char* serviceType, const char* scopeList, const char* filter,
                     SLPSrvURLCallback* callback, void* cookie)
{
    const SLPError state = checked(handle);
    if (state != SLP_OK) {
        return state;
    }
    if (serviceType == nullptr || *serviceType == '\0' || callback == nullptr) {
        return SLP_PARAMETER_BAD;
    }
    std::vector<slp::wire::UrlEntry> found;
    const auto result = static_cast<SLPError>(
        slp::findServices(serviceType, textOf(scopeList, "DEFAULT"), filter ? filter : "", found));
    // Begins after the search, so the handle counts as busy only while callbacks run.
    CallbackScope scope(handle);
    if (result != SLP_OK) {
        callback(handle, nullptr, 0, result, cookie);
        return result;
    }
    for (const slp::wire::UrlEntry& entry : found) {
        if (callback(handle, entry.url.c_str(), entry.lifetime, SLP_OK, cookie) == SLP_FALSE) {
            return SLP_OK;
        }
    }
    callback(handle, nullptr, 0, SLP_LAST_CALL, cookie);
    return SLP_OK;
}

// The service URL, scopes and attribute ids: the order the public interface fixes.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
SLPError SLPFindAttrs(SLPHandle handle, const char* serviceUrl, const char* scopeList,
                      const char* attributeIds, SLPAttrCallback* callback, void* cookie)
{
    const SLPError state = checked(handle);
    if (state != SLP_OK) {
        return state;
    }
    if (serviceUrl == nullptr || callback == nullptr) {
        return SLP_PARAMETER_BAD;
    }
    // Only a request for all attributes is supported, given as null or an empty list.
    if (attributeIds != nullptr && *attributeIds != '\0') {
        return SLP_NOT_IMPLEMENTED;
    }
    std::string attributes;
    const auto result =
        static_cast<SLPError>(slp::findAttributes(serviceUrl, textOf(scopeList, "DEFAULT"), attributes));
    CallbackScope scope(handle);
    if (result != SLP_OK) {
        callback(handle, nullptr, result, cookie);
        return result;
    }
    // The attributes come in a single callback; SLP_LAST_CALL follows unless that callback returns
    // SLP_FALSE.
    if (callback(handle, attributes.c_str(), SLP_OK, cookie) != SLP_FALSE) {
        callback(handle, nullptr, SLP_LAST_CALL, cookie);
    }
    return SLP_OK;
}

SLPError SLPParseSrvURL(const char* serviceUrl, SLPSrvURL** parsed)
{
    if (serviceUrl == nullptr || parsed == nullptr) {
        return SLP_PARAMETER_BAD;
    }
    *parsed = nullptr;
    slp::ServiceUrl parts;
    if (!slp::parseServiceUrl(serviceUrl, parts)) {
        return SLP_PARSE_ERROR;
    }
    // One block: the record, then its texts, so that SLPFree releases all.
    const std::size_t size =
        sizeof(SLPSrvURL) + parts.type.size() + parts.host.size() + parts.rest.size() + 4;
    // The 4 extra bytes are one terminating NUL for each of the four texts, and calloc has already
    // zeroed them. Texts of 9, 4 and 5 characters need 9 + 4 + 5 + 4 = 22 bytes after the record.
    auto* block = static_cast<char*>(std::calloc(1, size));
    if (block == nullptr) {
        return SLP_MEMORY_ALLOC_FAILED;
    }
    auto* record = reinterpret_cast<SLPSrvURL*>(block);
    char* text = block + sizeof(SLPSrvURL);
    // Copies the text without its NUL and steps one byte further, leaving a zero byte as
    // terminator. Each call uses up part of the block, so a further text needs a larger size
    // above.
    const auto place = [&text](const std::string& value) {
        char* start = text;
        std::memcpy(text, value.data(), value.size());
        text += value.size() + 1;
        return start;
    };
    record->s_pcSrvType = place(parts.type);
    record->s_pcHost = place(parts.host);
    // The family is always empty, but it points to a valid empty string and not to null.
    record->s_pcNetFamily = place("");
    record->s_pcSrvPart = place(parts.rest);
    record->s_iPort = parts.port;
    *parsed = record;
    return SLP_OK;
}

// Pairs with the calloc in SLPParseSrvURL(). Pass the record itself; the texts lie inside its
// block and must not be freed singly.
void SLPFree(void* memory)
{
    std::free(memory);
}
