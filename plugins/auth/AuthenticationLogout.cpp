// DELETE /servers/{server_id}/login (logout) and GET /servers/{server_id}/session.
#include "plugins/auth/AuthenticationPlugin.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "plugins/auth/AccessLevelText.h"
#include "plugins/auth/RemoteServerRecords.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using constants::JsonConstants;

namespace {

const int REMOTE_CIM_AGENT = 31;

// {0, "success"} for 200, else {1, "failure"}; the status itself.
http::HTTPCommand::HTTPStatus_ answerDeletion(http::HTTPCommand::HTTPStatus_ status, json::Object& response)
{
    support::Reply reply(response);
    // Whatever status other than 200 the store gave, the body says that the session was not found;
    // the store's own reason is not passed on.
    return status == http::HTTPCommand::HTTP_SUCCESS_OK ? reply.success() : reply.sessionNotFound();
}

} // namespace

// Notifies the event handler first, then ends the cookie's session in the store. For a server of
// agent 31 the remote server's record is unloaded in between, and a failure there ends the logout
// with the session still in the store.
http::HTTPCommand::HTTPStatus_ AuthenticationPlugin::logout(const RequestTarget& params, const json::Object&,
                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    // The row names the server and the session cookie (its prior check and terms).
    const std::string serverId = serverIdOf(params);
    notifyDeleteUserToEventHandler();
    // Every login has a session of its own: the logout ends the session the
    // cookie names.
    const http::SessionID session = getHTTPCommand()->getSessionCookie()->getSessionId();
    SessionStore& sessions = sessionStore();

    int agentId = -1;
    std::string agentAddress;
    // Server "0" is local without a lookup; another id costs an inner request for the server list.
    // If that request fails the server counts as local, and the logout goes straight to the plain
    // deletion at the end.
    if (serverId != "0" && !isLocalServer(serverId, &agentId, agentAddress)) {
        utils::formatted_log_t(utils::DEBUG, "nAgentID in Logout is:%1%") % agentId;
        if (agentId == REMOTE_CIM_AGENT) {
            drovex::RemoteServerRecord record;
            // The unload runs only on a record that was filled completely: a failed fill stops the
            // condition before it.
            if (!auth::fillLogoutRecord(record, session.to_string(), serverId) ||
                !auth::unloadRemoteServer(record)) {
                return support::Reply(response).repositoryNotInitialized();
            }
            // Read before the deletion, while the store still holds the session and can name its
            // parent.
            const http::SessionID parent = sessions.getParentSessionID(session);
            utils::formatted_log_t(utils::DEBUG, "parentSessionID during the logut:%1%") %
                parent.to_log_string();
            const http::HTTPCommand::HTTPStatus_ deleted = sessions.deleteSession(session);
            // The parent is the live session that the remote login came with, if there was one; an
            // empty identifier sets no header.
            if (deleted == http::HTTPCommand::HTTP_SUCCESS_OK && !parent.to_string().empty()) {
                getHTTPCommand()->setResponseHeader("Set-Cookie", parent.to_string());
            }
            return answerDeletion(deleted, response);
        }
    }
    // Reached for local servers and for remote ones with another agent id; no record is unloaded
    // for these.
    return answerDeletion(sessions.deleteSession(session), response);
}

// Checks the cookie's session against the store again, then builds the document from what the
// store holds for it, not from the request.
http::HTTPCommand::HTTPStatus_ AuthenticationPlugin::sessionInfo(const RequestTarget& params,
                                                                 const json::Object&, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // The row names the server and the session cookie (its prior check and terms).
    const std::string serverId = serverIdOf(params);
    const http::SessionID session = getHTTPCommand()->getSessionCookie()->getSessionId();
    SessionStore& sessions = sessionStore();
    if (sessions.verifySession(session, std::string()) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.invalidSession();
    }

    const std::string user = sessions.getUserNameByServerID(session, serverId);
    json::Object document;
    document[JsonConstants::SELF][JsonConstants::URI] = json::String(getHTTPCommand()->getRequestURI());
    document[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_SESSION);
    json::Object& properties = document[JsonConstants::PROPERTIES];
    properties[JsonConstants::USERNAME] = json::String(user);
    properties[JsonConstants::FULL_NAME] = json::String(user);
    properties[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] =
        json::String(sessions.getAuthType(session));
    properties[JsonConstants::AUTHENTICATION][JsonConstants::INFO] = json::Object();
    properties[JsonConstants::ACCESS_LEVEL] =
        json::String(auth::accessLevelText(sessions.getAccessLevel(session)));
    properties[JsonConstants::IS_FIRSTTIME_LOGIN] = json::Boolean(true);
    document[JsonConstants::URIS] = json::Object();
    // The returned status is ignored on purpose of the answer: without a next event the document
    // just lacks that URI, whereas a login returns this status as its own.
    addEventMonitoringUri(session, serverId, document);

    reply.success();
    response[JsonConstants::VALUE] = document;
    return reply.status();
}

} // namespace plugins
