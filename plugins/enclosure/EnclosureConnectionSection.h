#pragma once

// The location members of the enclosure document: "connectors",
// "connectionStatus", "position" and "location", from the enclosure
// device's paths and, on a Brimlok controller, its SAS connectors.

#include "plugins/enclosure/EnclosureDocumentContext.h"

namespace plugins {
namespace enclosure {

// 0, or the status of the failing read (the generation name or the SAS
// connectors); the members are then incomplete.
int writeConnection(EnclosureDocumentContext& context, json::Object& properties);

} // namespace enclosure
} // namespace plugins
