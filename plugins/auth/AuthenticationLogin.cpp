// POST /servers/{server_id}/login: check the credentials with a local or a
// remote authenticator, make or extend the session, answer the session
// cookie and the session document.
#include "plugins/auth/AuthenticationPlugin.h"

#include "common/JsonConstants.h"
#include "http/SessionCookie.h"
#include "launcher/SessionManager.h"
#include "plugins/auth/AccessLevelText.h"
#include "plugins/auth/Authenticator.h"
#include "plugins/auth/RemoteAuthenticator.h"
#include "plugins/auth/RemoteServerRecords.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

namespace plugins {

using constants::JsonConstants;

namespace {

const char* const AUTHENTICATE_ONLY = "authenticateonly";

std::mutex& localAdmissionMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The decimal value of the text; 0 for a text that is no number.
int decimalOrZero(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return (text.empty() || end == text.c_str()) ? 0 : static_cast<int>(value);
}

} // namespace

http::HTTPCommand::HTTPStatus_
AuthenticationPlugin::login(const ParameterMap& params, const json::Object& request, json::Object& response)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::AuthenticationPlugin::login");
    support::Reply reply(response);
    const std::string serverId = serverIdOf(params);
    if (serverId.empty()) {
        return reply.missingServerId();
    }
    Credentials credentials;
    try {
        credentials.type =
            static_cast<const json::String&>(request[JsonConstants::AUTHENTICATION][JsonConstants::TYPE])
                .Value();
        credentials.user = static_cast<const json::String&>(request[JsonConstants::USERNAME]).Value();
        credentials.password = static_cast<const json::String&>(request[JsonConstants::PASSWORD]).Value();
    } catch (const std::exception&) {
        return reply.authenticationTypeNotSpecified();
    }
    // Logon services take C texts: a NUL would cut the name or the password
    // short there while the session kept the whole name. Every kind of login,
    // local or through an agent, is refused here like a wrong password, before
    // any logon is tried.
    if (utils::StringHelper::hasControlCharacter(credentials.user) ||
        utils::StringHelper::hasControlCharacter(credentials.password)) {
        utils::formatted_log_t(utils::WARNING,
                               "login refused: the user name or the password holds a control character");
        return reply.badCredentials();
    }

    int authenticateOnly = 0;
    if (!getHTTPCommand()->getQuery().empty()) {
        // A query without the parameter throws: the dispatcher leaves the answer at 400.
        authenticateOnly = decimalOrZero(getHTTPCommand()->getQueryValue(AUTHENTICATE_ONLY));
    }
    utils::formatted_log_t(utils::DEBUG, "nQueryVal:%1%") % authenticateOnly;

    int agentId = -1;
    std::string agentAddress;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    http::SessionID session;
    const bool local = serverId == "0" || isLocalServer(serverId, &agentId, agentAddress);
    const http::HTTPCommand::HTTPStatus_ checked =
        local ? localLogin(serverId, request, credentials, authenticateOnly, level, session, response)
              : remoteLogin(serverId, request, credentials, authenticateOnly, agentId, agentAddress, level,
                            session, response);
    if (checked != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return checked;
    }
    if (authenticateOnly == 1) {
        return reply.success();
    }

    getHTTPCommand()->addResponseCookie(
        http::SessionCookie::create(session, http::Cookie::getCookieDefaultPath()));

    bool eventMonitoring = false;
    try {
        eventMonitoring =
            static_cast<const json::Boolean&>(request[JsonConstants::IS_EVENT_MONITORING_ENABLED]).Value();
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "eventSubscription response parsing Exception ");
    }
    utils::formatted_log_t(utils::DEBUG, "eventSubscription status = %1%") % eventMonitoring;

    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    json::Object document;
    document[JsonConstants::SELF][JsonConstants::URI] = json::String(
        launcher::Preferences::get_instance()->get_uri_prefix() + "/servers/" + serverId + "/session");
    document[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_SESSION);
    json::Object& properties = document[JsonConstants::PROPERTIES];
    properties[JsonConstants::USERNAME] = json::String(credentials.user);
    properties[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] =
        json::String(sessions->getAuthType(session));
    properties[JsonConstants::AUTHENTICATION][JsonConstants::INFO] = json::Object();
    properties[JsonConstants::ACCESS_LEVEL] = json::String(auth::accessLevelText(level));
    properties[JsonConstants::IS_FIRSTTIME_LOGIN] = json::Boolean(true);
    document[JsonConstants::URIS] = json::Object();

    http::HTTPCommand::HTTPStatus_ status = http::HTTPCommand::HTTP_SUCCESS_OK;
    if (eventMonitoring) {
        std::string subscribedServer = serverId;
        notifyAddUserToEventHandler(session, subscribedServer);
        utils::formatted_log_t(utils::DEBUG, "eventSubscription sessionID = %1%") % session.to_log_string();
        status = addEventMonitoringUri(session, serverId, document);
    }
    reply.success();
    response[JsonConstants::VALUE] = document;
    return status;
}

http::HTTPCommand::HTTPStatus_
AuthenticationPlugin::localLogin(const std::string& serverId, const json::Object& request,
                                 const Credentials& credentials, int authenticateOnly,
                                 utils::System::AccessLevel_& level, http::SessionID& session,
                                 json::Object& response)
{
    support::Reply reply(response);
    std::unique_ptr<Authenticator> authenticator(Authenticator::create(credentials.type));
    if (!authenticator) {
        return reply.authenticationTypeUnsupported();
    }
    std::string userId;
    int errorCode = 0;
    std::string errorText;
    const http::HTTPCommand::HTTPStatus_ checked =
        authenticator->authenticate(request, userId, level, errorCode, errorText);
    authenticator.reset();
    if (checked != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.logonRefused(checked, errorCode, errorText);
    }

    // The count and the session it admits go together: concurrent logins
    // cannot both take the last place. (Lock order: this lock, then the
    // session manager's; the "/user_" handler takes neither.)
    const std::lock_guard<std::mutex> admission(localAdmissionMutex());
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    const unsigned int external = sessions->getExternalSessionCount();
    utils::formatted_log_t(utils::DEBUG, "pSessionManager->getExternalSessionCount() = %1%") % external;
    if (external >= launcher::Preferences::get_instance()->get_max_user_count()) {
        return reply.userLimitReached();
    }
    if (authenticateOnly == 1) {
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    std::string authType = credentials.type;
    // A cookie that names no live session is ignored: the new session always
    // gets a fresh identifier of the server's own making.
    const http::SessionID* cookieSession = liveCookieSession();
    if (cookieSession == nullptr) {
        session = sessions->createExternalSession(userId, credentials.user, level, authType, serverId);
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
    const std::string sessionUser = sessions->getUserName(*cookieSession);
    const bool sameUser = utils::StringHelper::compare_ignore_case(sessionUser, credentials.user);
    utils::formatted_log_t(utils::DEBUG, "strSessionUserName:%1%") % sessionUser;
    utils::formatted_log_t(utils::DEBUG, "strUserName:%1%") % credentials.user;
    utils::formatted_log_t(utils::DEBUG, "(!strSessionUserName.empty()):%1%") % !sessionUser.empty();
    utils::formatted_log_t(utils::DEBUG,
                           "utils::StringHelper::compare_ignore_case(strSessionUserName, strUserName):%1%") %
        sameUser;
    if (!sessionUser.empty() && sameUser) {
        utils::formatted_log_t(
            utils::DEBUG,
            "User names are matching hence returning with AUTHENTICATION_USER_ALREADY_LOGGED_IN");
        return reply.userAlreadyLoggedIn();
    }
    session = authenticateOnly == 0 ? sessions->createExternalSession(userId, credentials.user, level,
                                                                      authType, *cookieSession, serverId)
                                    : *cookieSession;
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_
AuthenticationPlugin::remoteLogin(const std::string& serverId, const json::Object& request,
                                  const Credentials& credentials, int authenticateOnly, int agentId,
                                  const std::string& agentAddress, utils::System::AccessLevel_& level,
                                  http::SessionID& session, json::Object& response)
{
    utils::formatted_log_t(utils::DEBUG, "nAgentID:%1%") % agentId;
    support::Reply reply(response);
    std::unique_ptr<RemoteAuthenticator> authenticator(
        RemoteAuthenticator::create(credentials.type, agentId));
    if (!authenticator) {
        return reply.authenticationTypeUnsupported();
    }
    // The record for the repository must hold every text: refuse what does not fit.
    drovex::RemoteServerRecord record;
    if (!auth::fillLoginRecord(record, session.to_string(), serverId, agentAddress, credentials.user,
                               credentials.password)) {
        return reply.failure(http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST);
    }
    std::string userId;
    int errorCode = 0;
    std::string errorText;
    const http::HTTPCommand::HTTPStatus_ checked =
        authenticator->authenticate(request, userId, level, errorCode, errorText, agentAddress);
    authenticator.reset();
    if (checked != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.logonRefused(checked, errorCode, errorText);
    }
    if (authenticateOnly == 1) {
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    std::string authType = credentials.type;
    if (authenticateOnly == 0) {
        const http::SessionID* parent = liveCookieSession();
        if (parent == nullptr) {
            session =
                sessions->createIndirectAgentSession(userId, credentials.user, level, authType, serverId);
        } else {
            session = sessions->createIndirectAgentSession(userId, credentials.user, level, authType, *parent,
                                                           serverId);
            utils::formatted_log_t(utils::DEBUG, "Going to createIndirectAgentSession ");
            const bool updated =
                sessions->updateSessionDetails(userId, credentials.user, level, authType, session);
            utils::formatted_log_t(utils::DEBUG, "updatedSessionDetails:%1%") % updated;
        }
    }
    utils::formatted_log_t(utils::DEBUG, "nIndirectSessionCount:%1%") % sessions->getInDirectSessionCount();

    auth::fillLoginRecord(record, session.to_string(), serverId, agentAddress, credentials.user,
                          credentials.password);
    const bool loaded = auth::loadRemoteServer(record);
    std::memset(record.password, 0, sizeof record.password);
    if (!loaded) {
        return reply.repositoryNotInitialized();
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace plugins
