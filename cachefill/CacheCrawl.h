#pragma once

// The cache fill's crawl of every controller through the repository's
// command table: the controller information, the logical-drive and
// physical-drive lists with each drive's details, the configuration, the
// foreign configuration, the enclosure list (extended when the controller
// supports it) and, when present, the energy pack. The buffers are read only
// for the lists and flags that choose the next reads; every count read from
// controller data is held to the buffer or list it indexes.

#include <cstdint>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace cachefill {

class CacheCrawl {
public:
    CacheCrawl(const _COMMAND_HELPER_INFO& table, std::string serverId, std::string sessionId);

    // Every controller of the controllers list.
    void getControllerList();
    // One controller; nothing more when its information cannot be read.
    void getControllerInfo(std::uint16_t controller);

private:
    void getLogicalDrivesList(std::uint16_t controller);
    void getPhysicalDevicesList(std::uint16_t controller);
    void getConfigurationData(std::uint16_t controller);
    void getForeignConfig(std::uint16_t controller);
    void getEnclosureList(std::uint16_t controller);
    void getEnclosureListExt(std::uint16_t controller);
    void getBBUInfo(std::uint16_t controller);

    const _COMMAND_HELPER_INFO& m_table;
    std::string m_serverId;
    std::string m_sessionId;
};

} // namespace cachefill
