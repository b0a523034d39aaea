#include "plugins/drivegroup/DriveGroupCreationBody.h"

#include "plugins/model/DriveGroupCreationRequest.h"

#include <string>

namespace plugins {
namespace drivegroup {

const support::BodyContract& driveGroupCreationBody()
{
    using support::Reply;
    static const support::BodyContract contract = [] {
        const model::CreationKeys keys;
        const std::string element = "parameters[]";
        const std::string drives = element + "." + keys.group + ".physicalDevices";
        support::BodyContract made;
        // "parameters" missing or of another kind, or a drive URI that is no
        // text, answers as an unreadable request always did, 408, now with
        // {1, "failure"} and a second status naming the member; an element
        // that is no object 400 {2} (the handler refuses a second new group,
        // which it counts).
        made.members = {
            support::refusedWith(support::required(support::array("parameters")),
                                 &Reply::creationRequestUnreadable),
            support::object(element),
            support::distinct(support::array(drives)),
            support::refusedWith(support::text(drives + "[]"), &Reply::creationRequestUnreadable),
        };
        made.refusal = &Reply::invalidInput;
        return made;
    }();
    return contract;
}

} // namespace drivegroup
} // namespace plugins
