// Which creation a request asks for, and the refusals of a new drive group
// the records cannot hold.
#include "plugins/virtualdrivecreate/CreationRequestChecks.h"
#include "plugins/model/DriveGroupCreationRequest.h"

#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using plugins::virtualdrivecreate::checkNewDriveGroup;
using plugins::virtualdrivecreate::classifyCreation;
using plugins::virtualdrivecreate::CreationKind;

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

std::string group(const std::string& drives, const std::string& spans)
{
    return "{\"driveGroup\": {\"raidLevel\": \"5\", \"physicalDevices\": [" + drives +
           "], \"spanDrives\": [" + spans + "]}, \"virtualDrives\": [{\"name\": \"a\"}]}";
}

TEST(VirtualDriveCreationKind, TheRequestChoosesItsPath)
{
    const std::string newGroup = group("\"d/1\", \"d/2\"", "2");
    const struct {
        std::string body;
        CreationKind kind;
    } cases[] = {
        {"{\"type\": \"SIMPLE\"}", CreationKind::Simple},
        {"{\"parameters\": [" + newGroup + "]}", CreationKind::NewDriveGroup},
        {"{\"parameters\": [" + newGroup + ", " + newGroup + "]}", CreationKind::SeveralNewGroups},
        // Two elements whose first names nothing: still several new groups
        // (the first then fails their checks), not one.
        {"{\"parameters\": [{\"virtualDrives\": []}, " + newGroup + "]}", CreationKind::SeveralNewGroups},
        {"{\"parameters\": [" + newGroup + ", {}]}", CreationKind::SeveralNewGroups},
        // A later element's SSD-cache drive decides over an earlier new group.
        {"{\"parameters\": [" + newGroup + ", {\"virtualDrives\": [{\"type\": \"TORVANE2\"}]}]}",
         CreationKind::SsdCache},
        // The first element that names either decides; both: free space.
        {"{\"parameters\": [{}, {\"uponFreeSpace\": \"u\", \"driveGroup\": {\"raidLevel\": \"1\"}}]}",
         CreationKind::FreeSpace},
        {"{\"parameters\": [{\"driveGroup\": {}}, {}]}", CreationKind::Nothing},
        {"{\"type\": \"ADVANCED\"}", CreationKind::NoParameters},
        {"{}", CreationKind::NoParameters},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kind, classifyCreation(parse(c.body))) << c.body;
    }
}

TEST(NewDriveGroupChecks, RefusesWhatTheRecordsCannotHold)
{
    std::string drives33;
    for (int i = 0; i < 33; ++i) {
        drives33 += (i ? ", \"d/" : "\"d/") + std::to_string(i) + "\"";
    }
    const struct {
        std::string drives;
        std::string spans;
        bool accepted;
    } cases[] = {
        {"\"d/1\", \"d/2\", \"d/3\"", "3", true},
        {"\"d/1\", \"d/2\", \"d/3\", \"d/4\"", "2, 2", true},
        {"\"d/1\", \"d/2\", \"d/3\", \"d/4\", \"d/5\"", "2, 2", true}, // the fifth drive is left out
        {"", "2", false},                                              // no drives
        {"\"d/1\", \"d/2\"", "", false},                               // no spans
        {"\"d/1\"", "1, 1", false},                                    // fewer drives than spans
        {"\"d/1\", \"d/2\", \"d/3\", \"d/4\"", "3, 1", false},         // spans differ
        {"\"d/1\", \"d/2\", \"d/3\", \"d/4\"", "3, 3", false},         // more span drives than drives
        {"\"d/1\", \"d/2\", \"d/3\", \"d/4\"", "1, 1", false},         // the records would give each span 2
        {"\"d/1\", \"d/2\"", "\"2\"", false},                          // no number
        {"\"d/1\", \"d/2\", \"d/3\", \"d/4\", \"d/5\", \"d/6\", \"d/7\", \"d/8\", \"d/9\"",
         "1, 1, 1, 1, 1, 1, 1, 1, 1", false}, // nine spans
        {drives33, "33", false},              // 33 drives in a span
        {drives33, "16, 16", true},
    };
    for (const auto& c : cases) {
        const std::string refusal =
            checkNewDriveGroup(parse("{\"parameters\": [" + group(c.drives, c.spans) + "]}"));
        EXPECT_EQ(c.accepted, refusal.empty()) << c.drives << " / " << c.spans << ": " << refusal;
    }
    // No parameters, or parameters of another kind, name no drive group.
    for (const char* body : {"{}", "{\"parameters\": {}}"}) {
        EXPECT_EQ("Error. No drive group named", checkNewDriveGroup(parse(body))) << body;
    }
}

// A new group's drives against the controller's limit words (0x760 on, for
// 0, 1, 5, 1E, 6, 10, 50, 60: fewest in bits 0-3, most in bits 4-15), all
// the drives listed at once; RAID 10's most is the byte at 0x53C.
TEST(NewDriveGroupChecks, AllTheDrivesAreAdmittedByTheirLevelsLimits)
{
    std::vector<std::uint8_t> info(2384, 0);
    const unsigned words[] = {0x201, 0x022, 0x203, 0x203, 0x204, 0x0F4, 0x206, 0x208};
    for (std::size_t k = 0; k < 8; ++k) {
        info[0x760 + 2 * k] = static_cast<std::uint8_t>(words[k]);
        info[0x761 + 2 * k] = static_cast<std::uint8_t>(words[k] >> 8);
    }
    info[0x53C] = 8;
    const struct {
        std::uint8_t level;
        std::uint16_t drives;
        const char* family;
        bool admitted;
    } cases[] =
        {
            {5, 2, "BK", false},  {5, 3, "BK", true},   {0, 0, "BK", false},
            {0, 32, "BK", true},  {0, 33, "BK", false}, {1, 2, "BK", true},
            {1, 3, "BK", true}, // RAID 1 over more than 2: the 1E word
            {1, 4, "BK", true},   {23, 2, "BK", false}, {23, 3, "BK", true},
            {6, 3, "BK", false},  {6, 4, "BK", true},   {10, 4, "BK", true},
            {10, 8, "BK", true},  {10, 9, "BK", false}, // most: 0x53C
            {10, 3, "BK", false}, {10, 3, "GX3", true}, // GX3: the 1E word
            {50, 6, "BK", true},  {50, 5, "BK", false}, {60, 8, "BK", true},
            {60, 7, "BK", false}, {18, 4, "BK", false}, // no word
        };
    for (const auto& c : cases) {
        EXPECT_EQ(c.admitted, plugins::model::isDriveCountAllowed(c.level, info, c.drives, c.family))
            << int(c.level) << " over " << c.drives << " on " << c.family;
    }
}

} // namespace
