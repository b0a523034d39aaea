#pragma once

// The blocks in which an event-log download reads a controller's log: the
// newest events down to the clear sequence number and at most the download
// count of them, 64 events per controller request, the newest block first.

#include <cstdint>

namespace plugins {
namespace eventhistory {

class DownloadWalk {
public:
    static constexpr std::int64_t BLOCK = 64;

    // From the log's newest and clear sequence numbers and the download count.
    DownloadWalk(std::uint32_t newest, std::uint32_t clear, std::int64_t downloadCount);

    bool more() const { return m_wanted > 0; }
    // The start sequence number of the next block.
    std::int64_t start() const { return m_start; }
    // Whether an event of the current block is taken: in a block after the
    // first only those below the previous block's start, which that block
    // took already.
    bool takes(std::uint32_t sequence) const;
    // After a block of `returned` events.
    void advance(std::int64_t returned);

private:
    std::int64_t m_wanted;
    std::int64_t m_start;
    std::int64_t m_previousStart = -1;
};

} // namespace eventhistory
} // namespace plugins
