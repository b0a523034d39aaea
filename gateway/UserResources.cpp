// The users resources of the managed-server plugin: the caller's own user
// document, alone in its collection.
#include "gateway/ManagedServerPlugin.h"

#include "http/SessionCookie.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "json/Array.h"
#include "json/Elements.h"

namespace plugins {

namespace {

std::string accessLevelName(utils::System::AccessLevel_ level)
{
    switch (level) {
    case utils::System::UnKnown:
        return "UnKnown";
    case utils::System::READACCESS:
        return "READACCESS";
    case utils::System::FULLACCESS:
        return "FULLACCESS";
    case utils::System::InternalUser:
        return "InternalUser";
    }
    return "InValidUser";
}

// "managedsystems" names the caller's list of managed servers, which the
// gateway itself keeps under the URI prefix (ManagedServerPlugin.cpp).
// The self URI and the user name: the request's own pair.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object userDocument(const std::string& selfUri, const std::string& user,
                          utils::System::AccessLevel_ level)
{
    json::Object document;
    document["self"]["uri"] = json::String(selfUri);
    document["self"]["type"] = json::String("USER");
    document["properties"]["username"] = json::String(user);
    document["properties"]["fullname"] = json::String(user);
    document["properties"]["accessLevel"] = json::String(accessLevelName(level));
    document["uris"]["managedsystems"] =
        json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/managedServers");
    return document;
}

// The session whose user both resources describe: the live one the
// request's cookie names (their rows refuse any other, after a server id).
const http::SessionID& sessionOf(const http::HTTPCommand& command)
{
    return command.getSessionCookie()->getSessionId();
}

} // namespace

ManagedServerPlugin::Status ManagedServerPlugin::getUserInfo(const RequestTarget& params,
                                                             const json::Object& /*request*/,
                                                             json::Object& response)
{
    support::Reply reply(response);
    const http::SessionID& session = sessionOf(*getHTTPCommand());
    SessionStore& sessions = sessionStore();
    const std::string user = sessions.getUserName(session);
    std::string lowered = user;
    utils::StringHelper::to_lower(lowered);
    const std::string& userId = params.user();
    if (userId.empty() || userId != lowered) {
        return reply.invalidUriParameter();
    }
    const std::string uri = getHTTPCommand()->getRequestURI();
    reply.success();
    response["value"] = userDocument(uri, user, sessions.getAccessLevel(session));
    return reply.success();
}

ManagedServerPlugin::Status ManagedServerPlugin::getUsersInfo(const RequestTarget& /*params*/,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    support::Reply reply(response);
    const http::SessionID& session = sessionOf(*getHTTPCommand());
    SessionStore& sessions = sessionStore();
    const std::string user = sessions.getUserName(session);
    const std::string uri = getHTTPCommand()->getRequestURI();
    json::Array values;
    values.Insert(userDocument(uri + "/" + user, user, sessions.getAccessLevel(session)));
    reply.success();
    response["values"] = values;
    response["count"] = json::Number(1);
    return reply.success();
}

} // namespace plugins
