#pragma once

// Recommended operations asked of the source of their element's kind, for a
// document whose health issues name elements of several kinds (a drive
// group's: its drives and its virtual drives). The kind is the element's
// first segment after the controller ("physicalDevices" of
// "/physicalDevices/9"), compared as the request core compares a path's
// segments (case folded); an element of no kind listed reads null.
//
//     const support::OperationsByElementKind operations(
//         {{JC::PHYSICAL_DEVICES, drives.get()}, {JC::VIRTUAL_DRIVES, virtualDrives.get()}});

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <vector>

namespace plugins {
namespace support {

struct ElementKindSource {
    const char* segment; // the kind's segment
    const RecommendedOperations* source;
};

class HUBREX_EXPORT OperationsByElementKind final : public RecommendedOperations {
public:
    explicit OperationsByElementKind(std::vector<ElementKindSource> kinds) : m_kinds(std::move(kinds)) {}
    json::UnknownElement descriptor(const RecommendedOperation& operation) const override;

private:
    std::vector<ElementKindSource> m_kinds;
};

} // namespace support
} // namespace plugins
