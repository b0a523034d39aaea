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

// "typeId" -> [severity, active action names...]; the first rule of an event counts.
using EventTable = std::map<std::int32_t, std::vector<std::string>>;

// The lock of the current file, always taken exclusively.
utils::SharedMutex& lock();

// Parses the file; false when it cannot be read (missing, no regular file,
// larger than filebounds::ALERT_CONFIGURATION_BYTES: utils/RegularFile.h
// never waits on it, so holding the lock over it is safe) or is no JSON
// (the document then holds what was parsed).
bool readDocument(const std::string& path, json::Object& document);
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
};

// loadAlertConfiguration of the file as it is now, shared: a file that loads
// is parsed again only when it changed (utils/ParsedFileCache.h), one that
// does not is loaded anew on each call.
std::shared_ptr<const LoadedConfiguration> currentAlertConfiguration(const std::string& path);

// The rules, the global rules and the actions of a document; empty when absent.
const json::Object& propertiesOf(const json::Object& document);

// Replaces every "EMAIL" action's password of the earlier form by the
// protected one; false when a password cannot be protected.
bool protectStoredPasswords(json::Array& actions);

} // namespace alertconfig
} // namespace plugins
