/*
 * Collects array, logical drive and spare specifications and turns them into one configuration
 * buffer. The three adding methods only store their argument, so calls for different kinds may be
 * mixed freely. bytes() then writes the header, followed by the arrays, the logical drives and the
 * spares without gaps. A running offset moves on by the same record sizes that gave the total, so
 * a changed size must be changed for both.
 */
#include "drivegroup/ConfigBuilder.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace drivegrouptest {

using namespace drovex;

// Records keep the call order, and the reference is independent of the position: array(1, ...)
// followed by array(2, ...) puts reference 1 in the first record. Duplicate references are not
// rejected.
ConfigBuilder& ConfigBuilder::array(std::uint16_t ref, std::uint64_t blocksPerDrive,
                                    const std::vector<std::uint16_t>& drives, int driveCount)
{
    m_arrays.push_back({ref, blocksPerDrive, drives, driveCount});
    return *this;
}

ConfigBuilder& ConfigBuilder::logicalDrive(const LdSpec& ld)
{
    m_lds.push_back(ld);
    return *this;
}

ConfigBuilder& ConfigBuilder::spare(const SpareSpec& spare)
{
    m_spares.push_back(spare);
    return *this;
}

std::vector<std::uint8_t> ConfigBuilder::bytes() const
{
    const std::size_t arraySize = m_extended ? configdata::kArraySizeExt : configdata::kArraySizeLegacy;
    const std::size_t total = configdata::kHeaderSize + m_arrays.size() * arraySize +
                              m_lds.size() * configdata::kLdRecordSize + m_spares.size() * sparerecord::kSize;
    // Zero-filled, so a field that is not set below reads as 0. The record writes straight into
    // this buffer, which must therefore not be resized afterwards.
    std::vector<std::uint8_t> b(total, 0);
    const MutableRecord r(b.data(), b.size());
    r.set(configdata::kSize, total);
    r.set(configdata::kArrayCount, m_arrays.size());
    r.set(configdata::kArraySize, arraySize);
    r.set(configdata::kLogDrvCount, m_lds.size());
    r.set(configdata::kSpareCount, m_spares.size());
    std::size_t at = configdata::kHeaderSize;
    for (const ArraySpec& a : m_arrays) {
        // The two forms differ in where count and reference sit and in the distance between
        // members; the block count and the start of the member list are shared.
        const Field count = m_extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives;
        const Field ref = m_extended ? configdata::kArrayExtRef : configdata::kArrayRef;
        const std::size_t member =
            m_extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
        r.set(at + configdata::kArrayBlocks.offset, 8, a.blocks);
        // Three drives with driveCount -1 write 3; driveCount 5 writes 5 but still lists three
        // members.
        r.set(at + count.offset, count.width, a.driveCount < 0 ? a.drives.size() : std::size_t(a.driveCount));
        r.set(at + ref.offset, ref.width, a.ref);
        for (std::size_t m = 0; m < configdata::kMaxArrayMembers; ++m) {
            // Unused slots get 0xFFFF because 0 is a usable device id. With {8, 9}, slots 0 and 1
            // hold 8 and 9 and the rest 0xFFFF.
            r.setU16(at + configdata::kArrayMembers + m * member, m < a.drives.size() ? a.drives[m] : 0xFFFF);
        }
        at += arraySize;
    }
    for (const LdSpec& ld : m_lds) {
        // Captures the offset by reference, so it writes into the current record until the offset
        // moves on.
        auto put = [&](Field f, std::uint64_t v) { r.set(at + f.offset, f.width, v); };
        put(configdata::kLdTargetId, ld.targetId);
        r.setText(at + configdata::kLdName.offset, configdata::kLdName.width, ld.name);
        put(configdata::kLdPrimaryRaidLevel, ld.prl);
        put(configdata::kLdRaidQualifier, ld.rlq);
        put(configdata::kLdStripeSize, ld.stripeCode);
        put(configdata::kLdNumDrives, ld.numDrives);
        put(configdata::kLdSpanDepth, ld.spanDepth < 0 ? ld.spans.size() : std::size_t(ld.spanDepth));
        put(configdata::kLdState, ld.state);
        put(configdata::kLdIsSscd, ld.isSscd);
        for (std::size_t s = 0; s < configdata::kMaxSpans; ++s) {
            const std::size_t span = at + configdata::kLdSpans + s * configdata::kLdSpanSize;
            // A zero here would name array 0, so unused spans are marked explicitly; their start
            // and length stay 0.
            if (s >= ld.spans.size()) {
                r.setU16(span + configdata::kSpanArrayRef.offset, configdata::kNoArray);
                continue;
            }
            r.setU64(span + configdata::kSpanStartBlock.offset, ld.spans[s].startBlock);
            r.setU64(span + configdata::kSpanNumBlocks.offset, ld.spans[s].numBlocks);
            r.setU16(span + configdata::kSpanArrayRef.offset, ld.spans[s].arrayRef);
        }
        // Runs after the named fields so that a raw byte can override them. Offsets count from the
        // start of this record: {22, 1} writes 1 to its byte 22.
        for (const auto& raw : ld.bytes) {
            r.setU8(at + raw.first, raw.second);
        }
        at += configdata::kLdRecordSize;
    }
    for (const SpareSpec& s : m_spares) {
        r.setU16(at + sparerecord::kDeviceId.offset, s.deviceId);
        // Bit 0 marks a dedicated spare and bit 1 a revertible one, so a spare that is both gets
        // 3.
        r.setU8(at + 4, static_cast<std::uint8_t>((s.dedicated ? 1 : 0) | (s.revertible ? 2 : 0)));
        r.setU8(at + sparerecord::kArrayCount.offset,
                static_cast<std::uint8_t>(s.refCount < 0 ? s.arrays.size() : std::size_t(s.refCount)));
        // References past the limit are dropped, though the count above still includes them.
        // Unused slots stay 0, which is also a valid reference, so only the count tells them
        // apart.
        for (std::size_t k = 0; k < s.arrays.size() && k < sparerecord::kMaxArrays; ++k) {
            r.setU16(at + sparerecord::kArrayRefs + 2 * k, s.arrays[k]);
        }
        at += sparerecord::kSize;
    }
    return b;
}

} // namespace drivegrouptest
