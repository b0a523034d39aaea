/*
 * Runs requests in-process: child() clones a command from a short-lived parent, lets the caller
 * adjust it, has it executed and hands it back inside an Outcome. The other request helpers go
 * through child() and differ in verb, URI, body and cookie. The Outcome owns the command, so its
 * status, body and location can be read only while it lives.
 */
#include "EventTestSupport.h"

#include "http/Cookie.h"
#include "http/FCGIHTTPCommand.h"
#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "json/Elements.h"

namespace eventtest {

std::size_t Outcome::count() const
{
    // The cast is unchecked, so call this only on an answer whose body holds a numeric "count".
    return static_cast<std::size_t>(static_cast<const json::Number&>(body()["count"]).Value());
}

std::vector<int> Outcome::typeIds() const
{
    std::vector<int> types;
    const json::Array& values = body()["values"];
    for (const json::UnknownElement& value : values) {
        const json::Object& properties = value["properties"];
        types.push_back(static_cast<int>(static_cast<const json::Number&>(properties["typeId"]).Value()));
    }
    return types;
}

Outcome child(const std::string& verb, const std::string& uri, const json::Object& body,
              const http::SessionID* session, const std::function<void(http::HTTPCommand&)>& prepare)
{
    http::Cookie* cookie =
        session == nullptr ? nullptr : http::Cookie::create("SESSIONID=" + session->to_string());
    std::unique_ptr<http::HTTPCommand> parent(http::FCGIHTTPCommand::create(cookie, URI_PREFIX));
    Outcome outcome;
    // The parent ends with this function, while the clone lives on in the Outcome.
    outcome.command.reset(parent->clone(http::RestApi(verb, uri, true), body));
    // Settings such as allowParking() or a due time must be in place before execute(); calling the
    // default, empty function would throw.
    if (prepare) {
        prepare(*outcome.command);
    }
    launcher::Hubrex::get_instance()->execute(outcome.command.get());
    return outcome;
}

json::Object eventDocument(int typeId, const std::string& systemId, bool duringBoot)
{
    json::Object event;
    // Type 8 on server "0" gives /evt/api/servers/0/controllers/0/events/8, so a server's events
    // of one type share a URI.
    event["self"]["uri"] =
        json::String("/evt/api/servers/" + systemId + "/controllers/0/events/" + std::to_string(typeId));
    event["self"]["type"] = json::String("EVENT");
    json::Object& properties = event["properties"];
    properties["systemId"] = json::String(systemId);
    properties["typeId"] = json::Number(typeId);
    properties["controllerId"] = json::Number(0);
    properties["argType"] = json::Number(0);
    properties["parameters"] = json::Array();
    properties["message"] = json::String("event " + std::to_string(typeId));
    properties["isUseForUpdate"] = json::Boolean(false);
    properties["isDuringBoot"] = json::Boolean(duringBoot);
    event["uris"]["controller"] = json::String("/evt/api/servers/" + systemId + "/controllers/0");
    return event;
}

http::HTTPCommand::HTTPStatus_ putEvent(const json::Object& document)
{
    json::Object body;
    body["event"] = document;
    return child("PUT", "/event_", body).status();
}

http::HTTPCommand::HTTPStatus_ registerSession(const http::SessionID& session)
{
    json::Object body;
    body["sessionid"] = json::String(session.to_string());
    return child("POST", "/user_", body).status();
}

http::HTTPCommand::HTTPStatus_ unregisterSession(const http::SessionID& session)
{
    // The cookie alone names the session here; registerSession names it in the body.
    return child("DELETE", "/user_", json::Object(), &session).status();
}

// Being text, the index can also be "-1"; an empty server gives "/servers//eventMonitoring/0" for
// index "0".
Outcome poll(const http::SessionID& session, const std::string& index, const std::string& server)
{
    return child("GET", "/servers/" + server + "/eventMonitoring/" + index, json::Object(), &session);
}

} // namespace eventtest
