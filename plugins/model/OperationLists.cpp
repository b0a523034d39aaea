#include "plugins/model/OperationLists.h"

namespace plugins {
namespace model {

namespace {

// Set while the plugins register, read-only while requests are served.
DriveMaker& driveMaker()
{
    static DriveMaker maker = nullptr;
    return maker;
}

VirtualDriveMaker& virtualDriveMaker()
{
    static VirtualDriveMaker maker = nullptr;
    return maker;
}

} // namespace

ElementOperations::~ElementOperations() = default;

void setDriveOperations(DriveMaker maker)
{
    driveMaker() = maker;
}

void setVirtualDriveOperations(VirtualDriveMaker maker)
{
    virtualDriveMaker() = maker;
}

std::unique_ptr<ElementOperations> driveOperations(const BasePlugin& plugin, const http::HTTPCommand& command,
                                                   const ControllerTarget& target)
{
    return driveMaker() == nullptr ? nullptr : driveMaker()(plugin, command, target);
}

std::unique_ptr<VirtualDriveOperations> virtualDriveOperations(const BasePlugin& plugin,
                                                               const http::HTTPCommand& command,
                                                               const ControllerTarget& target)
{
    return virtualDriveMaker() == nullptr ? nullptr : virtualDriveMaker()(plugin, command, target);
}

} // namespace model
} // namespace plugins
