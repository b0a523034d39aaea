#pragma once

// Reads a controller's whole TTY log in chunks (command-table slot 165) from
// offset 0: each chunk's text up to its first zero byte, the offset advanced
// by the byte count the chunk reports. A chunk of fewer than 1,016 bytes is
// the last. The read is bounded: more than MAX_CHUNKS chunks or MAX_BYTES
// bytes, or a chunk that reports more bytes than its record holds, ends it
// as UNBOUNDED.

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace ctrlops {

class HUBREX_EXPORT TtyLogReader {
public:
    static constexpr std::size_t MAX_CHUNKS = 65535;
    static constexpr std::uint64_t MAX_BYTES = 64ull * 1024 * 1024;

    enum class Outcome { COMPLETE, READ_FAILED, UNBOUNDED };
    struct Result {
        Outcome outcome = Outcome::COMPLETE;
        int status = 0;                  // of the failed read
        std::vector<std::string> chunks; // the texts read before the end
    };

    TtyLogReader(const _COMMAND_HELPER_INFO& table, std::uint32_t controllerId, std::string serverId,
                 std::string sessionId);

    Result read() const;

private:
    const _COMMAND_HELPER_INFO& m_table;
    std::uint32_t m_controllerId;
    std::string m_serverId;
    std::string m_sessionId;
};

} // namespace ctrlops
} // namespace plugins
