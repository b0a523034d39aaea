/*
 * Sends one client request on to a managed server and turns what comes back into this server's own
 * answer. processRemoteHost runs the steps: localAccess must come first, since it sets m_key and
 * m_owner, by which the kept sessions and the stored login are found. The exchanges then share one
 * client, one deadline and one RemoteAnswer, which fetchReport may change before answerClient
 * judges it. A step that ends the forward early sets the command's answer itself, and
 * processRemoteHost returns at once.
 */
#include "gateway/RemoteForwarding.h"

#include "gateway/ForwardPlaces.h"
#include "gateway/GatewayHelper.h"
#include "gateway/ListOwner.h"
#include "gateway/PassedOnAnswer.h"
#include "gateway/ReportLocation.h"
#include "gateway/StoredLogin.h"

#include "http/SessionCookie.h"
#include "plugins/framework/SessionStore.h"
#include "plugins/framework/SessionUpdate.h"
#include "plugins/support/Reply.h"
#include "plugins/support/ReportFiles.h"
#include "plugins/support/RequestContext.h"
#include "plugins/support/UploadRecords.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Exception.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <chrono>
#include <sstream>

namespace gateway {

namespace {

// How long a forward may take in all, every exchange of it (a login with the
// stored login, the request, its resend, a report's fetch) included: well
// below the front web server's answer time-out (fastcgi_read_timeout 90s),
// so that the client gets this server's answer, not nginx's.
constexpr std::chrono::seconds FORWARD_TIME(45);

using Status = http::HTTPCommand::HTTPStatus_;

std::string bodyText(const json::Object& body)
{
    std::string text;
    json::Writer::Write(body, text);
    return text;
}

// The answer's JSON into `document` (an empty body is an empty object);
// false for a body that is no JSON object, whole: unclosed, garbage, a lone
// surrogate, anything after the object.
bool documentOf(const std::string& text, json::Object& document)
{
    if (text.empty()) {
        return true;
    }
    std::istringstream input(text);
    // The reader answers a text that is no document with its exception only.
    try {
        json::Reader::Read(document, input);
    } catch (const json::Exception& e) {
        utils::formatted_log_t(utils::ERROR, "an answer of %1% bytes is no JSON: %2%") % text.size() %
            e.what();
        return false;
    }
    return true;
}

// Removes a file when it goes: the upload step's copy of a forwarded upload
// (with its record) was for the managed server alone.
class RemovedAfterwards {
public:
    explicit RemovedAfterwards(const std::string& path) : m_path(path) {}
    ~RemovedAfterwards()
    {
        // An empty path means that no upload was stored, so there is nothing to remove.
        if (!m_path.empty() && !plugins::support::removeStoredImage(m_path)) {
            utils::formatted_log_t(utils::DEBUG, "forwarded upload %1% was already gone") % m_path;
        }
    }
    // A copy would remove the same file a second time.
    RemovedAfterwards(const RemovedAfterwards&) = delete;
    RemovedAfterwards& operator=(const RemovedAfterwards&) = delete;

private:
    std::string m_path;
};

} // namespace

// The server is held by value, so every step of this forward works with the same address and port.
// The client taken from the manager here is given back in the destructor.
RemoteForwarding::RemoteForwarding(launcher::GatewayManager& manager, http::HTTPCommand& command,
                                   const launcher::GatewayManager::Server& server,
                                   const http::RestApi& registered)
    : m_manager(manager), m_command(command), m_server(server),
      m_route(classifyRoute(registered, *command.getRestApi())), m_client(manager.makeClient())
{
}

RemoteForwarding::~RemoteForwarding()
{
    m_manager.releaseClient(m_client);
}

std::string RemoteForwarding::urlOf(const std::string& path) const
{
    // With port 8080 and the path "/a" this gives the address followed by ":8080/a". An empty path
    // gives the server's base alone, which processRemoteHost uses to count the forwards under way.
    return m_server.address + ":" + std::to_string(m_server.port) + path;
}

// On refusal the command's status is already set and nothing may be sent. On success m_key and
// m_owner are filled, so no lookup of a kept session or a stored login may come before this call.
bool RemoteForwarding::localAccess()
{
    plugins::support::Reply reply(m_command.getResponseBody());
    const http::SessionCookie* session = m_command.getSessionCookie();
    if (session == nullptr) {
        m_command.setResponseStatus(reply.refusedWithoutBodyUnauthorized());
        return false;
    }
    const Status verdict = plugins::sessionStore().verifySession(session->getSessionId(), std::string());
    if (verdict != http::HTTPCommand::HTTP_SUCCESS_OK) {
        m_command.setResponseStatus(reply.passedOnWithoutBody(verdict));
        return false;
    }
    if (m_route.needsFullAccess && !plugins::support::requireFullAccess(m_manager.host(), m_command, reply)) {
        m_command.setResponseStatus(reply.status());
        return false;
    }
    // The address is part of the key: when the server is heard at another address, the session
    // opened at the old one is not found and its cookie is not sent to the new one.
    m_key = RemoteSessionKey{session->getSessionId().to_string(), m_server.id, m_server.address};
    m_owner = listOwnerOf(session->getSessionId());
    return true;
}

// The callers here ignore the result and go by the answer's status, where 0 stands for no HTTP
// answer.
bool RemoteForwarding::exchange(const std::string& cookie, RemoteAnswer& answer)
{
    const std::string url = urlOf(m_command.getRequestHeader("REQUEST_URI"));
    // The body of an upload request is not sent as it stands: processRemoteHost has used it to
    // find the stored file, which goes out as m_upload.
    if (m_route.upload) {
        return m_client->upload(url, m_upload, cookie, answer);
    }
    const int verb = static_cast<int>(m_command.getRestApi()->get_verb());
    return m_client->send(verb, url, m_command.getRequestBodyInString(), cookie, answer);
}

// Writes the cookie only when it returns Opened; in the other cases the caller's value is
// untouched. The login request itself carries no cookie.
RemoteForwarding::StoredLoginUse RemoteForwarding::loginWithStoredLogin(std::string& cookie)
{
    StoredLogin login;
    if (!readStoredLogin(m_owner, m_server.id, login)) {
        return StoredLoginUse::None;
    }
    // Compared before anything is sent, so the stored password does not reach an address it was
    // not stored for. The old address is remembered for answerStoredLoginElsewhere.
    if (login.address != m_server.address) {
        m_storedFor = login.address;
        return StoredLoginUse::ForAnotherAddress;
    }
    const std::string path =
        utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + m_server.id + "/login";
    RemoteAnswer answer;
    // A 200 without a session cookie counts as a failed login too, since there would be nothing to
    // send the request with.
    if (!m_client->send(HttpClient::POST, urlOf(path), bodyText(login.request), std::string(), answer) ||
        answer.status != http::HTTPCommand::HTTP_SUCCESS_OK || answer.sessionCookie.empty()) {
        return StoredLoginUse::None;
    }
    // Kept at once, so that the next request of this local session finds the cookie and needs no
    // new login.
    RemoteSessions::instance().keep(m_key, m_owner, answer.sessionCookie);
    cookie = answer.sessionCookie;
    return StoredLoginUse::Opened;
}

// Needs m_storedFor, so it may follow only a loginWithStoredLogin that returned ForAnotherAddress.
void RemoteForwarding::answerStoredLoginElsewhere()
{
    utils::formatted_log_t(utils::ERROR,
                           "The stored login for %1% is not for %2%, where it is now: not sent") %
        m_server.id % m_server.address;
    m_command.setResponseStatus(
        plugins::support::Reply(m_command.getResponseBody())
            .storedLoginForAnotherAddress(m_server.id, m_server.address, m_storedFor));
}

void RemoteForwarding::forwardLogin()
{
    RemoteAnswer answer;
    // No cookie goes along even when a session is already kept; the one this login opens replaces
    // it in RemoteSessions.
    exchange(std::string(), answer);
    if (answer.status == http::HTTPCommand::HTTP_SUCCESS_OK && !answer.sessionCookie.empty()) {
        RemoteSessions::instance().keep(m_key, m_owner, answer.sessionCookie);
        // The user logged in to this new address with a typed password:
        // that login is stored for it, the old one is never sent there.
        StoredLogin stored;
        // The order of the conditions matters, as the last one writes. A user without a stored
        // login for this server gets none stored here, and one stored for this same address is
        // left as it is, even if the typed one differs.
        if (plugins::support::hasFullAccess(m_manager.host(), m_command) &&
            readStoredLogin(m_owner, m_server.id, stored) && stored.address != m_server.address &&
            storeTypedLogin(m_owner, m_server.id, m_server.address, m_command.getRequestBody())) {
            utils::formatted_log_t(utils::INFO, "The login typed for %1% at %2% is now its stored login") %
                m_server.id % m_server.address;
        }
    }
    answerClient(answer);
}

// On success only m_reportCopy is set and the answer keeps its status and body. When the fetch or
// the writing fails, the status is overwritten, so that the client is not told of a report that is
// not here.
void RemoteForwarding::fetchReport(const std::string& cookie, RemoteAnswer& answer)
{
    namespace support = plugins::support;
    ReportLocation report;
    if (!readReportLocation(answer.location, report)) {
        utils::formatted_log_t(utils::ERROR, "Report location '%1%' refused: no report is fetched") %
            answer.location;
        // The answer stays as it was, but m_reportCopy is still empty, so the client gets no
        // location.
        return;
    }
    utils::formatted_log_t(utils::DEBUG,
                           "processRemoteHost: Hop call for downloading report for gateway server=:'%1%':") %
        answer.location;
    RemoteAnswer file;
    // The same cookie is used as for the request that made the report, and the fetch runs on what
    // is left of the forward's deadline.
    const bool fetched = m_client->send(HttpClient::GET, urlOf(answer.location), std::string(), cookie, file,
                                        HttpClient::Body::File);
    if (!fetched || file.status != http::HTTPCommand::HTTP_SUCCESS_OK) {
        // A 404 for the file becomes the status of the whole answer, and no answer at all becomes
        // 0, which answerClient reports as an internal failure. The pastBound mark is carried over
        // because answerClient sees only this answer, not the file's.
        answer.status = fetched ? file.status : 0;
        answer.pastBound = file.pastBound;
        return;
    }
    // The folder on disk has to match report.folder, because the web path given to the client is
    // built from that below.
    const std::string folder =
        report.folder == support::REPORT_WEB_PATH ? support::reportFolder() : support::downloadFolder();
    support::WrittenReport written;
    if (!support::writeTextReportIn(folder, file.body, support::fileNameStem(m_server.id, "remote"),
                                    reportExtension(report.name), written)) {
        answer.status = 0;
        return;
    }
    m_reportCopy = report.folder + written.fileName;
}

void RemoteForwarding::answerClient(const RemoteAnswer& answer)
{
    utils::formatted_log_t(utils::DEBUG, "processRemoteHost: strLocation=:'%1%':") % answer.location;
    // Set ahead of every return below, so that no answer, failed ones included, carries the
    // managed server's own location.
    m_command.setResponseHeader("Location", m_reportCopy);
    plugins::support::Reply reply(m_command.getResponseBody());
    // Checked before the status, since an answer cut off at the bound may still say 200.
    if (answer.pastBound) {
        utils::formatted_log_t(utils::ERROR,
                               "%1% answered more, or nested deeper, than an answer may: not passed on") %
            m_server.id;
        m_command.setResponseStatus(reply.gatewayError());
        return;
    }
    // No HTTP answer at all: a failure of this server.
    if (answer.status == 0) {
        m_command.setResponseStatus(reply.internalFailure());
        return;
    }
    if (!isOwnStatus(answer.status)) {
        utils::formatted_log_t(utils::ERROR, "%1% answered with status %2%: not passed on") % m_server.id %
            answer.status;
        m_command.setResponseStatus(reply.gatewayError());
        return;
    }
    json::Object document;
    // An empty body passes as an empty object, while a body such as an object followed by more
    // text is refused whole, not passed on in part.
    if (!documentOf(answer.body, document)) {
        utils::formatted_log_t(utils::ERROR, "%1% answered a body that is no JSON: not passed on") %
            m_server.id;
        m_command.setResponseStatus(reply.gatewayError());
        return;
    }
    const std::string link = passedOnLink(answer.link);
    // passedOnLink gives back either the whole value or "", so a different length means it was
    // refused. A missing header compares 0 with 0 and logs nothing.
    if (link.size() != answer.link.size()) {
        utils::formatted_log_t(utils::WARNING,
                               "%1% answered a Link header holding control bytes: not passed on") %
            m_server.id;
    }
    m_command.setResponseHeader("Link", link);
    m_command.setResponseBody(withoutControlBytes(document));
    // The cast holds because isOwnStatus has let through only values of this enumeration.
    m_command.setResponseStatus(static_cast<Status>(answer.status));
}

void RemoteForwarding::processRemoteHost()
{
    // 1.
    if (!localAccess()) {
        return;
    }
    // Taken after localAccess, which fills in the local session it is counted under, and held in a
    // variable of the whole function so that it outlasts every exchange.
    const ForwardPlaces::Place place =
        ForwardPlaces::process().take(urlOf(std::string()), m_key.localSession);
    if (!place) {
        utils::formatted_log_t(
            utils::WARNING, "%1%, or the session, has too many requests forwarded already: answered busy") %
            m_server.id;
        m_command.setResponseStatus(plugins::support::Reply(m_command.getResponseBody()).serverBusy());
        return;
    }
    // One fixed point in time, set once for all exchanges: if a login takes 10 seconds, 35 remain
    // for the request, its resend and a report together.
    m_client->setDeadline(std::chrono::steady_clock::now() + FORWARD_TIME);
    const plugins::SessionUpdate busy(plugins::sessionStore(), &m_command);
    if (m_route.upload &&
        !GatewayHelper::get_instance().storedUploadFile(m_command.getRequestBodyInString(), m_upload)) {
        // Clears whatever the failed lookup may have filled in, so that storedCopy below does not
        // remove a file by a path that was not confirmed.
        m_upload = UploadFile();
    }
    // Takes its copy of the path, so it has to come after m_upload is settled. It removes the file
    // on every way out of this function, which is after a resend that needs the file again.
    const RemovedAfterwards storedCopy(m_upload.path);
    // 2.
    if (m_route.login) {
        forwardLogin();
        return;
    }
    // 3. (A logout without a session there opens none.)
    RemoteSessions& sessions = RemoteSessions::instance();
    std::string cookie = sessions.find(m_key, m_owner);
    // True whenever no session was kept, even if the login below then fails. The request goes out
    // without a cookie in that case, and a 410 to it starts no second login.
    const bool opened = cookie.empty();
    if (opened && !m_route.logout && loginWithStoredLogin(cookie) == StoredLoginUse::ForAnotherAddress) {
        answerStoredLoginElsewhere();
        return;
    }
    RemoteAnswer answer;
    exchange(cookie, answer);
    // 4. (Not for a session just opened, nor to log out.)
    if (answer.status == http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE) {
        // Has to come before the new login, which keeps its session under the same key; afterwards
        // it would throw the new one away.
        sessions.forget(m_key);
        std::string renewed;
        // With None the first answer stands, and the client gets the managed server's 410.
        const StoredLoginUse use =
            opened || m_route.logout ? StoredLoginUse::None : loginWithStoredLogin(renewed);
        if (use == StoredLoginUse::ForAnotherAddress) {
            answerStoredLoginElsewhere();
            return;
        }
        if (use == StoredLoginUse::Opened) {
            // fetchReport below needs the new cookie too, as the old session is gone.
            cookie = renewed;
            // Starts from an empty answer, so that nothing of the 410 is left over if the second
            // exchange brings none.
            answer = RemoteAnswer();
            exchange(cookie, answer);
        }
    }
    // Dropped whatever the managed server answered: after a logout the kept session is not used
    // again, even if the logout failed there.
    if (m_route.logout) {
        sessions.forget(m_key);
    }
    // 5.
    if (m_route.report && answer.status == http::HTTPCommand::HTTP_SUCCESS_OK && !answer.location.empty()) {
        fetchReport(cookie, answer);
    }
    // 6.
    answerClient(answer);
}

} // namespace gateway
