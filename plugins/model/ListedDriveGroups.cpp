#include "plugins/model/ListedDriveGroups.h"

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ArrayHelperCache.h"
#include "plugins/model/ControllerReads.h"
#include "plugins/model/DriveGroupHealth.h"
#include "plugins/model/DriveGroupProperties.h"
#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace plugins {
namespace model {

namespace {

constexpr std::uint8_t OPTIMAL_STATE = 3;
const char* const OPTIMAL = "OPTIMAL";

std::string displayValueOf(const json::UnknownElement& entry)
{
    return support::textAt(entry, "displayValue");
}

bool isForeignGroup(const std::string& displayValue)
{
    return !displayValue.empty() && displayValue[0] == 'f';
}

// The state of the drive group's first logical drive (low 8 bits); 0 without one.
std::uint8_t firstDriveState(const json::UnknownElement& entry)
{
    const json::UnknownElement* drives = json::find<json::UnknownElement>(entry, "logicalDriveInfo");
    if (drives == nullptr || !drives->Is<json::Array>() || drives->CastTo<json::Array>().Empty()) {
        return 0;
    }
    return static_cast<std::uint8_t>(codeOf(support::numberAt(drives->CastTo<json::Array>()[0], "state")));
}

// The list shows OPTIMAL without asking the health resource.
bool optimalWithoutAsking(const json::UnknownElement& entry, const std::string& displayValue)
{
    return isForeignGroup(displayValue) || firstDriveState(entry) == OPTIMAL_STATE;
}

// The health resource's answer about the group, its display id read as C's
// atoi reads it (the leading integer, cut to an int).
json::Object askHealth(const ListedGroups& list, const std::string& displayValue, const std::string& uri)
{
    return model::driveGroupHealthAnswer(
        list.table, list.serverId, list.controller, list.controllerText, list.sessionId, uri,
        model::displayIdOf(static_cast<int>(leadingInteger(displayValue))), list.operations);
}

// What the health count takes from a group of the scan.
struct GroupFacts {
    std::string displayValue;
    bool foreign = false;
    bool optimal = false; // OPTIMAL without asking the health resource
};
using Facts = std::vector<GroupFacts>;

Facts factsOf(const json::Array& groups)
{
    Facts facts;
    facts.reserve(groups.Size());
    for (const json::UnknownElement& entry : groups) {
        GroupFacts group;
        group.displayValue = displayValueOf(entry);
        group.foreign = isForeignGroup(group.displayValue);
        group.optimal = optimalWithoutAsking(entry, group.displayValue);
        facts.push_back(std::move(group));
    }
    return facts;
}

// The facts of the last scan of each controller, taken once from it: a scan
// is shared and never changed, so its facts stay true while it is the one
// the array-helper cache gives.
struct KeptFacts {
    std::shared_ptr<const json::Object> scan;
    std::shared_ptr<const Facts> facts;
};

std::shared_ptr<const Facts> factsOfScan(const std::string& key,
                                         const std::shared_ptr<const json::Object>& scan,
                                         const json::Array& groups)
{
    static std::mutex mutex;
    static std::map<std::string, KeptFacts> kept;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = kept.find(key);
        if (found != kept.end() && found->second.scan == scan) {
            return found->second.facts;
        }
    }
    auto facts = std::make_shared<const Facts>(factsOf(groups));
    std::lock_guard<std::mutex> lock(mutex);
    kept[key] = KeptFacts{scan, facts};
    return facts;
}

} // namespace

bool listedIn(const json::UnknownElement& entry, bool foreignListing)
{
    return isForeignGroup(displayValueOf(entry)) == foreignListing;
}

json::Object listedHealth(const ListedGroups& list, const json::UnknownElement& entry, const std::string& uri)
{
    const std::string displayValue = displayValueOf(entry);
    if (optimalWithoutAsking(entry, displayValue)) {
        json::Object health;
        health["state"] = json::String(OPTIMAL);
        return health;
    }
    return askHealth(list, displayValue, uri);
}

std::vector<std::string> listedHealthStates(const std::string& serverId, const std::string& controllerText,
                                            const std::string& sessionId,
                                            const support::RecommendedOperations& operations)
{
    return listedHealthStates(serverId, controllerText, sessionId, operations, std::function<int()>());
}

std::vector<std::string> listedHealthStates(const std::string& serverId, const std::string& controllerText,
                                            const std::string& sessionId,
                                            const support::RecommendedOperations& operations,
                                            const std::function<int()>& readControllerRecord)
{
    std::vector<std::string> states;
    // The list's own checks; what it refuses lists nothing.
    json::Object refusal;
    support::Reply reply(refusal);
    const ControllerId controller(controllerText);
    ids::Controller controllerId;
    if (!support::serverIdNotEmpty(serverId, reply) ||
        !support::readControllerId(controller, reply, controllerId)) {
        return states;
    }
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return states;
    }
    // A group's health question that throws ends the states with those read so far: the list of drive groups
    // answers with them.
    try {
        const std::shared_ptr<const json::Object> scan =
            currentArrayHelper(serverId, controllerText, sessionId);
        const json::Object::const_iterator groups = scan->Find("driveGroup");
        if (groups == scan->end() || !groups->element.Is<json::Array>()) {
            return states;
        }
        const std::shared_ptr<const Facts> facts = factsOfScan(
            ArrayHelperCache::key(serverId, controller.id()), scan, groups->element.CastTo<json::Array>());
        const ControllerReads reads(*table, controller.id(), serverId, sessionId);
        bool controllerRead = false;
        // The URI base of the health resource's questions, made for the
        // first group that is not optimal.
        std::string base;
        for (const GroupFacts& group : *facts) {
            if (group.foreign) {
                continue;
            }
            const std::string& displayValue = group.displayValue;
            // The list reads the controller record for each group it shows and
            // stops at the first failure.
            if (!controllerRead) {
                std::vector<std::uint8_t> info;
                const int status = readControllerRecord ? readControllerRecord() : reads.controllerInfo(info);
                if (status != 0) {
                    return states;
                }
                controllerRead = true;
            }
            if (group.optimal) {
                states.emplace_back(OPTIMAL);
                continue;
            }
            if (base.empty()) {
                base = utils::Preferences::get_instance()->get_uri_prefix() + "/servers/" + serverId +
                       "/controllers/" + controllerText + "/drivegroups";
            }
            std::string groupUri = base;
            groupUri.append("/").append(displayValue);
            const json::Object health =
                askHealth({*table, serverId, controllerId, controllerText, sessionId, operations},
                          displayValue, groupUri);
            const json::Object::const_iterator state = health.Find("state");
            states.push_back(state != health.end() && state->element.Is<json::String>()
                                 ? state->element.CastTo<json::String>().Value()
                                 : std::string());
        }
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "drive-group healths: %1%") % error.what();
    }
    return states;
}

} // namespace model
} // namespace plugins
