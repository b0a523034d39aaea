#include "plugins/logicaldrive/VirtualDriveBodies.h"

#include <string>

namespace plugins {
namespace vdrive {

namespace {

using support::Reply;

} // namespace

const support::BodyContract& propertyChangeBody()
{
    // The name's length is the handler's to refuse, as it always has.
    static const support::BodyContract contract = support::checkedByHandler(
        {
            support::line("name"),
            support::boolean("enableBGI"),
            support::closed(support::object("setting")),
            support::text("setting.readPolicy"),
            support::text("setting.writePolicy"),
            support::text("setting.ioCachePolicy"),
            support::text("setting.accessPolicy"),
            support::text("clusterAccess"),
        },
        &Reply::invalidInput, support::Closed::Yes);
    return contract;
}

const support::BodyContract& legacyPropertiesBody()
{
    // The write-policy codes a flash-cache drive takes: write through, write
    // back, and both again with bit 4 (write back without an energy pack).
    static const support::BodyContract contract = support::checkedByHandler(
        {
            support::required(support::line("name")),
            support::required(support::oneOf("writePolicy", {"0", "1", "16", "17"})),
        },
        &Reply::invalidInput, support::Closed::Yes);
    return contract;
}

const support::BodyContract& legacyDeleteBody()
{
    static const support::BodyContract contract =
        support::checkedByHandler({}, &Reply::invalidInput, support::Closed::Yes);
    return contract;
}

const support::BodyContract& holeCreationBody()
{
    static const support::BodyContract contract = [] {
        const std::string element = "parameters[]";
        support::BodyContract made;
        // The elements that name no free space are passed over: the
        // handler takes the one that does (and refuses a second).
        made.members = {
            support::required(support::array("parameters")), support::object(element),
            support::text(element + ".freeSpace"),           support::array(element + ".virtualDrives"),
            support::object(element + ".virtualDrives[]"),
        };
        made.closed = support::Closed::Yes;
        made.refusal = &Reply::invalidInput;
        return made;
    }();
    return contract;
}

} // namespace vdrive
} // namespace plugins
