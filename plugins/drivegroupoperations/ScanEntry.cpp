/*
 * Reads a drive group's entry of the array scan into a plain struct and derives the device ids of
 * its first span from that. readScanEntry gathers members over all spans but keeps the first
 * span's URIs apart, and firstSpanDeviceIds later parses those URIs.
 */
#include "plugins/drivegroupoperations/ScanEntry.h"

#include "common/JsonConstants.h"
#include "plugins/support/ElementUri.h"
#include "plugins/support/MemberReads.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <set>

namespace plugins {
namespace dgops {

namespace {

using JC = constants::JsonConstants;

template <typename... Path> std::uint64_t unsignedAt(const json::UnknownElement& root, const Path&... path)
{
    const double value = support::numberAt(root, path...);
    // Negative values, NaN and anything from 2 to the power of 64 up give 0, as converting them
    // would be undefined or wrong. A fraction is cut: 7.9 gives 7.
    return value > 0 && value < 18446744073709551616.0 ? static_cast<std::uint64_t>(value) : 0;
}

} // namespace

ScanEntry readScanEntry(const json::Object& object)
{
    const json::UnknownElement entry(object);
    ScanEntry e;
    for (const json::UnknownElement& drive : support::arrayAt(entry, JC::LOGICAL_DRIVE_INFO)) {
        // The cast keeps the low 8 bits, so 258 becomes 2.
        e.targetIds.push_back(static_cast<std::uint8_t>(unsignedAt(drive, JC::TARGET_ID)));
    }
    e.encryptionType = static_cast<std::uint8_t>(unsignedAt(entry, JC::ENCRYPTION_TYPE));
    e.dataProtection = static_cast<std::uint8_t>(unsignedAt(entry, JC::DATA_PROTECTION));
    e.type = support::textAt(entry, JC::TYPE);
    e.freeValue = unsignedAt(entry, JC::STORAGE, JC::FREE, JC::VALUE);
    // This value remains when there is no span; otherwise each span overwrites it and the last one
    // wins.
    e.spanSize = 65535;
    for (const json::UnknownElement& span : support::arrayAt(entry, JC::SPAN)) {
        if (!e.hasSpan) {
            e.firstSpanWellFormed = span.Is<json::Object>();
        }
        e.hasSpan = true;
        e.arrayRefs.push_back(static_cast<std::uint16_t>(unsignedAt(span, JC::ARRAY_REF)));
        e.spanSize = unsignedAt(span, JC::SIZE);
        e.blockSize = static_cast<std::uint16_t>(unsignedAt(span, JC::BLOCK_SIZE));
        for (const json::UnknownElement& drive : support::arrayAt(span, JC::PARTICIPATING_DRIVES)) {
            // This span's reference was pushed just above, so a size of 1 means the first span is
            // being read.
            if (e.arrayRefs.size() == 1) {
                e.firstSpanWellFormed = e.firstSpanWellFormed && drive.Is<json::Object>();
                e.firstSpanUris.push_back(support::textAt(drive, JC::URI));
            }
            e.members.push_back({static_cast<std::uint16_t>(unsignedAt(drive, JC::DEVICE_ID)),
                                 support::textAt(drive, JC::URI)});
        }
    }
    return e;
}

std::vector<std::uint16_t> firstSpanDeviceIds(const ScanEntry& entry)
{
    constexpr std::uint32_t kEmptyMember = 0xFFFF;
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    std::set<std::uint16_t> ids;
    // A single drive element that is no object rules out the whole span, not just that drive.
    if (entry.firstSpanWellFormed) {
        for (const std::string& uri : entry.firstSpanUris) {
            support::ElementUri drive;
            // The empty marker is compared before the id is narrowed to 16 bits. Ids 12, 9, 12 and
            // 65535 end up as 9, 12.
            if (support::parseElementUri(uri, prefix, support::UriKind::Drive, drive) &&
                drive.id != kEmptyMember) {
                ids.insert(static_cast<std::uint16_t>(drive.id));
            }
        }
    }
    return {ids.begin(), ids.end()};
}

} // namespace dgops
} // namespace plugins
