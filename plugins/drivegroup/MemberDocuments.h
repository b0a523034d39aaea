#pragma once

// How the member documents of the drive-group lists ("physicaldevices1",
// "virtualdrives1") differ from the documents of the drive and virtual-drive
// resources they are built by:
// - a drive's "self" is the list's URI, its links stand under "uri", and its
//   drive-group and spare links name the singular "drivegroup" and "spare";
//   its properties name the SAS addresses of its ports in place of its
//   paths, always carry the bridge fields, and leave out the exposure,
//   usability, transport and removal members;
// - a virtual drive's "self" is the list's path + "/" + target id, its own
//   links hang off the list's path, and its RAID level texts are the primary
//   RAID level in decimal ("1" for a RAID 10 of mirrors).
// Health questions keep naming the element itself, not the list.

#include "controllerlib/RecordAccess.h"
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

// The drive-group form of a drive document's "properties"; `pdinfo` is the
// drive's information record.
HUBREX_EXPORT json::Object driveGroupDriveProperties(const json::Object& properties,
                                                     const drovex::ConstRecord& pdinfo);

// Turns a virtual-drive resource document ({"self", "properties", "uris"})
// into the element of the list at `listPath`. `primaryRaidLevel` is the
// drive's information record's primary RAID level; negative when that
// record could not be read (the RAID level texts then stay).
HUBREX_EXPORT void adaptVirtualDriveMember(json::Object& drive, const std::string& listPath,
                                           int primaryRaidLevel);

} // namespace drivegroup
} // namespace plugins
