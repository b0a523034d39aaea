// FCGIHTTPCommand: the answer, the diagnostic dump and the end of a command.
#include "http/FCGIHTTPCommand.h"

#include "http/LogMask.h"
#include "http/RequestParsing.h"
#include "http/SessionCookie.h"
#include "http/Text.h"
#include "utils/Logger.h"
#include "json/Elements.h"
#include "json/KeptText.h"
#include "json/Writer.h"

#include <fcgiapp.h>

#include <sstream>
#include <utility>

namespace http {

namespace {

// Constant arrays are set before any code runs, so failureAnswer can use them while the library
// loads.
const char STATUS[] = "Status:";
const char CONTENT_TYPE_JSON[] = "Content-Type:application/json";
const char CONTENT_TYPE_TEXT[] = "Content-Type:text/plain";
const char CACHE_CONTROL[] = "Cache-Control:";
const char CACHE_CONTROL_VALUE[] = "no-cache, no-store, max-age=0, must-revalidate";
const char EXPIRES[] = "expires:";
const char EXPIRES_VALUE[] = "-1";
const char PRAGMA[] = "pragma:";
const char PRAGMA_VALUE[] = "no-cache";
const char SET_COOKIE[] = "Set-Cookie";
const char COOKIE_SEPARATOR[] = ": ";
const char LOCATION_LINE[] = "Location:";
const char LOCATION_HEADER[] = "Location";
const char LINK_LINE[] = "Link:";
const char LINK_HEADER[] = "Link";
const char RETRY_AFTER_LINE[] = "Retry-After:";
const char ALLOW_LINE[] = "Allow: ";
const char ALLOW_HEADER[] = "Allow";
const char LINE_END[] = "\r\n";
const char HEADER_END[] = "\r\n\r\n";

// The answer of a request whose own answer could not be built, made while
// the library loads so that sending it needs no memory.
std::string failureAnswer()
{
    json::Object body;
    json::Object status;
    status["code"] = json::UInt64(1);
    status["description"] = json::String("failure");
    json::Array statuses;
    statuses.Insert(status);
    body["status"] = statuses;
    // The lines come in the order sendResponse writes them, and the writer then appends the body,
    // a status array with one entry of code 1. A change to the fixed headers there belongs here
    // too.
    std::string answer = std::string(STATUS) + "500" + LINE_END + CONTENT_TYPE_JSON + LINE_END +
                         CACHE_CONTROL + CACHE_CONTROL_VALUE + LINE_END + EXPIRES + EXPIRES_VALUE + LINE_END +
                         PRAGMA + PRAGMA_VALUE + LINE_END + HEADER_END;
    json::Writer::Write(body, answer);
    return answer;
}

const std::string FAILURE_ANSWER = failureAnswer();

} // namespace

// An unanswered request is finished here; an answered one was finished when its answer was sent
// and is not finished a second time. The command owns the request and deletes it either way,
// unless releaseRequest took it before.
FCGIHTTPCommand::~FCGIHTTPCommand()
{
    LOG_FUNCTION_ENTRY();
    if (m_request != nullptr) {
        if (!m_responseSent) {
            FCGX_Finish_r(m_request);
        }
        delete m_request;
    }
}

// Hands the request over to the caller, who owns it from now on; null for a child. Clearing
// m_request makes the destructor leave it alone and a later sendResponse or sendFailureAnswer
// return at once.
FCGX_Request* FCGIHTTPCommand::releaseRequest()
{
    FCGX_Request* request = m_request;
    if (request != nullptr && !m_responseSent) {
        FCGX_Finish_r(request);
    }
    m_request = nullptr;
    return request;
}

// Null is ignored, so the result of a Cookie::create that failed can be passed on unchecked.
void FCGIHTTPCommand::addResponseCookie(Cookie* cookie)
{
    if (cookie != nullptr) {
        m_responseCookies.emplace_back(cookie);
    }
}

// A second value for a name replaces the first. sendResponse writes only Location, Link and, on a
// 405, Allow from this map; another name appears in the dump but not in the answer.
void FCGIHTTPCommand::setResponseHeader(const std::string& name, const std::string& value)
{
    m_responseHeaders[name] = value;
}

void FCGIHTTPCommand::setResponseBody(const json::Object& body)
{
    m_responseBody = body;
}

void FCGIHTTPCommand::setResponseStatus(HTTPStatus_ status)
{
    m_responseStatus = status;
}

const std::string& FCGIHTTPCommand::getResponseBodyInString()
{
    // The writer appends, so the text of an earlier call has to go first. The returned reference
    // is to this member, which the next call rewrites.
    m_responseBodyText.clear();
    json::Writer::Write(m_responseBody, m_responseBodyText);
    return m_responseBodyText;
}

// Builds headers and body as one text and writes it in one go. The sent flag is set at the very
// end, so an exception while the text is built leaves it false and sendFailureAnswer can still
// answer.
void FCGIHTTPCommand::sendResponse()
{
    LOG_FUNCTION_ENTRY();
    // A child has no request to write to, and without a REST API key the verb below cannot be
    // read. In the latter case the request stays open for sendFailureAnswer or the destructor.
    if (m_responseSent || m_request == nullptr || !m_restApi) {
        return;
    }
    // Asked once up front, because masking copies the whole URI or answer and is worth that only
    // when the line is written.
    const bool debug = utils::formatted_log_t::writes(utils::DEBUG);
    if (debug) {
        utils::formatted_log_t(utils::DEBUG, "completed %1%") % maskSessionIds(getRequestURI());
    }

    std::string contentType = std::string(CONTENT_TYPE_JSON) + LINE_END;
    // Only a POST recognised as an upload is labelled plain text; its body is still written as
    // JSON.
    if (m_restApi->get_verb() == RestApi::POST) {
        if (debug) {
            utils::formatted_log_t(utils::DEBUG, "compare request  %1% with %2%") %
                maskSessionIds(getRequestURI()) % parsing::UPLOAD_MARKER;
        }
        if (parsing::isUploadRequest(m_restApi->get_verb_str(), getRequestURI())) {
            contentType = std::string(CONTENT_TYPE_TEXT) + LINE_END;
        }
    }

    // The answer is made in the thread's kept room (json/KeptText.h).
    std::string answer = json::KeptText::take(json::KeptText::Use::Answer);
    // The cast yields the number behind the enum name, so HTTP_CLIENT_ERROR_NOT_FOUND gives
    // "Status:404".
    answer += STATUS + std::to_string(static_cast<int>(m_responseStatus)) + LINE_END;
    answer += contentType;
    answer += std::string(CACHE_CONTROL) + CACHE_CONTROL_VALUE + LINE_END;
    answer += std::string(EXPIRES) + EXPIRES_VALUE + LINE_END;
    answer += std::string(PRAGMA) + PRAGMA_VALUE + LINE_END;
    // A cookie without a name has an empty text and is not written.
    const bool secureFront = text::lowered(getRequestHeader(HTTPS)) == "on";
    // Each cookie gets a Set-Cookie line of its own. Its text depends on whether the HTTPS
    // parameter is "on", in any letter case.
    for (const std::unique_ptr<Cookie>& cookie : m_responseCookies) {
        const std::string line = cookie->responseText(secureFront);
        if (!line.empty()) {
            answer += std::string(SET_COOKIE) + COOKIE_SEPARATOR + line + LINE_END;
        }
    }
    // A header without a value is not sent.
    for (const auto& header :
         {std::make_pair(LOCATION_LINE, LOCATION_HEADER), std::make_pair(LINK_LINE, LINK_HEADER)}) {
        const std::string& value = getResponseHeader(header.second);
        if (!value.empty()) {
            answer += header.first + value + LINE_END;
        }
    }
    if (m_responseStatus == HTTP_SERVER_ERROR_SERVICE_UNAVAILABLE) {
        answer += RETRY_AFTER_LINE + std::to_string(RETRY_AFTER_SECONDS) + LINE_END;
    }
    // A 405 of a path served with other methods names them.
    if (m_responseStatus == HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED &&
        !getResponseHeader(ALLOW_HEADER).empty()) {
        answer += ALLOW_LINE + getResponseHeader(ALLOW_HEADER) + LINE_END;
    }
    answer += HEADER_END;
    json::Writer::Write(m_responseBody, answer);

    // Only the logged copy is masked; the client gets the answer as it is.
    if (debug) {
        utils::formatted_log_t(utils::DEBUG, "HTTP Response:%1%") % maskForLog(answer);
    }
    // This has to come before giveBack, which moves the text away.
    FCGX_PutStr(answer.data(), static_cast<int>(answer.size()), m_request->out);
    json::KeptText::giveBack(json::KeptText::Use::Answer, std::move(answer));
    // Finishing ends the request, and the flag then keeps the destructor, releaseRequest and a
    // second send from finishing it again.
    FCGX_Finish_r(m_request);
    m_responseSent = true;
}

// Unlike sendResponse this needs no REST API key and builds nothing, so it still works after a
// failed allocation.
void FCGIHTTPCommand::sendFailureAnswer() noexcept
{
    if (m_responseSent || m_request == nullptr) {
        return;
    }
    FCGX_PutStr(FAILURE_ANSWER.data(), static_cast<int>(FAILURE_ANSWER.size()), m_request->out);
    FCGX_Finish_r(m_request);
    m_responseSent = true;
}

// The dump is meant for the log: session identifiers in it are shortened and
// passwords and credentials left out.
std::string FCGIHTTPCommand::to_string() const
{
    std::ostringstream dump;
    auto headers = [&dump](const TextMap& texts, const char* separator) {
        // Empty before the first pair and the separator afterwards, so two headers give A='1',
        // B='2'. Credential headers are blanked here because maskForLog looks only for session
        // identifiers and password members.
        const char* before = "";
        for (const auto& header : texts) {
            dump << before << header.first << "='" << (isSecretHeader(header.first) ? "***" : header.second)
                 << "'";
            before = separator;
        }
    };
    auto cookies = [&dump](const CookieList& list, const std::string& label) {
        for (const std::unique_ptr<Cookie>& cookie : list) {
            dump << label << ": " << cookie->to_string() << "\n";
        }
    };
    dump << "Request Header[";
    headers(m_requestHeaders, ", ");
    dump << "] Request Cookies[";
    cookies(m_requestCookies, HTTP_COOKIE);
    dump << "] Response Header[";
    headers(m_responseHeaders, "\n");
    dump << "] Response Cookies[";
    cookies(m_responseCookies, SET_COOKIE);
    std::ostringstream body;
    json::Writer::Write(m_responseBody, body);
    dump << "] Response Body[" << body.str() << "] Response Status[" << static_cast<int>(m_responseStatus)
         << "]";
    // Masking the finished dump covers headers, cookies and body alike, so the parts above need
    // not mask identifiers themselves.
    return maskForLog(dump.str());
}

} // namespace http
