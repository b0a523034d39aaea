// Loading, reading and writing the alert configuration file.
#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"

#include "plugins/core/eventmonitoring/AlertPassword.h"
#include "plugins/support/MemberReads.h"

#include "utils/AtomicFile.h"
#include "utils/FileBounds.h"
#include "utils/Logger.h"
#include "utils/ParsedFileCache.h"
#include "utils/Preferences.h"
#include "utils/RegularFile.h"
#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace plugins {
namespace alertconfig {

const char* const ALERT_CONFIGURATION = "alertConfiguration";
const char* const PROPERTIES = "properties";
const char* const EVENTS = "events";
const char* const GLOBAL = "global";
const char* const ACTIONS = "actions";
const char* const SEVERITY = "severity";
const char* const NAME = "name";
const char* const TYPE = "type";
const char* const IS_ACTIVE = "isActive";
const char* const PASSWORD = "password";
const char* const EMAIL_TYPE = "EMAIL";
const char* const CURRENT_FILE = "alert configuration";

namespace {

const char* const TYPE_ID = "typeId";
const char* const GLOBAL_ACTION = "global";

// A failed load: the rule or member that stopped it; std::nullopt when none did.
using LoadFailure = std::optional<std::string>;

LoadFailure noArray(const char* name)
{
    return std::string("no array \"") + name + "\"";
}

// Step 5.1: the names a rule's "actions" stand for, "global" expanded.
LoadFailure candidateNames(const json::Object& properties, const json::Array& ruleActions,
                           const std::string& severity, std::vector<std::string>& names)
{
    for (const json::UnknownElement& element : ruleActions) {
        const std::string name = support::textAt(element);
        if (name != GLOBAL_ACTION) {
            names.push_back(name);
            continue;
        }
        const json::Array* globals = json::find<json::Array>(properties, GLOBAL);
        if (globals == nullptr) {
            return noArray(GLOBAL);
        }
        for (const json::UnknownElement& rule : *globals) {
            if (!rule.Is<json::Object>()) {
                return LoadFailure("a global rule is no object");
            }
            const json::Object& global = rule.CastTo<json::Object>();
            if (support::textAt(global, SEVERITY) != severity) {
                continue;
            }
            for (const json::UnknownElement& action : support::arrayAt(global, ACTIONS)) {
                names.push_back(support::textAt(action));
            }
            break;
        }
    }
    return std::nullopt;
}

// Adds the rule of every event of the document; the failure at the first
// unusable one, the rules before it added.
LoadFailure fillTable(const json::Object& document, EventTable& table)
{
    const json::Object& properties = propertiesOf(document);
    const json::Array* events = json::find<json::Array>(properties, EVENTS);
    if (events == nullptr) {
        return noArray(EVENTS);
    }
    for (const json::UnknownElement& element : *events) {
        if (!element.Is<json::Object>()) {
            return LoadFailure("an event rule is no object");
        }
        const json::Object& rule = element.CastTo<json::Object>();
        const json::Object::const_iterator typeId = rule.Find(TYPE_ID);
        const json::Object::const_iterator severity = rule.Find(SEVERITY);
        if (typeId == rule.end() ||
            !(typeId->element.Is<json::Number>() || typeId->element.Is<json::UInt64>()) ||
            severity == rule.end() || !severity->element.Is<json::String>()) {
            return LoadFailure("an event rule without typeId or severity");
        }
        const std::string severityName = severity->element.CastTo<json::String>().Value();
        const json::Array* ruleActions = json::find<json::Array>(rule, ACTIONS);
        if (ruleActions == nullptr) {
            return noArray(ACTIONS);
        }
        std::vector<std::string> names;
        const LoadFailure namesFailure = candidateNames(properties, *ruleActions, severityName, names);
        if (namesFailure) {
            return namesFailure;
        }
        const json::Array* actionList = json::find<json::Array>(properties, ACTIONS);
        if (actionList == nullptr) {
            return noArray(ACTIONS);
        }
        const json::Array& actions = *actionList;
        std::vector<std::string> entry{severityName};
        for (const std::string& name : names) {
            for (const json::UnknownElement& action : actions) {
                if (action.Is<json::Object>() &&
                    support::textAt(action.CastTo<json::Object>(), NAME) == name &&
                    support::booleanAt(action.CastTo<json::Object>(), IS_ACTIVE)) {
                    entry.push_back(name);
                }
            }
        }
        double code = support::numberAt(rule, TYPE_ID);
        code = code < INT32_MIN ? INT32_MIN : (code > INT32_MAX ? INT32_MAX : code);
        table.emplace(static_cast<std::int32_t>(code), entry);
    }
    return std::nullopt;
}

// Where a text stops being JSON, for the answer and the log: the file's
// name (never its folder), the line and column (from 1) and the reader's
// kind of fault. The answer leaves out the text the reader quotes, which
// may be a stored login; `detail` gets the whole message for the log.
std::string noJsonFault(const std::string& path, const json::Exception& error, std::string& detail)
{
    detail = error.what();
    std::string kind = detail.substr(0, detail.find_first_of(":;"));
    std::optional<json::Reader::Location> where;
    if (const auto* parse = dynamic_cast<const json::Reader::ParseException*>(&error)) {
        where = parse->locationBegin();
    } else if (const auto* scan = dynamic_cast<const json::Reader::ScanException*>(&error)) {
        where = scan->location();
    }
    std::string fault = path.substr(path.find_last_of('/') + 1);
    if (where) {
        fault += " line " + std::to_string(where->line + 1) + ", column " + std::to_string(where->column + 1);
    }
    return fault + ": " + kind;
}

// Parses `text` into `document`; false, with the fault, when it is no JSON.
// The path and the text: the text is the file the path names, read next to the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool parseDocument(const std::string& path, const std::string& text, json::Object& document,
                   // Fault and detail out-parameters: both answer one parse failure.
                   // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                   std::string* fault, std::string* detail)
{
    // The reader answers a text that is no document with its exception only.
    try {
        std::istringstream in(text);
        json::Reader::Read(document, in);
        return true;
    } catch (const json::Exception& error) {
        std::string message;
        const std::string where = noJsonFault(path, error, message);
        if (fault != nullptr) {
            *fault = where;
        }
        if (detail != nullptr) {
            *detail = message;
        }
        return false;
    }
}

// The last configuration of each current file that loaded in this process;
// the lock is held.
std::map<std::string, std::shared_ptr<const LoadedConfiguration>>& lastGood()
{
    static std::map<std::string, std::shared_ptr<const LoadedConfiguration>> loads;
    return loads;
}

// The configuration that stays in force while the file at `path` is no
// JSON: its last good one, else the factory file's. The lock is held.
std::shared_ptr<const LoadedConfiguration> inForceDespite(const std::string& path, const std::string& fault,
                                                          const std::string& detail)
{
    auto loaded = std::make_shared<LoadedConfiguration>();
    const auto last = lastGood().find(path);
    const char* instead = "the last good configuration";
    if (last != lastGood().end()) {
        *loaded = *last->second;
    } else {
        // What of it loads, as loadAlertConfiguration keeps it.
        instead = "the factory configuration";
        if (readDocument(utils::Preferences::get_instance()->get_default_alert_config_file(),
                         loaded->document)) {
            fillTable(loaded->document, loaded->table);
        }
    }
    loaded->result = 1;
    loaded->fault = fault + "; " + instead + " stays in force";
    utils::formatted_log_t(
        utils::CRITICAL, "Alert configuration %1% not loaded, it is no JSON: %2% (%3%); %4% stays in force") %
        path % fault % detail % instead;
    return loaded;
}

// A file's text loaded as loadAlertConfiguration loads it; nullptr when a
// rule is unusable. A text that is no JSON leaves the configuration in force.
std::shared_ptr<const LoadedConfiguration> parsedConfiguration(const std::string& path,
                                                               const std::string& text)
{
    auto loaded = std::make_shared<LoadedConfiguration>();
    std::string fault;
    std::string detail;
    if (!parseDocument(path, text, loaded->document, &fault, &detail)) {
        return inForceDespite(path, fault, detail);
    }
    return fillTable(loaded->document, loaded->table) ? nullptr : loaded;
}

} // namespace

utils::SharedMutex& lock()
{
    static utils::SharedMutex mutex;
    return mutex;
}

const json::Object& propertiesOf(const json::Object& document)
{
    return support::objectAt(document, ALERT_CONFIGURATION, PROPERTIES);
}

bool readDocument(const std::string& path, json::Object& document, std::string* fault)
{
    std::string text;
    if (!utils::readRegularText(path, utils::filebounds::ALERT_CONFIGURATION_BYTES, text,
                                "alert configuration")) {
        return false;
    }
    return parseDocument(path, text, document, fault, nullptr);
}

bool writeDocument(const std::string& path, const json::Object& document)
{
    std::ostringstream text;
    json::Writer::Write(document, text);
    // It holds the SMTP login: readable by the service account only,
    // whatever bits the file had.
    std::string error;
    if (!utils::replaceFileContents(path, text.str(), S_IRUSR | S_IWUSR, error)) {
        utils::formatted_log_t(utils::CRITICAL, "alert configuration %1% not written: %2%") % path % error;
        return false;
    }
    return true;
}

int loadAlertConfiguration(const std::string& path, json::Object& document, EventTable& table)
{
    LOG_FUNCTION_ENTRY();
    utils::UniqueLock_SMutex hold(&lock(), false);
    utils::formatted_log_t(utils::DEBUG, "Load Alert configuration - file name:  %1%") % path;
    document = json::Object();
    table.clear();
    const LoadFailure failure =
        readDocument(path, document) ? fillTable(document, table) : LoadFailure("file missing or no JSON");
    if (failure) {
        utils::formatted_log_t(utils::CRITICAL, "Problem in loading alert configuration...");
        utils::formatted_log_t(utils::DEBUG, "%1%") % *failure;
        return 1;
    }
    return 0;
}

std::shared_ptr<const LoadedConfiguration> currentAlertConfiguration(const std::string& path)
{
    static utils::ParsedFileCache<LoadedConfiguration> loads(parsedConfiguration,
                                                             utils::filebounds::ALERT_CONFIGURATION_BYTES);
    {
        utils::UniqueLock_SMutex hold(&lock(), false);
        if (std::shared_ptr<const LoadedConfiguration> loaded = loads.current(path)) {
            if (loaded->fault.empty()) {
                lastGood()[path] = loaded;
            }
            return loaded;
        }
    }
    auto loaded = std::make_shared<LoadedConfiguration>();
    loaded->result = loadAlertConfiguration(path, loaded->document, loaded->table);
    return loaded;
}

bool protectStoredPasswords(json::Array& actions)
{
    for (json::UnknownElement& element : actions) {
        if (!element.Is<json::Object>()) {
            continue;
        }
        json::Object& action = element.ConvertTo<json::Object>();
        const json::Object::iterator password = action.Find(PASSWORD);
        if (support::textAt(action, TYPE) != EMAIL_TYPE || password == action.end() ||
            !password->element.Is<json::String>()) {
            continue;
        }
        const std::string stored = password->element.CastTo<json::String>().Value();
        if (alertpassword::isProtected(stored)) {
            continue;
        }
        std::string clear;
        std::string protectedText;
        if (!alertpassword::unprotectPassword(stored, clear) ||
            !alertpassword::protectPassword(clear, protectedText)) {
            return false;
        }
        password->element = json::String(protectedText);
    }
    return true;
}

} // namespace alertconfig
} // namespace plugins
