#pragma once

// The builders of other families that the drive resources answer with: an
// exposed drive's ERASE and INITIALIZATION are its virtual drive's
// operations, and a dedicated spare is chosen by its drive groups' virtual
// drives. A drive request carries them (DriveOperation.h); the physical-drive
// plugin's proxy passes its plugins their own unless a test's proxy passes
// stand-ins (plugins/framework/BuilderPassingProxy.h).

#include "plugins/logicaldrive/VirtualDriveListBuilder.h"
#include "plugins/model/DriveGroupVirtualDriveList.h"
#include "plugins/model/VirtualDriveOperationAnswers.h"
#include "plugins/virtualdriveoperations/DriveOperationBuilder.h"

namespace plugins {
namespace physicaldisk {

struct DriveNeighbours {
    model::VirtualDriveOperationBuilder eraseDescriptor = &vdops::answerEraseDescriptor;
    model::VirtualDriveOperationBuilder initializationDescriptor = &vdops::answerInitializationDescriptor;
    model::VirtualDriveOperationBuilder initialization = &vdops::answerInitialization;
    model::GroupListQuery groupVirtualDrives = &logicaldrive::listGroupVirtualDrives;

    // The builder of `answer`.
    model::VirtualDriveOperationBuilder operation(model::VirtualDriveAnswer answer) const
    {
        switch (answer) {
        case model::VirtualDriveAnswer::EraseDescriptor:
            return eraseDescriptor;
        case model::VirtualDriveAnswer::InitializationDescriptor:
            return initializationDescriptor;
        case model::VirtualDriveAnswer::Initialization:
            break;
        }
        return initialization;
    }
};

} // namespace physicaldisk
} // namespace plugins
