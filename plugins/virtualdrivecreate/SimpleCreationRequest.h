#pragma once

// The simple virtual-drive creation request: a disk group of the
// controller's configuration service, a RAID level, drives per drive group,
// a virtual-drive count, a size and whether a spare is wanted. It is
// expanded into an advanced request (one new drive group per virtual drive,
// each carrying that one virtual drive, and optionally one dedicated spare
// shared by all of them) and created on the same controller as the
// virtual-drives resource creates any advanced request:
//
//     {"type": "SIMPLE", "parameters": [{"groupId": 2, "raidId": 1,
//       "physicalDevicePerDriveGroup": 2, "virtualDriveCount": 1,
//       "createSpare": true, "size": {"value": 10, "unit": "GB"}}]}
//
// The simple path holds no controller lock: the advanced creation takes it.

#include "http/HTTPCommand.h"
#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace plugins {
namespace virtualdrivecreate {

// What a simple request reads and runs beyond its own steps, each answered
// as that resource's own request on the same controller and session would
// be: the controller's configuration service (GET .../configurationservice)
// and the creation of the built advanced request (POST .../virtualdrives).
class SimpleCreationSteps {
public:
    // The configuration service into `service`; its status.
    virtual http::HTTPCommand::HTTPStatus_ readService(json::Object& service) const = 0;
    // The creation of `advanced`, its answer replacing `response`; its status.
    virtual http::HTTPCommand::HTTPStatus_ createAdvanced(const json::Object& advanced,
                                                          json::Object& response) const = 0;

protected:
    ~SimpleCreationSteps() = default;
};

// Element 0 of the configuration service's "value" "properties" "settings";
// false, `settings` left as it was, when the answer has no such object.
HUBREX_EXPORT bool getConfigServiceSettings(json::Object& settings, const json::Object& service);

// The "physicalDevices" of the first "diskGroups" entry whose "groupId",
// reduced to its low 8 bits, is `groupId`; `drives` stays as it was when
// none is. False when the answer has no "diskGroups" list.
HUBREX_EXPORT bool getDiskGroupPhysicalDevices(json::Array& drives, std::uint8_t groupId,
                                               const json::Object& service);

// The first "raidLevels" entry whose "raidId" (low 8 bits) is `raidId`; an
// empty object when none is. False when the answer has no "raidLevels" list.
HUBREX_EXPORT bool getRaidLevelEntry(json::Object& entry, std::uint8_t raidId, const json::Object& service);

// The advanced request of a simple one, in `request` (left empty when
// `virtualDriveCount` or `drivesPerGroup` is 0). The spare, when wanted, is
// the largest drive (the first of equal ones) and leaves the list first;
// then each drive group takes the next `drivesPerGroup` drives in the
// service's order. Virtual drive i is named "VD_NAME" followed by
// `targetIds` entry i (0 when there is none). The drives running out
// refuse the request: NoSpareDrive or TooFewDrives, and `request` is then
// not to be sent.
enum class DriveShortage { None, NoSpareDrive, TooFewDrives };
HUBREX_EXPORT DriveShortage buildSimpleConfigRequest(const json::Object& raidLevelEntry,
                                                     const json::Object& settings, json::Array drives,
                                                     std::uint8_t virtualDriveCount,
                                                     std::uint8_t drivesPerGroup, const json::Object& size,
                                                     const json::Array& targetIds, json::Object& request,
                                                     bool createSpare);

// The refusal's text of a shortage: "insufficent Drives for creating
// Spares", "insufficient Drives for the operation"; "" for None.
HUBREX_EXPORT const char* shortageText(DriveShortage shortage);

// The largest "properties" "size" "coerced" "512blocks" of the drives (0
// when there is none); `position` becomes the first drive of that size and
// stays as the caller set it when no drive exceeds 0.
HUBREX_EXPORT double getLargestCoercedPhysicalDevice(const json::Array& drives, std::size_t& position);

// The number of a document member as the simple request uses it: truncated
// toward zero, its low 8 bits; 0 for anything that is no finite number.
HUBREX_EXPORT std::uint8_t lowByteOf(const json::UnknownElement& element);

// The simple request. Reads the controller's configuration service through
// `steps`, creates the built advanced request through them and answers
// 201 {0, "success"} only when that creation answered 201; any other outcome
// answers {1, "failure"} with the creation's status (its answer's body
// kept), a failed service read {1, "failure"} with the read's status, a
// drive shortage 408 {2, the exception text}, and a configuration service
// answer without the members it needs 408 {1, "failure"}.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_ createSimpleVirtualDriveRequest(const SimpleCreationSteps& steps,
                                                                             const json::Object& request,
                                                                             json::Object& response);

} // namespace virtualdrivecreate
} // namespace plugins
