#pragma once

// The first members of the Brimlok controller document: the names of the
// controller (product, type, kind, SAS address, serial number, revision,
// manufacturing and rework dates), its personality with the behaviour mode
// and EPD parameters, and the active profile.

#include "plugins/family/common/BKDocumentContext.h"

#include "json/Builder.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace bk {

// "20yy-mm-ddT00:00:00Z" of a packed manufacturing date word.
HUBREX_EXPORT std::string manufacturingDateText(std::uint16_t word);
// The personality text of a mode code: 1 RAID, 2 HBA, 4 SDS, 8 JBOD, else NONE.
HUBREX_EXPORT const char* personalityText(std::uint8_t mode);
// The behaviour-mode text of the auto-configuration option.
HUBREX_EXPORT const char* behaviorConfigOptionText(std::uint16_t option);

// "productName" to "reworkDate"; reads the manufacturing defaults into the context.
HUBREX_EXPORT void writeIdentity(BKDocumentContext& context, json::ObjectBuilder& properties);
// "personality" and "profile"; keeps the behaviour mode in the context.
HUBREX_EXPORT void writePersonalityAndProfile(BKDocumentContext& context, json::ObjectBuilder& properties);

} // namespace bk
} // namespace plugins
