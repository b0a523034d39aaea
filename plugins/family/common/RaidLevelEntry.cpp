/*
 * Turns a RaidLevelFacts value into the JSON object that describes one RAID level, so that callers
 * supply facts and the member names stay in one place.
 */
#include "plugins/family/common/RaidLevelEntry.h"

#include "json/Elements.h"

namespace plugins {
namespace family {

json::Object raidLevelEntry(const RaidLevelFacts& facts)
{
    json::Object entry;
    entry["raidId"] = json::Number(facts.raidId);
    // One text fills both members, so the display name cannot differ from the level.
    entry["raidLevel"] = json::String(facts.level);
    entry["displayRaidLevel"] = json::String(facts.level);
    entry["type"] = json::String(facts.type);
    entry["minDisks"] = json::Number(facts.minDisks);
    entry["maxDisks"] = json::Number(facts.maxDisks);
    entry["isConfigurable"] = json::Boolean(facts.configurable);
    entry["isCarveable"] = json::Boolean(facts.carveable);
    entry["isSpanned"] = json::Boolean(facts.spanned);
    entry["isPhysicalDeviceCountEvenOnly"] = json::Boolean(facts.evenOnly);
    return entry;
}

} // namespace family
} // namespace plugins
