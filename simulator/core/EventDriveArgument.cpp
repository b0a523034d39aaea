#include "simulator/core/EventDriveArgument.h"

#include "controllerlib/records/EventArguments.h"

namespace drovexsim {

bool startsWithDriveArgument(std::uint8_t argKind)
{
    switch (argKind) {
    case 1:  // CDB and sense
    case 10: // drive
    case 11: // drive error
    case 14: // drive progress
    case 15: // drive state
    case 22: // spare
    case 23: // index
    case 28: // missing
    case 33: // FRU
    case 34: // path
    case 35: // power state
    case 44: // temperature
    case 45: // life
    case 53: // inquiry
        return true;
    default:
        return false;
    }
}

void fillDriveArgument(const Controller& c, std::uint16_t deviceId, const drovex::MutableRecord& args)
{
    namespace da = drovex::eventargs::drivearg;
    for (const Drive& d : c.drives) {
        if (d.deviceId == deviceId) {
            args.set(da::kEnclosureIndex, static_cast<std::uint8_t>(d.enclDeviceId & 0xFF));
            args.set(da::kSlot, d.slot);
            return;
        }
    }
}

} // namespace drovexsim
