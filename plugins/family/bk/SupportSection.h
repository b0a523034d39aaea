#pragma once

// The capability flags ("support"), drive-security state ("security") and
// cluster ("cluster") members of the Brimlok controller document.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

// Two lower-case hexadecimal digits per byte of the cluster id; 0xFF bytes give nothing.
HUBREX_EXPORT std::string clusterIdText(const std::uint8_t* bytes, std::size_t length);
// "NONE", "FW", "USER", "tPM", "EKM" for 0 to 4, else "".
HUBREX_EXPORT const char* keyBindingText(std::uint8_t binding);

HUBREX_EXPORT void writeSupportSecurityCluster(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
