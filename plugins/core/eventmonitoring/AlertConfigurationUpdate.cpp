// The updates of the alert configuration and its rollback.
#include "plugins/core/eventmonitoring/AlertConfigurationUpdate.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertConfigurationRules.h"
#include "plugins/core/eventmonitoring/AlertPassword.h"
#include "plugins/support/MemberReads.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <optional>
#include <string>
#include <utility>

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
// The reason is empty here; refusedBody fills it in on a copy, while the other callers answer
// without one.
const Outcome MISSING_MEMBER{Outcome::InvalidUriParameter, 400};
// The server's own failure, never the client's: the body was usable.
const Outcome NOT_WRITTEN{Outcome::NotWritten, 500};

// The kind is fixed and only the status is the caller's; the reason stays empty unless
// wronglyTyped adds the breach.
Outcome invalid(int httpStatus)
{
    return Outcome{Outcome::InvalidConfiguration, httpStatus};
}

// A member present with another kind, or out of its range, is the client's
// invalid configuration: refused before anything is stored, never stored as
// sent nor read as an empty value. The answer names the member.
Outcome wronglyTyped(const char* operation, const support::RuleBreach& breach)
{
    utils::formatted_log_t(utils::CRITICAL, "Invalid alertConfig received from client - %1%: %2%") %
        operation % breach.text();
    Outcome outcome = invalid(400);
    outcome.reason = breach.text();
    return outcome;
}

// A body that breaks the one the row declares (updateBody): a member of
// another kind refuses it as an unusable configuration, a member missing or
// of a name the update does not take as the request's fault.
std::optional<Outcome> refusedBody(const json::Object& body)
{
    support::RuleBreach breach;
    // A body that keeps the contract gives std::nullopt, which the caller reads as "go on";
    // otherwise the breach says which member failed and which refusal belongs to it.
    if (support::bodyKeepsContract(updateBody(), body, breach)) {
        return std::nullopt;
    }
    // The breach carries its refusal as a pointer to a member function of support::Reply, so the
    // two cases are told apart by comparing pointers, both taken as Reply::Answer.
    if (breach.refusal == static_cast<support::Reply::Answer>(&support::Reply::invalidAlertConfiguration)) {
        return wronglyTyped("update", breach);
    }
    utils::formatted_log_t(utils::CRITICAL, "Invalid alertConfig received from client: %1%") % breach.text();
    // A copy, so that the reason of this request never reaches the shared constant.
    Outcome outcome = MISSING_MEMBER;
    outcome.reason = breach.text();
    return outcome;
}

// These texts travel as bare pointers through WriteFailure::file into Outcome::file, which
// outlives the call. String literals last for the whole run; a pointer into a local string would
// dangle.
const char* const DEFAULT_FILE = "default alert configuration";
const char* const KEY_FILE = "alert credential key";

// A failure of the write phase, returned by its steps: a file of the
// server's own unusable (`file` names which; the body was usable, the server
// is at fault, never the client), or, without a file, the new document not
// stored (a full disk, for one). A step returns std::nullopt when it did its part.
struct WriteFailure {
    // nullptr means that the new document was not stored; failedWrite chooses the outcome by this
    // pointer alone.
    const char* file;
    std::string why;
    // Where the file is unusable, for the answer (see Outcome::reason).
    std::string where{};
};
using WriteStep = std::optional<WriteFailure>;

// `where` stays empty; a step that knows the place, as currentDocument does, sets it afterwards.
WriteFailure serverFileFault(const char* file, const std::string& why)
{
    return WriteFailure{file, why};
}

// The null file is what makes failedWrite answer NOT_WRITTEN instead of ServerFileUnusable.
WriteFailure notStored(const std::string& why)
{
    return WriteFailure{nullptr, why};
}

// The outcome of a failed write phase, logged with the operation's name.
Outcome failedWrite(const WriteFailure& failure, const char* operation)
{
    // Must be tested first: the message below formats failure.file, which is null in this case.
    if (failure.file == nullptr) {
        utils::formatted_log_t(utils::CRITICAL, "%1%") % failure.why;
        return NOT_WRITTEN;
    }
    utils::formatted_log_t(utils::CRITICAL, "%1%: the server's %2% is unusable: %3%") % operation %
        failure.file % failure.why;
    // `why` goes to the log only. The client gets the file's name and `where`, so the path built
    // into `why` stays out of the answer.
    return Outcome{Outcome::ServerFileUnusable, 500, failure.file, failure.where};
}

// The key file unusable: no password could be protected.
WriteFailure keyFileFault()
{
    return serverFileFault(KEY_FILE, alertpassword::keyFilePath() + " unusable: no password is protected");
}

// The members an e-mail action cannot go without (every action's own are
// the body's: AlertConfigurationRules.h).
bool actionsValid(const json::Array& actions)
{
    // One e-mail action that lacks a member refuses the whole array, so an update is never applied
    // in part.
    for (const json::UnknownElement& element : actions) {
        const json::Object action = support::objectAt(element);
        if (support::textAt(action, TYPE) != EMAIL_TYPE) {
            continue;
        }
        // Presence alone is tested here, whatever the kind; the callers run actionsBreach
        // afterwards for the values.
        for (const char* member : {SENDER, HOST, PORT, TO, AUTHENTICATION}) {
            if (json::find<json::UnknownElement>(action, member) == nullptr) {
                return false;
            }
        }
        const json::Array* to = json::find<json::Array>(action, TO);
        if (to == nullptr || to->Empty()) {
            utils::formatted_log_t(utils::CRITICAL, "Invalid update actions received - RCPTS_EMAIL_ID Empty");
        }
        // Authentication has to be an object with a "type" of its own; a plain text in its place
        // ends here as well.
        const json::Object* authentication = json::find<json::Object>(action, AUTHENTICATION);
        if (authentication == nullptr || json::find<json::UnknownElement>(*authentication, TYPE) == nullptr) {
            return false;
        }
        // Credentials are needed for each authentication type but "NONE": {"type": "NONE"} passes
        // without them, while another type needs both the user name and the password, present in
        // the action itself and not inside "authentication".
        if (support::textAt(*authentication, TYPE) != NONE &&
            (json::find<json::UnknownElement>(action, USERNAME) == nullptr ||
             json::find<json::UnknownElement>(action, PASSWORD) == nullptr)) {
            return false;
        }
    }
    return true;
}

// Re-reads the current file; the lock is held.
WriteStep currentDocument(const std::string& path, json::Object& document)
{
    std::string where;
    // Reading only once the lock is held makes the merge start from the last stored state; a
    // document read earlier could undo another update when written back.
    if (!readDocument(path, document, &where)) {
        WriteFailure failure =
            serverFileFault(CURRENT_FILE, path + " missing, of another kind or unreadable" +
                                              (where.empty() ? std::string() : " (" + where + ")"));
        failure.where = where;
        return failure;
    }
    return std::nullopt;
}

// Returns a reference into `document`, valid only while the document lives and the array stays in
// place. Levels that are missing or of another kind are created empty on the way, so a mere lookup
// through this function changes the document.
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
    // The stored rules drive the loop, so a severity that is not stored is never added. With INFO
    // and FATAL stored, a body with FATAL and PROGRESS replaces the FATAL rule and drops the
    // other.
    for (json::UnknownElement& element : stored) {
        const std::string severity = support::textAt(element, SEVERITY);
        for (const json::UnknownElement& candidate : rules) {
            json::Object rule = support::objectAt(candidate);
            if (support::textAt(rule, SEVERITY) != severity) {
                continue;
            }
            // Called for its effect: a rule sent without actions is stored with an empty array, so
            // readers find an array there.
            rule[ACTIONS].ConvertTo<json::Array>();
            element = rule;
            replaced = true;
            // The first sent rule of a severity wins; a second one for the same severity in the
            // body is ignored.
            break;
        }
    }
    return replaced;
}

// E-mail normalisation and merge by name.
WriteStep mergeActions(json::Array& stored, const json::Array& actions)
{
    // Sent actions are merged one after the other into the same array, so of two with the same
    // name the later replaces the earlier, the reverse of mergeGlobal.
    for (const json::UnknownElement& element : actions) {
        json::Object action = support::objectAt(element);
        const std::string name = support::textAt(action, NAME);
        // Stores exactly the text that the merge below compares, so that a later update finds this
        // action by the same name.
        action[NAME] = json::String(name);
        if (support::textAt(action, TYPE) == EMAIL_TYPE) {
            // The flag is derived from the host and overwrites one sent by the client: the
            // unconfigured host gives false, another host true.
            action[IS_ACTIVE] = json::Boolean(support::textAt(action, HOST) != UNCONFIGURED_HOST);
            // Find does not create the member, so an action sent without a password is stored
            // without one.
            const json::Object::iterator password = action.Find(PASSWORD);
            if (password != action.end()) {
                const std::string clear = password->element.Is<json::String>()
                                              ? password->element.CastTo<json::String>().Value()
                                              : "";
                std::string protectedText;
                // Returning in mid-loop leaves `stored` half merged. That is harmless to the file,
                // since the document is the caller's local copy and the callers skip writeStep
                // after a failure.
                if (!alertpassword::protectPassword(clear, protectedText)) {
                    return keyFileFault();
                }
                password->element = json::String(protectedText);
            }
        }
        bool merged = false;
        for (json::UnknownElement& existing : stored) {
            if (support::textAt(existing, NAME) == name) {
                // The whole action is replaced, not merged member by member: what the client
                // leaves out of an existing action is lost.
                existing = action;
                merged = true;
                break;
            }
        }
        if (!merged) {
            stored.Insert(action);
        }
    }
    return std::nullopt;
}

// The last step of the three updates, run under the lock with the merged document.
WriteStep writeStep(const std::string& path, json::Object& document)
{
    utils::formatted_log_t(utils::DEBUG, "Update Alert configuration - file name:  %1%") % path;
    // Covers the whole stored array and not just the actions sent, so even an update of global
    // rules alone can fail on the key file. It has to come before the write.
    if (!protectStoredPasswords(storedArray(document, ACTIONS))) {
        return keyFileFault();
    }
    if (!writeDocument(path, document)) {
        return notStored("current alert configuration not written");
    }
    return std::nullopt;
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
    // Taken after the checks on the body, so a refused request never waits for the lock, and kept
    // until the return so that read, merge and write form one unit.
    utils::UniqueLock_SMutex hold(&lock(), false);
    json::Object document;
    WriteStep failure = currentDocument(path, document);
    if (!failure) {
        // Without a matching severity the document is unchanged, so the write is skipped and the
        // request still counts as a success.
        if (!mergeGlobal(storedArray(document, GLOBAL), *rules)) {
            utils::formatted_log_t(utils::CRITICAL, "Global rule not updated...");
            return SUCCESS;
        }
        failure = writeStep(path, document);
    }
    // A WriteStep that holds a value is a failure; an empty one means that the steps did their
    // part.
    return failure ? failedWrite(*failure, "updateGlobal") : SUCCESS;
}

Outcome updateActions(const json::Object& body, const std::string& path)
{
    const json::Array* actions = json::find<json::Array>(body, ACTIONS);
    if (actions == nullptr || actions->Empty()) {
        utils::formatted_log_t(utils::CRITICAL, "Invalid alertConfig received from client - updateActions");
        return invalid(400);
    }
    // Presence is checked before kinds, so an action that both lacks a member and has a mistyped
    // one is answered as a missing member, without a reason.
    if (!actionsValid(*actions)) {
        return MISSING_MEMBER;
    }
    if (const std::optional<support::RuleBreach> breach = actionsBreach(*actions, ACTIONS)) {
        return wronglyTyped("updateActions", *breach);
    }
    utils::UniqueLock_SMutex hold(&lock(), false);
    json::Object document;
    WriteStep failure = currentDocument(path, document);
    if (!failure) {
        // Each step runs only while `failure` is empty, so the first failure is the one reported
        // and nothing is written after it.
        failure = mergeActions(storedArray(document, ACTIONS), *actions);
    }
    if (!failure) {
        failure = writeStep(path, document);
    }
    return failure ? failedWrite(*failure, "updateActions") : SUCCESS;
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
    const json::Array* actions = json::find<json::Array>(body, ACTIONS);
    if (actions == nullptr) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Invalid alertConfig received from client - updateProperties");
        return invalid(400);
    }
    if (actions->Empty() || !actionsValid(*actions)) {
        return MISSING_MEMBER;
    }
    // Rules and actions are both checked before the lock is taken: one bad action also keeps the
    // global rules of the same body from being stored.
    if (const std::optional<support::RuleBreach> breach = actionsBreach(*actions, ACTIONS)) {
        return wronglyTyped("updateProperties", *breach);
    }
    utils::UniqueLock_SMutex hold(&lock(), false);
    json::Object document;
    WriteStep failure = currentDocument(path, document);
    if (!failure) {
        // The result is not needed here: the actions have to be written even when no global rule
        // matched.
        mergeGlobal(storedArray(document, GLOBAL), *rules);
        failure = mergeActions(storedArray(document, ACTIONS), *actions);
    }
    if (!failure) {
        // One write stores both merges, so the file never holds the new rules without the new
        // actions.
        failure = writeStep(path, document);
    }
    return failure ? failedWrite(*failure, "updateProperties") : SUCCESS;
}

// A member that must be there with the given type; nullptr when it is not.
template <class T> T* required(json::Object* object, const char* name)
{
    // Accepting null lets calls be chained without a test between them: when "info" is missing,
    // the reads of the host, the login and its two members all give null too.
    if (object == nullptr) {
        return nullptr;
    }
    const json::Object::iterator found = object->Find(name);
    if (found == object->end() || !found->element.Is<T>()) {
        return nullptr;
    }
    // The kind was tested above, so this returns the member itself, with its value untouched, for
    // the caller to change in place.
    return &found->element.ConvertTo<T>();
}

// Step 6 of the rollback: the first older "EMAIL" settings entry of the
// default file at `path`.
WriteStep prepareOlderSettings(json::Object& document, const std::string& path)
{
    const json::Object* configuration = json::find<json::Object>(document, ALERT_CONFIGURATION);
    // A default file without older settings is valid: there is nothing to prepare and the rollback
    // goes on.
    if (configuration == nullptr || json::find<json::Array>(*configuration, "config") == nullptr) {
        utils::formatted_log_t(utils::DEBUG, "jsonConfigArray.Size():  %1%") % 0;
        return std::nullopt;
    }
    // Both pointers can be dereferenced, since the lookup above found the object and the array.
    // The second access is needed for a reference that may be modified.
    json::Array& entries =
        *required<json::Array>(required<json::Object>(&document, ALERT_CONFIGURATION), "config");
    utils::formatted_log_t(utils::DEBUG, "jsonConfigArray.Size():  %1%") % entries.Size();
    const auto mistyped = [&](const std::string& what) {
        return serverFileFault(DEFAULT_FILE, path + ": " + what);
    };
    for (json::UnknownElement& element : entries) {
        // Entries ahead of the first "EMAIL" one are checked as well, so a malformed one stops the
        // rollback even if its settings are not used; those after it are never looked at.
        json::Object* entry = json::find<json::Object>(element);
        if (entry == nullptr) {
            return mistyped("an older settings entry is no object");
        }
        const json::String* type = required<json::String>(entry, TYPE);
        if (type == nullptr) {
            return mistyped("missing or mistyped \"type\"");
        }
        if (type->Value() != EMAIL_TYPE) {
            continue;
        }
        // The pointers may be null until the table below is checked; none is dereferenced before
        // that.
        json::Object* info = required<json::Object>(entry, "info");
        const json::String* host = required<json::String>(info, HOST);
        json::Object* login = required<json::Object>(info, "authenticationType");
        json::String* userName = required<json::String>(login, "userName");
        json::String* password = required<json::String>(login, PASSWORD);
        // The first member missing or mistyped, in the order they are read.
        const std::pair<const void*, const char*> members[] = {{info, "info"},
                                                               {host, HOST},
                                                               {login, "authenticationType"},
                                                               {userName, "userName"},
                                                               {password, PASSWORD}};
        // The order decides which name is reported. With "authenticationType" missing, login,
        // userName and password are all null, and the message names "authenticationType", the
        // cause, rather than the two that follow from it.
        for (const auto& member : members) {
            if (member.first == nullptr) {
                return mistyped(std::string("missing or mistyped \"") + member.second + "\"");
            }
        }
        utils::formatted_log_t(utils::DEBUG, "strSMTPAddress:  %1%") % host->Value();
        (*entry)["configured"] = json::Boolean(host->Value() != UNCONFIGURED_HOST);
        std::string protectedText;
        // Protected before either credential is assigned, so a key failure returns with both texts
        // of the entry still as read.
        if (!alertpassword::protectPassword(password->Value(), protectedText)) {
            return keyFileFault();
        }
        *userName = json::String(utils::Conversion::encodeStringtoBase64(userName->Value()));
        *password = json::String(protectedText);
        // Ends the loop after the first "EMAIL" entry; later ones keep their contents as read.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

Outcome updateAlertConfiguration(const json::Object& body, const std::string& currentPath)
{
    LOG_FUNCTION_ENTRY();
    // The members, their kinds and what each rule and action holds: the
    // body the row declares (AlertConfigurationRules.h).
    if (body.Empty()) {
        return MISSING_MEMBER;
    }
    // Runs before the choice of update, so the functions below receive only bodies that keep the
    // declared contract.
    if (const std::optional<Outcome> refused = refusedBody(body)) {
        return *refused;
    }
    // Looks for the member whatever its kind; the chosen update then asks for an array and refuses
    // anything else.
    const bool hasGlobal = json::find<json::UnknownElement>(body, GLOBAL) != nullptr;
    const bool hasActions = json::find<json::UnknownElement>(body, ACTIONS) != nullptr;
    if (!hasGlobal && !hasActions) {
        return MISSING_MEMBER;
    }
    // Three ways remain: actions alone, both members, or global rules alone, which falls through
    // to the last line. Each takes the lock itself, so it must not be held here.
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
    // Taken before the default file is read and kept through the write, so no update can slip in
    // between and be overwritten unseen.
    utils::UniqueLock_SMutex hold(&lock(), false);
    utils::formatted_log_t(utils::DEBUG, "Rollback Alert configuration - file name:  %1%") % currentPath;
    utils::formatted_log_t(utils::DEBUG, "Rollback Default Alert configuration - file name:  %1%") %
        defaultPath;
    // Every file read here is the server's own: no failure is the client's.
    json::Object document;
    WriteStep failure;
    // No place is asked for here, so the answer names the default file but carries no reason.
    if (!readDocument(defaultPath, document)) {
        failure = serverFileFault(DEFAULT_FILE, defaultPath + " missing, of another kind or unreadable");
    }
    if (!failure) {
        failure = prepareOlderSettings(document, defaultPath);
    }
    // The lookup has to come first: storedArray would add an empty actions array to a default file
    // that has none.
    if (!failure && json::find<json::Array>(propertiesOf(document), ACTIONS) != nullptr &&
        !protectStoredPasswords(storedArray(document, ACTIONS))) {
        failure = keyFileFault();
    }
    // Up to this point only the document in memory has changed, so a failure leaves the current
    // file as it was.
    if (failure) {
        utils::formatted_log_t(utils::CRITICAL, "Problem in rollback alert configuration");
        return failedWrite(*failure, "rollbackAlertConfiguration");
    }
    // The old file stays when the new one cannot be written.
    return writeDocument(currentPath, document) ? SUCCESS : NOT_WRITTEN;
}

} // namespace alertconfig
} // namespace plugins
