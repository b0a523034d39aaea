/*
 * Checks a login against the accounts of this host and describes that kind for the login
 * information. authenticate takes the name and password from the request, resets the user and
 * level, refuses an empty name and then leaves the verdict to the logon of utils::System. The
 * class holds no state.
 */
#include "plugins/auth/HostAuthenticator.h"

#include "common/JsonConstants.h"
#include "plugins/support/LoginCredentials.h"
#include "utils/LogText.h"
#include "utils/Logger.h"

namespace plugins {

Authenticator* HostAuthenticator::create()
{
    LOG_FUNCTION_ENTRY();
    return new HostAuthenticator();
}

std::string HostAuthenticator::Type()
{
    std::string type = constants::JsonConstants::AUTHENTICATION_TYPE_HOST;
    utils::formatted_log_t(utils::DEBUG, "authentication type '%1%'") % type;
    return type;
}

http::HTTPCommand::HTTPStatus_ HostAuthenticator::authenticate(const json::Object& request,
                                                               std::string& userId,
                                                               utils::System::AccessLevel_& level,
                                                               int& errorCode, std::string& errorText)
{
    LOG_FUNCTION_ENTRY();
    std::string user;
    std::string password;
    support::readCredentials(request, user, password);
    utils::formatted_log_t(utils::DEBUG, "authenticating type '%1%' Username %2%") % Type() %
        utils::logtext::quoted(user);
    // Reset before the checks below, so a refusal for an empty name does not hand back a user or
    // level the caller had there.
    userId.clear();
    level = utils::System::UnKnown;
    // This return leaves errorCode and errorText as the caller passed them.
    if (user.empty()) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    }
    if (!utils::System::get_instance()->authenticate(user, password, userId, level, errorCode, errorText)) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
    }
    // The account the host accepted: host account names are exact.
    userId = user;
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

void HostAuthenticator::authenticationInfo(json::Object& entry, json::Object& status)
{
    LOG_FUNCTION_ENTRY();
    support::describeCaseRule(Type(), entry, status);
}

} // namespace plugins
