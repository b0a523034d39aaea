#pragma once

// The answers to bad values of a request path, over the values that the
// RequestTarget read. Each reader answers a bad value itself through the Reply
// (69633 "Schema validation error", in the form the resource gives) and
// returns false:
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

// The answer a resource gives a bad path value: one of the catalogue's
// schema validation errors (&Reply::schemaValidationError for 400,
// &Reply::schemaValidationErrorNotFound for 404, ...).
using BadPathValue = Reply::Answer;

// "{server_id}": any text but the empty one; empty answers `whenEmpty`.
HUBREX_EXPORT bool readServerId(const RequestTarget& params, Reply& reply, BadPathValue whenEmpty,
                                std::string& serverId);

// True when `serverId` names another server (utils::namesThisServer with
// this host's identifier is false).
HUBREX_EXPORT bool namesRemoteServer(const std::string& serverId);

// A decimal path identifier within `maximum`, its value in `value`;
// otherwise answers `whenBad`. Every reader of an identifier below ends here.
HUBREX_EXPORT bool readId(const PathId& id, std::uint64_t maximum, Reply& reply, BadPathValue whenBad,
                          std::uint32_t& value);
// A path identifier within its identifier's range; otherwise answers
// `whenBad`.
HUBREX_EXPORT bool readDecimalId(const RequestTarget& params, PathValue which, Reply& reply,
                                 BadPathValue whenBad, std::uint32_t& value);
// The same for a resource that reads the identifier up to `maximum` instead.
HUBREX_EXPORT bool readDecimalId(const RequestTarget& params, PathValue which, std::uint64_t maximum,
                                 Reply& reply, BadPathValue whenBad, std::uint32_t& value);
// An identifier read within 32 bits, whatever its own range (a virtual-drive
// id above 255 is refused by the resource itself); anything else answers
// 69633 with 404.
HUBREX_EXPORT bool readId32(const PathId& id, Reply& reply, std::uint32_t& value);

// "{controller_id}": a controller index of the command table (16 bits);
// anything else answers 69633 with 404. No index is cut down to another
// controller's.
HUBREX_EXPORT bool readControllerId(const RequestTarget& params, Reply& reply, std::uint16_t& controllerId);
HUBREX_EXPORT bool readControllerId(const ControllerId& controller, Reply& reply,
                                    std::uint16_t& controllerId);

// An empty server identifier answers 69633 with 400: for a resource that
// takes its server identifier from elsewhere than its own path.
HUBREX_EXPORT bool serverIdNotEmpty(const std::string& serverId, Reply& reply);

} // namespace support
} // namespace plugins
