#pragma once

// The checks of an advanced virtual-drive creation request that come before
// the controller is asked anything: which creation the request asks for,
// and whether its new drive group can be recorded at all.

#include "plugins/model/DriveGroupCreationRequest.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace virtualdrivecreate {

enum class CreationKind {
    NewDriveGroup,    // the first naming element has a non-empty "driveGroup"
    SeveralNewGroups, // the same, "parameters" having more than one element
    FreeSpace,        // the first naming element has an "uponFreeSpace" text
    SsdCache,         // a "virtualDrives" entry of type "TORVANE2"
    Simple,           // "type": "SIMPLE"
    Nothing,          // no element names either
    NoParameters,     // no "parameters" (not for a simple request)
};

// The element names a new drive group: its "driveGroup" is a non-empty object.
HUBREX_EXPORT bool namesNewDriveGroup(const json::UnknownElement& element);

// The member names of a creation element of this resource: "driveGroup",
// "virtualDrives" and "spares".
HUBREX_EXPORT model::CreationKeys creationKeys();

HUBREX_EXPORT CreationKind classifyCreation(const json::Object& request);

// "" when the first new drive group of the request can be recorded, else
// why not: no drives or no spans, a "spanDrives" entry that is no number,
// entries that differ from each other or from the drives listed divided by
// the spans, a total above the drives listed, more than 8 spans or 32
// drives per span, fewer drives than spans.
HUBREX_EXPORT std::string checkNewDriveGroup(const json::Object& request);
// The same for one element of "parameters".
HUBREX_EXPORT std::string checkNewDriveGroupElement(const json::UnknownElement& element);

} // namespace virtualdrivecreate
} // namespace plugins
