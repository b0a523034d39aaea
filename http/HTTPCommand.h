#pragma once

// One REST request and its answer, carried along the whole road of a request:
// the web front makes one per accepted FastCGI request, the plugin manager
// authenticates and dispatches it, plugins read its request body and query and
// fill its response body and status, plugins call each other through clones
// of it, and the web front finally sends it. FCGIHTTPCommand is the only
// implementation.
//
// Before dispatching, the request core checks getRequestBodyState: a body that
// is not valid JSON is answered 400 and a body above MAX_REQUEST_BODY_SIZE 413,
// before any plugin runs.

#include "http/RequestParking.h"

#include "http_export.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace json {
class Object;
}

namespace http {

class Cookie;
class RestApi;
class SessionCookie;

class HTTP_EXPORT HTTPCommand {
public:
    enum HTTPStatus_ {
        HTTP_SUCCESS_OK = 200,
        HTTP_SUCCESS_CREATED = 201,
        HTTP_CLIENT_ERROR_BAD_REQUEST = 400,
        HTTP_CLIENT_ERROR_UNAUTHORIZED = 401,
        HTTP_CLIENT_ERROR_FORBIDDEN = 403,
        HTTP_CLIENT_ERROR_NOT_FOUND = 404,
        HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED = 405,
        HTTP_CLIENT_ERROR_REQUEST_TIMEOUT = 408,
        HTTP_CLIENT_ERROR_RESOURCE_GONE = 410,
        HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE = 413,
        HTTP_CLIENT_ERROR_UNSUPPORTED_MEDIA_TYPE = 415,
        HTTP_CLIENT_ERROR_UNPROCESSABLE_ENTITY = 422,
        HTTP_SERVER_ERROR_INTERNAL = 500,
        // Too busy to take the request now; the answer says when to try again.
        HTTP_SERVER_ERROR_SERVICE_UNAVAILABLE = 503
    };
    // The "Retry-After" of every 503 answer, in seconds.
    static constexpr int RETRY_AFTER_SECONDS = 5;

    // What became of the request body when the command was made.
    enum RequestBodyState_ {
        REQUEST_BODY_OK = 0,       // no body, a JSON object, or a body not meant as JSON (an upload)
        REQUEST_BODY_INVALID = 1,  // meant as JSON but not a valid JSON object: answer 400
        REQUEST_BODY_TOO_LARGE = 2 // CONTENT_LENGTH above MAX_REQUEST_BODY_SIZE, not read: answer 413
    };

    static constexpr std::size_t MAX_REQUEST_BODY_SIZE = 65536;

    virtual ~HTTPCommand();

    // The request's REST API key; null for request-less commands.
    virtual const RestApi* getRestApi() const = 0;
    virtual const std::string& getURI() const = 0;        // "DOCUMENT_URI"
    virtual const std::string& getRequestURI() const = 0; // "REQUEST_URI"
    // The URI prefix this command and its children put before their paths.
    virtual const std::string& getURIPrefix() const = 0;
    virtual const std::string& getQuery() const = 0; // "QUERY_STRING"
    // out = the query value of key, empty when absent.
    virtual void getQueryValue(const std::string& key, std::string& out) const = 0;
    // Throws utils::AppException "Cann't find value for key <key>" when absent.
    virtual const std::string getQueryValue(const std::string& key) const = 0;
    // The query value of key; std::nullopt when the query does not name key.
    virtual std::optional<std::string> findQueryValue(const std::string& key) const = 0;
    // A CGI parameter; empty text when absent.
    virtual const std::string& getRequestHeader(const std::string& name) const = 0;
    virtual std::size_t getRequestCookieCount() const = 0;
    // Null past the end.
    virtual Cookie* getRequestCookie(std::size_t index) const = 0;
    // The first session cookie among the response (request) cookies, or null.
    virtual SessionCookie* getResponseSessionCookie() const = 0;
    virtual SessionCookie* getSessionCookie() const = 0;
    virtual const json::Object& getRequestBody() const = 0;
    virtual const std::string& getResponseHeader(const std::string& name) const = 0;
    // Appends a cookie; the command owns it from now on.
    virtual void addRequestCookie(Cookie* cookie) = 0;
    virtual void addResponseCookie(Cookie* cookie) = 0;
    virtual json::Object& getResponseBody() = 0;
    virtual HTTPStatus_ getResponseStatus() const = 0;
    // True for a child command made by clone.
    virtual bool isCloned() const = 0;
    // A child that its maker runs as a client's own request (a batch's
    // sub-request), not as a call of the server's own: it is held to what
    // the client's request would be held to (what the element offers now).
    // The mark stays with the child; its own clones are not marked.
    void markClientsRequest() { m_clientsRequest = true; }
    // Whether the command is a client's request: one from outside, or a
    // child marked as one.
    bool isClientsRequest() const { return !isCloned() || m_clientsRequest; }
    virtual void setResponseHeader(const std::string& name, const std::string& value) = 0;
    virtual void setResponseBody(const json::Object& body) = 0;
    virtual void setResponseStatus(HTTPStatus_ status) = 0;
    // "REQUEST_URI" = URI prefix + uri.
    virtual void setRequestURI(const std::string& uri) = 0;
    // Writes the answer once; later calls do nothing.
    virtual void sendResponse() = 0;
    // Writes a ready-made 500 {1, "failure"} answer, unless an answer was
    // sent; allocates nothing, for when building the real answer failed.
    virtual void sendFailureAnswer() noexcept = 0;
    // A dump for the log (session identifiers shortened).
    virtual operator std::string() const = 0;
    virtual std::string to_string() const = 0;
    // Child commands for in-process calls; the caller owns them.
    virtual HTTPCommand* clone(const RestApi& key, const json::Object& request,
                               const json::Object& response) const = 0;
    virtual HTTPCommand* clone(const RestApi& key, const json::Object& request) const = 0;
    virtual HTTPCommand* clone(const RestApi& key) const = 0;
    virtual const std::string& getRequestBodyInString() const = 0;
    // Adds query parameters from a query text (keys lower-cased).
    virtual void setQuery(const std::string& query) = 0;
    // Prints the response body and returns the text.
    virtual const std::string& getResponseBodyInString() = 0;
    virtual RequestBodyState_ getRequestBodyState() const = 0;

    // What the plugin manager found when it dispatched the command: the
    // position of the REST API in its plugin's list and the values the path
    // binds to the template's "{name}" segments. A command it has not
    // dispatched (a clone before its dispatch) carries none.
    void setRoute(std::size_t index, std::map<std::string, std::string> pathValues);
    bool hasRoute() const { return m_routed; }
    std::size_t getRouteIndex() const { return m_routeIndex; }
    const std::map<std::string, std::string>& getPathValues() const { return m_pathValues; }

    // Parking (RequestParking.h). The web front allows it on the command of
    // a request it can keep unanswered; a child or a command of the server's
    // own never parks. A handler that parks returns at once; the web front
    // takes the parking after the handler and keeps the command.
    void allowParking() { m_mayPark = true; }
    bool mayPark() const { return m_mayPark; }
    void park(RequestParking::Parked parked);
    bool isParked() const { return m_parked; }
    // The parking the handler asked for; the command counts as not parked from now on.
    RequestParking::Parked takeParking();
    // What a handler keeps with a request that is to run again after a
    // resume (RequestParking::Resumed::RunAgain): the handler's own, null
    // when none.
    void setResumeState(std::shared_ptr<void> state) { m_resumeState = std::move(state); }
    const std::shared_ptr<void>& resumeState() const { return m_resumeState; }

    // When the command's answer is due, for a command whose caller answers
    // by a time of its own (a batch's sub-request, due with its batch's
    // answer): a handler that waits (an event poll on its thread) waits no
    // longer. A command without one is due whenever its handler is done.
    using Clock = std::chrono::steady_clock;
    void setAnswerDue(Clock::time_point due) { m_answerDue = due; }
    const std::optional<Clock::time_point>& answerDue() const { return m_answerDue; }

protected:
    HTTPCommand() = default;
    HTTPCommand(const HTTPCommand&) = delete;
    HTTPCommand& operator=(const HTTPCommand&) = delete;

private:
    bool m_routed = false;
    std::size_t m_routeIndex = 0;
    std::map<std::string, std::string> m_pathValues;
    bool m_mayPark = false;
    bool m_parked = false;
    RequestParking::Parked m_parking;
    std::shared_ptr<void> m_resumeState;
    std::optional<Clock::time_point> m_answerDue;
    bool m_clientsRequest = false;
};

} // namespace http
