#pragma once

// The checks of an advanced virtual-drive creation request that come before
// the controller is asked anything: which creation the request asks for,
// and whether its new drive group can be recorded at all.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace virtualdrivecreate {

enum class CreationKind {
    NewDriveGroup,    // the first naming element has a non-empty "driveGroup"
    SeveralNewGroups, // more than one element names a new drive group
    FreeSpace,        // the first naming element has an "uponFreeSpace" text
    SsdCache,         // a "virtualDrives" entry of type "TORVANE2"
    Simple,           // "type": "SIMPLE"
    Nothing,          // no element names either
};

// Throws the document model's exception when "parameters" is missing or no
// array (not for a simple request).
HUBREX_EXPORT CreationKind classifyCreation(const json::Object& request);

// "" when the first new drive group of the request can be recorded, else
// why not: no drives or no spans, a "spanDrives" entry that is no number,
// entries that differ from each other, a total above the drives listed,
// more than 8 spans or 32 drives per span, fewer drives than spans.
HUBREX_EXPORT std::string checkNewDriveGroup(const json::Object& request);

} // namespace virtualdrivecreate
} // namespace plugins
