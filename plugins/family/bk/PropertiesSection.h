#pragma once

// The task rates, controller properties, power saving, performance tuning,
// BIOS settings and multipath SES association of the Brimlok controller
// document.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace bk {

// "max" and the other default power-saving policy texts; null for unknown codes.
HUBREX_EXPORT const char* powerSavingPolicyText(std::uint8_t policy);
// "UNKNOWN", "BOOT-AGENT-OK", ... for the key-management status; "" for other codes.
HUBREX_EXPORT const char* ekmStatusText(std::uint8_t status);
// The members of the "bios" object of the BIOS settings record.
HUBREX_EXPORT void writeBios(const drovex::ConstRecord& bios, json::ObjectBuilder& object);

// "predFailPollIntervalInSec" to "SESAssociationTypeInMultiPathConfig".
// False when the controller properties cannot be read: the failure is in
// "status" and the document ends there.
HUBREX_EXPORT bool writeProperties(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
