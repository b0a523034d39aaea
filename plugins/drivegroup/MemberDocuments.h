#pragma once

// How the member documents of the drive-group lists ("physicaldevices1",
// "virtualdrives1") differ from the documents of the drive and virtual-drive
// resources they are built by:
// - a drive's "self" is the list's URI and its links stand under "uri";
//   its properties name the SAS addresses of its ports in place of its
//   paths, always carry the bridge fields, and leave out the exposure,
//   usability, transport and removal members;
// - a virtual drive's RAID level texts are the primary RAID level in
//   decimal ("1" for a RAID 10 of mirrors).
// Every link names the resource that answers the element (the drive's
// group, the virtual drive and its operations), never a path below the list,
// which no resource answers.
// Health questions keep naming the element itself, not the list.

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace drivegroup {

// The list element of one drive from the drive document's "properties" and
// "uris".
HUBREX_EXPORT json::Object driveMember(const json::Object& properties, const json::Object& links,
                                       const std::string& listUri);

// The drive-group form of a drive document's "properties"; `pdinfo` is the
// drive's information record.
HUBREX_EXPORT json::Object driveGroupDriveProperties(const json::Object& properties,
                                                     const drovex::ConstRecord& pdinfo);

// Turns a virtual-drive resource document ({"self", "properties", "uris"})
// into the element of the list. `primaryRaidLevel` is the drive's
// information record's primary RAID level; negative when that record could
// not be read (the RAID level texts then stay).
HUBREX_EXPORT void adaptVirtualDriveMember(json::Object& drive, int primaryRaidLevel);

} // namespace drivegroup
} // namespace plugins
