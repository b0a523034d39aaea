/*
 * Sends test requests through the plugin manager and reads the answers back. dispatch clones a
 * command made in this process, while dispatchFrom writes the body out as JSON and passes it
 * through a FastCGI connection with CGI parameters. Both end in the same execute call and return
 * an Outcome that owns the command, so its accessors read the answer for as long as the Outcome
 * lives. sessionCookie and hostLogin make the cookie text and the login body that callers pass in.
 */
#include "AuthTestSupport.h"

#include "common/JsonConstants.h"
#include "http/Cookie.h"
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/Hubrex.h"
#include "json/Writer.h"

#include "http/CommandExchange.h"
#include "http/FastCGIEndpoint.h"

namespace authtest {

using constants::JsonConstants;

// Needs an answer whose status list has a first entry with an unsigned code: the cast checks
// nothing, so test the status first where that is in doubt.
std::uint64_t Outcome::code() const
{
    const json::Array& statuses = body()[JsonConstants::STATUS];
    return static_cast<const json::UInt64&>(statuses[0][JsonConstants::CODE]).Value();
}

std::string Outcome::description() const
{
    const json::Array& statuses = body()[JsonConstants::STATUS];
    return static_cast<const json::String&>(statuses[0][JsonConstants::DESC]).Value();
}

std::string Outcome::cookieSession() const
{
    const http::SessionCookie* cookie = command->getResponseSessionCookie();
    return cookie == nullptr ? std::string() : cookie->getSessionId().to_string();
}

Outcome dispatch(const std::string& verb, const std::string& uri, const json::Object& body,
                 const std::string& cookieText)
{
    // Empty text means no cookie object at all, not a cookie with empty content.
    http::Cookie* cookie = cookieText.empty() ? nullptr : http::Cookie::create(cookieText);
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(cookie, URI_PREFIX));
    Outcome outcome;
    // The clone is what gets dispatched and returned; the parent lives until this function ends,
    // so past the execute call.
    outcome.command.reset(parent->clone(http::RestApi(verb, uri, true), body));
    outcome.dispatched = launcher::Hubrex::get_instance()->execute(outcome.command.get());
    return outcome;
}

namespace {

// The client end and the request of a command that came from a client; the
// exchange goes before the endpoint it uses.
struct Connection {
    std::unique_ptr<testhttp::FastCGIEndpoint> endpoint;
    std::unique_ptr<testhttp::CommandExchange> exchange;
};

} // namespace

Outcome dispatchFrom(const std::string& address, const std::string& verb, const std::string& uri,
                     const json::Object& body, const std::string& cookieText)
{
    std::string text;
    json::Writer::Write(body, text);
    testhttp::CgiParameters extra = {{"REMOTE_ADDR", address}, {"CONTENT_TYPE", "application/json"}};
    // Without cookie text the HTTP_COOKIE parameter is left out altogether, as for a client that
    // sends no cookie.
    if (!cookieText.empty()) {
        extra.push_back({"HTTP_COOKIE", cookieText});
    }
    auto connection = std::make_shared<Connection>();
    connection->endpoint = std::make_unique<testhttp::FastCGIEndpoint>();
    connection->exchange = std::make_unique<testhttp::CommandExchange>(
        *connection->endpoint, testhttp::requestParameters(verb, URI_PREFIX + uri, text, extra), text,
        URI_PREFIX);
    Outcome outcome;
    outcome.command = std::move(connection->exchange->command);
    // The endpoint and the exchange must outlive this function, as the command taken from them is
    // still in use by the caller.
    outcome.connection = connection;
    outcome.dispatched = launcher::Hubrex::get_instance()->execute(outcome.command.get());
    return outcome;
}

std::string sessionCookie(const http::SessionID& session)
{
    return "SESSIONID=" + session.to_string();
}

json::Object hostLogin(const std::string& user, const std::string& password)
{
    json::Object body;
    body[JsonConstants::USERNAME] = json::String(user);
    body[JsonConstants::PASSWORD] = json::String(password);
    body[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] =
        json::String(JsonConstants::AUTHENTICATION_TYPE_HOST);
    body[JsonConstants::IS_EVENT_MONITORING_ENABLED] = json::Boolean(false);
    return body;
}

} // namespace authtest
