#pragma once

// Clearing a controller's configuration, as DELETE
// /servers/{server_id}/controllers/{controller_id}/configuration does it
// once its path values, its force query and the command table are read.
// Unless `force` is set, every logical drive is checked first and the clear
// is refused when one holds the operating system or cannot be checked; the
// controller command then always runs forced. A failed command's answer
// names `uri`.

#include "plugins/model/CommandRecords.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace model {

HUBREX_EXPORT support::Reply::Status clearConfiguration(const CommandTarget& target, const std::string& uri,
                                                        std::uint8_t force, support::Reply& reply);

} // namespace model
} // namespace plugins
