#include "launcher/FrontRequestCheck.h"

#include "http/FCGIHTTPCommand.h"
#include "http/LogMask.h"
#include "http/RestApi.h"
#include "launcher/FirmwareUploadStep.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"

namespace launcher {
namespace front {

const char* const HOST_PARAMETER = "HTTP_HOST";
const char* const ORIGIN_PARAMETER = "HTTP_ORIGIN";
const char* const REFERER_PARAMETER = "HTTP_REFERER";

namespace {

const char* const JSON_TYPE = "application/json";
const char* const MULTIPART_TYPE = "multipart/form-data";

std::string lowered(std::string text)
{
    utils::StringHelper::to_lower(text);
    return text;
}

// The host of "[userinfo@]host[:port]", lower-cased; an IPv6 literal keeps
// its brackets.
std::string hostOfAuthority(const std::string& authority)
{
    const std::string::size_type at = authority.rfind('@');
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    if (!hostPort.empty() && hostPort[0] == '[') {
        const std::string::size_type close = hostPort.find(']');
        return close == std::string::npos ? std::string() : lowered(hostPort.substr(0, close + 1));
    }
    return lowered(hostPort.substr(0, hostPort.find(':')));
}

// The host that "scheme://authority/..." names; "" for anything else.
std::string hostOfUrl(const std::string& url)
{
    const std::string::size_type separator = url.find("://");
    if (separator == std::string::npos || separator == 0 ||
        url.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") <
            separator) {
        return std::string();
    }
    const std::string::size_type begin = separator + 3;
    const std::string::size_type end = url.find_first_of("/?#\\", begin);
    return hostOfAuthority(url.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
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

// A body came with the request: read (or too large to be read), or, on an
// upload path, written by the front web server to a file.
bool hasBody(const http::HTTPCommand& command)
{
    return !command.getRequestBodyInString().empty() ||
           command.getRequestBodyState() == http::HTTPCommand::REQUEST_BODY_TOO_LARGE ||
           !command.getRequestHeader(FirmwareUploadStep::BODY_FILE_PARAMETER).empty();
}

// The first of Origin and Referer that is present and names another host;
// null when there is none.
const char* foreignSource(const http::HTTPCommand& command)
{
    std::string host = command.getRequestHeader(HOST_PARAMETER);
    utils::StringHelper::trim(host);
    for (const char* parameter : {ORIGIN_PARAMETER, REFERER_PARAMETER}) {
        const std::string& value = command.getRequestHeader(parameter);
        if (!value.empty() && !namesHost(value, host)) {
            return parameter;
        }
    }
    return nullptr;
}

} // namespace

bool namesHost(const std::string& url, const std::string& host)
{
    const std::string named = hostOfUrl(url);
    return !named.empty() && named == hostOfAuthority(host);
}

bool acceptedBodyType(const std::string& contentType, bool uploadPath)
{
    const std::string type = mediaType(contentType);
    return type == JSON_TYPE || (uploadPath && type == MULTIPART_TYPE);
}

bool refuseRequest(http::HTTPCommand& command)
{
    if (command.isCloned()) {
        return false;
    }
    if (const char* parameter = foreignSource(command)) {
        utils::formatted_log_t(utils::WARNING,
                               "refusing a request from another site: %1% '%2%', host '%3%'") %
            parameter % http::maskSessionIds(command.getRequestHeader(parameter)) %
            command.getRequestHeader(HOST_PARAMETER);
        command.setResponseStatus(plugins::support::Reply(command.getResponseBody()).crossSiteRequest());
        return true;
    }
    const std::string& method = command.getRequestHeader(http::FCGIHTTPCommand::REQUEST_METHOD);
    if (!changesState(method) || !hasBody(command)) {
        return false;
    }
    const http::RestApi* api = command.getRestApi();
    const bool uploadPath = api != nullptr && FirmwareUploadStep::isUpload(method, api->get_uri());
    const std::string& contentType = command.getRequestHeader(http::FCGIHTTPCommand::CONTENT_TYPE);
    if (acceptedBodyType(contentType, uploadPath)) {
        return false;
    }
    utils::formatted_log_t(utils::WARNING, "refusing a %1% body of type '%2%'") % method % contentType;
    command.setResponseStatus(plugins::support::Reply(command.getResponseBody()).unsupportedMediaType());
    return true;
}

} // namespace front
} // namespace launcher
