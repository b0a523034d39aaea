#pragma once

// One drive as a resource {"self", "properties", "uris"}, built in place: the
// single drive resource and every drive list build their entries with it,
// the entries of one list sharing the records of their context's memo.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/DriveContext.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/KeptRecords.h"

#include "json/Builder.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {

namespace model {

// Adds the members of drive `deviceId` to `resource`, "self" being
// `driveUri` and its links under `uriPrefix` (the configured URI prefix,
// which a list reads once for all its entries). The health of a drive in an
// unhealthy state is the controller's health resource's answer, computed by
// a call (DriveHealth.h), its recommendations' operations read through
// `operations`.
HUBREX_EXPORT void buildDriveResource(const support::RecommendedOperations& operations,
                                      json::ObjectBuilder& resource, const std::string& uriPrefix,
                                      const std::string& driveUri, const DriveContext& context,
                                      ids::Device deviceId);

// True when the drive of `record` (its record as read) has a document: the
// record was read and is a disk's. The single drive resource answers the
// read's failure or 404 for any other.
HUBREX_EXPORT bool hasDriveDocument(const KeptRecord& record);

} // namespace model
} // namespace plugins
