#pragma once

// The disk count, box, spin-up count and health of the enclosure document.
// A missing health-spec file or condition fails the request (it throws).

#include "plugins/enclosure/EnclosureDocumentContext.h"

namespace plugins {
namespace enclosure {

void writeDisksAndHealth(EnclosureDocumentContext& context, json::Object& properties);

} // namespace enclosure
} // namespace plugins
