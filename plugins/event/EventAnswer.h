#pragma once

// The pieces of a long-poll answer that need no queue: the server filter, the
// large-batch rule with its group event, the update set, the removal of
// "argType" and the answer document. Each event of a batch is a queued
// document {"event": E}.

#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {
namespace events {

using Batch = std::vector<json::Object>;

// Keeps, unless `serverId` is "0", the events whose E.properties.systemId
// equals `serverId` ignoring letter case.
HUBREX_EXPORT Batch filterByServer(const Batch& batch, const std::string& serverId);

// The group event 20001 of controller 255 that closes a large batch.
HUBREX_EXPORT json::Object groupEvent(const std::string& uriPrefix, const std::string& serverId);

// Whether events of this type code are always delivered with
// "isUseForUpdate" true.
HUBREX_EXPORT bool inUpdateSet(int typeId);

// Writes "count" and "values" of the answer for the (filtered, localized)
// batch: a batch of at least `largeBatch` events gets "isUseForUpdate" false
// and, unless its last event is during boot, the group event; the update set
// is set true; controller events lose "argType".
HUBREX_EXPORT void writeBatch(Batch batch, int largeBatch, const std::string& uriPrefix,
                              const std::string& serverId, json::Object& response);

} // namespace events
} // namespace plugins
