// The physical-disks list plugin: the two legacy lists of the local server
// and the two lists of whole drive documents, all of them disks only.
#include "DriveFixture.h"
#include "DriveRecords.h"

#include "controllerlib/records/PhysicalDrive.h"

namespace drivetest {
namespace {

namespace pdinfo = drovex::pdinfo;

std::string str(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

// Reads the element as a json::UInt64, so it fits members stored as unsigned integers, such as a
// drive's deviceId.
std::uint64_t number(const json::UnknownElement& element)
{
    return static_cast<const json::UInt64&>(element).Value();
}

// Drives 4 and 7 sit in enclosure 20 and drive 9 in none. The enclosure device itself is added as
// well, which lets the counts show that only disks are listed: 3 for the controller and 2 for the
// enclosure.
class DiskLists : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        addEnclosureDevice(20, "SES-12G", 1);
        for (std::uint16_t id : {4, 7, 9}) {
            Bytes& d = addDrive(id);
            record(d).set(pdinfo::kFwState, 24);
            record(d).set(pdinfo::kEnclDeviceId, id == 9 ? 0xFFFF : 20);
        }
    }
};

TEST_F(DiskLists, LegacyListsOfTheLocalServer)
{
    Answer a = get("/controller/0/physicaldisks");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"physicalDisks", "count", "uri"}), Answer::names(a.body));
    EXPECT_EQ(3u, a.number("count"));
    const json::Array& disks = a.body["physicalDisks"];
    EXPECT_EQ(4u, number(disks[0]["deviceId"]));
    EXPECT_EQ("/api/controller/0/physicalDisk/4", str(disks[0]["uri"]));
    EXPECT_EQ("/api/summary", str(a.body["uri"]["root"]));
    // Each command records its server id, so a single "0" also shows that the whole list took just
    // one command.
    EXPECT_EQ((std::vector<std::string>{"0"}), state().serverIds);

    a = get("/controller/0/physicaldisks/enclosure/20");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"physicalDisks"}), Answer::names(a.body));
    const json::Array& inEnclosure = a.body["physicalDisks"];
    ASSERT_EQ(2u, inEnclosure.Size());
    EXPECT_EQ("/api/controller/0/physicalDisk/7", str(inEnclosure[1]["uri"]));

    // Counting starts again here, so that the check after the loop covers the malformed paths
    // alone.
    state().commands = 0;
    for (const char* path : {"/controller/x/physicaldisks", "/controller/0/physicaldisks/enclosure/0",
                             "/controller/0/physicaldisks/enclosure/2x"}) {
        a = get(path);
        EXPECT_EQ(404, a.status) << path;
    }
    // A bad controller or enclosure segment, enclosure 0 included, is refused before any command
    // is sent.
    EXPECT_EQ(0, state().commands);
}

TEST_F(DiskLists, ListsOfWholeDocuments)
{
    Answer a = get("/servers/0/controllers/0/physicaldevices1");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"status", "count", "physicalDevices"}), Answer::names(a.body));
    EXPECT_EQ(3u, a.number("count"));
    const Answer single = get("/servers/0/controllers/0/physicaldevices/7");
    const json::Object& second = a.body["physicalDevices"][1];
    EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), Answer::names(second));
    // A list entry has to equal the value of the drive's own resource; drive 7 is the second
    // entry, after drive 4.
    EXPECT_TRUE(second == static_cast<const json::Object&>(single.body["value"]));

    // Only the drives' segment reaches the enclosure's list: another names no resource.
    a = get("/servers/0/controllers/0/enclosures/20/physicaldevices");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"values", "status", "count"}), Answer::names(a.body));
    EXPECT_EQ(2u, a.number("count"));
    EXPECT_NE(200, get("/servers/0/controllers/0/enclosures/20/drives").status);
    // An enclosure that holds no listed drive gives an empty list with a count of 0.
    a = get("/servers/0/controllers/0/enclosures/55/physicaldevices");
    EXPECT_EQ(0u, a.number("count"));

    for (const char* path : {"/servers/0/controllers/a/physicaldevices1",
                             "/servers/0/controllers/0/enclosures/x/physicaldevices"}) {
        a = get(path);
        EXPECT_EQ(404, a.status) << path;
        EXPECT_EQ(1u, a.code()) << path;
        EXPECT_EQ("failure", a.description()) << path;
    }
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);

    // A listed disk whose record cannot be read has no document: its three members stay empty.
    state().failures["getPhysicalDeviceInfo"] = 12;
    // Only the command for a single drive's record fails. The device list is still read, so the
    // entries stay and the answer is still 200.
    for (const char* path : {"/servers/0/controllers/0/physicaldevices1",
                             "/servers/0/controllers/0/enclosures/20/physicaldevices"}) {
        a = get(path);
        ASSERT_EQ(200, a.status) << path;
        // The two resources name their list differently; the path ending in 1 is the one that uses
        // physicalDevices.
        const json::Array& entries = a.body[std::string(path).back() == '1' ? "physicalDevices" : "values"];
        // Without an entry the loop below would check nothing and pass.
        ASSERT_FALSE(entries.Empty()) << path;
        for (const json::UnknownElement& entry : entries) {
            const json::Object& members = entry;
            EXPECT_EQ((std::vector<std::string>{"self", "properties", "uris"}), Answer::names(members))
                << path;
            // The names are present but each holds null, which differs from a member that is left
            // out.
            for (const json::Object::Member& member : members) {
                EXPECT_TRUE(member.element.Is<json::Null>()) << path << " " << member.name;
            }
        }
    }
}

} // namespace
} // namespace drivetest
