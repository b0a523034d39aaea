#include "gateway/RemoteForwarding.h"

#include "gateway/GatewayHelper.h"
#include "gateway/ReportLocation.h"
#include "gateway/StoredLogin.h"

#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/SessionManager.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "json/Writer.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cctype>

namespace gateway {

namespace {

using Status = http::HTTPCommand::HTTPStatus_;

std::string upper(std::string text)
{
    utils::StringHelper::to_upper(text);
    return text;
}

std::string trimmed(std::string text)
{
    utils::StringHelper::trim(text);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    return text;
}

std::string bodyText(const json::Object& body)
{
    std::string text;
    json::Writer::Write(body, text);
    return text;
}

} // namespace

std::string firstCookiePair(const std::string& value)
{
    std::string pair = value.substr(0, value.find(';'));
    return trimmed(pair);
}

RemoteForwarding::RemoteForwarding(launcher::GatewayManager& manager, http::HTTPCommand& command,
                                   const launcher::GatewayManager::Server& server)
    : m_manager(manager), m_command(command), m_server(server), m_client(manager.makeClient())
{
}

RemoteForwarding::~RemoteForwarding()
{
    m_manager.releaseClient(m_client);
}

std::string RemoteForwarding::host() const
{
    return m_server.address + ":" + std::to_string(m_server.port);
}

std::string RemoteForwarding::requestUri() const
{
    return m_command.getRequestHeader("REQUEST_URI");
}

void RemoteForwarding::sendOnce(std::string& cookie, std::string& location, std::string& link,
                                json::Object& answer, long& status)
{
    const std::string url = host() + requestUri();
    const int verb = static_cast<int>(m_command.getRestApi()->get_verb());
    if (verb == HttpClient::POST && upper(url).find("UPLOAD-FILE") != std::string::npos) {
        std::string webServerHome;
        utils::System::get_instance()->getOrvikWebServerHomePath(webServerHome);
        UploadFile upload;
        GatewayHelper::get_instance().getUploadFilePath(m_command.getRequestBodyInString(), webServerHome,
                                                        upload);
        m_client->uploadFile(url, upload, cookie, answer, status);
        return;
    }
    m_client->sendJsonRequest(verb, url, m_command.getRequestBodyInString(), cookie, location, link, answer,
                              status);
}

std::string RemoteForwarding::remoteLogin()
{
    const http::SessionCookie* session = m_command.getSessionCookie();
    if (session == nullptr) {
        return std::string();
    }
    const std::string user = launcher::SessionManager::get_instance()->getUserName(session->getSessionId());
    json::Object login;
    if (!readStoredLogin(user, m_server.id, login)) {
        return std::string();
    }
    const std::string url = host() + launcher::Preferences::get_instance()->get_uri_prefix() + "/servers/" +
                            m_server.id + "/login";
    std::string cookie;
    std::string location;
    std::string link;
    json::Object answer;
    long status = 0;
    m_client->sendJsonRequest(HttpClient::POST, url, bodyText(login), cookie, location, link, answer, status);
    return status == http::HTTPCommand::HTTP_SUCCESS_OK ? firstCookiePair(cookie) : std::string();
}

void RemoteForwarding::fetchReport(const std::string& location, std::string& cookie, long& status)
{
    std::string home;
    utils::System::get_instance()->getOrvikHomePath(home);
    const std::string webRoot = home + "/server/html";
    const std::string target = reportPath(webRoot, location);
    if (target.empty()) {
        utils::formatted_log_t(utils::ERROR, "Report location '%1%' refused: no report is fetched") %
            location;
        return;
    }
    boost::system::error_code ignored;
    boost::filesystem::create_directories(boost::filesystem::path(target).parent_path(), ignored);
    utils::formatted_log_t(utils::DEBUG,
                           "processRemoteHost: Hop call for downloading report for gateway server=:'%1%':") %
        location;
    std::string unusedLocation;
    std::string link;
    std::string answer;
    long hopStatus = 0;
    if (m_client->sendRequest(HttpClient::GET, host() + location, std::string(), cookie, unusedLocation, link,
                              location, answer, hopStatus)) {
        status = hopStatus;
    }
}

void RemoteForwarding::processRemoteHost()
{
    // 1. The client's session cookie goes on; other cookies of the request stay here.
    const http::SessionCookie* session = m_command.getSessionCookie();
    std::string cookie = session != nullptr ? http::SessionCookie::COOKIE_SESSION_ID_KEY + "=" +
                                                  session->getSessionId().to_string()
                                            : std::string();
    std::string location;
    std::string link;
    json::Object answer;
    long status = 0;
    // 2. 3.
    sendOnce(cookie, location, link, answer, status);
    // 4. A remote 410: log in there with the stored login and send again.
    if (status == http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE) {
        const std::string renewed = remoteLogin();
        if (!renewed.empty()) {
            cookie = renewed;
            std::string secondLocation;
            std::string secondLink;
            answer = json::Object();
            sendOnce(cookie, secondLocation, secondLink, answer, status);
        }
    }
    cookie = firstCookiePair(cookie);
    // 5.
    if (status == http::HTTPCommand::HTTP_SUCCESS_OK && !cookie.empty()) {
        if (http::Cookie* session = http::SessionCookie::create(cookie)) {
            m_command.addResponseCookie(session);
        }
    }
    // 6.
    location = trimmed(location);
    utils::formatted_log_t(utils::DEBUG, "processRemoteHost: strLocation=:'%1%':") % location;
    m_command.setResponseHeader("Location", location);
    m_command.setResponseHeader("Link", trimmed(link));
    // 7. The report's file, fetched into this server's web root.
    const int verb = static_cast<int>(m_command.getRestApi()->get_verb());
    if (verb == HttpClient::POST && upper(host() + requestUri()).find("REPORT") != std::string::npos &&
        !location.empty()) {
        fetchReport(location, cookie, status);
    }
    // 8. No HTTP answer at all: a failure of this server.
    if (status == 0) {
        m_command.setResponseStatus(plugins::support::Reply(m_command.getResponseBody())
                                        .failure(http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL));
        return;
    }
    m_command.setResponseBody(answer);
    m_command.setResponseStatus(static_cast<Status>(status));
}

} // namespace gateway
