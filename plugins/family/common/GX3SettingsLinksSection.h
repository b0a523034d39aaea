#pragma once

// The end of the GX3 controller document: "adapterStatus", "temperature",
// the controller settings, and the "uris" links beside "properties".

#include "plugins/family/common/GX3IdentitySection.h"

#include "json/Builder.h"

#include "hubrex_export.h"

namespace plugins {
namespace gx3 {

// The members of "adapterStatus"; the GX2 and ZQ documents name fewer of
// the status bits.
HUBREX_EXPORT void writeAdapterStatus(std::uint16_t word, DocumentLine line, json::ObjectBuilder& status);
HUBREX_EXPORT void writeStatusAndSettings(const drovex::ConstRecord& ctrlInfo,
                                          const drovex::ConstRecord& mfcDefaults,
                                          json::ObjectBuilder& properties,
                                          DocumentLine line = DocumentLine::GX3);
// "uris" into the document's "value"; every link starts with the configured
// prefix. The GX2 document also links the TTY log.
HUBREX_EXPORT void writeLinks(const DocumentContext& context, json::ObjectBuilder& value);

} // namespace gx3
} // namespace plugins
