#pragma once

// A command table for the event-document tests: the controller record, the
// generation name, the enclosure lists, the connectors, drive records by
// device id and the enclosure status reads, each able to fail, with a count
// of extended lists handed out and freed.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eventdoctest {

using Bytes = std::vector<std::uint8_t>;

struct EventCommandState {
    Bytes ctrlInfo;
    std::string generation = "BK";
    Bytes enclosureList;
    Bytes enclosureListExt;
    Bytes connectors;
    std::map<std::uint16_t, Bytes> drives;
    // Statuses by entry name ("getControllerInfo", "getEnclosureStatus", ...).
    std::map<std::string, int> failures;
    std::vector<std::uint16_t> enclosureStatusIds;
    int extendedHandedOut = 0;
    int extendedFreed = 0;

    EventCommandState();
};

// The one state of the process; tests reset it.
EventCommandState& commandState();
void resetCommandState();
const _COMMAND_HELPER_INFO* eventCommandTable();

// Record builders.
void setExtendedEnclosureSupport(bool on);
void setPointInTimeProgress(bool on);
// A plain enclosure list entry.
void addPlainEnclosure(std::uint16_t deviceId, std::uint8_t type, std::uint8_t position,
                       std::uint8_t connector);
// An extended entry of `length` bytes (the total size follows).
void addExtendedEnclosure(std::uint16_t deviceId, std::uint8_t type, std::uint8_t position,
                          std::uint8_t connector, std::uint32_t length = 32);
void setConnectors(const std::vector<std::string>& names);
void setDriveConnectors(std::uint16_t deviceId, std::uint8_t path0, std::uint8_t path1);

} // namespace eventdoctest
