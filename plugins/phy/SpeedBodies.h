#pragma once

// The bodies the speed operations take (support::BodyContract), declared
// beside their rows in PhyConnectorsPlugin and checked by their handlers once
// the controller has answered for itself:
//   LINK-SPEED {"action": "SET", "parameters": {"maxLinkSpeed": <a link-speed text>}}
//   LANE-SPEED {"action": "SET", "parameters": {"maxLaneSpeed": <a settable lane speed>}}
// Nothing beside these members; refused 400 {69637}.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace phy {

const support::BodyContract& linkSpeedBody();
const support::BodyContract& laneSpeedBody();

} // namespace phy
} // namespace plugins
