#pragma once

// The HTTP command of one FastCGI request (libfcgi). Everything of the request
// is parsed once when the command is made: the CGI parameters, the cookies of
// "HTTP_COOKIE", the JSON body, the query and the REST API key
// ("REQUEST_METHOD" and "DOCUMENT_URI" lower-cased, without the URI prefix).
// The answer is written to the front web server by sendResponse:
//
//     Status:200\r\nContent-Type:application/json\r\n<cache lines>\r\n
//     Set-Cookie: ...\r\nLocation:...\r\nLink:...\r\n\r\n\r\n<JSON>
//
// The command owns its FastCGI request record (allocated with new): it
// finishes the request when it is deleted unanswered and frees the record.

#include "http/Cookie.h"
#include "http/HTTPCommand.h"
#include "http/RestApi.h"
#include "json/Object.h"
#include "json/Reader.h"

#include "http_export.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct FCGX_Request;

namespace http {

class HTTP_EXPORT FCGIHTTPCommand : public HTTPCommand {
public:
    // The command of an accepted request; takes the request record. Throws
    // utils::AppException "Invalid REST verb <method>" for an unknown method;
    // the record then stays the caller's.
    static FCGIHTTPCommand* create(FCGX_Request* request, const std::string& uriPrefix);
    // A request-less command for work the system does itself: no CGI
    // parameters, no REST API key; the cookie (taken, may be null) is its only
    // request cookie.
    static FCGIHTTPCommand* create(Cookie* cookie, const std::string& uriPrefix);

    ~FCGIHTTPCommand() override;

    // Finishes the request (without an answer if none was sent) and gives its
    // record to the caller, who frees it; the command keeps none.
    FCGX_Request* releaseRequest();

    // Puts `text` in place of the request body, as text only (no JSON body,
    // nothing refused): the front's upload step hands an upload handler the
    // fields that name the stored file.
    void replaceRequestBodyText(const std::string& text);

    const RestApi* getRestApi() const override { return m_restApi.get(); }
    const std::string& getURI() const override;
    const std::string& getRequestURI() const override;
    const std::string& getURIPrefix() const override { return m_uriPrefix; }
    const std::string& getQuery() const override;
    void getQueryValue(const std::string& key, std::string& out) const override;
    const std::string getQueryValue(const std::string& key) const override;
    std::optional<std::string> findQueryValue(const std::string& key) const override;
    const std::string& getRequestHeader(const std::string& name) const override;
    std::size_t getRequestCookieCount() const override { return m_requestCookies.size(); }
    Cookie* getRequestCookie(std::size_t index) const override;
    SessionCookie* getResponseSessionCookie() const override;
    SessionCookie* getSessionCookie() const override;
    const json::Object& getRequestBody() const override { return m_requestBody; }
    const std::string& getResponseHeader(const std::string& name) const override;
    void addRequestCookie(Cookie* cookie) override;
    void addResponseCookie(Cookie* cookie) override;
    json::Object& getResponseBody() override { return m_responseBody; }
    HTTPStatus_ getResponseStatus() const override { return m_responseStatus; }
    bool isCloned() const override { return m_cloned; }
    void setResponseHeader(const std::string& name, const std::string& value) override;
    void setResponseBody(const json::Object& body) override;
    void setResponseStatus(HTTPStatus_ status) override;
    void setRequestURI(const std::string& uri) override;
    void sendResponse() override;
    void sendFailureAnswer() noexcept override;
    operator std::string() const override { return to_string(); }
    std::string to_string() const override;
    HTTPCommand* clone(const RestApi& key, const json::Object& request,
                       const json::Object& response) const override;
    HTTPCommand* clone(const RestApi& key, const json::Object& request) const override;
    HTTPCommand* clone(const RestApi& key) const override;
    const std::string& getRequestBodyInString() const override { return m_requestBodyText; }
    void setQuery(const std::string& query) override;
    const std::string& getResponseBodyInString() override;
    RequestBodyState_ getRequestBodyState() const override { return m_requestBodyState; }

    // Replaces "HTTP_COOKIE" and the request cookies parsed from it.
    void setSessionCookie(const std::string& cookieHeader);

    // Names of the CGI parameters the command reads.
    static const std::string REQUEST_METHOD;
    static const std::string DOCUMENT_URI;
    static const std::string REQUEST_URI;
    static const std::string CONTENT_LENGTH;
    static const std::string CONTENT_TYPE;
    static const std::string QUERY_STRING;
    static const std::string HTTP_COOKIE;
    // "on" when the front web server took the request over HTTPS.
    static const std::string HTTPS;

private:
    using CookieList = std::vector<std::unique_ptr<Cookie>>;
    using TextMap = std::map<std::string, std::string>;

    FCGIHTTPCommand(FCGX_Request* request, const std::string& uriPrefix);

    void readRequest();
    void parseCookies();
    void readBody();
    void parseBody();
    // Lines and columns are logged counted from 1.
    void logBodyError(const char* kind, const json::Reader::Location& where) const;
    // The child of a clone: prefix, cookies and key, bodies left empty.
    std::unique_ptr<FCGIHTTPCommand> makeChild(const RestApi& key, const std::string& path) const;
    std::unique_ptr<FCGIHTTPCommand> makeChildWithQuery(const RestApi& key) const;
    static SessionCookie* firstSessionCookie(const CookieList& cookies);

    FCGX_Request* m_request;
    bool m_responseSent;
    std::string m_uriPrefix;
    TextMap m_requestHeaders;
    CookieList m_requestCookies;
    json::Object m_requestBody;
    std::string m_requestBodyText;
    TextMap m_responseHeaders;
    CookieList m_responseCookies;
    json::Object m_responseBody;
    std::string m_responseBodyText;
    HTTPStatus_ m_responseStatus;
    std::unique_ptr<RestApi> m_restApi;
    TextMap m_queryParameters;
    bool m_cloned;
    RequestBodyState_ m_requestBodyState;
};

} // namespace http
