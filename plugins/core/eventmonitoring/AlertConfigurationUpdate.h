#pragma once

// The three updates of the current alert configuration file (global rules by
// severity, actions by name, both together) and the rollback to the factory
// file. Each validates first and changes nothing on a refusal; the write
// phase re-reads the current file under the alert configuration lock,
// merges, and replaces the file through a file beside it, so that a failed
// write keeps the old file and is answered as a failure.

#include "json/Object.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace alertconfig {

struct Outcome {
    enum Kind {
        Success,              // 200 {0, "success"}
        InvalidUriParameter,  // 400 {5002, "Invalid URI Parameter"}
        InvalidConfiguration, // {9099, "Invalid Alert Configuration received from Client"}
        NotWritten,           // 500 {1, "failure"}: the file could not be written (a full disk)
        ServerFileUnusable    // 500: a file of the server's own (`file`) missing, of another kind or
                              // unreadable; logged where it was found
    };
    Kind kind;
    int httpStatus;
    // For ServerFileUnusable, which file: "alert configuration", "default
    // alert configuration" or "alert credential key".
    const char* file = nullptr;
    // What the client is to mend (the member at fault and why), or where a
    // file of the server's own is unusable; the answer's second status.
    std::string reason{};
};

// PUT body {"global": [...]} / {"actions": [...]} / both, into the file at
// `currentPath`; a body with any other member is refused, naming it.
Outcome updateAlertConfiguration(const json::Object& body, const std::string& currentPath);
// Rewrites the current file from the default file.
Outcome rollbackAlertConfiguration(const std::string& defaultPath, const std::string& currentPath);

} // namespace alertconfig
} // namespace plugins
