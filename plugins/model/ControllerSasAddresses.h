#pragma once

// The SAS address and generation of each controller of a server, read from
// the command table in the order of its controller list: a Brimlok ("BK")
// controller's address from its manufacturing defaults, any other's from the
// first host port of its controller information. GET
// /servers/{server_id}/sasAddresses answers this list; a handler that needs
// a controller's address or generation reads it here:
//
//     const model::ControllerSasAddresses listed(*table, serverId, sessionId);
//     const model::ControllerSasAddress* entry = listed.find(controller);
//     if (entry == nullptr) { ... the list failed or does not hold the controller ... }

#include "plugins/framework/ElementIds.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// The controller indexes of a server, at most as many as the list holds.
struct HUBREX_EXPORT ControllerIndexes {
    static constexpr std::size_t MAX_CONTROLLERS = 64;
    std::uint16_t list[MAX_CONTROLLERS] = {};
    std::uint8_t count = 0;
    std::size_t size() const { return count < MAX_CONTROLLERS ? count : MAX_CONTROLLERS; }
};

struct HUBREX_EXPORT ControllerSasAddress {
    std::uint16_t controllerId = 0;
    std::string generation; // "BK", "GX3", ...
    std::uint64_t sasAddress = 0;

    // The address as the list shows it ("0x500605b0...").
    std::string addressText() const;
};

class HUBREX_EXPORT ControllerSasAddresses {
public:
    // Reads the list with the session's commands; the first command that
    // fails ends the read.
    ControllerSasAddresses(const _COMMAND_HELPER_INFO& table, const std::string& serverId,
                           const std::string& sessionId);

    // 0, or the status of the command that failed (then no entry is kept).
    int status() const { return m_status; }
    const std::vector<ControllerSasAddress>& entries() const { return m_entries; }

    // The entry of the controller; nullptr when the read failed or the list
    // does not hold it.
    const ControllerSasAddress* find(ids::Controller controller) const;

private:
    int m_status = 0;
    std::vector<ControllerSasAddress> m_entries;
};

} // namespace model
} // namespace plugins
