#pragma once

// The uploaded image files the FW-FLASH descriptor offers: every file in the
// sub-folders "0" to "9" of the firmware folder, newest first.

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace firmware {

// The order of "availableFiles": an entry later than every entry before it
// goes to the front, any other to the end. The first entry is thus the
// newest; the others are not sorted (5, 3, 7, 6, 9 in visiting order give
// 9, 7, 5, 3, 6).
class HUBREX_EXPORT NewestFirst {
public:
    void add(std::int64_t time, const json::UnknownElement& entry);
    const json::Array& entries() const { return m_entries; }

private:
    json::Array m_entries;
    std::int64_t m_newest = 0;
};

// The entries {"id", "name" (both the file name), "time" (last write, local
// time text), "imageComponents" (when the headers give any)} of the files
// under `folder`/0 to `folder`/9, folders in ascending order and names in
// byte order within each, placed by NewestFirst. Throws when a listed file
// cannot be read for its time.
HUBREX_EXPORT json::Array availableFiles(const std::string& folder);

} // namespace firmware
} // namespace plugins
