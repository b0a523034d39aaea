#pragma once

// New virtual drives on the free space of an existing drive group, the
// advanced request whose element names "uponFreeSpace": the free space is
// parsed (never run as given) and must be one of the request's own
// controller; its drive group is looked up in process, and the new
// logical drives go to the controller with the configuration's array
// records in one addConfigurationData, under the controller's
// configuration lock.

#include "plugins/framework/BasePlugin.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstdint>

namespace plugins {
namespace virtualdrivecreate {

// Answers 201 when the controller added the drives; every refusal and
// failure as the free-space path answers it. Throws utils::PluginException
// when the manufacturing defaults cannot be read.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
createOnFreeSpace(const BasePlugin& plugin, const model::HandlerTarget& target, std::uint16_t controllerId,
                  const json::Object& request, support::Reply& reply);

} // namespace virtualdrivecreate
} // namespace plugins
