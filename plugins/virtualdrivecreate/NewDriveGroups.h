#pragma once

// The advanced request for new drive groups: the first element of
// "parameters" that names one, or every element when "parameters" has more
// than one. Each group's arrays take the next free array references and
// its virtual drives the next free target ids; the spares of every group
// are merged into one record per drive. All groups go to the controller in
// one addConfigurationData, under the controller's configuration lock from
// the configuration read to its answer.

#include "plugins/model/HandlerSteps.h"
#include "plugins/support/Reply.h"

#include "json/Elements.h"

#include <cstdint>

namespace plugins {
namespace virtualdrivecreate {

// Refusals of the checks that raise throw utils::PluginException; the other
// refusals, the command failures and the success (201) are answered
// through `reply`.
http::HTTPCommand::HTTPStatus_ createNewDriveGroups(const model::HandlerTarget& target,
                                                    std::uint16_t controllerId, const json::Object& request,
                                                    support::Reply& reply, bool severalEntries);

} // namespace virtualdrivecreate
} // namespace plugins
