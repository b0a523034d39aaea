#include "gateway/CimAuthenticator.h"

#include "common/JsonConstants.h"
#include "compat/cim/CimClient.h"
#include "compat/cim/CimException.h"
#include "compat/cim/CimPermissions.h"
#include "plugins/support/LoginCredentials.h"
#include "plugins/support/Reply.h"
#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <openssl/crypto.h>

namespace plugins {

using constants::JsonConstants;

const char* const CIMAuthenticator::NO_WRITE_PERMISSION_TEXT = "No write permissions for this user";

namespace {

const char* const CIM_V2 = "root/cimv2";
const char* const PROBE_CLASS = "CIM_ManagedElement";

// The client certificate and key below <install home>/bin/ and the trust
// store setting. ("ssl.rnd" is not needed: OpenSSL seeds itself.)
cim::TlsContext tlsContext()
{
    std::string home;
    utils::System::get_instance()->getOrvikHomePath(home);
    const std::string bin = home + "/bin/";
    return {bin + "server.cert", bin + "server.key", utils::Preferences::get_instance()->getCimTrustStore()};
}

// Steps 4 to 6: TLS context, connection, time-out and the probe. A refused
// login surfaces here, mostly as HTTP 401 at the probe.
void connectAndProbe(cim::CimClient& client, const std::string& host, const std::string& user,
                     const std::string& password)
{
    client.connect(host, CIMAuthenticator::CIM_HTTPS_PORT, tlsContext(), user, password);
    client.setTimeout(CIMAuthenticator::CIM_TIMEOUT_MS);
    client.getClass(CIM_V2, PROBE_CLASS, true, false, false);
}

// Step 7: the host's answer to CheckPermissions for the user.
bool mayWrite(cim::CimClient& client, const std::string& user)
{
    return cim::userMayChangeSystem(client, user);
}

// Overwrites the call's copy of the password when the call ends.
struct PasswordWipe {
    std::string& password;
    ~PasswordWipe()
    {
        if (!password.empty()) {
            OPENSSL_cleanse(&password[0], password.size());
        }
    }
};

} // namespace

RemoteAuthenticator* CIMAuthenticator::create()
{
    LOG_FUNCTION_ENTRY();
    return new CIMAuthenticator();
}

std::string CIMAuthenticator::Type()
{
    std::string type = JsonConstants::AUTHENTICATION_TYPE_CIM;
    utils::formatted_log_t(utils::DEBUG, "authentication type '%1%'") % type;
    registerRemoteLoginMethod(CIM_AGENT_KIND, {{JsonConstants::AUTHENTICATION_TYPE_HOST, type}});
    return type;
}

http::HTTPCommand::HTTPStatus_ CIMAuthenticator::authenticate(const json::Object& request,
                                                              std::string& userId,
                                                              utils::System::AccessLevel_& level,
                                                              int& errorCode, std::string& errorText,
                                                              std::string address)
{
    // 1. The credentials: a missing one, or one of another kind, reads as empty.
    std::string user;
    std::string password;
    const PasswordWipe wipe{password};
    support::readCredentials(request, user, password);
    // 2.
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "authenticating type '%1%' Username %2%") % Type() %
        utils::logtext::quoted(user);
    userId.clear();
    level = utils::System::UnKnown;
    // 3.
    if (user.empty()) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    }
    // The client closes the connection and forgets the password when it goes, on every path.
    cim::CimClient client;
    // 4 to 6.
    try {
        connectAndProbe(client, address, user, password);
    } catch (const std::exception& e) {
        utils::formatted_log_t(utils::ERROR, "Authenticate Exception for user:%1% errormessage:%2%") % user %
            e.what();
        errorCode = static_cast<int>(support::Reply::BAD_CREDENTIALS_CODE);
        errorText = support::Reply::BAD_CREDENTIALS_TEXT;
        return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
    }
    // 7 to 9.
    try {
        if (mayWrite(client, user)) {
            level = utils::System::FULLACCESS;
            client.disconnect();
            return http::HTTPCommand::HTTP_SUCCESS_OK;
        }
        utils::formatted_log_t(utils::WARNING, "No write permissions for this user:%1%") % user;
    } catch (const std::exception& e) {
        utils::formatted_log_t(utils::ERROR,
                               "Exception in checking user permissions for user:%1% errormessage:%2%") %
            user % e.what();
    }
    level = utils::System::UnKnown;
    errorCode = NO_WRITE_PERMISSION_CODE;
    errorText = NO_WRITE_PERMISSION_TEXT;
    return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
}

void CIMAuthenticator::authenticationInfo(json::Object& entry, json::Object& status)
{
    LOG_FUNCTION_ENTRY();
    support::describeCaseRule(JsonConstants::AUTHENTICATION_TYPE_HOST, entry, status);
}

} // namespace plugins
