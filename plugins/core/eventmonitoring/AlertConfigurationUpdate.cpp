// The updates of the alert configuration and its rollback.
#include "plugins/core/eventmonitoring/AlertConfigurationUpdate.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertConfigurationRules.h"
#include "plugins/core/eventmonitoring/AlertPassword.h"
#include "plugins/support/MemberReads.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <stdexcept>

namespace plugins {
namespace alertconfig {

namespace {

const char* const HOST = "host";
const char* const PORT = "port";
const char* const SENDER = "sender";
const char* const TO = "to";
const char* const AUTHENTICATION = "authentication";
const char* const USERNAME = "username";
const char* const NONE = "NONE";
const char* const UNCONFIGURED_HOST = "127.0.0.1";

const Outcome SUCCESS{Outcome::Success, 200};
const Outcome MISSING_MEMBER{Outcome::InvalidUriParameter, 400};
// The server's own failure, never the client's: the body was usable.
const Outcome NOT_WRITTEN{Outcome::NotWritten, 500};

Outcome invalid(int httpStatus)
{
    return Outcome{Outcome::InvalidConfiguration, httpStatus};
}

// A member present with another kind, or out of its range, is the client's
// invalid configuration: refused before anything is stored, never stored as
// sent nor read as an empty value.
Outcome wronglyTyped(const char* operation)
{
    utils::formatted_log_t(utils::CRITICAL,
                           "Invalid alertConfig received from client - %1%: a member of another kind or "
                           "out of range") %
        operation;
    return invalid(400);
}

const char* const CURRENT_FILE = "alert configuration";
const char* const DEFAULT_FILE = "default alert configuration";
const char* const KEY_FILE = "alert credential key";

// A failure of the write phase (file unreadable or unwritable, password not protected).
struct WriteFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The new document could not be stored (a full disk, for one).
struct NotStored : WriteFailure {
    using WriteFailure::WriteFailure;
};

// A file of the server's own is unusable: `file` names which. The body was
// usable; the server is at fault, never the client.
struct ServerFileFault : WriteFailure {
    ServerFileFault(const char* file, const std::string& why) : WriteFailure(why), file(file) {}
    const char* file;
};

Outcome serverFileUnusable(const ServerFileFault& fault, const char* operation)
{
    utils::formatted_log_t(utils::CRITICAL, "%1%: the server's %2% is unusable: %3%") % operation %
        fault.file % fault.what();
    return Outcome{Outcome::ServerFileUnusable, 500, fault.file};
}

bool rulesValid(const json::Array& rules)
{
    for (const json::UnknownElement& element : rules) {
        const json::Object rule = support::objectAt(element);
        if (json::find<json::UnknownElement>(rule, SEVERITY) == nullptr ||
            json::find<json::UnknownElement>(rule, ACTIONS) == nullptr) {
            return false;
        }
    }
    return true;
}

bool actionsValid(const json::Array& actions)
{
    for (const json::UnknownElement& element : actions) {
        const json::Object action = support::objectAt(element);
        if (json::find<json::UnknownElement>(action, NAME) == nullptr ||
            json::find<json::UnknownElement>(action, IS_ACTIVE) == nullptr ||
            json::find<json::UnknownElement>(action, TYPE) == nullptr) {
            return false;
        }
        if (support::textAt(action, TYPE) != EMAIL_TYPE) {
            continue;
        }
        for (const char* member : {SENDER, HOST, PORT, TO, AUTHENTICATION}) {
            if (json::find<json::UnknownElement>(action, member) == nullptr) {
                return false;
            }
        }
        const json::Array* to = json::find<json::Array>(action, TO);
        if (to == nullptr || to->Empty()) {
            utils::formatted_log_t(utils::CRITICAL, "Invalid update actions received - RCPTS_EMAIL_ID Empty");
        }
        const json::Object* authentication = json::find<json::Object>(action, AUTHENTICATION);
        if (authentication == nullptr || json::find<json::UnknownElement>(*authentication, TYPE) == nullptr) {
            return false;
        }
        if (support::textAt(*authentication, TYPE) != NONE &&
            (json::find<json::UnknownElement>(action, USERNAME) == nullptr ||
             json::find<json::UnknownElement>(action, PASSWORD) == nullptr)) {
            return false;
        }
    }
    return true;
}

// Re-reads the current file; the lock is held.
json::Object currentDocument(const std::string& path)
{
    json::Object document;
    if (!readDocument(path, document)) {
        throw ServerFileFault(CURRENT_FILE, path + " missing, of another kind or unreadable");
    }
    return document;
}

json::Array& storedArray(json::Object& document, const char* name)
{
    json::Object& configuration = document[ALERT_CONFIGURATION].ConvertTo<json::Object>();
    json::Object& properties = configuration[PROPERTIES].ConvertTo<json::Object>();
    return properties[name].ConvertTo<json::Array>();
}

// Merge by severity; true when a stored rule was replaced.
bool mergeGlobal(json::Array& stored, const json::Array& rules)
{
    bool replaced = false;
    for (json::UnknownElement& element : stored) {
        const std::string severity = support::textAt(element, SEVERITY);
        for (const json::UnknownElement& candidate : rules) {
            json::Object rule = support::objectAt(candidate);
            if (support::textAt(rule, SEVERITY) != severity) {
                continue;
            }
            rule[ACTIONS].ConvertTo<json::Array>();
            element = rule;
            replaced = true;
            break;
        }
    }
    return replaced;
}

// E-mail normalisation and merge by name.
void mergeActions(json::Array& stored, const json::Array& actions)
{
    for (const json::UnknownElement& element : actions) {
        json::Object action = support::objectAt(element);
        const std::string name = support::textAt(action, NAME);
        action[NAME] = json::String(name);
        if (support::textAt(action, TYPE) == EMAIL_TYPE) {
            action[IS_ACTIVE] = json::Boolean(support::textAt(action, HOST) != UNCONFIGURED_HOST);
            const json::Object::iterator password = action.Find(PASSWORD);
            if (password != action.end()) {
                const std::string clear = password->element.Is<json::String>()
                                              ? password->element.CastTo<json::String>().Value()
                                              : "";
                std::string protectedText;
                if (!alertpassword::protectPassword(clear, protectedText)) {
                    throw ServerFileFault(KEY_FILE, alertpassword::keyFilePath() +
                                                        " unusable: no password is protected");
                }
                password->element = json::String(protectedText);
            }
        }
        bool merged = false;
        for (json::UnknownElement& existing : stored) {
            if (support::textAt(existing, NAME) == name) {
                existing = action;
                merged = true;
                break;
            }
        }
        if (!merged) {
            stored.Insert(action);
        }
    }
}

void writeStep(const std::string& path, json::Object& document)
{
    utils::formatted_log_t(utils::DEBUG, "Update Alert configuration - file name:  %1%") % path;
    if (!protectStoredPasswords(storedArray(document, ACTIONS))) {
        throw ServerFileFault(KEY_FILE, alertpassword::keyFilePath() + " unusable: no password is protected");
    }
    if (!writeDocument(path, document)) {
        throw NotStored("current alert configuration not written");
    }
}

Outcome updateGlobal(const json::Object& body, const std::string& path)
{
    const json::Array* rules = json::find<json::Array>(body, GLOBAL);
    if (rules == nullptr) {
        utils::formatted_log_t(utils::CRITICAL, "Invalid alertConfig received from client - updateGlobal");
        return invalid(400);
    }
    if (rules->Empty()) {
        utils::formatted_log_t(utils::INFO, "jsonGlobalArray Empty - updateGlobal");
        return MISSING_MEMBER;
    }
    utils::formatted_log_t(utils::INFO, "jsonGlobalArray not Empty - updateGlobal");
    if (!rulesValid(*rules)) {
        return MISSING_MEMBER;
    }
    if (!updateKeepsItsKinds(body)) {
        return wronglyTyped("updateGlobal");
    }
    try {
        utils::UniqueLock_SMutex hold(&lock(), false);
        json::Object document = currentDocument(path);
        if (!mergeGlobal(storedArray(document, GLOBAL), *rules)) {
            utils::formatted_log_t(utils::CRITICAL, "Global rule not updated...");
            return SUCCESS;
        }
        writeStep(path, document);
        return SUCCESS;
    } catch (const NotStored& error) {
        utils::formatted_log_t(utils::CRITICAL, "%1%") % error.what();
        return NOT_WRITTEN;
    } catch (const ServerFileFault& fault) {
        return serverFileUnusable(fault, "updateGlobal");
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Exception during updateAlertConfiguration - Update Global: %1%") %
            error.what();
        return NOT_WRITTEN;
    }
}

Outcome updateActions(const json::Object& body, const std::string& path)
{
    const json::Array* actions = json::find<json::Array>(body, ACTIONS);
    if (actions == nullptr || actions->Empty()) {
        utils::formatted_log_t(utils::CRITICAL, "Invalid alertConfig received from client - updateActions");
        return invalid(400);
    }
    if (!actionsValid(*actions)) {
        return MISSING_MEMBER;
    }
    if (!updateKeepsItsKinds(body)) {
        return wronglyTyped("updateActions");
    }
    try {
        utils::UniqueLock_SMutex hold(&lock(), false);
        json::Object document = currentDocument(path);
        mergeActions(storedArray(document, ACTIONS), *actions);
        writeStep(path, document);
        return SUCCESS;
    } catch (const NotStored& error) {
        utils::formatted_log_t(utils::CRITICAL, "%1%") % error.what();
        return NOT_WRITTEN;
    } catch (const ServerFileFault& fault) {
        return serverFileUnusable(fault, "updateActions");
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Exception during updateAlertConfiguration - updateActions: %1%") %
            error.what();
        return NOT_WRITTEN;
    }
}

Outcome updateProperties(const json::Object& body, const std::string& path)
{
    const json::Array* rules = json::find<json::Array>(body, GLOBAL);
    if (rules == nullptr) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Invalid alertConfig received from client - updateProperties");
        return invalid(400);
    }
    if (rules->Empty()) {
        return MISSING_MEMBER;
    }
    utils::formatted_log_t(utils::INFO, "jsonGlobalArray not Empty - updateProperties");
    if (!rulesValid(*rules)) {
        return MISSING_MEMBER;
    }
    const json::Array* actions = json::find<json::Array>(body, ACTIONS);
    if (actions == nullptr) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Invalid alertConfig received from client - updateProperties");
        return invalid(400);
    }
    if (actions->Empty() || !actionsValid(*actions)) {
        return MISSING_MEMBER;
    }
    if (!updateKeepsItsKinds(body)) {
        return wronglyTyped("updateProperties");
    }
    try {
        utils::UniqueLock_SMutex hold(&lock(), false);
        json::Object document = currentDocument(path);
        mergeGlobal(storedArray(document, GLOBAL), *rules);
        mergeActions(storedArray(document, ACTIONS), *actions);
        writeStep(path, document);
        return SUCCESS;
    } catch (const NotStored& error) {
        utils::formatted_log_t(utils::CRITICAL, "%1%") % error.what();
        return NOT_WRITTEN;
    } catch (const ServerFileFault& fault) {
        return serverFileUnusable(fault, "updateProperties");
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Exception during updateAlertConfiguration - updateProperties: %1%") %
            error.what();
        return NOT_WRITTEN;
    }
}

// A member that must be there with the given type.
template <class T> T& required(json::Object& object, const char* name)
{
    const json::Object::iterator found = object.Find(name);
    if (found == object.end() || !found->element.Is<T>()) {
        throw std::invalid_argument(std::string("missing or mistyped \"") + name + "\"");
    }
    return found->element.ConvertTo<T>();
}

// Step 6 of the rollback: the first older "EMAIL" settings entry.
void prepareOlderSettings(json::Object& document)
{
    const json::Object* configuration = json::find<json::Object>(document, ALERT_CONFIGURATION);
    if (configuration == nullptr || json::find<json::Array>(*configuration, "config") == nullptr) {
        utils::formatted_log_t(utils::DEBUG, "jsonConfigArray.Size():  %1%") % 0;
        return;
    }
    json::Array& entries =
        required<json::Array>(required<json::Object>(document, ALERT_CONFIGURATION), "config");
    utils::formatted_log_t(utils::DEBUG, "jsonConfigArray.Size():  %1%") % entries.Size();
    for (json::UnknownElement& element : entries) {
        if (!element.Is<json::Object>()) {
            throw std::invalid_argument("an older settings entry is no object");
        }
        json::Object& entry = element.ConvertTo<json::Object>();
        if (required<json::String>(entry, TYPE).Value() != EMAIL_TYPE) {
            continue;
        }
        json::Object& info = required<json::Object>(entry, "info");
        const std::string host = required<json::String>(info, HOST).Value();
        utils::formatted_log_t(utils::DEBUG, "strSMTPAddress:  %1%") % host;
        entry["configured"] = json::Boolean(host != UNCONFIGURED_HOST);
        json::Object& login = required<json::Object>(info, "authenticationType");
        json::String& userName = required<json::String>(login, "userName");
        json::String& password = required<json::String>(login, PASSWORD);
        std::string protectedText;
        if (!alertpassword::protectPassword(password.Value(), protectedText)) {
            throw ServerFileFault(KEY_FILE,
                                  alertpassword::keyFilePath() + " unusable: no password is protected");
        }
        userName = json::String(utils::Conversion::encodeStringtoBase64(userName.Value()));
        password = json::String(protectedText);
        return;
    }
}

} // namespace

Outcome updateAlertConfiguration(const json::Object& body, const std::string& currentPath)
{
    LOG_FUNCTION_ENTRY();
    if (body.Empty()) {
        return MISSING_MEMBER;
    }
    const bool hasGlobal = json::find<json::UnknownElement>(body, GLOBAL) != nullptr;
    const bool hasActions = json::find<json::UnknownElement>(body, ACTIONS) != nullptr;
    if (!hasGlobal && !hasActions) {
        return MISSING_MEMBER;
    }
    if (!hasGlobal) {
        utils::formatted_log_t(utils::INFO, "Action only Available go to action update - updateGlobal");
        return updateActions(body, currentPath);
    }
    if (hasActions) {
        utils::formatted_log_t(utils::INFO,
                               "Global and Action Available go to property update - updateGlobal");
        return updateProperties(body, currentPath);
    }
    return updateGlobal(body, currentPath);
}

Outcome rollbackAlertConfiguration(const std::string& defaultPath, const std::string& currentPath)
{
    utils::UniqueLock_SMutex hold(&lock(), false);
    utils::formatted_log_t(utils::DEBUG, "Rollback Alert configuration - file name:  %1%") % currentPath;
    utils::formatted_log_t(utils::DEBUG, "Rollback Default Alert configuration - file name:  %1%") %
        defaultPath;
    // Every file read here is the server's own: no failure is the client's.
    json::Object document;
    try {
        if (!readDocument(defaultPath, document)) {
            throw ServerFileFault(DEFAULT_FILE, defaultPath + " missing, of another kind or unreadable");
        }
        try {
            prepareOlderSettings(document);
        } catch (const std::invalid_argument& error) {
            throw ServerFileFault(DEFAULT_FILE, defaultPath + ": " + error.what());
        }
        if (json::find<json::Array>(propertiesOf(document), ACTIONS) != nullptr &&
            !protectStoredPasswords(storedArray(document, ACTIONS))) {
            throw ServerFileFault(KEY_FILE,
                                  alertpassword::keyFilePath() + " unusable: no password is protected");
        }
    } catch (const ServerFileFault& fault) {
        utils::formatted_log_t(utils::CRITICAL, "Problem in rollback alert configuration");
        return serverFileUnusable(fault, "rollbackAlertConfiguration");
    }
    // The old file stays when the new one cannot be written.
    return writeDocument(currentPath, document) ? SUCCESS : NOT_WRITTEN;
}

} // namespace alertconfig
} // namespace plugins
