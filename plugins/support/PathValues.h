#pragma once

// The answers to bad values of a request path, over the values that the
// RequestTarget read. Each reader answers a bad value itself through the Reply
// (69633 "Schema validation error" with the status the resource gives) and
// returns false:
//
//     std::string serverId;
//     std::uint16_t controllerId = 0;
//     if (!support::readServerId(params, reply, HTTP_CLIENT_ERROR_BAD_REQUEST, serverId) ||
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

// "{server_id}": any text but the empty one; empty answers 69633 with `whenEmpty`.
HUBREX_EXPORT bool readServerId(const RequestTarget& params, Reply& reply, Reply::Status whenEmpty,
                                std::string& serverId);

// True when `serverId` names another server: neither "0" nor this host's
// identifier, letter case ignored.
HUBREX_EXPORT bool namesRemoteServer(const std::string& serverId);

// A decimal path identifier within its identifier's range; otherwise 69633
// with `whenBad`.
HUBREX_EXPORT bool readDecimalId(const RequestTarget& params, const std::string& name, Reply& reply,
                                 Reply::Status whenBad, std::uint32_t& value);
// The same for a resource that reads the identifier up to `maximum` instead.
HUBREX_EXPORT bool readDecimalId(const RequestTarget& params, const std::string& name, std::uint64_t maximum,
                                 Reply& reply, Reply::Status whenBad, std::uint32_t& value);

// "{controller_id}": a controller index of the command table (16 bits);
// anything else answers 69633 with 404.
HUBREX_EXPORT bool readControllerId(const RequestTarget& params, Reply& reply, std::uint16_t& controllerId);

} // namespace support
} // namespace plugins
