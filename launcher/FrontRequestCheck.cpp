#include "launcher/FrontRequestCheck.h"

#include "http/FCGIHTTPCommand.h"
#include "http/LogMask.h"
#include "http/RestApi.h"
#include "http/SessionCookie.h"
#include "launcher/FirmwareUploadStep.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/RestApiStatistics.h"
#include "plugins/support/Reply.h"
#include "plugins/support/UploadForm.h"
#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"

namespace launcher {
namespace front {

const char* const HOST_PARAMETER = "HTTP_HOST";
const char* const ORIGIN_PARAMETER = "HTTP_ORIGIN";
const char* const REFERER_PARAMETER = "HTTP_REFERER";
const char* const FETCH_SITE_PARAMETER = "HTTP_SEC_FETCH_SITE";
const char* const SERVER_PORT_PARAMETER = "SERVER_PORT";

namespace {

const char* const JSON_TYPE = "application/json";
const char* const MULTIPART_TYPE = "multipart/form-data";
const char* const SCHEME_CHARACTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";

std::string lowered(std::string text)
{
    utils::StringHelper::to_lower(text);
    return text;
}

// The scheme, host and port of an origin; an empty host when there is none.
struct Origin {
    std::string scheme;
    std::string host;
    unsigned long port = 0;
};

unsigned long schemePort(const std::string& scheme)
{
    return scheme == "https" ? 443 : scheme == "http" ? 80 : 0;
}

// A port's number into `port`; false when the text is no port.
bool readPort(const std::string& text, unsigned long& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    port = std::stoul(text);
    return port <= 65535;
}

// The host and port of "[userinfo@]host[:port]" into `origin`, the host
// lower-cased (an IPv6 literal keeps its brackets), a port left out
// `defaultPort`; false when the port is no number of a port.
bool readAuthority(const std::string& authority, unsigned long defaultPort, Origin& origin)
{
    const std::string::size_type at = authority.rfind('@');
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    std::string::size_type hostEnd = hostPort.find(':');
    if (!hostPort.empty() && hostPort[0] == '[') {
        const std::string::size_type close = hostPort.find(']');
        if (close == std::string::npos) {
            return false;
        }
        hostEnd = close + 1 < hostPort.size() ? close + 1 : std::string::npos;
        if (hostEnd != std::string::npos && hostPort[hostEnd] != ':') {
            return false;
        }
    }
    origin.host = lowered(hostPort.substr(0, hostEnd));
    const std::string port = hostEnd == std::string::npos ? std::string() : hostPort.substr(hostEnd + 1);
    if (port.empty()) {
        origin.port = defaultPort;
        return true;
    }
    return readPort(port, origin.port);
}

// The origin that "scheme://authority/..." names; an empty host for anything else.
Origin originOfUrl(const std::string& url)
{
    Origin origin;
    const std::string::size_type separator = url.find("://");
    if (separator == std::string::npos || separator == 0 ||
        url.find_first_not_of(SCHEME_CHARACTERS) < separator) {
        return origin;
    }
    origin.scheme = lowered(url.substr(0, separator));
    const std::string::size_type begin = separator + 3;
    const std::string::size_type end = url.find_first_of("/?#\\", begin);
    if (!readAuthority(url.substr(begin, end == std::string::npos ? std::string::npos : end - begin),
                       schemePort(origin.scheme), origin)) {
        origin.host.clear();
    }
    return origin;
}

// The media type of a Content-Type, without parameters, lower-cased.
std::string mediaType(const std::string& contentType)
{
    std::string type = contentType.substr(0, contentType.find(';'));
    utils::StringHelper::trim(type);
    return lowered(type);
}

bool changesState(const std::string& method)
{
    return method == "POST" || method == "PUT" || method == "DELETE";
}

bool overHttps(const http::HTTPCommand& command)
{
    return lowered(command.getRequestHeader(http::FCGIHTTPCommand::HTTPS)) == "on";
}

// A body came with the request: read (or too large to be read), or, on an
// upload path, written by the front web server to a file.
bool hasBody(const http::HTTPCommand& command)
{
    return !command.getRequestBodyInString().empty() ||
           command.getRequestBodyState() == http::HTTPCommand::REQUEST_BODY_TOO_LARGE ||
           !command.getRequestHeader(FirmwareUploadStep::BODY_FILE_PARAMETER).empty();
}

// A browser sent the request: it names where the request came from.
bool fromBrowser(const http::HTTPCommand& command)
{
    for (const char* parameter : {ORIGIN_PARAMETER, REFERER_PARAMETER, FETCH_SITE_PARAMETER}) {
        if (!command.getRequestHeader(parameter).empty()) {
            return true;
        }
    }
    return false;
}

// The first of Origin and Referer that is present and names another
// origin; null when there is none.
const char* foreignSource(const http::HTTPCommand& command)
{
    std::string host = command.getRequestHeader(HOST_PARAMETER);
    utils::StringHelper::trim(host);
    const bool https = overHttps(command);
    const std::string& port = command.getRequestHeader(SERVER_PORT_PARAMETER);
    for (const char* parameter : {ORIGIN_PARAMETER, REFERER_PARAMETER}) {
        const std::string& value = command.getRequestHeader(parameter);
        if (!value.empty() && !sameOrigin(value, host, port, https)) {
            return parameter;
        }
    }
    return nullptr;
}

// A request that acts or writes a file whose browser says it came from
// another origin (Sec-Fetch-Site other than "same-origin" and "none").
bool fetchedFromElsewhere(const plugins::PluginHost& host, const http::HTTPCommand& command,
                          const std::string& method)
{
    std::string site = command.getRequestHeader(FETCH_SITE_PARAMETER);
    if (site.empty()) {
        return false;
    }
    const http::RestApi* api = command.getRestApi();
    if (!changesState(method) && !(method == "GET" && api != nullptr && writesFile(host, *api))) {
        return false;
    }
    utils::StringHelper::trim(site);
    site = lowered(site);
    return site != "same-origin" && site != "none";
}

bool refuseAsCrossSite(http::HTTPCommand& command, const char* parameter)
{
    utils::formatted_log_t(utils::WARNING, "refusing a request from another site: %1% %2%, host %3%") %
        parameter % utils::logtext::quoted(http::maskSessionIds(command.getRequestHeader(parameter)), 256) %
        utils::logtext::quoted(command.getRequestHeader(HOST_PARAMETER), 256);
    command.setResponseStatus(plugins::support::Reply(command.getResponseBody()).crossSiteRequest());
    return true;
}

// More than one session cookie: the browser sends them in an order that
// whoever set the other one chooses (a longer path first), so none of them
// is taken. The answer tells the browser to drop the one this server set.
bool refuseDoubledSession(http::HTTPCommand& command)
{
    const std::size_t sessions =
        http::SessionCookie::countIn(command.getRequestHeader(http::FCGIHTTPCommand::HTTP_COOKIE));
    if (sessions < 2) {
        return false;
    }
    utils::formatted_log_t(utils::WARNING, "refusing a request with %1% session cookies: %2%") % sessions %
        http::maskSessionIds(command.getRequestURI());
    command.addResponseCookie(http::SessionCookie::createExpired(http::Cookie::getCookieDefaultPath()));
    command.setResponseStatus(plugins::support::Reply(command.getResponseBody()).invalidSession());
    return true;
}

} // namespace

// The origin URL, the host and the port: three headers of the one request.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool sameOrigin(const std::string& url, const std::string& host, const std::string& serverPort, bool https)
{
    const Origin named = originOfUrl(url);
    Origin own;
    own.scheme = https ? "https" : "http";
    unsigned long port = schemePort(own.scheme);
    if (!serverPort.empty() && !readPort(serverPort, port)) {
        return false;
    }
    return !named.host.empty() && readAuthority(host, port, own) && named.scheme == own.scheme &&
           named.host == own.host && named.port == own.port;
}

bool writesFile(const plugins::PluginHost& host, const http::RestApi& request)
{
    const plugins::PluginHost::RestApiMap& apis = host.getApiList();
    const auto found = apis.find(request);
    if (found == apis.end() || found->second == nullptr || found->second->proxy == nullptr) {
        return false;
    }
    const plugins::RestApiStatistics& record = *found->second;
    return record.index < record.proxy->getSupportedRestApis().size() &&
           plugins::holds(record.proxy->routeFacts(record.index).terms, plugins::Terms::WritesFile);
}

bool acceptedBodyType(const std::string& contentType, bool uploadPath)
{
    const std::string type = mediaType(contentType);
    return type == JSON_TYPE || (uploadPath && type == MULTIPART_TYPE);
}

bool refuseRequest(const plugins::PluginHost& host, http::HTTPCommand& command)
{
    if (command.isCloned()) {
        return false;
    }
    if (const char* parameter = foreignSource(command)) {
        return refuseAsCrossSite(command, parameter);
    }
    const std::string& method = command.getRequestHeader(http::FCGIHTTPCommand::REQUEST_METHOD);
    if (fetchedFromElsewhere(host, command, method)) {
        return refuseAsCrossSite(command, FETCH_SITE_PARAMETER);
    }
    if (refuseDoubledSession(command)) {
        return true;
    }
    if (!changesState(method)) {
        return false;
    }
    const std::string& contentType = command.getRequestHeader(http::FCGIHTTPCommand::CONTENT_TYPE);
    if (!hasBody(command) && (contentType.empty() || !fromBrowser(command))) {
        return false;
    }
    const http::RestApi* api = command.getRestApi();
    const bool uploadPath = api != nullptr && plugins::support::isUploadPath(method, api->get_uri());
    if (acceptedBodyType(contentType, uploadPath)) {
        return false;
    }
    utils::formatted_log_t(utils::WARNING, "refusing a %1% body of type %2%") % method %
        utils::logtext::quoted(contentType, 128);
    command.setResponseStatus(plugins::support::Reply(command.getResponseBody()).unsupportedMediaType());
    return true;
}

} // namespace front
} // namespace launcher
