#pragma once

// Where a drive hangs on its controller: the location of the controller
// connector that leads to it, the connector text (the connector names with
// the port width) and the status of each path.

#include "plugins/model/DriveContext.h"

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace model {

constexpr std::uint8_t kNoEnclosureType = 0xFF;

// The connector text of one port of the drive: the connectors of the PHYs
// (PCIe lanes for an NVMe drive) that carry it, and " x<count>" for the port
// width unless the enclosure is an SC one or `connectorFlag` is set. Empty
// when the PHY or connector record cannot be read.
HUBREX_EXPORT std::string portConnectorText(const DriveContext& context,
                                            const drovex::ConstRecord& controller,
                                            const drovex::ConstRecord& drive, std::uint8_t port,
                                            bool connectorFlag, std::uint8_t enclosureType);

// Where a drive hangs: the location of its connector ("INTERNAL", ...;
// nullptr for a location code above 3), its connector text and the status
// bits of its paths (connectionStatus).
struct DriveAttachment {
    const char* location = nullptr;
    std::string connector;
    std::uint8_t pathStatus = 0;
};

// The attachment of `drive`. `connectors` is the controller's connector
// record, or empty for a controller that has none.
HUBREX_EXPORT DriveAttachment driveAttachment(const DriveContext& context, const drovex::ConstRecord& drive,
                                              const std::vector<std::uint8_t>& connectors,
                                              const drovex::ConstRecord& controller);

// The texts of two paths joined by " & ": the one that holds the digit 4 last.
HUBREX_EXPORT std::string combinePathTexts(const std::string& first, const std::string& second);

// "OK" or "BROKEN" per path bit, up to the highest set bit; four "OK" for none.
HUBREX_EXPORT json::Array connectionStatus(std::uint8_t pathStatus);

} // namespace model
} // namespace plugins
