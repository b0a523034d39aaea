#pragma once

// The operations of a controller's drives and virtual drives, built in
// process by the families that own them, for the lists that gather them
// (the controller's operations, a virtual drive's first operations list).
// The builders live in the families' own folders, which the other families
// may not include: each family hands its maker over when its plugin's proxy
// is made. A maker gives one object for the whole request, which reads the
// records its elements share once.
//
//     model::setDriveOperations(&makeDriveOperations);
//     ...
//     const std::unique_ptr<model::ElementOperations> drives =
//         model::driveOperations(*this, *getHTTPCommand(), {serverId, controllerText, params.access()});
//     json::Object answer;
//     if (drives) { drives->list(std::to_string(deviceId), answer); }

#include "http/HTTPCommand.h"
#include "plugins/framework/CallerAccess.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <memory>
#include <string>

namespace plugins {

class BasePlugin;

namespace model {

using Status = http::HTTPCommand::HTTPStatus_;

// The controller whose elements are asked for, its texts as the request's
// path gave them, and what the caller may see or do as the request's row
// decided it, which each element's answer keeps.
struct ControllerTarget {
    std::string serverId;
    std::string controllerText;
    CallerAccess access;
};

class HUBREX_EXPORT ElementOperations {
public:
    virtual ~ElementOperations();

    // What GET <element>/operations answers for the element of
    // `elementText`: its status, and its document in `response` (empty at
    // first). Nothing escapes: a failure that would escape answers 500.
    virtual Status list(const std::string& elementText, json::Object& response) = 0;
};

class HUBREX_EXPORT VirtualDriveOperations : public ElementOperations {
public:
    // The same for GET .../virtualdrives/<elementText>/operations/<operation>.
    virtual Status descriptor(const std::string& elementText, const std::string& operation,
                              json::Object& response) = 0;
};

// Make the operations of the controller `target` for `command`, the request
// of `plugin` (its session and access level); the in-process requests they
// make are made from `plugin`'s request.
using DriveMaker = std::unique_ptr<ElementOperations> (*)(const BasePlugin& plugin,
                                                          const http::HTTPCommand& command,
                                                          const ControllerTarget& target);
using VirtualDriveMaker = std::unique_ptr<VirtualDriveOperations> (*)(const BasePlugin& plugin,
                                                                      const http::HTTPCommand& command,
                                                                      const ControllerTarget& target);

HUBREX_EXPORT void setDriveOperations(DriveMaker maker);
HUBREX_EXPORT void setVirtualDriveOperations(VirtualDriveMaker maker);

// The operations of the drives (.../physicalDevices/{id}) and of the virtual
// drives (.../virtualdrives/{id}) of `target`; null when no family handed
// its maker over.
HUBREX_EXPORT std::unique_ptr<ElementOperations>
driveOperations(const BasePlugin& plugin, const http::HTTPCommand& command, const ControllerTarget& target);
HUBREX_EXPORT std::unique_ptr<VirtualDriveOperations> virtualDriveOperations(const BasePlugin& plugin,
                                                                             const http::HTTPCommand& command,
                                                                             const ControllerTarget& target);

} // namespace model
} // namespace plugins
