/*
 * Fetches a log of unknown length through repeated calls into one reused buffer, collecting the
 * texts in a Result. The loop in read() ends on a short chunk, a failed call or a broken bound,
 * and each ending hands back the chunks gathered so far.
 */
#include "plugins/controlleroperations/TtyLogReader.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"

#include <cstring>
#include <utility>

namespace plugins {
namespace ctrlops {

namespace chunk = drovex::ttylogchunk;

namespace {

// Room beyond the transfer length that stays zero, so a chunk's text always ends.
constexpr std::size_t GUARD_BYTES = 4;

} // namespace

// Only a reference to the table is kept, so the table must outlive the reader; the ids are owned.
TtyLogReader::TtyLogReader(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId,
                           std::string serverId, std::string sessionId)
    : m_table(table), m_controllerId(controllerId), m_serverId(std::move(serverId)),
      m_sessionId(std::move(sessionId))
{
}

TtyLogReader::Result TtyLogReader::read() const
{
    Result result;
    std::vector<std::uint8_t> buffer(chunk::kTransferLength + GUARD_BYTES, 0);
    std::uint32_t offset = 0;
    std::uint64_t total = 0;
    for (std::size_t index = 0;; ++index) {
        // Checked before each call, so `total` can pass MAX_BYTES by one chunk at most. At 1,016
        // bytes a chunk, 65,535 chunks make 66,583,560 bytes, below the 67,108,864 of MAX_BYTES,
        // so the chunk limit applies first.
        if (index >= MAX_CHUNKS || total > MAX_BYTES) {
            utils::formatted_log_t(utils::ERROR, "the TTY log does not end: %1% chunks, %2% bytes") % index %
                total;
            result.outcome = Outcome::UNBOUNDED;
            return result;
        }
        // Without this, a shorter chunk would be followed by leftovers of the previous one.
        std::fill(buffer.begin(), buffer.end(), 0);
        utils::formatted_log_t(utils::DEBUG, "idx: %1%, fire readTTYLogInfo ") % index;
        const int status =
            m_table.readTTYLogInfo(m_controllerId, static_cast<std::uint16_t>(chunk::kTransferLength), offset,
                                   buffer.data(), m_serverId.c_str(), m_sessionId.c_str());
        if (status != 0) {
            result.outcome = Outcome::READ_FAILED;
            result.status = status;
            return result;
        }
        const drovex::ConstRecord record(buffer.data(), buffer.size());
        const auto count = static_cast<std::uint32_t>(record.get(chunk::kActualByteCount));
        utils::formatted_log_t(utils::DEBUG,
                               "idx: %1%, dataTransferLength: %2%, actualOffset: %3%, actualByteCount: %4%") %
            index % chunk::kTransferLength % record.get(chunk::kActualOffset) % count;
        // Tested before the count is used, as a false count would move the offset past unread
        // text.
        if (count > chunk::kMaxText) {
            utils::formatted_log_t(utils::ERROR, "a TTY log chunk of %1% bytes") % count;
            result.outcome = Outcome::UNBOUNDED;
            return result;
        }
        const char* text = reinterpret_cast<const char*>(buffer.data() + chunk::kText);
        result.chunks.emplace_back(text, ::strnlen(text, chunk::kMaxText));
        // A log of 2,500 bytes comes as 1,016, 1,016 and 468. One of exactly 2,032 needs a third
        // read, which adds an empty chunk.
        if (count < chunk::kFullChunk) {
            return result;
        }
        offset += count;
        total += count;
    }
}

} // namespace ctrlops
} // namespace plugins
