#pragma once

// How the member documents of the drive-group lists ("physicaldevices1",
// "virtualdrives1") differ from the documents of the drive and virtual-drive
// resources they are built by:
// - a drive's "self" is the list's URI, its links stand under "uri", and its
//   drive-group and spare links name the singular "drivegroup" and "spare";
// - a virtual drive's "self" is the list's path + "/" + target id and its own
//   links hang off the list's path.
// Health questions keep naming the element itself, not the list.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace drivegroup {

// The list element of one drive from the drive document's "properties" and
// "uris". `controllerUri` is prefix + "/servers/<s>/controllers/<c>".
HUBREX_EXPORT json::Object driveMember(const json::Object& properties, json::Object links,
                                       const std::string& listUri, const std::string& controllerUri,
                                       const std::string& deviceText);

// Turns a virtual-drive resource document ({"self", "properties", "uris"})
// into the element of the list at `listPath`.
HUBREX_EXPORT void adaptVirtualDriveMember(json::Object& drive, const std::string& listPath);

} // namespace drivegroup
} // namespace plugins
