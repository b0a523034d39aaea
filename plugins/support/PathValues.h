#pragma once

// The template values of a request path, checked before anything else runs.
// Each reader answers a bad value itself through the Reply (69633 "Schema
// validation error", in the form the resource gives) and returns false:
//
//     std::string serverId;
//     std::uint16_t controllerId = 0;
//     if (!support::readServerId(params, reply, &Reply::schemaValidationError, serverId) ||
//         !support::readControllerId(params, reply, controllerId)) {
//         return reply.status();
//     }

#include "plugins/framework/BasePlugin.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

// The largest values of the identifiers the command table takes: a path
// value above its identifier's names no element and is refused, never cut
// down to one that fits.
constexpr std::uint32_t MAX_CONTROLLER_INDEX = 0xFFFF; // a controller index
constexpr std::uint32_t MAX_DEVICE_ID = 0xFFFF;        // a drive's or an enclosure's device id
constexpr std::uint32_t MAX_TARGET_ID = 0xFF;          // a virtual drive's target id

extern HUBREX_EXPORT const char* const SERVER_ID;     // "{server_id}"
extern HUBREX_EXPORT const char* const CONTROLLER_ID; // "{controller_id}"

// The value of a template segment exactly as it came in the path; empty when
// the template has no such segment.
HUBREX_EXPORT std::string pathValue(const ParameterMap& params, const std::string& name);

// A decimal identifier: not empty, decimal digits only and at most `maximum`
// (leading zeros allowed). False for anything else, an overflowing number
// included.
HUBREX_EXPORT bool parseDecimalId(const std::string& text, std::uint32_t maximum, std::uint32_t& value);

// The answer a resource gives a bad path value: one of the catalogue's
// schema validation errors (&Reply::schemaValidationError for 400,
// &Reply::schemaValidationErrorNotFound for 404, ...).
using BadPathValue = Reply::Answer;

// "{server_id}": any text but the empty one; empty answers `whenEmpty`.
HUBREX_EXPORT bool readServerId(const ParameterMap& params, Reply& reply, BadPathValue whenEmpty,
                                std::string& serverId);

// True when `serverId` names another server: neither "0" nor this host's
// identifier, letter case ignored.
HUBREX_EXPORT bool namesRemoteServer(const std::string& serverId);

// A decimal path identifier of at most `maximum`; otherwise answers `whenBad`.
HUBREX_EXPORT bool readDecimalId(const ParameterMap& params, const std::string& name, std::uint32_t maximum,
                                 Reply& reply, BadPathValue whenBad, std::uint32_t& value);

// "{controller_id}": a controller index of the command table (16 bits);
// anything else answers 69633 with 404.
HUBREX_EXPORT bool readControllerId(const ParameterMap& params, Reply& reply, std::uint16_t& controllerId);

} // namespace support
} // namespace plugins
