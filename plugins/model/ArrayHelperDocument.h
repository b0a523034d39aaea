#pragma once

// The array-helper document of one controller configuration: the drive
// groups (the arrays that the logical drives span, grouped by the array of
// each logical drive's first span) with their spans, member drives, spares,
// logical drives, sizes and free-extent counts, in its native form or, for a
// configuration read as it would be after importing foreign
// configurations, its foreign form.
//
// Array records are always found by their own reference, never by position.

#include "plugins/framework/ElementIds.h"
#include "plugins/model/ArrayHelperContext.h"
#include "plugins/support/ConfigDataView.h"

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace json {
class Array;
class Object;
} // namespace json

namespace plugins {

namespace model {

enum class ArrayHelperForm { Native, Foreign };

// Group key (the array of the founding logical drive's first span) -> the
// group's array references in span order.
using DriveGroupMap = std::map<std::uint16_t, std::vector<std::uint16_t>>;
HUBREX_EXPORT DriveGroupMap groupArrays(const support::ConfigDataView& config);

// Writes "driveGroup" (and "spares" in the foreign form), "self" and "root";
// the unsupported RAID level of a virtual drive instead, which leaves the
// document unfinished.
HUBREX_EXPORT std::optional<UnsupportedRaidLevel>
buildArrayHelperDocument(const support::ConfigDataView& config, ArrayHelperForm form,
                         const ArrayHelperContext& context, const std::string& requestUri,
                         json::Object& document);

// Appends the span object of an array record to `spans`.
HUBREX_EXPORT void getSpanInfo(const support::ConfigDataView& config, const support::ArrayRecordView& array,
                               ids::Array arrayRef, json::Array& spans, const ArrayHelperContext& context);

// Appends one object per spare record with a drive; a dedicated spare links
// the groups of `driveGroupList` (the document's "driveGroup") that hold its
// arrays, by their numbers.
HUBREX_EXPORT void getParticipatingSparesDrives(const support::ConfigDataView& config,
                                                const json::Array& driveGroupList, json::Array& spares,
                                                const ArrayHelperContext& context);

// Writes out["storage"] for array `arrayRef` and gives its free-extent count.
HUBREX_EXPORT void getArrayStorageJson(const support::ConfigDataView& config, json::Object& out,
                                       ids::Array arrayRef, std::uint16_t& freeExtents,
                                       const ArrayHelperContext& context);

} // namespace model
} // namespace plugins
