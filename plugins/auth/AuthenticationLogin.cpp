// POST /servers/{server_id}/login: check the credentials with a local or a
// remote authenticator, make a new session, answer the session cookie and the
// session document. Every attempt passes the login throttle before its
// credentials are checked and is logged with its client and outcome. A login
// runs within its login time (LoginTime.h): one whose check could not be
// decided by then is answered busy and makes no session.
#include "plugins/auth/AuthenticationPlugin.h"

#include "common/JsonConstants.h"
#include "http/RequestParking.h"
#include "http/SessionCookie.h"
#include "plugins/auth/AccessLevelText.h"
#include "plugins/auth/Authenticator.h"
#include "plugins/auth/LoginThrottle.h"
#include "plugins/auth/LoginTime.h"
#include "plugins/auth/RemoteServerRecords.h"
#include "plugins/framework/RemoteAuthenticator.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/LogonDeadline.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace plugins {

using constants::JsonConstants;

namespace {

const char* const AUTHENTICATE_ONLY = "authenticateonly";
// The CGI parameter of the client's address, as the front web server passes it.
const char* const REMOTE_ADDR = "REMOTE_ADDR";
// Login attempts are logged whatever the configured level.
const utils::log_level_t ALWAYS = utils::NOLOG;
// The longest user name or password a local login checks: no logon service
// takes more (PAM answers at most 512 bytes, the logon check's request holds
// 16 KiB in all), and a longer text is refused at once, before any logon.
constexpr std::size_t MOST_CREDENTIAL_BYTES = 4096;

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

// The kind of login as its log line shows it: a plain word as it is (HOST,
// DOMAIN, LDAP), any other text quoted, so that it cannot write the rest of
// the line.
std::string loginKindForLog(const std::string& type)
{
    const bool word = !type.empty() && type.size() <= 16 && std::all_of(type.begin(), type.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
    });
    return word ? type : utils::logtext::quoted(type, 32);
}

// What became of an attempt's credentials, for its log line.
const char* outcomeOf(const auth::LoginThrottle::Attempt& attempt)
{
    if (!attempt.admitted()) {
        return "refused unchecked, too many attempts";
    }
    switch (attempt.verdict()) {
    case auth::LoginThrottle::Verdict::Accepted:
        return "credentials accepted";
    case auth::LoginThrottle::Verdict::Refused:
        return "credentials refused";
    case auth::LoginThrottle::Verdict::RefusedBeforeCheck:
        return "credentials refused before any check";
    case auth::LoginThrottle::Verdict::None:
        break;
    }
    return "credentials not checked";
}

// A verdict of the credential check: an accepted check clears the account's
// failures, a refused one counts against the account and the client, a
// refusal that no logon service made against the client alone.
void recordCheck(auth::LoginThrottle::Attempt& attempt, http::HTTPCommand::HTTPStatus_ checked,
                 bool serviceChecked)
{
    if (checked == http::HTTPCommand::HTTP_SUCCESS_OK) {
        attempt.accepted();
    } else if (checked == http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED && serviceChecked) {
        attempt.refused();
    } else if (checked == http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED) {
        attempt.refusedBeforeCheck();
    }
}

// The local authenticators refuse without a code of their own, or with the
// code of credentials that no logon service saw, only before they ask one (an
// empty password, a directory name outside the base, no directory reached);
// a logon service's refusal carries its own code.
bool localServiceChecked(int errorCode)
{
    return errorCode != 0 && errorCode != static_cast<int>(support::Reply::BAD_CREDENTIALS_CODE);
}

// The logon service could not decide in time, or the check ended past the
// login's deadline: the login counts neither way and makes no session.
bool outOfTime()
{
    const utils::LogonDeadline* deadline = utils::LogonDeadline::innermost();
    return deadline != nullptr && (deadline->undecided() || deadline->passed());
}

// A read-only login never takes the last place: it is kept for an account
// with full access, so that read-only logins cannot lock the administrators
// out.
// The session count and the limit: read from the store and the preferences next to the one call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool hasPlaceFor(utils::System::AccessLevel_ level, unsigned int sessions, unsigned int limit)
{
    const unsigned int places = level == utils::System::FULLACCESS || limit == 0 ? limit : limit - 1;
    return sessions < places;
}

// A login on its way through the throttle: when it began (its login time
// counts from then), its waiting attempt and, once decided, the attempt.
struct ThrottledLogin {
    ThrottledLogin(const std::string& user, const std::string& client)
        : started(std::chrono::steady_clock::now()),
          waiting(auth::LoginThrottle::process().wait(user, client))
    {
    }

    const std::chrono::steady_clock::time_point started;
    auth::LoginThrottle::Waiting waiting;
    std::unique_ptr<auth::LoginThrottle::Attempt> attempt;
};

// Under the throttle's look: the parking of a login that is to look again
// by `lookAgain`, its channel as of `wakes` (read before the look).
http::RequestParking::Resumed throttleParking(std::uint64_t wakes,
                                              auth::LoginThrottle::Clock::time_point lookAgain)
{
    return http::RequestParking::Resumed::parkAgain(auth::LoginThrottle::CHANNEL, wakes, lookAgain);
}

// Decides the login's attempt, or parks the request while the throttle asks
// it to wait (true); one that may not park waits here. A resume looks again:
// the request parks again until the next look, or runs again with its
// attempt decided.
bool decideOrPark(const std::shared_ptr<ThrottledLogin>& login, http::HTTPCommand& command)
{
    auth::LoginThrottle& throttle = auth::LoginThrottle::process();
    if (!command.mayPark()) {
        login->attempt =
            std::make_unique<auth::LoginThrottle::Attempt>(throttle.admit(std::move(login->waiting)));
        return false;
    }
    const std::uint64_t wakes = http::RequestParking::channelWakes(auth::LoginThrottle::CHANNEL);
    auth::LoginThrottle::Look look = throttle.look(login->waiting);
    if (look.attempt) {
        login->attempt = std::move(look.attempt);
        return false;
    }
    const http::RequestParking::Resumed parking = throttleParking(wakes, look.lookAgain);
    http::RequestParking::Parked parked;
    parked.channel = parking.channel;
    parked.wakes = parking.wakes;
    parked.deadline = parking.deadline;
    parked.resume = [login](http::RequestParking::Wake) {
        const std::uint64_t seen = http::RequestParking::channelWakes(auth::LoginThrottle::CHANNEL);
        auth::LoginThrottle::Look again = auth::LoginThrottle::process().look(login->waiting);
        if (!again.attempt) {
            return throttleParking(seen, again.lookAgain);
        }
        login->attempt = std::move(again.attempt);
        return http::RequestParking::Resumed::runAgain();
    };
    utils::formatted_log_t(utils::DEBUG, "a login attempt from %1% waits for the login throttle, parked") %
        utils::logtext::quoted(command.getRequestHeader(REMOTE_ADDR));
    command.setResumeState(login);
    command.park(std::move(parked));
    return true;
}

} // namespace

const support::BodyContract& AuthenticationPlugin::loginBody()
{
    // The credentials, texts, and the kind of login; whether the session
    // watches events is true or false, never a default of another kind.
    // The kind's own details ("authentication"."info") are its authenticator's.
    static const support::BodyContract contract = support::checkedByHandler(
        {
            support::required(support::text(JsonConstants::USERNAME)),
            support::required(support::secret(support::text(JsonConstants::PASSWORD))),
            support::required(support::object(JsonConstants::AUTHENTICATION)),
            support::required(
                support::text(std::string(JsonConstants::AUTHENTICATION) + "." + JsonConstants::TYPE)),
            support::boolean(JsonConstants::IS_EVENT_MONITORING_ENABLED),
        },
        &support::Reply::authenticationTypeNotSpecified);
    return contract;
}

http::HTTPCommand::HTTPStatus_
AuthenticationPlugin::login(const RequestTarget& params, const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string serverId = serverIdOf(params);
    if (serverId.empty()) {
        return reply.missingServerId();
    }
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    Credentials credentials;
    credentials.type = support::textAt(request, JsonConstants::AUTHENTICATION, JsonConstants::TYPE);
    credentials.user = support::textAt(request, JsonConstants::USERNAME);
    credentials.password = support::textAt(request, JsonConstants::PASSWORD);

    // The wait, if any, comes before any logon is tried: parked where the
    // request may park, so that it holds no thread, and the request runs
    // again once the throttle has decided.
    const std::string client = getHTTPCommand()->getRequestHeader(REMOTE_ADDR);
    std::shared_ptr<ThrottledLogin> throttled =
        std::static_pointer_cast<ThrottledLogin>(getHTTPCommand()->resumeState());
    getHTTPCommand()->setResumeState(nullptr);
    if (!throttled) {
        throttled = std::make_shared<ThrottledLogin>(credentials.user, client);
        if (decideOrPark(throttled, *getHTTPCommand())) {
            return http::HTTPCommand::HTTP_SUCCESS_OK;
        }
    }
    const utils::LogonDeadline deadline(throttled->started + auth::loginTime());
    auth::LoginThrottle::Attempt attempt = std::move(*throttled->attempt);
    auto logAttempt = [&](const std::string& answer) {
        utils::formatted_log_t(ALWAYS,
                               "login attempt of %1% (%2%) on server %3% from %4% after a wait of %5% ms: "
                               "%6%, answered %7%") %
            utils::logtext::quoted(credentials.user) % loginKindForLog(credentials.type) %
            utils::logtext::quoted(serverId) % utils::logtext::quoted(client) %
            std::chrono::duration_cast<std::chrono::milliseconds>(attempt.waited()).count() %
            outcomeOf(attempt) % answer;
    };
    const http::HTTPCommand::HTTPStatus_ status = [&] {
        // Whatever escapes the login is logged with its attempt, then passed on for the request core to
        // answer.
        try {
            return attempt.admitted() ? checkedLogin(serverId, request, credentials, attempt, response)
                                      : reply.badCredentials();
        } catch (...) {
            logAttempt("by the request core");
            throw;
        }
    }();
    logAttempt(std::to_string(static_cast<int>(status)));
    return status;
}

http::HTTPCommand::HTTPStatus_ AuthenticationPlugin::checkedLogin(const std::string& serverId,
                                                                  const json::Object& request,
                                                                  const Credentials& credentials,
                                                                  auth::LoginThrottle::Attempt& attempt,
                                                                  json::Object& response)
{
    support::Reply reply(response);
    // Logon services take C texts: a NUL would cut the name or the password
    // short there while the session kept the whole name. Every kind of login,
    // local or through an agent, is refused here like a wrong password, before
    // any logon is tried.
    if (utils::StringHelper::hasControlCharacter(credentials.user) ||
        utils::StringHelper::hasControlCharacter(credentials.password)) {
        utils::formatted_log_t(utils::WARNING,
                               "login refused: the user name or the password holds a control character");
        attempt.refusedBeforeCheck();
        return reply.badCredentials();
    }

    int authenticateOnly = 0;
    if (!getHTTPCommand()->getQuery().empty()) {
        // A query without the parameter is a request without the value it needs.
        const std::optional<std::string> only = getHTTPCommand()->findQueryValue(AUTHENTICATE_ONLY);
        if (!only) {
            return reply.refusedWithoutBody();
        }
        authenticateOnly = decimalOrZero(*only);
    }
    utils::formatted_log_t(utils::DEBUG, "nQueryVal:%1%") % authenticateOnly;

    int agentId = -1;
    std::string agentAddress;
    utils::System::AccessLevel_ level = utils::System::UnKnown;
    http::SessionID session;
    const bool local = serverId == "0" || isLocalServer(serverId, &agentId, agentAddress);
    const http::HTTPCommand::HTTPStatus_ checked =
        local
            ? localLogin(serverId, request, credentials, authenticateOnly, attempt, level, session, response)
            : remoteLogin(serverId, request, credentials, authenticateOnly, agentId, agentAddress, attempt,
                          level, session, response);
    if (checked != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return checked;
    }
    if (authenticateOnly == 1) {
        return reply.success();
    }

    getHTTPCommand()->addResponseCookie(
        http::SessionCookie::create(session, http::Cookie::getCookieDefaultPath()));

    // Missing: no subscription (the body declares it true or false).
    const json::Boolean* monitoring =
        json::find<json::Boolean>(request, JsonConstants::IS_EVENT_MONITORING_ENABLED);
    const bool eventMonitoring = monitoring != nullptr && monitoring->Value();
    utils::formatted_log_t(utils::DEBUG, "eventSubscription status = %1%") % eventMonitoring;

    SessionStore& sessions = sessionStore();
    json::Object document;
    document[JsonConstants::SELF][JsonConstants::URI] = json::String(
        utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + serverId + "/session");
    document[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_SESSION);
    json::Object& properties = document[JsonConstants::PROPERTIES];
    properties[JsonConstants::USERNAME] = json::String(credentials.user);
    properties[JsonConstants::AUTHENTICATION][JsonConstants::TYPE] =
        json::String(sessions.getAuthType(session));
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
                                 auth::LoginThrottle::Attempt& attempt, utils::System::AccessLevel_& level,
                                 http::SessionID& session, json::Object& response)
{
    support::Reply reply(response);
    std::unique_ptr<Authenticator> authenticator(Authenticator::create(credentials.type));
    if (!authenticator) {
        return reply.authenticationTypeUnsupported();
    }
    if (credentials.user.size() > MOST_CREDENTIAL_BYTES ||
        credentials.password.size() > MOST_CREDENTIAL_BYTES) {
        utils::formatted_log_t(utils::WARNING, "login refused: the user name or the password is too long");
        attempt.refusedBeforeCheck();
        return reply.badCredentials();
    }
    std::string userId;
    int errorCode = 0;
    std::string errorText;
    const http::HTTPCommand::HTTPStatus_ checked =
        authenticator->authenticate(request, userId, level, errorCode, errorText);
    authenticator.reset();
    if (outOfTime()) {
        return reply.serverBusy();
    }
    recordCheck(attempt, checked, localServiceChecked(errorCode));
    if (checked != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.logonRefused(checked, errorCode, errorText);
    }

    // The count and the session it admits go together: concurrent logins
    // cannot both take the last place. (Lock order: this lock, then the
    // session manager's; the "/user_" handler takes neither.)
    const std::lock_guard<std::mutex> admission(localAdmissionMutex());
    SessionStore& sessions = sessionStore();
    const unsigned int external = sessions.getExternalSessionCount();
    utils::formatted_log_t(utils::DEBUG, "pSessionManager->getExternalSessionCount() = %1%") % external;
    if (!hasPlaceFor(level, external, utils::Preferences::get_instance()->get_max_user_count())) {
        return reply.userLimitReached();
    }
    if (authenticateOnly == 1) {
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    // The cookie's session stays as it is: the login gets a session of its
    // own under a fresh identifier, whatever cookie it came with.
    const http::SessionID* cookieSession = liveCookieSession();
    if (cookieSession != nullptr) {
        const std::string sessionUser = sessions.getUserName(*cookieSession);
        const bool sameUser = utils::StringHelper::compare_ignore_case(sessionUser, credentials.user);
        utils::formatted_log_t(utils::DEBUG, "strSessionUserName:%1%") % sessionUser;
        utils::formatted_log_t(utils::DEBUG, "strUserName:%1%") % credentials.user;
        if (!sessionUser.empty() && sameUser) {
            utils::formatted_log_t(
                utils::DEBUG,
                "User names are matching hence returning with AUTHENTICATION_USER_ALREADY_LOGGED_IN");
            return reply.userAlreadyLoggedIn();
        }
    }
    std::string authType = credentials.type;
    session = sessions.createExternalSession(userId, credentials.user, level, authType, serverId);
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ AuthenticationPlugin::remoteLogin(
    const std::string& serverId, const json::Object& request, const Credentials& credentials,
    // The authenticate-only flag and the agent id: both read from the login body.
    // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
    int authenticateOnly, int agentId, const std::string& agentAddress, auth::LoginThrottle::Attempt& attempt,
    utils::System::AccessLevel_& level, http::SessionID& session, json::Object& response)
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
        attempt.refusedBeforeCheck();
        return reply.unusableRequestValue();
    }
    std::string userId;
    int errorCode = 0;
    std::string errorText;
    const http::HTTPCommand::HTTPStatus_ checked =
        authenticator->authenticate(request, userId, level, errorCode, errorText, agentAddress);
    authenticator.reset();
    if (outOfTime()) {
        return reply.serverBusy();
    }
    recordCheck(attempt, checked, true);
    if (checked != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.logonRefused(checked, errorCode, errorText);
    }
    if (authenticateOnly == 1) {
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    // A session of its own, as for local logins; the caller's live session,
    // if any, is only noted as its parent. Its user is the account of that
    // host: the same name at another host is another user.
    userId = credentials.user + "@" + agentAddress;
    SessionStore& sessions = sessionStore();
    std::string authType = credentials.type;
    const http::SessionID* parent = liveCookieSession();
    session = parent == nullptr
                  ? sessions.createIndirectAgentSession(userId, credentials.user, level, authType, serverId)
                  : sessions.createIndirectAgentSession(userId, credentials.user, level, authType, *parent,
                                                        serverId);
    utils::formatted_log_t(utils::DEBUG, "nIndirectSessionCount:%1%") % sessions.getInDirectSessionCount();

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
