#pragma once

// The virtual drives a controller operation's body names (the SSD-cache
// list, the exclusions of a patrol read), checked against the controller's
// own list before anything is sent: a drive it does not have is refused,
// never sent for the controller to take or drop.

#include "plugins/controlleroperations/OperationFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace ctrlops {

// True when the controller has every virtual drive of `targetIds`.
// Otherwise false, answered on `reply`: a failed read of the list as the
// frame answers a command failure, a drive it lacks with `refusal` and a
// second status that names it as the member `member` gave it.
bool namesPresentVirtualDrives(const FrameRequest& r, const std::vector<std::uint8_t>& targetIds,
                               const std::string& member, support::Reply::Answer refusal,
                               support::Reply& reply);

} // namespace ctrlops
} // namespace plugins
