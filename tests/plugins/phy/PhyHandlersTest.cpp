// The PHY and connector plugin and the physical-devices plugin answering
// in-process against hand-built records: documents and their links, the
// lists of those documents, the speed operations, and the faults
// mended on the way (a failure never carries code 0; a lane above 255 is
// never set through the one-byte argument).
#include "PhyFixture.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "json/Writer.h"

#include <sstream>

namespace phytest {
namespace {

using Names = std::vector<std::string>;

std::string text(const json::UnknownElement& element)
{
    return static_cast<const json::String&>(element).Value();
}

std::uint64_t number(const json::UnknownElement& element)
{
    return static_cast<const json::UInt64&>(element).Value();
}

const json::Array& array(const json::UnknownElement& element)
{
    return static_cast<const json::Array&>(element);
}

// Turns an element into text so that two documents can be compared whole, member order included.
std::string written(const json::UnknownElement& element)
{
    std::ostringstream out;
    json::Writer::Write(element, out);
    return out.str();
}

std::vector<std::string> texts(const json::UnknownElement& element)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& item : array(element)) {
        result.push_back(text(item));
    }
    return result;
}

// The entry count sits at offset 0 of the record. It is independent of the entries written, so a
// test can state more than the record holds.
void setCount(Bytes& record, std::size_t width, std::uint64_t count)
{
    drovex::MutableRecord(record.data(), record.size()).set(0, width, count);
}

// The tests start from a controller with PHYs 0 to 2, connectors 0 and 1 and lanes 4, 5 and 300,
// with speed changes allowed. Their expected values follow from the bytes set here.
class PhyHandlers : public PhyFixture {
protected:
    void SetUp() override
    {
        // Has to run first: it replaces the whole state, so records written before it would be
        // lost.
        PhyFixture::SetUp();
        PhyCommandState& s = state();
        setCount(s.phys, 4, 3);
        // PHY 0 is attached with its port-valid bit off, and speed code 8 reads as 12G.
        setPhy(s.phys, 0, true, 0, false, 4, false, 8);
        // PHY 1 is the opposite case: port 5 is marked valid but nothing is attached, so its
        // document has no sasPortNumber.
        setPhy(s.phys, 1, false, 0, true, 5, true, 3);
        setPhy(s.phys, 2, true, 1, false, 6, true, 0);
        setCount(s.connectors, 4, 2);
        setConnector(s.connectors, 0, 2, 1, "Port 0 - 3");
        setConnector(s.connectors, 1, 1, 5, "Port 4 - 7");
        s.muxList = {2, 0, 3, 0, 0};
        setCount(s.lanes, 4, 3);
        // The mask 0x07 offers lane 4 the speeds 2.5GT, 5GT and 8GT; lane 5's mask of 0 offers
        // none, which is why a change to it is refused.
        setLane(s.lanes, 0, 4, 0x07, false, 1, 4);
        setLane(s.lanes, 1, 5, 0x00, true, 1, 3);
        setLane(s.lanes, 2, 300, 0x0F, false, 2, 8);
        allowLinkSpeedChange(true);
        s.ctrlInfo[drovex::ctrlinfo::kDeviceInterfaceSpi.offset] = 0x20; // sas_12G
    }

    // The flag decides for PHYs and lanes alike: with it off the LINK-SPEED descriptor states
    // isAllowed false, and a speed POST to either is refused with 69636.
    static void allowLinkSpeedChange(bool allowed)
    {
        drovex::MutableRecord(state().ctrlInfo.data(), state().ctrlInfo.size())
            .setFlag(drovex::ctrlinfo::kAdapterOperations2SupportSetLinkSpeed, allowed);
    }

    // Server id 0 is the local server. A successful speed change answers one status element here
    // and two for a server named by a MAC-style id.
    static constexpr const char* C = "/servers/0/controllers/3";
};

TEST_F(PhyHandlers, PhyDocument)
{
    const Answer a = get(std::string(C) + "/phys/0");
    ASSERT_EQ(200, a.status);
    // Comparing the name lists checks the order of the members and that no further one is present.
    EXPECT_EQ((Names{"status", "value"}), Answer::names(a.body));
    const json::Object& value = a.body["value"];
    EXPECT_EQ((Names{"self", "properties", "uris"}), Answer::names(value));
    EXPECT_EQ("/api/servers/0/controllers/3/phys/0", text(value["self"]["uri"]));
    EXPECT_EQ("PHY", text(value["self"]["type"]));
    const json::Object& properties = value["properties"];
    EXPECT_EQ((Names{"displayId", "phyId", "isEnabled", "maxLinkSpeed", "health", "sasPortNumber"}),
              Answer::names(properties));
    EXPECT_EQ("0", text(properties["displayId"]));
    EXPECT_EQ(4u, number(properties["sasPortNumber"])); // attached, whatever the valid bit says
    EXPECT_EQ("12G", text(properties["maxLinkSpeed"]));
    EXPECT_EQ("OPTIMAL", text(properties["health"]["state"]));
    const json::Object& uris = value["uris"];
    EXPECT_EQ((Names{"controller", "lane", "physicalDevice", "connector", "operations"}),
              Answer::names(uris));
    EXPECT_EQ("/api/servers/0/controllers/3", text(uris["controller"]));
    EXPECT_EQ("/api/servers/0/controllers/3/lanes", text(uris["lane"]));
    EXPECT_EQ("/api/servers/0/controllers/3/physicalDevices", text(uris["physicalDevice"]));
    EXPECT_EQ("/api/servers/0/controllers/3/connectors/0", text(uris["connector"]));
    EXPECT_EQ("/api/servers/0/controllers/3/phys/0/operations", text(uris["operations"]));

    // Kept in a local because second refers into its body. The unnamed answer at the end of the
    // test is enough for text(), which copies the string before that answer goes.
    const Answer disabled = get(std::string(C) + "/phys/1");
    const json::Object& second = disabled.body["value"]["properties"];
    EXPECT_FALSE(static_cast<const json::Boolean&>(second["isEnabled"]).Value());
    EXPECT_EQ("MAX", text(second["maxLinkSpeed"]));            // code 3 has no text
    EXPECT_TRUE(second.Find("sasPortNumber") == second.end()); // not attached
    EXPECT_EQ("/api/servers/0/controllers/3/connectors/1",
              text(get(std::string(C) + "/phys/2").body["value"]["uris"]["connector"]));
}

TEST_F(PhyHandlers, ListsAreTheChildDocumentsAndCountWhatTheRecordStates)
{
    const Answer phys = get(std::string(C) + "/phys");
    ASSERT_EQ(200, phys.status);
    EXPECT_EQ((Names{"status", "count", "values"}), Answer::names(phys.body));
    ASSERT_EQ(3u, array(phys.body["values"]).Size());
    EXPECT_EQ("/api/servers/0/controllers/3/phys/2", text(phys.body["values"][2]["self"]["uri"]));

    // More PHYs stated than the record holds: 24 documents, the stated count.
    setCount(state().phys, 4, 40);
    // Entries 3 to 23 were not written and are still zero, yet they are listed as documents
    // because the stated count covers them.
    const Answer many = get(std::string(C) + "/phys");
    EXPECT_EQ(40u, number(many.body["count"]));
    EXPECT_EQ(24u, array(many.body["values"]).Size());
    // PHY 24 is the first index past the record, whose last is 23; the stated count of 40 does not
    // make it exist.
    EXPECT_EQ(400, get(std::string(C) + "/phys/24").status);

    const Answer connectors = get(std::string(C) + "/connectors");
    ASSERT_EQ(200, connectors.status);
    EXPECT_EQ(2u, number(connectors.body["count"]));
    EXPECT_EQ("/api/servers/0/controllers/3/connectors/1", text(connectors.body["values"][1]["self"]["uri"]));

    const Answer lanes = get(std::string(C) + "/lanes");
    ASSERT_EQ(200, lanes.status);
    ASSERT_EQ(3u, array(lanes.body["values"]).Size());
    // Lane links use the lane number, so the third entry is 300 and not 2.
    EXPECT_EQ("/api/servers/0/controllers/3/lanes/300", text(lanes.body["values"][2]["self"]["uri"]));
}

TEST_F(PhyHandlers, ListEntriesAreTheElementsOwnDocuments)
{
    // A lane number listed twice shows the first lane of that number twice,
    // as that number's GET answers.
    setLane(state().lanes, 1, 4, 0x00, true, 1, 3);
    // Each row gives a list and the documents its entries must equal, in order. Connector 0 lists
    // PHYs 0 and 1 because their connector index is 0.
    const struct {
        std::string list;
        std::vector<std::string> elements;
    } cases[] = {
        {"/phys", {"/phys/0", "/phys/1", "/phys/2"}},
        {"/connectors", {"/connectors/0", "/connectors/1"}},
        {"/lanes", {"/lanes/4", "/lanes/4", "/lanes/300"}},
        {"/connectors/0/phys", {"/phys/0", "/phys/1"}},
        {"/phys/2/operations", {"/phys/2/operations/LINK-SPEED"}},
    };
    // Both sessions are tried because isAllowed in an operation's document depends on access; the
    // list and the element are read with the same one.
    for (bool full : {true, false}) {
        for (const auto& c : cases) {
            const Answer list = full ? get(C + c.list) : getReadOnly(C + c.list);
            ASSERT_EQ(200, list.status) << c.list;
            const json::Array& values = array(list.body["values"]);
            ASSERT_EQ(c.elements.size(), values.Size()) << c.list;
            for (std::size_t i = 0; i < values.Size(); ++i) {
                const std::string path = C + c.elements[i];
                const Answer own = full ? get(path) : getReadOnly(path);
                EXPECT_EQ(written(own.body["value"]), written(values[i]))
                    << c.list << " " << path << (full ? " full" : " read-only");
            }
        }
    }
}

TEST_F(PhyHandlers, AConnectorsListWithoutItsMuxListListsNoConnector)
{
    // Each connector's GET fails on the mux list: the list states the
    // record's count and holds none of them.
    state().failures["getSasConfigMuxModeList"] = 12;
    EXPECT_EQ(500, get(std::string(C) + "/connectors/0").status);
    const Answer connectors = get(std::string(C) + "/connectors");
    ASSERT_EQ(200, connectors.status);
    EXPECT_EQ(2u, number(connectors.body["count"]));
    EXPECT_EQ(0u, array(connectors.body["values"]).Size());
}

TEST_F(PhyHandlers, BadElementNumbers)
{
    // Text that is not a plain unsigned number in range (x, -1, +1, 99999999999) answers 404, with
    // code 69633 for an element and 69637 for a PHY's operations list. A well-formed number the
    // record does not hold answers 400 with 69634. Lanes are looked up by number, so 0 and 6 are
    // unknown although the record has positions 0 to 2.
    const struct {
        std::string path;
        int status;
        std::uint64_t code;
    } cases[] = {
        {"/phys/x", 404, 69633},
        {"/phys/-1", 404, 69633},
        {"/phys/99999999999", 404, 69633},
        {"/phys/3", 400, 69634},
        {"/phys/x/operations", 404, 69637},
        {"/phys/99999999999/operations", 404, 69637},
        {"/phys/3/operations", 400, 69634},
        {"/phys/3/operations/LINK-SPEED", 400, 69634},
        {"/connectors/2", 400, 69634},
        {"/connectors/2/phys", 400, 69634},
        {"/connectors/+1", 404, 69633},
        {"/lanes/0", 400, 69634},
        {"/lanes/6/operations/LANE-SPEED", 400, 69634},
        {"/lanes/x", 404, 69633},
    };
    for (const auto& c : cases) {
        const Answer a = get(std::string(C) + c.path);
        EXPECT_EQ(c.status, a.status) << c.path;
        EXPECT_EQ(c.code, a.code()) << c.path;
        EXPECT_EQ((Names{"status"}), Answer::names(a.body)) << c.path;
    }
    EXPECT_EQ("failure", get(std::string(C) + "/phys/x/operations").description());
    // rfind with position 0 returns 0 only if the description begins with this sentence, so text
    // after it is allowed.
    EXPECT_EQ(
        0u,
        get(std::string(C) + "/phys/3").description().rfind("Requested element not found in the stack.", 0));
    EXPECT_EQ(404, get("/servers/0/controllers/x/phys").status);
}

TEST_F(PhyHandlers, LinkSpeedDescriptorAndOperationsList)
{
    const Answer a = get(std::string(C) + "/phys/2/operations/LINK-SPEED");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((Names{"status", "value"}), Answer::names(a.body));
    const json::Object& value = a.body["value"];
    EXPECT_EQ((Names{"self", "upon", "properties", "parameters"}), Answer::names(value));
    EXPECT_EQ("/api/servers/0/controllers/3/phys", text(value["upon"]["uri"]));
    EXPECT_EQ("PHY", text(value["upon"]["type"]));
    // The choices follow from the device-interface byte 0x20 set in SetUp; 1.5G is not among them.
    EXPECT_EQ((Names{"3G", "6G", "12G", "MAX"}), texts(value["parameters"]["allowedMaxLinkSpeed"]));
    EXPECT_EQ(
        (Names{"type", "subType", "action", "isProgressAvailable", "isAllowed", "isRebootRequired", "state"}),
        Answer::names(value["properties"]));
    EXPECT_TRUE(static_cast<const json::Boolean&>(value["properties"]["isAllowed"][0]).Value());

    // isAllowed needs full access and the controller's flag together: the reader fails the first
    // with the flag on, and the full session fails the second once it is off.
    const Answer reader = getReadOnly(std::string(C) + "/phys/2/operations/LINK-SPEED");
    EXPECT_FALSE(
        static_cast<const json::Boolean&>(reader.body["value"]["properties"]["isAllowed"][0]).Value());
    allowLinkSpeedChange(false);
    const Answer refused = get(std::string(C) + "/phys/2/operations/LINK-SPEED");
    EXPECT_FALSE(
        static_cast<const json::Boolean&>(refused.body["value"]["properties"]["isAllowed"][0]).Value());

    // The path text 02 is read as the number 2, and the link is built from the number. The
    // operation stays listed while the flag is off.
    const Answer operations = get(std::string(C) + "/phys/02/operations");
    ASSERT_EQ(200, operations.status);
    EXPECT_EQ(1u, number(operations.body["count"]));
    EXPECT_EQ("/api/servers/0/controllers/3/phys/2/operations/LINK-SPEED",
              text(operations.body["values"][0]["self"]["uri"]));
}

TEST_F(PhyHandlers, LinkSpeedIsSetOnlyWithFullAccessAndAKnownText)
{
    const std::string path = std::string(C) + "/phys/2/operations/LINK-SPEED";
    // The body is one a full-access session could send, so the 403 comes from access alone.
    const Answer reader = post(path, setBody("SET", "maxLinkSpeed", "6G"), false);
    EXPECT_EQ(403, reader.status);
    EXPECT_EQ(5062u, reader.code());
    json::Object noParameters;
    noParameters["action"] = json::String("SET");
    json::Object numberAction = setBody("SET", "maxLinkSpeed", "6G");
    numberAction["action"] = json::UInt64(1);
    // Action and speed texts are matched by exact case, an empty speed is refused, and the last
    // two bodies lack parameters or carry a number as action.
    for (const json::Object& body :
         {setBody("set", "maxLinkSpeed", "6G"), setBody("SET", "maxLinkSpeed", "12g"),
          setBody("SET", "maxLinkSpeed", ""), noParameters, numberAction}) {
        const Answer a = post(path, body);
        EXPECT_EQ(400, a.status);
        EXPECT_EQ(69637u, a.code());
    }
    EXPECT_EQ(
        400,
        post(std::string(C) + "/phys/3/operations/LINK-SPEED", setBody("SET", "maxLinkSpeed", "6G")).status);
    EXPECT_TRUE(state().sent.empty());

    const Answer local = post(path, setBody("SET", "maxLinkSpeed", "MAX"));
    EXPECT_EQ(200, local.status);
    EXPECT_EQ(1u, local.statusCount());
    const Answer remote = post("/servers/00:11:22:33:44:55/controllers/3/phys/1/operations/LINK-SPEED",
                               setBody("SET", "maxLinkSpeed", "3G"));
    EXPECT_EQ(200, remote.status);
    ASSERT_EQ(2u, remote.statusCount());
    EXPECT_EQ(0u, remote.code(1));
    EXPECT_EQ("Please Logout and Re-login to the server once Reboot is complete.", remote.description(1));
    // MAX is sent as code 0 and 3G as code 2, in the order of the requests.
    EXPECT_EQ((Names{"phy 2 0", "phy 1 2"}), state().sent);

    // errorDesc turns status 3 into 0x11007, which becomes the answer's code.
    state().phySpeedStatus = 3;
    const Answer failed = post(path, setBody("SET", "maxLinkSpeed", "3G"));
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(0x11007u, failed.code());
}

// What the descriptors do not offer now is refused before anything is sent:
// a speed outside the controller's device interface (12G SAS: 3G, 6G, 12G
// and MAX), a lane that lists no speeds, and any change where the controller
// does not support one.
TEST_F(PhyHandlers, SpeedsTheDescriptorsDoNotOfferAreRefusedUnsent)
{
    const std::string phy = std::string(C) + "/phys/2/operations/LINK-SPEED";
    const std::string lane = std::string(C) + "/lanes/4/operations/LANE-SPEED";
    // Element 0 carries the code, and element 1 the sentence naming the field, the choices and the
    // value given.
    const Answer slow = post(phy, setBody("SET", "maxLinkSpeed", "1.5G"));
    EXPECT_EQ(400, slow.status);
    EXPECT_EQ(69637u, slow.code());
    EXPECT_EQ("\"parameters.maxLinkSpeed\" takes one of \"3G\", \"6G\", \"12G\", \"MAX\"; given \"1.5G\"",
              slow.description(1));
    // Lane 5 has nothing to offer, so the code is 69636, the one for a change that is not possible
    // at all; a wrong value where others are offered gives 69637.
    const Answer noSpeeds =
        post(std::string(C) + "/lanes/5/operations/LANE-SPEED", setBody("SET", "maxLaneSpeed", "5GT"));
    EXPECT_EQ(400, noSpeeds.status);
    EXPECT_EQ(69636u, noSpeeds.code());
    allowLinkSpeedChange(false);
    // Both speeds are among those offered while the flag is on, so the flag alone causes these
    // refusals.
    for (const auto& [path, body] : {std::pair{phy, setBody("SET", "maxLinkSpeed", "6G")},
                                     std::pair{lane, setBody("SET", "maxLaneSpeed", "5GT")}}) {
        const Answer a = post(path, body);
        EXPECT_EQ(400, a.status) << path;
        EXPECT_EQ(69636u, a.code()) << path;
    }
    EXPECT_TRUE(state().sent.empty());
}

TEST_F(PhyHandlers, ConnectorDocumentAndItsPhys)
{
    // 000 is read as connector 0, but displayId and the phys link repeat the path text.
    const Answer a = get(std::string(C) + "/connectors/000");
    ASSERT_EQ(200, a.status);
    const json::Object& value = a.body["value"];
    EXPECT_EQ("CONNECTOR", text(value["self"]["type"]));
    const json::Object& properties = value["properties"];
    EXPECT_EQ((Names{"displayId", "name", "location", "muxMode", "health"}), Answer::names(properties));
    EXPECT_EQ("000", text(properties["displayId"]));
    EXPECT_EQ("Port 0 - 3", text(properties["name"]));
    EXPECT_EQ("INTERNAL", text(properties["location"]));
    EXPECT_EQ("AUTO", text(properties["muxMode"]));
    EXPECT_EQ("/api/servers/0/controllers/3/connectors/000/phys", text(value["uris"]["phys"]));
    EXPECT_EQ("/api/servers/0/controllers/3/physicalDevices", text(value["uris"]["physicalDevices"]));
    const Answer secondAnswer = get(std::string(C) + "/connectors/1");
    const json::Object& second = secondAnswer.body["value"]["properties"];
    EXPECT_EQ("RESERVED", text(second["location"]));
    EXPECT_EQ("NONE", text(second["muxMode"])); // mux index 5: past the four modes

    // The count is that of the matching PHYs: 0 and 1 have connector index 0, while PHY 2 has 1.
    const Answer phys = get(std::string(C) + "/connectors/0/phys");
    ASSERT_EQ(200, phys.status);
    EXPECT_EQ(2u, number(phys.body["count"]));
    EXPECT_EQ("/api/servers/0/controllers/3/phys/1", text(phys.body["values"][1]["self"]["uri"]));
    EXPECT_EQ((Names{"self", "properties", "uris"}), Answer::names(phys.body["values"][0]));
}

TEST_F(PhyHandlers, LaneDocumentAndDescriptor)
{
    // The path text 004 finds lane 4; displayId shows the record's number, and the operations link
    // keeps the path text.
    const Answer a = get(std::string(C) + "/lanes/004");
    ASSERT_EQ(200, a.status);
    const json::Object& value = a.body["value"];
    EXPECT_EQ("LANE-SPEED", text(value["self"]["type"]));
    const json::Object& properties = value["properties"];
    EXPECT_EQ((Names{"displayId", "laneId", "isEnabled", "pcieLinkNumber", "maxLaneSpeed", "health"}),
              Answer::names(properties));
    EXPECT_EQ("4", text(properties["displayId"]));
    EXPECT_EQ("8GT", text(properties["maxLaneSpeed"]));
    EXPECT_EQ((Names{"phy", "connector", "physicalDevice", "operations", "controller"}),
              Answer::names(value["uris"]));
    EXPECT_EQ("/api/servers/0/controllers/3/lanes/004/operations/LANE-SPEED",
              text(value["uris"]["operations"]));
    const Answer secondAnswer = get(std::string(C) + "/lanes/5");
    const json::Object& second = secondAnswer.body["value"]["properties"];
    EXPECT_TRUE(second.Find("maxLaneSpeed") == second.end()); // code 3 has no text
    EXPECT_FALSE(static_cast<const json::Boolean&>(second["isEnabled"]).Value());
    // Speed code 8 reads as 16GT for a lane but as 12G for a PHY, so the two sets of codes must be
    // kept apart.
    EXPECT_EQ("16GT", text(get(std::string(C) + "/lanes/300").body["value"]["properties"]["maxLaneSpeed"]));

    const Answer descriptor = get(std::string(C) + "/lanes/300/operations/LANE-SPEED");
    ASSERT_EQ(200, descriptor.status);
    EXPECT_EQ((Names{"status", "count", "values"}), Answer::names(descriptor.body));
    const json::Object& d = descriptor.body["values"][0];
    EXPECT_EQ("/api/servers/0/controllers/3/lanes", text(d["upon"]["uri"]));
    // The mask 0x0F has four bits set, yet three speeds are offered: 16GT, the lane's present
    // maximum, is not a choice.
    EXPECT_EQ((Names{"2.5GT", "5GT", "8GT"}), texts(d["parameters"]["allowedMaxLinkSpeed"]));
    // A lane without speeds has an empty parameters object rather than an empty list inside it.
    const Answer none = get(std::string(C) + "/lanes/5/operations/LANE-SPEED");
    EXPECT_TRUE(static_cast<const json::Object&>(none.body["values"][0]["parameters"]).Empty());
}

TEST_F(PhyHandlers, LaneSpeedSucceedsOnlyWith116AndNeverForALaneAboveOneByte)
{
    const std::string path = std::string(C) + "/lanes/4/operations/LANE-SPEED";
    EXPECT_EQ(403, post(path, setBody("SET", "maxLaneSpeed", "5GT"), false).status);
    // 16GT is a known speed text but is not offered, and 8gt differs from an offered one by case
    // alone.
    for (const char* speed : {"16GT", "UNKNOWN", "8gt", ""}) {
        const Answer a = post(path, setBody("SET", "maxLaneSpeed", speed));
        EXPECT_EQ(400, a.status) << speed;
        EXPECT_EQ(69637u, a.code()) << speed;
    }
    // Lane 300 exists, but the command's one-byte lane argument would name lane 44.
    const Answer high =
        post(std::string(C) + "/lanes/300/operations/LANE-SPEED", setBody("SET", "maxLaneSpeed", "5GT"));
    // The descriptor of lane 300 does offer 5GT, so the refusal comes from the lane number alone.
    EXPECT_EQ(400, high.status);
    EXPECT_EQ(69637u, high.code());
    EXPECT_TRUE(state().sent.empty());

    // The state's default lane status of 116 counts as success here.
    const Answer local = post(path, setBody("SET", "maxLaneSpeed", "5GT"));
    EXPECT_EQ(200, local.status);
    EXPECT_EQ(1u, local.statusCount());
    const Answer remote = post("/servers/aa:bb:cc:dd:ee:ff/controllers/3/lanes/4/operations/LANE-SPEED",
                               setBody("SET", "maxLaneSpeed", "8GT"));
    ASSERT_EQ(2u, remote.statusCount());
    EXPECT_EQ(116u, remote.code(1));
    // 5GT is sent as code 2 and 8GT as code 4.
    EXPECT_EQ((Names{"lane 4 2", "lane 4 4"}), state().sent);

    // The command answering 0 is a failure here, and a failure never carries code 0.
    state().laneSpeedStatus = 0;
    // errorDesc has no hex text for 0, so the answer falls back to code 1 and the text "failure".
    const Answer zero = post(path, setBody("SET", "maxLaneSpeed", "2.5GT"));
    EXPECT_EQ(500, zero.status);
    EXPECT_EQ(1u, zero.code());
    EXPECT_EQ("failure", zero.description());
}

TEST_F(PhyHandlers, CommandFailuresAnswer500WithTheirCode)
{
    // The PHY list reads the controller record too, so a failure there fails the whole list.
    state().failures["getControllerInfo"] = 12;
    const Answer a = get(std::string(C) + "/phys");
    EXPECT_EQ(500, a.status);
    EXPECT_EQ(0x11002u, a.code());
    state().failures.clear();
    state().failures["getLaneConnections"] = 99; // no status text: code 1
    const Answer lanes = get(std::string(C) + "/lanes/4");
    EXPECT_EQ(500, lanes.status);
    EXPECT_EQ(1u, lanes.code());
    EXPECT_EQ("failure", lanes.description());
}

class PhysicalDevices : public PhyFixture {};

TEST_F(PhysicalDevices, SummaryOfTheLocalServer)
{
    PhyCommandState& s = state();
    // Pairs of device id and SCSI type: 13 is an enclosure, 0 a disk, 1 a tape drive, 5 a CD-ROM
    // and 31 a possible backplane. Devices 40, 41, 60, 61 and 70 have no drive record, so the list
    // puts them in enclosure 0 and getDrive would answer 12 for them.
    s.devices = {{252, 13}, {8, 0}, {9, 0}, {40, 1}, {41, 5}, {60, 31}, {61, 31}, {70, 3}};
    s.drives[252] = {252, 0xFFFF};
    s.drives[8] = {252, 0xFFFF};
    s.drives[9] = {60, 0xFFFF}; // backplane 60 holds a disk, 61 none
    const Answer a = get("/controller/07/physicaldevices");
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((Names{"physicalDiskCount", "physicalDisks", "enclosureCount", "enclosures", "backPlaneCount",
                     "backPlane", "tapeDriveCount", "tapeDrives", "cdRomCount", "cdRoms", "self", "root",
                     "status"}),
              Answer::names(a.body));
    EXPECT_EQ("/api/controller/07/physicalDisk/8", text(a.body["physicalDisks"][0]["uri"]));
    EXPECT_EQ("/api/controller/07/enclosure/252", text(a.body["enclosures"][0]["uri"]));
    EXPECT_EQ(1u, number(a.body["backPlaneCount"]));
    EXPECT_EQ("/api/controller/07/enclosure/60", text(a.body["backPlane"][0]["uri"]));
    EXPECT_EQ("/api/controller/07/tapeDrive/40", text(a.body["tapeDrives"][0]["uri"]));
    EXPECT_EQ("/api/controller/07/cdRom/41", text(a.body["cdRoms"][0]["uri"]));
    EXPECT_EQ("/api/controller/07/physicaldevices", text(a.body["self"]["uri"]));
    EXPECT_EQ("/api/summary", text(a.body["root"]["uri"]));
    EXPECT_EQ(2u, number(a.body["physicalDiskCount"]));
    // The summary's list, then each backplane's own drive list: all of the local server.
    EXPECT_EQ((Names{"0", "0", "0"}), s.listServerIds);

    // s refers to the live state, so this acts on the next request. Drive 8 still has a record,
    // but the failure wins and the whole summary is refused, with no partial lists.
    s.driveFailures[8] = 12;
    const Answer failed = get("/controller/7/physicaldevices");
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ((Names{"status"}), Answer::names(failed.body));
    // Lists taken by the failing request are freed as well; the sums cover both requests.
    EXPECT_EQ(s.listsHandedOut, s.listsFreed);
    EXPECT_EQ(404, get("/controller/x/physicaldevices").status);
}

} // namespace
} // namespace phytest
