#pragma once

// A virtual-drive list as another family asks it of the virtual-drive
// family (plugins/logicaldrive/VirtualDriveListBuilder.h): each listed
// drive's target id with its entry as the list's own GET shows it, or the
// failure the list's GET answers.

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include <cstdint>
#include <vector>

namespace plugins {
namespace model {

struct ListedVirtualDrive {
    std::uint8_t targetId = 0;
    json::Object entry; // {"self", "properties", "uris"}
};

struct ListedVirtualDrives {
    // 200 when listed; else the status the list's own GET answers.
    http::HTTPCommand::HTTPStatus_ status = http::HTTPCommand::HTTP_SUCCESS_OK;
    // The drives in list order; of a failed list, the whole entries its
    // answer held when it failed.
    std::vector<ListedVirtualDrive> drives;
    // A failed list's answer as its own GET gives it: its status objects and
    // what it held when it failed ("values" among them).
    json::Object failure;

    bool listed() const { return status == http::HTTPCommand::HTTP_SUCCESS_OK; }
};

} // namespace model
} // namespace plugins
