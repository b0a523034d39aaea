#pragma once

// The entries of a controller's enclosure list in either form, and the
// multipath pass that keeps one entry of an enclosure seen over two paths.

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace plugins {
namespace model {

struct EnclosureListEntry {
    std::uint16_t deviceId;
    std::uint8_t position;
    std::uint8_t connectorIndex;
};

// Device id of no device; a dropped entry carries it.
constexpr std::uint16_t kNoDevice = 0xFFFF;

// The standard list's first min(count, 32) records; the extended list's
// elements as far as its total size bounds them.
HUBREX_EXPORT std::vector<EnclosureListEntry> standardListEntries(const std::vector<std::uint8_t>& list);
HUBREX_EXPORT std::vector<EnclosureListEntry> extendedListEntries(const std::vector<std::uint8_t>& list);

// Drops the second path of every multipath pair: for each entry whose
// partner (read by `partnerOf`, false when the read fails) is a later entry,
// the one with the smaller connector index (equal: smaller position) stays,
// the later one on a tie. False, with entries as far as done, when a read failed.
HUBREX_EXPORT bool dropMultipathPartners(std::vector<EnclosureListEntry>& entries, bool multipath,
                                         const std::function<bool(std::uint16_t, std::uint16_t&)>& partnerOf);

} // namespace model
} // namespace plugins
