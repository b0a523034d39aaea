#pragma once

// The alert configuration file: its document
//
//     {"alertConfiguration": {"properties": {"events": [...], "global": [...], "actions": [...]}}}
//
// the per-event table built from it, the one process-wide lock of every
// reader and writer of the current file, and the replacing write.

#include "utils/SharedMutex.h"
#include "json/Object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plugins {
namespace alertconfig {

extern const char* const ALERT_CONFIGURATION; // "alertConfiguration"
extern const char* const PROPERTIES;          // "properties"
extern const char* const EVENTS;              // "events"
extern const char* const GLOBAL;              // "global"
extern const char* const ACTIONS;             // "actions"
extern const char* const SEVERITY;            // "severity"
extern const char* const NAME;                // "name"
extern const char* const TYPE;                // "type"
extern const char* const IS_ACTIVE;           // "isActive"
extern const char* const PASSWORD;            // "password"
extern const char* const EMAIL_TYPE;          // "EMAIL"
// The current file as answers name it (never where it is): "alert configuration".
extern const char* const CURRENT_FILE;

// "typeId" -> [severity, active action names...]; the first rule of an event counts.
using EventTable = std::map<std::int32_t, std::vector<std::string>>;

// The lock of the current file, always taken exclusively.
utils::SharedMutex& lock();

// Parses the file; false when it cannot be read (missing, no regular file,
// larger than filebounds::ALERT_CONFIGURATION_BYTES: utils/RegularFile.h
// never waits on it, so holding the lock over it is safe) or is no JSON
// (the document then holds what was parsed, and `fault`, when given, where
// the text stops being JSON: see LoadedConfiguration::fault).
bool readDocument(const std::string& path, json::Object& document, std::string* fault = nullptr);
// Replaces the file through a file beside it, readable by its owner only
// (0600); false (the old file kept) when that fails.
bool writeDocument(const std::string& path, const json::Object& document);

// Loads the current file under the lock into the document and the table:
// 0, or 1 when the file or a rule is unusable (what was loaded stays).
int loadAlertConfiguration(const std::string& path, json::Object& document, EventTable& table);

// What loadAlertConfiguration loads.
struct LoadedConfiguration {
    json::Object document;
    EventTable table;
    int result = 0;
    // Set when the file is no JSON (a hand edit that lost a comma): its name,
    // line and column and what is wrong there, and which configuration
    // stays in force instead,
    //     "config-current.json line 7, column 9: Unexpected token; the last
    //      good configuration stays in force"
    // The document and table are then that configuration's: the last one
    // of the file that loaded in this process, else the factory file's.
    std::string fault;
};

// loadAlertConfiguration of the file as it is now, shared: a file that loads
// is parsed again only when it changed (utils/ParsedFileCache.h), one whose
// rules are unusable is loaded anew on each call. A file that is no JSON
// keeps the last good configuration in force (see LoadedConfiguration::fault)
// and is logged once at critical level, until it changes.
std::shared_ptr<const LoadedConfiguration> currentAlertConfiguration(const std::string& path);

// The rules, the global rules and the actions of a document; empty when absent.
const json::Object& propertiesOf(const json::Object& document);

// Replaces every "EMAIL" action's password of the earlier form by the
// protected one; false when a password cannot be protected.
bool protectStoredPasswords(json::Array& actions);

} // namespace alertconfig
} // namespace plugins
