#pragma once

// One drive as a resource {"self", "properties", "uris"}, built in place: the
// single drive resource and every drive list build their entries with it,
// the entries of one list sharing the records of their context's memo.

#include "plugins/model/DriveContext.h"

#include "json/Elements.h"

#include <cstdint>
#include <string>

namespace plugins {

class BasePlugin;

namespace physicaldisk {

// Sets the members of drive `deviceId` in `resource`, "self" being
// `driveUri` and its links under `uriPrefix` (the configured URI prefix,
// which a list reads once for all its entries); the health of a drive in an unhealthy state is the
// controller's health resource's answer, computed in process (the operations its issue names are read through
// `plugin`).
void buildDriveResource(const BasePlugin& plugin, json::Object& resource, const std::string& uriPrefix,
                        const std::string& driveUri, const DriveContext& context, std::uint16_t deviceId);

// A new empty object at the end of `values`, to be built in place.
json::Object& appendedObject(json::Array& values);

} // namespace physicaldisk
} // namespace plugins
