// Dispatch of one command to its plugin, authentication and the special sessions.
#include "launcher/Hubrex.h"

#include "http/FCGIHTTPCommand.h"
#include "http/SessionCookie.h"
#include "launcher/EscapedException.h"
#include "launcher/SessionManager.h"
#include "plugins/framework/Authenticating.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/RestApiStatistics.h"
#include "plugins/framework/SessionUpdate.h"
#include "plugins/support/Reply.h"
#include "plugins/support/TemplateValues.h"
#include "utils/DateTime.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"

#include <exception>
#include <memory>
#include <utility>

namespace launcher {

namespace {
const char* const MONITOR_USER = "monitor";
const char* const BYPASS_USER = "bypass";
} // namespace

// Looks the request's path up once for each other verb and joins the hits in table order. For a
// PUT on a path served with GET and DELETE the text grows from "" to "GET" to "GET, DELETE".
std::string Hubrex::allowedMethods(const http::RestApi& request) const
{
    static const std::pair<http::RestApi::RestVerb_, const char*> VERBS[] = {
        {http::RestApi::GET, "GET"},
        {http::RestApi::POST, "POST"},
        {http::RestApi::PUT, "PUT"},
        {http::RestApi::DELETE, "DELETE"}};
    std::string allowed;
    for (const auto& [verb, text] : VERBS) {
        if (verb != request.get_verb() &&
            m_restApis.find(http::RestApi(verb, request.get_uri(), false)) != m_restApis.end()) {
            allowed += (allowed.empty() ? "" : ", ") + std::string(text);
        }
    }
    return allowed;
}

// The checks run in a fixed order, route, template values, authentication, and each refusal
// returns before a plugin object exists. A clone skips the last two, as it comes from a plugin and
// not from the front. The method is const and takes no lock on the map, so concurrent requests
// share it; the statistics record behind an entry is what changes, under its own mutex.
http::HTTPCommand::HTTPStatus_ Hubrex::execute(http::HTTPCommand* command) const
{
    LOG_FUNCTION_ENTRY();
    // Taken at entry, so the time recorded below includes the route lookup and the authentication.
    const utils::DateTime started;
    const http::RestApi* key = command->getRestApi();
    plugins::support::Reply refusal(command->getResponseBody());
    if (key == nullptr) {
        return refusal.refusedWithoutBodyMethodNotAllowed();
    }
    utils::formatted_log_t(utils::DEBUG, "processing REST command='%1%'") % key->to_string();

    auto found = m_restApis.find(*key);
    if (found == m_restApis.end()) {
        utils::formatted_log_t(utils::DEBUG, "couldn't find any plugin which supports in Hubrex%1%") %
            key->to_string();
        // A path served with other methods says which (a link to a write
        // resource answers a GET so).
        const std::string allowed = allowedMethods(*key);
        if (!allowed.empty()) {
            command->setResponseHeader("Allow", allowed);
        }
        utils::formatted_log_t(utils::DEBUG, "returning the error code:%1%") %
            http::HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED;
        return refusal.refusedWithoutBodyMethodNotAllowed();
    }

    // The path values, pulled out once: checked here and handed to the
    // plugin with the position of the API in its proxy's list.
    http::RestApi::ParameterMap values;
    found->first.get_parameter_values(*key, values);
    // Handlers paste template values into child paths: refuse the values of
    // a request that could change one, before authentication (a login
    // included). Children are built by the plugins themselves.
    if (!command->isCloned() && !plugins::support::templateValuesAreSafe(values)) {
        // The refusal goes out twice: as the status on the command, and as the HTTP status that
        // the caller gets.
        command->setResponseStatus(refusal.schemaValidationError());
        return refusal.status();
    }

    // Has to come before createPlugin, so that the plugin finds its route on the command. The
    // values are moved away here and must not be read below.
    command->setRoute(found->second->index, std::move(values));

    // With the bypass on, authenticate is not asked at all: each command that gets this far,
    // clones included, is given the cookie of the session that createSpecialSession made for it.
    if (Preferences::get_instance()->authenticationBypassed()) {
        command->addRequestCookie(http::SessionCookie::create(http::SessionID(m_specialSessionID2),
                                                              http::Cookie::getCookieDefaultPath()));
    } else if (found->first.isAuthenticationRequired() && !command->isCloned()) {
        // Any verdict but HTTP_SUCCESS_OK ends the dispatch and is passed on unchanged.
        const http::HTTPCommand::HTTPStatus_ verdict = authenticate(command);
        if (verdict != http::HTTPCommand::HTTP_SUCCESS_OK) {
            return verdict;
        }
    }

    plugins::RestApiStatistics* record = found->second;
    {
        // Lives until the end of this block, so it spans the handler, the answer to an escaped
        // exception and the statistics.
        const plugins::SessionUpdate busy(*SessionManager::get_instance(), command);
        // The exception is kept and answered after the try block. By then unwinding has destroyed
        // the plugin object, and whatever a handler throws goes no further than this method.
        std::exception_ptr escaped;
        try {
            std::unique_ptr<plugins::BasePlugin> plugin(record->proxy->createPlugin(command));
            switch (key->get_verb()) {
            case http::RestApi::GET:
                plugin->doGET();
                break;
            case http::RestApi::POST:
                plugin->doPOST();
                break;
            case http::RestApi::PUT:
                plugin->doPUT();
                break;
            case http::RestApi::DELETE:
                plugin->doDELETE();
                break;
            // A verb outside the four runs no handler; the command keeps the status and body it
            // has, and the method still returns 200.
            default:
                break;
            }
        } catch (...) {
            escaped = std::current_exception();
        }
        if (escaped) {
            answerEscapedException(*command, escaped, key->to_string());
        }

        // Reached after an escaped exception too, so failed handlers count, while refused requests
        // have returned earlier and do not. Two requests of 30 ms and 50 ms on one route add 2 to
        // count and 80 ms to totalTime.
        if (m_statisticsOn) {
            {
                utils::Lock lock(&record->mutex, false);
                ++record->count;
            }
            const utils::DateTime now;
            const utils::Duration elapsed = started.get_diff(now);
            utils::Lock lock(&record->mutex, false);
            record->totalTime += elapsed;
        }
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ Hubrex::authenticate(http::HTTPCommand* command) const
{
    LOG_FUNCTION_ENTRY();
    // Without an authentication plugin the routes that need a login answer 403 instead of opening
    // up.
    if (m_authenticator == nullptr) {
        return plugins::support::Reply(command->getResponseBody()).refusedWithoutBodyForbidden();
    }
    return m_authenticator->authenticate(*command);
}

// Takes effect for requests that have not yet reached the check in execute; the counts and times
// gathered so far stay.
void Hubrex::keepStatistics(bool keep)
{
    LOG_FUNCTION_ENTRY();
    m_statisticsOn = keep;
}

// pluginStartup calls this before it starts any proxy, so that a plugin can use
// getDummyHTTPCommand from its own startup. The bypass session is made only when the bypass is on
// at this moment.
void Hubrex::createSpecialSession()
{
    LOG_FUNCTION_ENTRY();
    SessionManager* sessions = SessionManager::get_instance();
    m_specialSessionID = sessions->createSession(MONITOR_USER, utils::System::UnKnown).to_string();
    if (Preferences::get_instance()->authenticationBypassed()) {
        m_specialSessionID2 = sessions->createSession(BYPASS_USER, utils::System::UnKnown).to_string();
    }
}

void Hubrex::deleteSpecialSession()
{
    LOG_FUNCTION_ENTRY();
    try {
        SessionManager* sessions = SessionManager::get_instance();
        sessions->deleteSession(http::SessionID(m_specialSessionID));
        if (Preferences::get_instance()->authenticationBypassed()) {
            sessions->deleteSession(http::SessionID(m_specialSessionID2));
        }
    } catch (const std::exception&) {
        // Logged and not passed on, so that shutdown still gets to unloadPlugins.
        utils::formatted_log_t(utils::CRITICAL, "internal error while delete Monitor session");
    }
}

std::string Hubrex::getSpecialSessionID() const
{
    LOG_FUNCTION_ENTRY();
    return m_specialSessionID;
}

std::string Hubrex::getSpecialSessionID2() const
{
    LOG_FUNCTION_ENTRY();
    return m_specialSessionID2;
}

// Useful only after createSpecialSession has run: before that the cookie would carry an empty
// identifier.
http::HTTPCommand* Hubrex::getDummyHTTPCommand() const
{
    LOG_FUNCTION_ENTRY();
    http::Cookie* cookie = http::SessionCookie::create(http::SessionID(m_specialSessionID),
                                                       http::Cookie::getCookieDefaultPath());
    return http::FCGIHTTPCommand::create(cookie, Preferences::get_instance()->get_uri_prefix());
}

} // namespace launcher
