/*
 * Logs a user in against the configured LDAP directory and describes that kind for the login
 * information. The request brings a directory name as a list of key and value parts, which
 * directoryNameOf turns into text; the same method turns the configured parts into the base that
 * the login must lie under. authenticate tests the request, the configuration and the base in that
 * order, and asks utils::System for the logon once all have passed. The configured details are
 * parsed anew at each use, so the class keeps no state between calls.
 */
#include "plugins/auth/LDAPAuthenticator.h"

#include "common/JsonConstants.h"
#include "plugins/support/LoginCredentials.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"
#include "utils/LdapDn.h"
#include "utils/LdapLogon.h"
#include "utils/LdapServer.h"
#include "utils/LogText.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <exception>
#include <sstream>

namespace plugins {

using constants::JsonConstants;

namespace {

const char* const DOMAIN_COMPONENT_KEY = "DC";
const char* const USER_ID_KEY = "uid";

} // namespace

Authenticator* LDAPAuthenticator::create()
{
    LOG_FUNCTION_ENTRY();
    return new LDAPAuthenticator();
}

std::string LDAPAuthenticator::Type()
{
    std::string type = JsonConstants::AUTHENTICATION_TYPE_LDAP;
    utils::formatted_log_t(utils::DEBUG, "authentication type '%1%'") % type;
    return type;
}

// The match is exact: "v2" gives 2, while any other text, "V2" and an empty setting included,
// gives 3.
unsigned int LDAPAuthenticator::protocolVersion(const std::string& setting)
{
    return setting == "v2" ? 2 : 3;
}

// The match is exact here too: "SECURE" gives 1 and any other text gives 0.
int LDAPAuthenticator::binding(const std::string& setting)
{
    return setting == "SECURE" ? 1 : 0;
}

http::HTTPCommand::HTTPStatus_ LDAPAuthenticator::directoryName(const json::Object& request,
                                                                std::string& name, std::string& orgUnits,
                                                                int& errorCode, std::string& errorText)
{
    const json::Array* parts = json::find<json::Array>(
        request, JsonConstants::AUTHENTICATION, JsonConstants::INFO, JsonConstants::DISTINGUISHED_NAME);
    // A list that is missing or of another kind is refused without an error code or text; those
    // are set by directoryNameOf for a list that is there but makes no name.
    if (parts == nullptr) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    }
    return directoryNameOf(*parts, name, orgUnits, errorCode, errorText);
}

// Builds the base from the configured parts by the same rules as a request's name, so the two
// texts can be compared. The code and text of a failure are dropped here, as the caller needs just
// the yes or no. Details that could not be parsed give no parts, hence no domain component, hence
// false.
bool LDAPAuthenticator::configuredBase(std::string& base)
{
    json::Object configured = configuredDetails();
    std::string orgUnits;
    int errorCode = 0;
    std::string errorText;
    // A name of another kind reads as an empty one.
    const json::Array& parts = configured[JsonConstants::DISTINGUISHED_NAME].ConvertTo<json::Array>();
    return directoryNameOf(parts, base, orgUnits, errorCode, errorText) == http::HTTPCommand::HTTP_SUCCESS_OK;
}

// Joins the parts into one name, organisational units first and domain components last, each group
// in list order. Domain components "example" and "com" collect as "DC=example,DC=com," and lose
// the last comma, giving "DC=example,DC=com"; units go in front with a comma between, even when
// the list has them after the domain. On failure name is left untouched, but orgUnits has been
// cleared and may hold the units read so far.
http::HTTPCommand::HTTPStatus_ LDAPAuthenticator::directoryNameOf(const json::Array& parts, std::string& name,
                                                                  std::string& orgUnits, int& errorCode,
                                                                  std::string& errorText)
{
    std::string domainComponents;
    orgUnits.clear();
    for (const json::UnknownElement& part : parts) {
        const json::Object empty;
        // A part that is no object is swapped for an empty one, so CastTo is not tried on another
        // kind. The empty object is declared first because element refers to it.
        const json::Object& element = part.Is<json::Object>() ? part.CastTo<json::Object>() : empty;
        const std::string key = support::textAt(element, JsonConstants::KEY);
        utils::formatted_log_t(utils::DEBUG, "strKey:%1%") % key;
        const bool domainComponent = key == DOMAIN_COMPONENT_KEY;
        if (!domainComponent && key != JsonConstants::LDAP_KEY_ORG_UNIT) {
            // Parts with other keys, such as "uid", are passed over before their value is read, so
            // an empty value there does not fail the name.
            continue;
        }
        const std::string value = support::textAt(element, JsonConstants::VALUE_S);
        if (!domainComponent) {
            utils::formatted_log_t(utils::DEBUG, "strOU value:%1%") % value;
        }
        if (value.empty()) {
            errorCode = static_cast<int>(support::Reply::codeOf(JsonConstants::INVALID_ID_CODE));
            errorText = JsonConstants::INVALID_ACTION;
            return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
        }
        // Only the value is escaped: the equals sign here and the commas added below are the
        // name's own structure and must stay as they are.
        const std::string rdn = key + "=" + utils::ldapdn::escapeValue(value);
        if (domainComponent) {
            domainComponents += rdn + ",";
        } else {
            orgUnits += (orgUnits.empty() ? "" : ",") + rdn;
        }
    }
    utils::formatted_log_t(utils::DEBUG, "strDNTempDetails:%1%") % domainComponents;
    // Units alone make no name: at least one domain component is required. The test also has to
    // come before pop_back, which is undefined on an empty string.
    if (domainComponents.empty()) {
        errorCode = static_cast<int>(support::Reply::codeOf(JsonConstants::INVALID_ID_CODE));
        errorText = JsonConstants::INVALID_ACTION;
        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    }
    domainComponents.pop_back();
    utils::formatted_log_t(utils::DEBUG, "strDNDetails:%1%") % domainComponents;
    name = orgUnits.empty() ? domainComponents : orgUnits + "," + domainComponents;
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ LDAPAuthenticator::authenticate(const json::Object& request,
                                                               std::string& userId,
                                                               utils::System::AccessLevel_& level,
                                                               int& errorCode, std::string& errorText)
{
    LOG_FUNCTION_ENTRY();
    std::string user;
    std::string password;
    support::readCredentials(request, user, password);
    std::string name;
    std::string orgUnits;
    const http::HTTPCommand::HTTPStatus_ parsed =
        directoryName(request, name, orgUnits, errorCode, errorText);
    // The directory name is judged before the user name, so a request with both unusable gets the
    // answer for the directory name. On this return userId and level have not been reset yet.
    if (parsed != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return parsed;
    }
    utils::formatted_log_t(utils::DEBUG, "authenticating type '%1%' strUserName %2% strOrgName %3%") %
        Type() % utils::logtext::quoted(user) % utils::logtext::quoted(orgUnits, 128);
    userId.clear();
    level = utils::System::UnKnown;
    if (user.empty()) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;
    }
    // From here on the configuration is at issue, not the request: an unusable server setup or
    // base answers 404, where the tests above answer 400.
    if (!utils::LDAPServer::get_instance()->isServerDetailsValid()) {
        return http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    }
    std::string base;
    if (!configuredBase(base)) {
        utils::formatted_log_t(utils::ERROR,
                               "the configured LDAP directory name parts make no directory name");
        return http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    }
    const std::string bindName = utils::LdapLogon::bindName(user, name);
    // The request chooses its own directory name, so the name to bind with must end with the
    // configured base. With base "DC=example,DC=com", a request for "DC=other,DC=com" is refused
    // here with the bad-credentials code and text, before any logon is tried. The test is on the
    // bind name, which is built from both the user and the directory name.
    if (!utils::ldapdn::endsWith(bindName, base)) {
        utils::formatted_log_t(utils::WARNING, "LDAP login of %1% refused: %2% is not under '%3%'") %
            utils::logtext::quoted(user) % utils::logtext::quoted(bindName, 128) % base;
        errorCode = static_cast<int>(support::Reply::BAD_CREDENTIALS_CODE);
        errorText = support::Reply::BAD_CREDENTIALS_TEXT;
        return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
    }
    // The server, port, protocol version and binding mode come from the preferences; the request
    // supplies just the user, the password and the directory name.
    const utils::Preferences* preferences = utils::Preferences::get_instance();
    const std::string server = preferences->getLDAPServer();
    const unsigned long port = preferences->getLDAPPortNumber();
    const unsigned int version = protocolVersion(preferences->getLDAPProtocolVersion());
    const int bindingMode = binding(preferences->getLDAPBindingMode());
    utils::formatted_log_t(utils::DEBUG, "strOUName:%1%") % orgUnits;
    utils::formatted_log_t(utils::DEBUG, "strDNName:%1%") % name;
    // Unlike the host and domain logins, nothing is assigned to userId after a success: it holds
    // what this call leaves in it.
    return utils::System::get_instance()->authenticate(user, password, server, name, port, version,
                                                       bindingMode, userId, level, errorCode, errorText)
               ? http::HTTPCommand::HTTP_SUCCESS_OK
               : http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;
}

json::Object LDAPAuthenticator::configuredDetails()
{
    const std::string details = utils::LDAPServer::get_instance()->getServerDetials();
    json::Object configured;
    // The reader throws for details that are no JSON: the configured details stay empty and the login goes on
    // without them.
    try {
        std::istringstream input(details);
        json::Reader::Read(configured, input);
    } catch (const json::Reader::ScanException& error) {
        // The arguments follow the placeholder numbers, not their place in the text: details comes
        // last because it is %4%, though it is printed first.
        utils::formatted_log_t(utils::ERROR,
                               "json %4%, caught json::ScanException: %1%, at line: %2% offset: %3%") %
            error.what() % error.location().line % error.location().offset % details;
    } catch (const json::Reader::ParseException& error) {
        utils::formatted_log_t(utils::ERROR,
                               "json %4%, caught json::ParseException: %1%, at line: %2% offset: %3%") %
            error.what() % error.locationBegin().line % error.locationBegin().offset % details;
    }
    return configured;
}

// The entry and its status object: a pair made together just before the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void LDAPAuthenticator::authenticationInfo(json::Object& entry, json::Object& status)
{
    LOG_FUNCTION_ENTRY();
    utils::LDAPServer* server = utils::LDAPServer::get_instance();
    // The entry stays empty and only the status tells that the kind is not configured;
    // getAuthenticationInfo adds the pair to the document all the same.
    if (!server->isServerDetailsValid()) {
        status = support::Reply::directoryLoginNotConfigured();
        return;
    }
    json::Object configured = configuredDetails();
    json::Array offered;
    const json::Array& parts = configured[JsonConstants::DISTINGUISHED_NAME];
    for (const json::UnknownElement& part : parts) {
        // A part that is no object is not caught here (it fails the request).
        const json::Object& element = part;
        // The "uid" parts are left out of the name on offer and the rest keep their order: a
        // configured uid, unit and domain component are offered as unit and domain component.
        // directoryNameOf passes over "uid" as well, so the base is made without it too.
        if (support::textAt(element, JsonConstants::KEY) != USER_ID_KEY) {
            offered.Insert(part);
        }
    }
    entry[JsonConstants::TYPE] = json::String(Type());
    // Directory names compare without regard to case, whatever the host's
    // accounts do: "USR1" binds as usr1.
    entry[JsonConstants::INFO][JsonConstants::IS_USERNAME_CASE_SENSITIVE] = json::Boolean(false);
    entry[JsonConstants::INFO][JsonConstants::DISTINGUISHED_NAME] = offered;
    status = support::Reply::loginKindOffered();
}

} // namespace plugins
