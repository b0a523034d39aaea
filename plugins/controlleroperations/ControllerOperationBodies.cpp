#include "plugins/controlleroperations/ControllerOperationBodies.h"

#include "plugins/controlleroperations/BehaviorSwitches.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/WholeRecords.h"

#include <string>

namespace plugins {
namespace ctrlops {

namespace {

using JC = constants::JsonConstants;
using support::Reply;

// "parameters.<name>".
std::string parameter(const char* name)
{
    return std::string(JC::PARAMETERS) + "." + name;
}

// The most bytes of a key id: its field holds 256, of which the controller
// answers 255 back (the last is the end of its text).
constexpr std::size_t KEY_ID_BYTES = 255;

} // namespace

const support::BodyContract& patrolReadBody()
{
    static const support::BodyContract contract = {
        {support::required(support::oneOf(JC::ACTION, {JC::ACTION_START, JC::ACTION_STOP, JC::ACTION_PAUSE,
                                                       JC::ACTION_RESUME, JC::ACTION_SCHEDULE})),
         support::object(JC::PARAMETERS), support::text(parameter(JC::MODE)),
         support::whole(parameter(JC::MAX_CONCURRENCY), 1, 255),
         support::boolean(parameter(JC::IS_INCLUDE_SSD)), support::boolean(parameter("startImmediately")),
         support::text(parameter(JC::START_TIME)),
         support::distinct(support::array(parameter(JC::EXCLUDE_VIRTUAL_DRIVES))),
         support::text(parameter(JC::EXCLUDE_VIRTUAL_DRIVES) + "[]")},
        support::Closed::No,
        std::string(),
        &Reply::invalidUriParameter,
    };
    return contract;
}

const support::BodyContract& securityBody()
{
    namespace key = drovex::createkey;
    static const support::BodyContract contract = {
        {support::required(support::oneOf(JC::ACTION, {"ENABLE", "DISABLE", "CHANGE", "UNLOCK"})),
         support::object(JC::PARAMETERS), support::text(parameter(JC::MODE)),
         support::atMost(support::line(parameter(JC::SECURITY_KEY_ID)), KEY_ID_BYTES),
         support::atMost(support::line(parameter(JC::SECURITY_KEY)), key::kKey.width),
         support::atMost(support::line(parameter("passPhrase")), key::kPassPhrase.width),
         support::line(parameter("verification"))},
        support::Closed::No,
        std::string(),
        &Reply::invalidUriParameter,
    };
    return contract;
}

const support::BodyContract& torvaneBody()
{
    const std::string drives = JC::VIRTUAL_DRIVES;
    static const support::BodyContract contract = {
        {support::required(support::oneOf(JC::ACTION, {JC::ACTION_ASSIGN})),
         support::required(support::distinct(support::array(drives))), support::text(drives + "[]")},
        support::Closed::No,
        std::string(),
        &Reply::missingExpectedParameters,
    };
    return contract;
}

const support::BodyContract& behaviorBody()
{
    static const support::BodyContract contract = [] {
        support::BodyContract made;
        made.members = {support::required(support::oneOf(JC::ACTION, {JC::ACTION_CHANGE})),
                        support::required(support::object(JC::PARAMETERS)),
                        support::required(support::text(parameter(JC::MODE)))};
        for (support::MemberRule& rule : switchRules(parameter(JC::PARAMETERS))) {
            made.members.push_back(std::move(rule));
        }
        made.refusal = &Reply::operationNotAllowed;
        return made;
    }();
    return contract;
}

} // namespace ctrlops
} // namespace plugins
