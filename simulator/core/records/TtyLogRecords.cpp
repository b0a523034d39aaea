// The controller's TTY log: a text the controller hands out in chunks from a
// byte offset (u32 actual offset, u32 byte count, the text from byte 8), at
// most `ttyChunk` bytes a chunk.
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/WholeRecords.h"

#include <algorithm>
#include <cstdio>

namespace drovexsim {

using namespace drovex;

namespace {

constexpr int DEFAULT_LINES = 160;

} // namespace

std::string defaultTtyLog(const Controller& c)
{
    std::string log;
    char line[96];
    for (int i = 0; i < DEFAULT_LINES; ++i) {
        std::snprintf(line, sizeof(line), "T%06d: %s: controller firmware %s, status check %03d ok\n", i * 7,
                      c.serial.c_str(), c.firmwareVersion.c_str(), i);
        log += line;
    }
    return log;
}

// Offset and length of one chunk, as the command asks.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Bytes buildTtyLogChunk(const Controller& c, std::uint32_t offset, std::size_t length)
{
    Bytes b(std::max<std::size_t>(length, ttylogchunk::kText), 0);
    MutableRecord r(b.data(), b.size());
    const std::size_t room = b.size() - ttylogchunk::kText;
    const std::size_t left = offset < c.ttyLog.size() ? c.ttyLog.size() - offset : 0;
    const std::size_t count = std::min<std::size_t>({left, room, c.ttyChunk});
    r.set(ttylogchunk::kActualOffset, offset);
    r.set(ttylogchunk::kActualByteCount, count);
    std::copy_n(c.ttyLog.begin() + static_cast<long>(std::min<std::size_t>(offset, c.ttyLog.size())), count,
                b.begin() + ttylogchunk::kText);
    return b;
}

} // namespace drovexsim
