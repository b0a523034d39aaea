#pragma once

// The element that lists built on the GET of one virtual drive hold:
// "self", "properties" and "uris" copied from the answer's "value", each as
// JSON null when the answer lacks it (a drive gone between the list and its
// own GET).

#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace vdrive {

HUBREX_EXPORT json::Object copyDriveDocument(const json::Object& answer);

} // namespace vdrive
} // namespace plugins
