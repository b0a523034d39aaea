/*
 * Sends CIM operations as XML over HTTPS POST and hands back the decoded replies. connect checks
 * its arguments, creates the curl handle and stores address, credentials and TLS files, but sends
 * nothing. Each operation encodes its request, passes it through post, the one place that talks to
 * the server, and decodes the text it returns. The handle and the credentials are shared by the
 * operations without a lock, so one object serves one thread at a time. Failures found by connect
 * or post are thrown as CimException.
 */
#include "compat/cim/CimClient.h"

#include "compat/cim/CimException.h"
#include "compat/cim/CimReplyDecoding.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <unistd.h>

namespace cim {

namespace {

void initialiseCurl()
{
    // libcurl needs its global initialisation before other use; the static local runs it at the
    // first call and just once, even when several threads arrive together.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)initialised;
}

// A host name, IPv4 or IPv6 address: letters, digits, '.', '-', ':' only,
// so that the text cannot change the URL it is put into.
bool plainHost(const std::string& host)
{
    // 253 characters is the longest DNS name in text form.
    if (host.empty() || host.size() > 253) {
        return false;
    }
    for (char c : host) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '.' || c == '-' || c == ':';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool readable(const std::string& file)
{
    return !file.empty() && ::access(file.c_str(), R_OK) == 0;
}

void wipe(std::string& secret)
{
    // The characters are overwritten first, since clear only resets the length and may leave the
    // old bytes in the buffer.
    if (!secret.empty()) {
        OPENSSL_cleanse(&secret[0], secret.size());
    }
    secret.clear();
}

// What collect gathers during one transfer. The flag tells a reply stopped for its size from other
// transfer errors.
struct Body {
    std::string text;
    bool tooLarge = false;
};

size_t collect(char* data, size_t size, size_t count, void* target)
{
    Body* body = static_cast<Body*>(target);
    const size_t bytes = size * count;
    // libcurl calls this for each piece of the body and aborts the transfer when the result
    // differs from the size handed in. A huge reply is therefore stopped at the limit instead of
    // filling memory, and the piece that would exceed it is not stored.
    if (body->text.size() + bytes > MAX_REPLY_BYTES) {
        body->tooLarge = true;
        return 0;
    }
    body->text.append(data, bytes);
    return bytes;
}

// Owns the curl list and frees it on every way out of post, exceptions included. libcurl does not
// copy the list, so this object must outlive the transfer.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void add(const std::string& header) { list = curl_slist_append(list, header.c_str()); }
};

ReadFlags flagsOf(bool deepInheritance, bool localOnly, bool includeQualifiers, bool includeClassOrigin)
{
    ReadFlags flags;
    flags.deepInheritance = deepInheritance;
    flags.localOnly = localOnly;
    flags.includeQualifiers = includeQualifiers;
    flags.includeClassOrigin = includeClassOrigin;
    return flags;
}

} // namespace

CimClient::CimClient() = default;

CimClient::~CimClient()
{
    disconnect();
}

void CimClient::connect(const std::string& host, unsigned port, const TlsContext& tls,
                        const std::string& user, const std::string& password)
{
    // The old session ends before the new arguments are checked, so a refused call leaves the
    // client disconnected and the previous password wiped.
    disconnect();
    if (!plainHost(host) || port == 0 || port > 65535) {
        throw CimException(CimException::Transport, "invalid CIM server address");
    }
    // HTTP Basic cannot carry a user name with ':' (the server would split it there).
    if (user.find(':') != std::string::npos) {
        throw CimException(CimException::Transport, "the user name holds ':'");
    }
    if (!readable(tls.certificateFile) || !readable(tls.keyFile)) {
        throw CimException(CimException::Transport, "the client certificate or its key cannot be read");
    }
    // An empty name is allowed and leaves libcurl's default trust store in use; a name that is
    // given must be readable.
    if (!tls.caFile.empty() && !readable(tls.caFile)) {
        throw CimException(CimException::Transport, "the trust store cannot be read");
    }
    initialiseCurl();
    m_handle = curl_easy_init();
    if (m_handle == nullptr) {
        throw CimException(CimException::Transport, "no HTTP handle");
    }
    // Of the accepted hosts, only IPv6 addresses hold ':'. A URL needs them in brackets, as the
    // port could not be told from the address otherwise.
    const bool ipv6 = host.find(':') != std::string::npos;
    m_url = "https://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/cimom";
    m_tls = tls;
    m_user = user;
    m_password = password;
}

void CimClient::setTimeout(unsigned long milliseconds)
{
    // Takes effect with the next request, because post sets it each time. With 0, post sets no
    // limit.
    m_timeout = milliseconds;
}

void CimClient::disconnect()
{
    // Can be called repeatedly: a null handle is skipped, which connect and the destructor rely
    // on. A later post then throws "not connected".
    if (m_handle != nullptr) {
        curl_easy_cleanup(static_cast<CURL*>(m_handle));
        m_handle = nullptr;
    }
    wipe(m_password);
    m_user.clear();
}

// Method, object and body of one request: named by their roles at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string CimClient::post(const std::string& method, const std::string& object, const std::string& body)
{
    CURL* curl = static_cast<CURL*>(m_handle);
    if (curl == nullptr) {
        throw CimException(CimException::Transport, "not connected");
    }
    HeaderList headers;
    headers.add("Content-Type: application/xml; charset=utf-8");
    headers.add("CIMOperation: MethodCall");
    headers.add("CIMMethod: " + headerEscape(method));
    headers.add("CIMObject: " + headerEscape(object));
    // A name without a value removes the header. libcurl could otherwise send "Expect:
    // 100-continue" with a larger body and wait for the server's go-ahead.
    headers.add("Expect:");
    Body reply;

    // Clears the options of the previous request but keeps open connections for reuse. Whatever a
    // request needs, the certificate checks included, must therefore be set again below.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTPS);
#endif
    // Redirects are not followed, so credentials and commands go only to the configured server; a
    // 3xx status ends in the HttpError below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which could disturb a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps just the pointer, so `body` must stay alive until the transfer ends. The
    // explicit size makes it send the whole text without looking for a terminator.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    curl_easy_setopt(curl, CURLOPT_SSLCERT, m_tls.certificateFile.c_str());
    curl_easy_setopt(curl, CURLOPT_SSLKEY, m_tls.keyFile.c_str());
    if (!m_tls.caFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_tls.caFile.c_str());
    }
    // Never switched off: the server's certificate and its name are checked.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate's name match the host in the URL, so a connection by IP
    // address needs a certificate that carries that address.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (m_timeout != 0) {
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout));
    }
    const CURLcode result = curl_easy_perform(curl);
    // libcurl keeps its own copy of the credentials for the connection only.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    // Tested before `result`, because the abort by collect also comes back as a curl error whose
    // general message would hide the size limit as the cause.
    if (reply.tooLarge) {
        throw CimException(CimException::BadReply,
                           "reply larger than " + std::to_string(MAX_REPLY_BYTES) + " bytes");
    }
    if (result != CURLE_OK) {
        throw CimException(CimException::Transport,
                           std::string("CIM request failed: ") + curl_easy_strerror(result));
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Refused credentials get their own kind, so callers can tell them from other HTTP errors.
    // Below, any status but 200 is an error, other 2xx codes included.
    if (status == 401) {
        throw CimException(CimException::Authentication, "HTTP 401: the CIM server refused the credentials",
                           401);
    }
    if (status != 200) {
        throw CimException(CimException::HttpError, "HTTP " + std::to_string(status) + " from the CIM server",
                           static_cast<int>(status));
    }
    return reply.text;
}

CimClass CimClient::getClass(const std::string& nameSpace, const std::string& className, bool localOnly,
                             bool includeQualifiers, bool includeClassOrigin)
{
    // A class read takes no deepInheritance argument, so that flag is fixed to false.
    const ReadFlags flags = flagsOf(false, localOnly, includeQualifiers, includeClassOrigin);
    return decodeGetClass(post("GetClass", nameSpace, encodeGetClass(nameSpace, className, flags)));
}

std::vector<CimInstance> CimClient::enumerateInstances(const std::string& nameSpace,
                                                       const std::string& className, bool deepInheritance,
                                                       bool localOnly, bool includeQualifiers,
                                                       bool includeClassOrigin)
{
    const ReadFlags flags = flagsOf(deepInheritance, localOnly, includeQualifiers, includeClassOrigin);
    return decodeEnumerateInstances(
        post("EnumerateInstances", nameSpace, encodeEnumerateInstances(nameSpace, className, flags)));
}

CimMethodResult CimClient::invokeMethod(const std::string& nameSpace, const CimObjectPath& path,
                                        const std::string& method,
                                        const std::vector<CimParameter>& inParameters)
{
    const std::string body = encodeInvokeMethod(nameSpace, path, method, inParameters);
    // The CIMObject header names the instance here, as namespace, ':' and path, where the other
    // operations name just the namespace.
    return decodeInvokeMethod(post(method, nameSpace + ":" + path.toText(), body), method);
}

CimObjectPath CimClient::createInstance(const std::string& nameSpace, const CimInstance& instance)
{
    return decodeCreateInstance(post("CreateInstance", nameSpace, encodeCreateInstance(nameSpace, instance)));
}

void CimClient::deleteInstance(const std::string& nameSpace, const CimObjectPath& path)
{
    decodeDeleteInstance(post("DeleteInstance", nameSpace, encodeDeleteInstance(nameSpace, path)));
}

} // namespace cim
