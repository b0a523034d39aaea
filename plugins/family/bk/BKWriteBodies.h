#pragma once

// The bodies the Brimlok family's own write routes take (support::BodyContract),
// declared beside their rows in ControllerPluginBK and ControllerPluginPZK.

#include "plugins/support/BodyContract.h"

namespace plugins {
namespace bk {

// POST .../bk/controller/{c}/cacheableLogicalDrives {"ldList": [target ids]}:
// each id once, at most as many as the list record holds.
const support::BodyContract& cacheableDrivesBody();

// POST .../pzk/controller/{c} {"modifiableProperties": {"perfCollectionEnabled": 0 or 1}}.
const support::BodyContract& performanceSwitchBody();

} // namespace bk
} // namespace plugins
