#pragma once

// A block that a command-table entry allocates (the drive list of
// getPhysicalDevicesList, the configuration of getConfigurationData or
// readConfigAfterImport), released with the entry's matching free entry on
// every path out of the scope that holds it:
//
//     RepositoryBlock config(table.freeConfigurationData);
//     int status = table.getConfigurationData(ctrl, config.out(), serverId, token);
//     ConfigDataView view = config.configuration();
//
// The free entry also runs when the read failed and left the pointer set.

#include "plugins/support/ConfigDataView.h"

#include "hubrex_export.h"

#include <cstddef>

namespace plugins {
namespace support {

class HUBREX_EXPORT RepositoryBlock {
public:
    using Release = int (*)(void*);

    explicit RepositoryBlock(Release release) : m_release(release) {}
    ~RepositoryBlock() { reset(); }
    RepositoryBlock(const RepositoryBlock&) = delete;
    RepositoryBlock& operator=(const RepositoryBlock&) = delete;

    void** out() { return &m_block; }
    const void* get() const { return m_block; }
    // Releases the block now (when there is one).
    void reset();
    // Takes over the other's block, releasing this one's first.
    void replaceWith(RepositoryBlock& other);

    // The size the block's first 32-bit word gives, held to a bound no list
    // of the repository exceeds; 0 without a block.
    std::size_t size() const;
    // The block as a configuration.
    ConfigDataView configuration() const { return ConfigDataView(m_block, size()); }

private:
    Release m_release;
    void* m_block = nullptr;
};

} // namespace support
} // namespace plugins
