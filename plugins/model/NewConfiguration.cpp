// The records of a configuration sent with addConfigurationData.
#include "plugins/model/NewConfiguration.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <algorithm>

namespace plugins {
namespace model {

using namespace drovex;

namespace {

constexpr std::uint8_t ONLINE_STATE = 24;
constexpr std::uint8_t OPTIMAL_STATE = 3;

// Grows `to` by `size` zeroed bytes and points `record` at the first of them. The pointer holds
// only until the next append to the same vector, since the resize may move the storage, so each
// add method writes its record at once and keeps no pointer.
void append(std::vector<std::uint8_t>& to, std::size_t size, std::uint8_t*& record)
{
    const std::size_t at = to.size();
    to.resize(at + size, 0);
    record = to.data() + at;
}

} // namespace

NewConfiguration::NewConfiguration(bool extended) : m_extended(extended) {}

std::size_t NewConfiguration::arraySize() const
{
    return m_extended ? configdata::kArraySizeExt : configdata::kArraySizeLegacy;
}

// `data` must have room for the whole record of the chosen form, because all of it is zeroed
// before the fields are set. Member slots beyond the count therefore stay 0. Members past the 32nd
// are dropped, and the stored count is the capped one, so it agrees with the entries written.
void NewConfiguration::writeArray(std::uint8_t* data, bool extended, std::uint64_t blocks,
                                  std::uint16_t reference, const std::vector<DriveReference>& members)
{
    const std::size_t size = extended ? configdata::kArraySizeExt : configdata::kArraySizeLegacy;
    const MutableRecord record(data, size);
    record.zero();
    const std::size_t count = std::min(members.size(), kMaxDrivesPerArray);
    record.set(configdata::kArrayBlocks, blocks);
    record.set(extended ? configdata::kArrayExtNumDrives : configdata::kArrayNumDrives, count);
    record.set(extended ? configdata::kArrayExtRef : configdata::kArrayRef, reference);
    // The member table starts at the same offset in both forms; only the distance between entries
    // differs. Within an entry the device id is at byte 0, the sequence number at byte 2 and the
    // state at byte 4.
    const std::size_t memberSize = extended ? configdata::kArrayExtMemberSize : configdata::kArrayMemberSize;
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t at = configdata::kArrayMembers + j * memberSize;
        record.setU16(at, members[j].deviceId);
        record.setU16(at + 2, members[j].seqNum);
        record.setU8(at + 4, ONLINE_STATE);
    }
}

// Zeroes the 256 bytes at `data` and then sets the fields from the layout. Values are taken as
// given: `numDrives`, for one, is not worked out from the spans, so the caller has to keep the two
// in agreement.
void NewConfiguration::writeLogicalDrive(std::uint8_t* data, const LogicalDriveLayout& layout)
{
    const MutableRecord record(data, configdata::kLdRecordSize);
    record.zero();
    record.set(configdata::kLdTargetId, layout.targetId);
    record.setText(configdata::kLdName, layout.name.substr(0, kMaxNameLength));
    record.set(configdata::kLdDefaultCachePolicy, layout.defaultCachePolicy);
    record.set(configdata::kLdAccessPolicy, layout.accessPolicy);
    record.set(configdata::kLdDiskCachePolicy, layout.diskCachePolicy);
    record.setFlag(configdata::kLdTandrilExclusive, layout.exclusive);
    record.set(configdata::kLdPrimaryRaidLevel, layout.primaryRaidLevel);
    record.set(configdata::kLdRaidQualifier, layout.raidQualifier);
    record.set(configdata::kLdStripeSize, layout.stripeSizeCode);
    record.set(configdata::kLdNumDrives, layout.numDrives);
    // The depth is the capped count, so it matches the span entries written below: a layout of 10
    // spans gives depth 8, and its last two spans are left out.
    const std::size_t spans = std::min(layout.spans.size(), kMaxSpans);
    record.set(configdata::kLdSpanDepth, spans);
    record.set(configdata::kLdState, OPTIMAL_STATE);
    record.set(configdata::kLdInitState, layout.initState);
    record.set(configdata::kLdEncryption, layout.encryptionType);
    record.set(configdata::kLdDataProtection, layout.piType);
    record.set(configdata::kLdIsSscd, layout.sscd ? 1 : 0);
    for (std::size_t s = 0; s < spans; ++s) {
        const std::size_t at = configdata::kLdSpans + s * configdata::kLdSpanSize;
        // The span field offsets count from the start of a span entry, so they are added to `at`,
        // and the field widths are given by hand as 8, 8 and 2 bytes.
        record.set(at + configdata::kSpanStartBlock.offset, 8, layout.spans[s].startBlock);
        record.set(at + configdata::kSpanNumBlocks.offset, 8, layout.spans[s].numBlocks);
        record.set(at + configdata::kSpanArrayRef.offset, 2, layout.spans[s].arrayRef);
    }
}

void NewConfiguration::writeSpare(std::uint8_t* data, const DriveReference& drive,
                                  const std::vector<std::uint16_t>& references)
{
    const MutableRecord record(data, sparerecord::kSize);
    record.zero();
    record.set(sparerecord::kDeviceId, drive.deviceId);
    record.set(sparerecord::kSequence, drive.seqNum);
    record.setFlag(sparerecord::kDedicated, true);
    // References beyond the 16th are dropped and the count follows: 18 references give a count of
    // 16, stored two bytes apart.
    const std::size_t count = std::min(references.size(), kMaxSpareArrays);
    record.set(sparerecord::kArrayCount, count);
    for (std::size_t k = 0; k < count; ++k) {
        record.setU16(sparerecord::kArrayRefs + 2 * k, references[k]);
    }
}

void NewConfiguration::addArray(std::uint64_t blocks, std::uint16_t reference,
                                const std::vector<DriveReference>& members)
{
    std::uint8_t* record = nullptr;
    append(m_arrays, arraySize(), record);
    writeArray(record, m_extended, blocks, reference, members);
    ++m_arrayCount;
}

void NewConfiguration::addArrayCopy(const support::ArrayRecordView& array)
{
    std::uint8_t* record = nullptr;
    append(m_arrays, arraySize(), record);
    // Copies the smaller of the two sizes, so a shorter source leaves zeros at the end and a
    // longer one cannot run past the new record. The array keeps the reference and members it
    // already has.
    std::copy_n(array.record().data(), std::min(array.record().size(), arraySize()), record);
    ++m_arrayCount;
}

void NewConfiguration::addLogicalDrive(const LogicalDriveLayout& layout)
{
    std::uint8_t* record = nullptr;
    append(m_logicalDrives, configdata::kLdRecordSize, record);
    writeLogicalDrive(record, layout);
    ++m_ldCount;
}

void NewConfiguration::addSpare(const DriveReference& drive, const std::vector<std::uint16_t>& references)
{
    std::uint8_t* record = nullptr;
    append(m_spares, sparerecord::kSize, record);
    writeSpare(record, drive, references);
    ++m_spareCount;
}

// Lays out header, arrays, logical drives and spares in that order, whatever order they were added
// in. Two arrays of the 288-byte form, one logical drive and one spare give 32 + 576 + 256 + 40 =
// 904 bytes. The object is left unchanged, so more records can be added and the buffer built
// again.
std::vector<std::uint8_t> NewConfiguration::build() const
{
    std::vector<std::uint8_t> buffer(configdata::kHeaderSize, 0);
    buffer.insert(buffer.end(), m_arrays.begin(), m_arrays.end());
    buffer.insert(buffer.end(), m_logicalDrives.begin(), m_logicalDrives.end());
    buffer.insert(buffer.end(), m_spares.begin(), m_spares.end());
    // Made only after the inserts, which may move the buffer and would leave an earlier pointer
    // dangling.
    const MutableRecord header(buffer.data(), buffer.size());
    header.set(configdata::kSize, buffer.size());
    header.set(configdata::kArrayCount, m_arrayCount);
    header.set(configdata::kArraySize, arraySize());
    header.set(configdata::kLogDrvCount, m_ldCount);
    header.set(configdata::kLogDrvSize, configdata::kLdRecordSize);
    header.set(configdata::kSpareCount, m_spareCount);
    header.set(configdata::kSpareSize, sparerecord::kSize);
    return buffer;
}

TargetIdTable markFreeTargetIds(const support::ConfigDataView& config)
{
    TargetIdTable table;
    table.fill(true);
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        table[config.logicalDrive(i).targetId()] = false;
    }
    return table;
}

// An id found in `used` is passed over but stays free in the table. With ids 2, 3 and 5 free,
// `used` holding 2 and a limit of 64, successive calls return 3, then 5, then 64. Callers must
// compare the result with `limit` before using it as an id.
std::uint16_t pickFreeTargetId(TargetIdTable& table, std::uint16_t limit,
                               const std::vector<std::uint8_t>& used)
{
    for (std::uint16_t id = 0; id < limit && id < table.size(); ++id) {
        if (table[id] && std::find(used.begin(), used.end(), id) == used.end()) {
            table[id] = false;
            return id;
        }
    }
    return limit;
}

} // namespace model
} // namespace plugins
