#include "plugins/virtualdrivecreate/CreationBody.h"

#include <string>

namespace plugins {
namespace virtualdrivecreate {

const support::BodyContract& creationBody()
{
    static const support::BodyContract contract = [] {
        const std::string element = "parameters[]";
        const std::string group = element + ".driveGroup";
        const std::string drives = group + ".physicalDevices";
        const std::string virtualDrives = element + ".virtualDrives";
        const std::string spares = element + ".spares";
        // A member of another kind or out of range never reads as a
        // default: an element that is no object never reads as one that
        // names nothing, which would add an empty configuration. The
        // members of a new drive group (its spans among them) and of its
        // virtual drives are checked further by each creation's own steps,
        // which answer them as they always have.
        return support::checkedByHandler(
            {support::text("type"), support::array("parameters"),
             // The advanced request's members.
             support::closed(support::object(element)), support::object(group),
             support::distinct(support::array(drives)), support::text(drives + "[]"),
             support::array(virtualDrives), support::object(virtualDrives + "[]"),
             support::text(virtualDrives + "[].type"), support::distinct(support::array(spares)),
             // A spare is an object naming its drive, and nothing else.
             support::closed(support::object(spares + "[]")),
             support::required(support::text(spares + "[].physicalDevice")),
             support::text(element + ".uponFreeSpace"),
             // The simple request's, each taken as a byte.
             support::whole(element + ".groupId", 0, 255), support::whole(element + ".raidId", 0, 255),
             support::whole(element + ".physicalDevicePerDriveGroup", 0, 255),
             support::whole(element + ".virtualDriveCount", 0, 255),
             support::boolean(element + ".createSpare"), support::object(element + ".size")},
            &support::Reply::invalidInput, support::Closed::Yes);
    }();
    return contract;
}

} // namespace virtualdrivecreate
} // namespace plugins
