/*
 * Declares which JSON members the POST of each operation may carry and which Reply answers a body
 * that breaks that contract. Each function builds its contract in a local static on the first call
 * and returns a reference to it, so the reference stays valid while the route table holds it.
 * Contracts made with checkedByHandler leave the check to the handler, which can then ask the
 * virtual drive first.
 */
#include "plugins/virtualdriveoperations/VirtualDriveOperationBodies.h"

#include "plugins/model/LocateTime.h"

#include "common/JsonConstants.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace vdops {

namespace {

using JC = constants::JsonConstants;
using support::Reply;

const char* const FAST = "FAST";

} // namespace

const support::BodyContract& locateBody()
{
    // The members come from the shared model; the refusal is what this operation chooses.
    static const support::BodyContract contract = model::locateBody(&Reply::invalidInput);
    return contract;
}

const support::BodyContract& expansionBody()
{
    // The value, unit and blocks of the size hang below these two paths. The strings matter only
    // on the first call, when the static is built from them.
    const std::string newSize = support::parameterPath(JC::NEW_SIZE);
    const std::string storage = newSize + "." + JC::STORAGE;
    // A wrong action has its own refusal, invalidInput, while the contract as a whole names
    // invalidUriParameter. The upper bound of the blocks is 2^64 - 2048, the largest double below
    // 2^64, so a whole number within the range still fits an unsigned 64-bit integer.
    static const support::BodyContract contract = {
        {support::refusedWith(support::oneOf(JC::ACTION, {JC::ACTION_START}), &Reply::invalidInput),
         support::closed(support::object(JC::PARAMETERS)), support::closed(support::object(newSize)),
         support::closed(support::object(storage)), support::number(storage + "." + JC::VALUE, 0, 1e30),
         support::oneOf(storage + "." + JC::UNIT, {"KB", "MB", "GB", "TB", "PB"}),
         support::whole(storage + "." + JC::BLOCKS_512, 0, 18446744073709549568.0)},
        support::Closed::Yes,
        std::string(),
        &Reply::invalidUriParameter,
    };
    return contract;
}

const support::BodyContract& eraseBody()
{
    // The erase type is listed as text without a set of accepted values, so this contract does not
    // settle which texts are valid.
    static const support::BodyContract contract =
        support::checkedByHandler({support::action({JC::ACTION_START, JC::ACTION_STOP}),
                                   support::closed(support::object(JC::PARAMETERS)),
                                   support::text(support::parameterPath(JC::ACTION_ERASE_TYPE)),
                                   support::boolean(support::parameterPath(JC::DELETE_AFTER_ERASE)),
                                   support::boolean(support::parameterPath(JC::IS_DESTRUCTIVE))},
                                  &Reply::invalidUriParameter, support::Closed::Yes);
    return contract;
}

const support::BodyContract& torvaneBody()
{
    // No "parameters" object is listed, and the body is closed, so the action stands alone.
    static const support::BodyContract contract =
        support::checkedByHandler({support::action({JC::ACTION_ASSIGN, JC::ACTION_UNASSIGN})},
                                  &Reply::invalidUriParameter, support::Closed::Yes);
    return contract;
}

const support::BodyContract& deleteBody()
{
    // Both flags are listed whatever the controller, because the contract is built once and knows
    // nothing of the request.
    static const support::BodyContract contract = support::checkedByHandler(
        {support::action({JC::ACTION_START}), support::closed(support::object(JC::PARAMETERS)),
         support::boolean(support::parameterPath(JC::IS_DESTRUCTIVE)),
         support::boolean(support::parameterPath(JC::IS_PURGECACHE))},
        &Reply::invalidRequestBodyParameter, support::Closed::Yes);
    return contract;
}

const support::BodyContract& hideBody()
{
    static const support::BodyContract contract =
        support::checkedByHandler({support::action({JC::ACTION_HIDE, JC::ACTION_UN_HIDE})},
                                  &Reply::invalidRequestBodyParameter, support::Closed::Yes);
    return contract;
}

const support::BodyContract& consistencyCheckBody()
{
    // backgroundConsistencyCheckBody copies this contract, so a change to the actions or the
    // refusal here changes that operation too.
    static const support::BodyContract contract = support::checkedByHandler(
        {support::action({JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_PAUSE, JC::ACTION_RESUME})},
        &Reply::invalidInput, support::Closed::Yes);
    return contract;
}

const support::BodyContract& backgroundConsistencyCheckBody()
{
    // START is listed by the descriptor; the handler refuses it as not offered.
    static const support::BodyContract contract = consistencyCheckBody();
    return contract;
}

const support::BodyContract& initializationBody()
{
    // FAST is an action in its own right, not a parameter of START; "parameters" holds just the
    // destructive flag.
    static const support::BodyContract contract = support::checkedByHandler(
        {support::action({JC::ACTION_START, JC::ACTION_STOP, FAST, JC::ACTION_PAUSE, JC::ACTION_RESUME}),
         support::closed(support::object(JC::PARAMETERS)),
         support::boolean(support::parameterPath(JC::IS_DESTRUCTIVE))},
        &Reply::invalidInput, support::Closed::Yes);
    return contract;
}

} // namespace vdops
} // namespace plugins
