/*
 * Checks one creation element against a table of member rules and answers with a single yes or no.
 * The rule paths are put together from the caller's key names; the rules for the group, the spares
 * and the span counts join only when they apply. Two tests stand outside the table: the element
 * must be an object, and a group must name its RAID level.
 */
#include "plugins/model/CreationElementKinds.h"

#include "plugins/model/NewConfiguration.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/MemberReads.h"
#include "utils/Raid.h"

#include <string>
#include <vector>

namespace plugins {
namespace model {

bool creationElementKinds(const json::UnknownElement& element, const CreationKeys& keys, bool spanCounts)
{
    const json::Object* object = json::find<json::Object>(element);
    if (object == nullptr) {
        return false;
    }
    const std::string group = keys.group;
    // In the rule paths "[]" stands for each entry of an array and a dot for a nested member: with
    // the key "vds", the unit rule below reads "vds[].size.storage.unit".
    const std::string drives = std::string(keys.virtualDrives) + "[]";
    const std::string spareList = keys.spares;
    const std::string spares = spareList + "[]";
    // Below the largest signed 64-bit value (about 9.2e18), so a stripe value that passes fits a
    // 64-bit integer.
    const double most = 1e18;
    std::vector<support::MemberRule> rules = {
        support::array(keys.virtualDrives),
        support::object(drives),
        support::text(drives + ".name"),
        support::object(drives + ".size"),
        support::object(drives + ".size.storage"),
        // The size value has its own refusal (checkVirtualDrives: no number,
        // negative or past 64-bit blocks is no size).
        support::text(drives + ".size.storage.unit"),
        support::object(drives + ".stripeSize"),
        support::number(drives + ".stripeSize.value", 0, most),
        support::text(drives + ".stripeSize.unit"),
    };
    if (!group.empty()) {
        const std::vector<support::MemberRule> ofGroup = {
            support::object(group),
            support::oneOf(group + ".raidLevel", utils::Raid::acceptedTexts()),
            support::array(group + ".physicalDevices"),
            support::text(group + ".physicalDevices[]"),
            support::array(group + ".spanDrives"),
            support::text(group + ".diskCachePolicy"),
        };
        rules.insert(rules.end(), ofGroup.begin(), ofGroup.end());
        // A new group names its RAID level: none is no level, never RAID 0.
        const json::Object* newGroup = json::find<json::Object>(*object, keys.group);
        // Absent members pass the rules, so a missing level needs this test of its own. An element
        // without the group does not fail here, and a group of another kind is left to the object
        // rule.
        if (newGroup != nullptr && support::memberOf(*newGroup, "raidLevel") == nullptr) {
            return false;
        }
    }
    if (!spareList.empty()) {
        const std::vector<support::MemberRule> ofSpares = {
            support::array(spareList),
            support::object(spares),
            support::text(spares + ".physicalDevice"),
        };
        rules.insert(rules.end(), ofSpares.begin(), ofSpares.end());
    }
    // The rules above ask only that spanDrives is an array; without spanCounts its entries are not
    // checked here at all.
    if (spanCounts && !group.empty()) {
        rules.push_back(support::whole(group + ".spanDrives[]", 1, NewConfiguration::kMaxDrivesPerArray));
    }
    return support::followsRules(*object, rules);
}

} // namespace model
} // namespace plugins
