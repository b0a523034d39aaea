/*
 * Releases, hands over and measures one allocated block, with a null pointer standing for "nothing
 * held".
 */
#include "plugins/support/RepositoryBlock.h"

#include "controllerlib/RecordAccess.h"

#include <algorithm>

namespace plugins {
namespace support {

namespace {

// No list or configuration of the repository is ever larger.
constexpr std::size_t MAX_BLOCK = 16u << 20;

} // namespace

void RepositoryBlock::reset()
{
    if (m_block != nullptr && m_release != nullptr) {
        m_release(m_block);
    }
    // Clearing the pointer makes a second reset, such as the destructor's, do nothing.
    m_block = nullptr;
}

void RepositoryBlock::replaceWith(RepositoryBlock& other)
{
    if (&other == this) {
        return;
    }
    // This must precede the next line: the old block needs its own release function, not the
    // other's.
    reset();
    m_release = other.m_release;
    m_block = other.m_block;
    other.m_block = nullptr;
}

std::size_t RepositoryBlock::size() const
{
    if (m_block == nullptr) {
        return 0;
    }
    // The first four bytes are read as little-endian and capped at 16 MiB.
    return std::min<std::size_t>(drovex::loadLE(m_block, 4), MAX_BLOCK);
}

} // namespace support
} // namespace plugins
