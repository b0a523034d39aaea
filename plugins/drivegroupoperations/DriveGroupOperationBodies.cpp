/*
 * Declares what each POST of the drive-group operations accepts and how a bad body is refused.
 * Each contract is a function-local static, built on the first call and returned by reference, so
 * the route table can refer to it for the life of the program.
 */
#include "plugins/drivegroupoperations/DriveGroupOperationBodies.h"

#include "common/JsonConstants.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace dgops {

namespace {

using JC = constants::JsonConstants;
using support::Reply;

} // namespace

// The RAID level is text, not a number, within one byte: "5" and "255" fit, "256" does not. The
// "[]" path applies the text rule to the elements of the drive array.
const support::BodyContract& migrationBody()
{
    static const support::BodyContract contract = support::checkedByHandler(
        {support::action({JC::ACTION_START}), support::required(support::object(JC::PARAMETERS)),
         support::decimalText(support::parameterPath("raidLevel"), 0, 255),
         support::array(support::parameterPath("physicalDevices")),
         support::text(support::parameterPath("physicalDevices") + "[]")},
        &Reply::operationNotAllowed);
    return contract;
}

const support::BodyContract& protectionBody()
{
    // The group's drives decide whether it is offered: a refusal of the
    // element, answered 200 with its code.
    static const support::BodyContract contract = [] {
        // Two refusals for one member: a missing or non-text action gets the contract's general
        // one, a text other than DISABLE the one given by refusedWith.
        support::BodyContract made =
            support::checkedByHandler({support::required(support::text(JC::ACTION)),
                                       support::refusedWith(support::oneOf(JC::ACTION, {JC::ACTION_DISABLE}),
                                                            &Reply::operationNotAllowedWithOk)},
                                      &Reply::operationNotAllowed);
        // Set after checkedByHandler has returned; building inside a lambda lets the finished
        // contract still be const.
        made.stateRefusal = &Reply::operationNotAllowedWithOk;
        return made;
    }();
    return contract;
}

const support::BodyContract& transportReadyBody()
{
    static const support::BodyContract contract = support::checkedByHandler(
        {support::action({JC::ACTION_SET, JC::ACTION_CLEAR})}, &Reply::invalidInput);
    return contract;
}

// These are the two actions postDriveGroupHideOperation tells apart, and both sides refuse others
// with invalidInput.
const support::BodyContract& hideBody()
{
    static const support::BodyContract contract = support::checkedByHandler(
        {support::action({JC::ACTION_HIDE, JC::ACTION_UN_HIDE})}, &Reply::invalidInput);
    return contract;
}

} // namespace dgops
} // namespace plugins
