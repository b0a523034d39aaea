/*
 * Counts the hot spares dedicated to a drive group's arrays and turns that count into the
 * transport modes on offer. Only the count passes between the two functions.
 */
#include "plugins/drivegroupoperations/SpareTransportModes.h"

#include "common/JsonConstants.h"
#include "plugins/model/OperationDescriptor.h"

#include <algorithm>

namespace plugins {
namespace dgops {

using JC = constants::JsonConstants;

std::size_t dedicatedSpareCount(const support::ConfigDataView& config,
                                const std::vector<std::uint16_t>& arrayRefs)
{
    std::size_t count = 0;
    for (std::size_t s = 0; s < config.spareCount(); ++s) {
        const support::SpareRecordView spare = config.spare(s);
        for (std::size_t k = 0; k < spare.arrayCount(); ++k) {
            // One shared array is enough. A spare without array references never matches and is
            // not counted.
            if (std::find(arrayRefs.begin(), arrayRefs.end(), spare.arrayRef(k)) != arrayRefs.end()) {
                ++count;
                // Without this, a spare naming two of the group's arrays would count twice and
                // wrongly bring in the mode for several spares.
                break;
            }
        }
    }
    return count;
}

json::Array transportModes(std::size_t spares)
{
    if (spares == 0) {
        return model::texts({JC::NONE});
    }
    if (spares == 1) {
        return model::texts({JC::NONE, JC::ACTION_INCLUDE_EDHSP});
    }
    return model::texts({JC::NONE, JC::ACTION_INCLUDE_ALL, JC::ACTION_INCLUDE_EDHSP});
}

} // namespace dgops
} // namespace plugins
