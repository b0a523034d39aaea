#include "plugins/auth/DomainAuthenticator.h"

#include "common/JsonConstants.h"
#include "plugins/support/LoginCredentials.h"
#include "plugins/support/Reply.h"
#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"
#include "json/Find.h"

namespace plugins {

using constants::JsonConstants;

Authenticator* DomainAuthenticator::create()
{
    LOG_FUNCTION_ENTRY();
    return new DomainAuthenticator();
}

std::string DomainAuthenticator::Type()
{
    std::string type = JsonConstants::AUTHENTICATION_TYPE_DOMAIN;
    utils::formatted_log_t(utils::DEBUG, "authentication type '%1%'") % type;
    return type;
}

http::HTTPCommand::HTTPStatus_ DomainAuthenticator::authenticate(const json::Object& request,
                                                                 std::string& userId,
                                                                 utils::System::AccessLevel_& level,
                                                                 int& errorCode, std::string& errorText)
{
    LOG_FUNCTION_ENTRY();
    std::string user;
    std::string password;
    support::readCredentials(request, user, password);
    // A domain name missing, or not a text, is a request without the value it needs.
    const json::String* named = json::find<json::String>(request, JsonConstants::AUTHENTICATION,
                                                         JsonConstants::INFO, JsonConstants::DOMAIN_NAME);
    if (named == nullptr) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    }
    const std::string domain = named->Value();
    utils::formatted_log_t(utils::DEBUG, "authenticating type '%1%' strUserName %2% strDomain %3%") % Type() %
        utils::logtext::quoted(user) % utils::logtext::quoted(domain);
    userId.clear();
    level = utils::System::UnKnown;
    if (user.empty()) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    }
    // The domain becomes part of the logon name: a control character in it is
    // refused like one in the user name, before any logon is tried.
    if (utils::StringHelper::hasControlCharacter(domain)) {
        errorCode = static_cast<int>(support::Reply::BAD_CREDENTIALS_CODE);
        errorText = support::Reply::BAD_CREDENTIALS_TEXT;
        return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
    }
    if (!utils::System::get_instance()->authenticate(user, password, domain, userId, level, errorCode,
                                                     errorText)) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
    }
    // The account the domain accepted: the domain (its name in any letter
    // case) and the user in it, as typed.
    std::string domainName = domain;
    utils::StringHelper::to_lower(domainName);
    userId = domainName + "\\" + user;
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

void DomainAuthenticator::authenticationInfo(json::Object& entry, json::Object& status)
{
    LOG_FUNCTION_ENTRY();
    support::describeCaseRule(Type(), entry, status);
}

} // namespace plugins
