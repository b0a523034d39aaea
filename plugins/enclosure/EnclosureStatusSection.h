#pragma once

// The inventory and status members of the enclosure document: type, slots,
// temperature and voltage sensors, power supplies, fans, alarms and SIMs,
// from the list record and the enclosure status pages.

#include "plugins/enclosure/EnclosureDocumentContext.h"

namespace plugins {
namespace enclosure {

void writeStatus(EnclosureDocumentContext& context, json::Object& properties);

} // namespace enclosure
} // namespace plugins
