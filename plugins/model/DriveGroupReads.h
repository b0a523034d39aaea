#pragma once

// What the drive-group resources read of other resources in process: the
// array-helper document of a controller, a drive group's entry in it and
// the drive-group document. Paths carry no URI prefix; the child command
// puts it back. The children's statuses are the callers' to look at.

#include "plugins/framework/BasePlugin.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plugins {
namespace drivegroup {

// GET /servers/<server>/controller/<controller>/arrayhelper, with
// "?foreign=1" for the foreign drive groups. A failed scan reads as a
// document without drive groups.
HUBREX_EXPORT json::Object readArrayHelper(const BasePlugin& plugin, const std::string& serverId,
                                           const std::string& controllerText, bool foreign);

// The array-helper document as readArrayHelper answers it without
// "?foreign=1": the stored document while the repository's counters say it
// is current (no child request, no copy), else the child's answer.
HUBREX_EXPORT std::shared_ptr<const json::Object> currentArrayHelper(const BasePlugin& plugin,
                                                                     const std::string& serverId,
                                                                     const std::string& controllerText,
                                                                     const std::string& sessionId);

// The scan's "driveGroup" array; empty when missing.
HUBREX_EXPORT json::Array driveGroupsOf(const json::Object& scan);

// The entry whose "name", truncated toward zero, equals `name`; false when
// none does. A name wider than `bits` bits names no entry: it is never cut
// down to another drive group's.
HUBREX_EXPORT bool findByName(const json::Array& groups, std::uint64_t name, unsigned bits,
                              json::Object& entry);

// GET /servers/<server>/controllers/<controller>/<segment>/<driveGroup>
// into `answer`; returns the child's status.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
readDriveGroupDocument(const BasePlugin& plugin, const std::string& serverId,
                       const std::string& controllerText, const std::string& segment,
                       const std::string& driveGroupText, json::Object& answer);

// The leading decimal digits of a text as a number (0 without any), as a C
// conversion reads them: "f0" and "abc" read 0, "12x" reads 12.
HUBREX_EXPORT std::uint64_t leadingNumber(const std::string& text);

} // namespace drivegroup
} // namespace plugins
