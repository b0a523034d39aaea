// FCGIHTTPCommand: creation and the request side. The answer, the dump and
// the end of a command are in FCGIHTTPCommandResponse.cpp, the clones in
// FCGIHTTPCommandClone.cpp.
#include "http/FCGIHTTPCommand.h"

#include "http/RequestParsing.h"
#include "http/SessionCookie.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"
#include "json/Reader.h"

#include <fcgiapp.h>

#include <sstream>
#include <vector>

namespace http {

// Builds a command from a FastCGI request, or without one, and answers lookups on what was parsed.
// The CGI parameters go into one map first, and cookies, body, query and REST key are all derived
// from that map. Body trouble does not throw here: it is recorded in m_requestBodyState, while an
// exception during parsing leaves the request record with the caller. The setters at the end
// change single parts later and do not rerun the whole parse.
const std::string FCGIHTTPCommand::REQUEST_METHOD = "REQUEST_METHOD";
const std::string FCGIHTTPCommand::DOCUMENT_URI = "DOCUMENT_URI";
const std::string FCGIHTTPCommand::REQUEST_URI = "REQUEST_URI";
const std::string FCGIHTTPCommand::CONTENT_LENGTH = "CONTENT_LENGTH";
const std::string FCGIHTTPCommand::CONTENT_TYPE = "CONTENT_TYPE";
const std::string FCGIHTTPCommand::QUERY_STRING = "QUERY_STRING";
const std::string FCGIHTTPCommand::HTTP_COOKIE = "HTTP_COOKIE";
const std::string FCGIHTTPCommand::HTTPS = "HTTPS";

namespace {

// Gives lookup a string that outlives the call, so that it can return a reference even for a
// missing name.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

// A missing name and a name stored with an empty value look the same to the caller. The map is
// never extended by a lookup.
const std::string& lookup(const std::map<std::string, std::string>& texts, const std::string& name)
{
    auto it = texts.find(name);
    return it == texts.end() ? emptyText() : it->second;
}

} // namespace

// Only stores its arguments; the create functions do the rest. The status starts as a bad request
// and stays so until another one is set.
FCGIHTTPCommand::FCGIHTTPCommand(FCGX_Request* request, const std::string& uriPrefix)
    : m_request(request), m_responseSent(false), m_uriPrefix(uriPrefix),
      m_responseStatus(HTTP_CLIENT_ERROR_BAD_REQUEST), m_cloned(false), m_requestBodyState(REQUEST_BODY_OK)
{
    LOG_FUNCTION_ENTRY();
}

FCGIHTTPCommand* FCGIHTTPCommand::create(FCGX_Request* request, const std::string& uriPrefix)
{
    LOG_FUNCTION_ENTRY();
    // The unique_ptr deletes the half-built command if readRequest throws, as it does for an
    // unknown method.
    std::unique_ptr<FCGIHTTPCommand> command(new FCGIHTTPCommand(request, uriPrefix));
    try {
        command->readRequest();
    } catch (...) {
        // The request record stays the caller's: the command must not finish it.
        command->m_request = nullptr;
        throw;
    }
    return command.release();
}

FCGIHTTPCommand* FCGIHTTPCommand::create(Cookie* cookie, const std::string& uriPrefix)
{
    LOG_FUNCTION_ENTRY();
    // Ownership is taken before the command is allocated, so the cookie is freed even if that
    // allocation throws.
    std::unique_ptr<Cookie> owned(cookie);
    std::unique_ptr<FCGIHTTPCommand> command(new FCGIHTTPCommand(nullptr, uriPrefix));
    if (owned) {
        command->m_requestCookies.push_back(std::move(owned));
    }
    // readRequest is not run on this path, so getRestApi returns null for such a command.
    return command.release();
}

void FCGIHTTPCommand::readRequest()
{
    LOG_FUNCTION_ENTRY();
    // Must come first: every later step looks up its input in m_requestHeaders.
    parsing::addCgiParameters(m_request ? m_request->envp : nullptr, m_requestHeaders);
    parseCookies();
    readBody();
    parseBody();
    parsing::addRequestQuery(getQuery(), m_queryParameters);
    // The key's path comes from DOCUMENT_URI, not REQUEST_URI, so a later setRequestURI does not
    // change the REST key.
    std::string path = parsing::restPath(getURI(), m_uriPrefix);
    m_restApi = std::make_unique<RestApi>(getRequestHeader(REQUEST_METHOD), path, true);
}

void FCGIHTTPCommand::parseCookies()
{
    parsing::addCookies(getRequestHeader(HTTP_COOKIE), m_requestCookies);
}

// The body is read only when 1 <= CONTENT_LENGTH <= MAX_REQUEST_BODY_SIZE. A
// longer body is not kept and marks the command for a 413 answer; it is read
// to its end all the same (within the connection's read limit), so that a
// kept connection's next request does not begin amid this one's body.
void FCGIHTTPCommand::readBody()
{
    const std::string& lengthText = getRequestHeader(CONTENT_LENGTH);
    if (lengthText.empty()) {
        return;
    }
    const long limit = static_cast<long>(MAX_REQUEST_BODY_SIZE);
    long length = parsing::contentLength(lengthText, limit);
    if (length > limit) {
        utils::formatted_log_t(utils::ERROR,
                               "request body larger than %1% bytes; read to its end and not kept") %
            limit;
        m_requestBodyState = REQUEST_BODY_TOO_LARGE;
        if (m_request != nullptr) {
            char discarded[8192];
            // Each pass overwrites the same buffer until nothing is left: 20000 bytes are read as
            // 8192, 8192 and 3616, then 0 ends the loop.
            while (FCGX_GetStr(discarded, static_cast<int>(sizeof discarded), m_request->in) > 0) {
            }
        }
        return;
    }
    // A command without a request record has no stream to read from, and its body text stays
    // empty.
    if (length < 1 || m_request == nullptr) {
        return;
    }
    // One byte more than the body, for the terminating zero.
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    int read = FCGX_GetStr(buffer.data(), static_cast<int>(length), m_request->in);
    // Ends the text where the data really ended: with a length of 5 but only 3 bytes received,
    // buffer[3] becomes the terminator. A failed read gives an empty text.
    buffer[read > 0 ? static_cast<size_t>(read) : 0] = '\0';
    m_requestBodyText = buffer.data();
}

// Clears the parsed object and the state along with the text, so that neither the old JSON nor an
// earlier 400 or 413 mark outlives the body it belonged to.
void FCGIHTTPCommand::replaceRequestBodyText(const std::string& text)
{
    m_requestBodyText = text;
    m_requestBody = json::Object();
    m_requestBodyState = REQUEST_BODY_OK;
}

void FCGIHTTPCommand::logBodyError(const char* kind, const json::Reader::Location& where) const
{
    utils::formatted_log_t(utils::ERROR, "json body of %1% bytes, caught %2% at line: %3% offset: %4%") %
        m_requestBodyText.size() % kind % (where.line + 1) % (where.column + 1);
}

// A body meant as JSON that is not a valid JSON object marks the command for a
// 400 answer and leaves the request body empty. The log names the error's kind
// and place only: the body and the error's text may hold a password.
void FCGIHTTPCommand::parseBody()
{
    // No text is no error. A body refused as too large also ends here, and its state is kept.
    if (m_requestBodyText.empty()) {
        return;
    }
    if (!parsing::isJsonBody(getRequestHeader(CONTENT_TYPE), getRequestHeader(REQUEST_METHOD),
                             getRequestURI())) {
        // The body stays available as text through getRequestBodyInString, with the JSON object
        // left empty.
        return;
    }
    std::istringstream input(m_requestBodyText);
    try {
        json::Reader::Read(m_requestBody, input);
        return;
    } catch (const json::Reader::ParseException& e) {
        // The two reader exceptions are caught before the general one because only they carry a
        // location to log.
        logBodyError("json::ParseException", e.locationBegin());
    } catch (const json::Reader::ScanException& e) {
        logBodyError("json::ScanException", e.location());
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::ERROR,
                               "json body of %1% bytes, caught an exception of the JSON model") %
            m_requestBodyText.size();
    }
    // Drops anything the reader may have stored before it failed, so handlers never see part of a
    // body.
    m_requestBody = json::Object();
    m_requestBodyState = REQUEST_BODY_INVALID;
}

const std::string& FCGIHTTPCommand::getURI() const
{
    return getRequestHeader(DOCUMENT_URI);
}

const std::string& FCGIHTTPCommand::getRequestURI() const
{
    return getRequestHeader(REQUEST_URI);
}

const std::string& FCGIHTTPCommand::getQuery() const
{
    return getRequestHeader(QUERY_STRING);
}

// Of the three query lookups, this one turns a missing key into an empty text, the next one
// throws, and findQueryValue returns nullopt, which alone tells missing from empty without an
// exception.
void FCGIHTTPCommand::getQueryValue(const std::string& key, std::string& out) const
{
    LOG_FUNCTION_ENTRY();
    out = lookup(m_queryParameters, key);
}

const std::string FCGIHTTPCommand::getQueryValue(const std::string& key) const
{
    LOG_FUNCTION_ENTRY();
    auto it = m_queryParameters.find(key);
    if (it == m_queryParameters.end()) {
        throw utils::AppException(__FILE__, __LINE__, "Cann't find value for key " + key);
    }
    return it->second;
}

std::optional<std::string> FCGIHTTPCommand::findQueryValue(const std::string& key) const
{
    const auto it = m_queryParameters.find(key);
    return it == m_queryParameters.end() ? std::nullopt : std::optional<std::string>(it->second);
}

// The reference points into the header map, so a later setRequestURI or setSessionCookie changes
// the text seen through it.
const std::string& FCGIHTTPCommand::getRequestHeader(const std::string& name) const
{
    return lookup(m_requestHeaders, name);
}

const std::string& FCGIHTTPCommand::getResponseHeader(const std::string& name) const
{
    return lookup(m_responseHeaders, name);
}

// The command keeps ownership of the cookie; an index past the end gives null.
Cookie* FCGIHTTPCommand::getRequestCookie(std::size_t index) const
{
    return index < m_requestCookies.size() ? m_requestCookies[index].get() : nullptr;
}

SessionCookie* FCGIHTTPCommand::firstSessionCookie(const CookieList& cookies)
{
    for (const std::unique_ptr<Cookie>& cookie : cookies) {
        if (cookie->get_type() == Cookie::SESSION_COOKIE) {
            // The cast is unchecked and relies on get_type: a class that reports SESSION_COOKIE
            // has to be a SessionCookie.
            return static_cast<SessionCookie*>(cookie.get());
        }
    }
    return nullptr;
}

SessionCookie* FCGIHTTPCommand::getSessionCookie() const
{
    LOG_FUNCTION_ENTRY();
    return firstSessionCookie(m_requestCookies);
}

SessionCookie* FCGIHTTPCommand::getResponseSessionCookie() const
{
    LOG_FUNCTION_ENTRY();
    return firstSessionCookie(m_responseCookies);
}

// Takes ownership of the cookie and ignores null. The HTTP_COOKIE text is not updated.
void FCGIHTTPCommand::addRequestCookie(Cookie* cookie)
{
    if (cookie != nullptr) {
        m_requestCookies.emplace_back(cookie);
    }
}

void FCGIHTTPCommand::setRequestURI(const std::string& uri)
{
    // The caller passes the URI without the prefix: "/users" under the prefix "/gw" is stored as
    // "/gw/users".
    m_requestHeaders[REQUEST_URI] = m_uriPrefix + uri;
}

void FCGIHTTPCommand::setSessionCookie(const std::string& cookieHeader)
{
    LOG_FUNCTION_ENTRY();
    // The header is replaced first because parseCookies reads it. Clearing the list destroys the
    // old cookies, including those from addRequestCookie, so pointers obtained earlier become
    // invalid.
    m_requestHeaders[HTTP_COOKIE] = cookieHeader;
    m_requestCookies.clear();
    parseCookies();
}

void FCGIHTTPCommand::setQuery(const std::string& query)
{
    LOG_FUNCTION_ENTRY();
    // Works on the existing parameter map without clearing it, and leaves QUERY_STRING alone, so
    // getQuery still returns the request's own text.
    parsing::addLowerCaseQuery(query, m_queryParameters);
}

} // namespace http
