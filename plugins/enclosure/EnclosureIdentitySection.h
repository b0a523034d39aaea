#pragma once

// "vendor", "product", "revision" and "serialNumber" of the enclosure
// document, from the enclosure device's inquiry strings or, for a standard
// list without a serial there, from its unit serial number page.

#include "plugins/enclosure/EnclosureDocumentContext.h"

namespace plugins {
namespace enclosure {

void writeIdentity(const EnclosureDocumentContext& context, json::Object& properties);

} // namespace enclosure
} // namespace plugins
