#pragma once

// What the drive-group resources read of the array scan: the array-helper
// document of a controller as its resource answers it, built by a call, and
// a drive group's entry in it. The answer's status is the callers' to look
// at.

#include "http/HTTPCommand.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plugins {
namespace model {

// The answer of GET <prefix>/servers/<server>/controller/<controller>/arrayhelper
// for session `sessionId`, built by the array scan (ArrayHelperScan.h) as
// that resource builds it: its status and its document (the scan's, shared
// with ArrayHelperCache, or the failure's; never null).
struct ArrayHelperAnswer {
    http::HTTPCommand::HTTPStatus_ status;
    std::shared_ptr<const json::Object> document;
};
HUBREX_EXPORT ArrayHelperAnswer arrayHelperAnswer(const std::string& serverId,
                                                  const std::string& controllerText,
                                                  const std::string& sessionId);

// What gives arrayHelperAnswer in place of the array scan; a test program
// sets its stand-in once (null: the scan again).
using ArrayHelperSource = ArrayHelperAnswer (*)(const std::string& serverId,
                                                const std::string& controllerText,
                                                const std::string& sessionId);
HUBREX_EXPORT void setArrayHelperSource(ArrayHelperSource source);

// The document of arrayHelperAnswer, whatever its status: a failed scan
// reads as a document without drive groups.
HUBREX_EXPORT json::Object readArrayHelper(const std::string& serverId, const std::string& controllerText,
                                           const std::string& sessionId);

// The array-helper document as readArrayHelper answers it: the stored
// document while the repository's counters say it is current (no scan, no
// copy), else the scan's answer.
HUBREX_EXPORT std::shared_ptr<const json::Object> currentArrayHelper(const std::string& serverId,
                                                                     const std::string& controllerText,
                                                                     const std::string& sessionId);

// The scan's "driveGroup" array; empty when missing.
HUBREX_EXPORT json::Array driveGroupsOf(const json::Object& scan);

// The entry whose "name", truncated toward zero, equals `name`; false when
// none does. A name wider than `bits` bits names no entry: it is never cut
// down to another drive group's.
HUBREX_EXPORT bool findByName(const json::Array& groups, std::uint64_t name, unsigned bits,
                              json::Object& entry);

} // namespace model
} // namespace plugins
