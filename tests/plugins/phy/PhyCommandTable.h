#pragma once

// An in-process command table for the PHY, connector, lane and device-summary
// tests: the records are hand-built bytes a test sets, every entry can be made
// to fail, and the two speed commands are recorded instead of sent.

#include "controllerlib/CommandHelperInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace phytest {

using Bytes = std::vector<std::uint8_t>;

struct DriveRecordSpec {
    std::uint16_t enclDeviceId = 0xFFFF;
    std::uint16_t partnerDeviceId = 0xFFFF;
};

struct PhyCommandState {
    Bytes ctrlInfo;
    Bytes phys;
    Bytes connectors;
    Bytes muxList;
    Bytes lanes;
    // The physical-device list: device id and SCSI device type, in list
    // order; an entry lies in the enclosure of its drive record (0 without one).
    std::vector<std::pair<std::uint16_t, std::uint8_t>> devices;
    std::map<std::uint16_t, DriveRecordSpec> drives;
    // Statuses per entry name ("getControllerInfo", "getLaneConnections", ...).
    std::map<std::string, int> failures;
    // Statuses of getPhysicalDeviceInfo per device id.
    std::map<std::uint16_t, int> driveFailures;
    // What the set commands answer.
    int phySpeedStatus = 0;
    int laneSpeedStatus = 116;
    // The set commands run: "phy <n> <code>", "lane <n> <code>".
    std::vector<std::string> sent;
    std::vector<std::string> listServerIds; // the server id of each list read
    int listsHandedOut = 0;
    int listsFreed = 0;
    std::vector<std::uint16_t> drivesRead;

    PhyCommandState();
};

// The one state of the process; reset by each fixture.
PhyCommandState& state();
const _COMMAND_HELPER_INFO* phyCommandTable();

// Record builders.
void setPhy(Bytes& phys, std::size_t n, bool attached, std::uint8_t connector, bool disabled,
            std::uint8_t port, bool portValid, std::uint8_t speed);
void setConnector(Bytes& connectors, std::size_t n, std::uint8_t location, std::uint8_t muxIndex,
                  const std::string& name);
void setLane(Bytes& lanes, std::size_t i, std::uint16_t number, std::uint8_t supported, bool disabled,
             std::uint8_t link, std::uint8_t speed);

} // namespace phytest
