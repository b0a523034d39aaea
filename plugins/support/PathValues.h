#pragma once

// The answers to bad values of a request path, over the values that the
// RequestTarget read. Each reader answers a bad value itself through the Reply
// (69633 "Schema validation error", in the form the resource gives) and
// returns false:
//
//     std::string serverId;
//     ids::Controller controllerId;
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

// A decimal path identifier within `maximum`; otherwise answers `whenBad`.
// Every reader of an identifier below ends here.
HUBREX_EXPORT bool checkId(const PathId& id, std::uint64_t maximum, Reply& reply, BadPathValue whenBad);

// A path identifier within `maximum` (no wider than its kind's value), its
// id in `value`; otherwise answers `whenBad`.
template <class Kind>
bool readId(const Id<Kind>& id, std::uint64_t maximum, Reply& reply, BadPathValue whenBad,
            ids::Of<Kind>& value)
{
    if (!checkId(id, maximum, reply, whenBad)) {
        return false;
    }
    value = ids::Of<Kind>(static_cast<typename Kind::Value>(id.number()));
    return true;
}
// A path identifier within its kind's range.
template <class Kind>
bool readId(const Id<Kind>& id, Reply& reply, BadPathValue whenBad, ids::Of<Kind>& value)
{
    return readId(id, Kind::maximum, reply, whenBad, value);
}

// "{controller_id}": a controller index of the command table (16 bits);
// anything else answers 69633 with 404. No index is cut down to another
// controller's.
HUBREX_EXPORT bool readControllerId(const RequestTarget& params, Reply& reply, ids::Controller& controllerId);
HUBREX_EXPORT bool readControllerId(const ControllerId& controller, Reply& reply,
                                    ids::Controller& controllerId);

// An empty server identifier answers 69633 with 400: for a resource that
// takes its server identifier from elsewhere than its own path.
HUBREX_EXPORT bool serverIdNotEmpty(const std::string& serverId, Reply& reply);

} // namespace support
} // namespace plugins
