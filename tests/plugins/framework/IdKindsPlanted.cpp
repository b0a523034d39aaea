// Compiled on its own by check-id-kinds.sh: as it stands it must compile, and
// with one breach planted (-DPLANT_<case>) it must not. Each breach is an id
// of one kind handed where the reader of another kind is expected.
#include "plugins/framework/RequestTarget.h"

namespace {

using namespace plugins;

bool readsController(const ControllerId& controller)
{
    return controller.inRange();
}
bool readsDrive(const DeviceId& drive)
{
    return drive.inRange();
}
bool readsTarget(const TargetId& drive)
{
    return drive.inRange();
}
bool readsAnyId(const PathId& id)
{
    return id.decimal();
}
bool readsTargetOf(const RequestTarget& target)
{
    return target.values().empty();
}

} // namespace

int main()
{
    const RequestTarget target(ParameterMap{{RequestTarget::CONTROLLER_ID, "0"}});
    bool read = readsController(target.controller()) && readsDrive(target.spare()) &&
                readsTarget(target.logicalDrive()) && readsAnyId(target.physicalDevice()) &&
                readsAnyId(target.id(PathValue::Controller)) && readsTargetOf(target) &&
                readsController(ControllerId("1"));
#if defined(PLANT_device_as_controller)
    read = readsController(target.physicalDevice());
#elif defined(PLANT_spare_as_controller)
    read = readsController(target.spare());
#elif defined(PLANT_target_as_device)
    read = readsDrive(target.virtualDrive());
#elif defined(PLANT_controller_as_target)
    read = readsTarget(target.controller());
#elif defined(PLANT_untyped_as_controller)
    read = readsController(target.id(PathValue::Controller));
#elif defined(PLANT_text_as_controller)
    read = readsController(std::string("0"));
#elif defined(PLANT_map_as_target)
    read = readsTargetOf(ParameterMap{{RequestTarget::CONTROLLER_ID, "0"}});
#endif
    return read ? 0 : 1;
}
