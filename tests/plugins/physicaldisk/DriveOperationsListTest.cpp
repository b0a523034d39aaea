// The operations list of a drive in-process: every descriptor in its order
// on an ordinary controller, five on a software-RAID one, a failing step
// that leaves no trace (never the descriptor of the step before it), and
// the records read once for all the descriptors, each the one its own GET
// answers.
#include "DriveFixture.h"
#include "DriveRecords.h"
#include "NeighbourStandIns.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Writer.h"

#include <map>

namespace drivetest {
namespace {

const std::string kList = "/servers/0/controllers/0/physicalDevices/8/operations";

std::string written(const json::Object& object)
{
    std::string out;
    json::Writer::Write(object, out);
    return out;
}

std::vector<std::string> types(const Answer& a)
{
    std::vector<std::string> result;
    for (const json::UnknownElement& e : static_cast<const json::Array&>(a.body["values"])) {
        result.push_back(static_cast<const json::String&>(e["properties"]["type"]).Value());
    }
    return result;
}

class OperationsList : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        addDrive(8);
    }
};

TEST_F(OperationsList, EveryDescriptorInOrder)
{
    for (bool full : {true, false}) {
        if (!full) {
            readOnly();
        }
        const Answer a = get(kList);
        ASSERT_EQ(200, a.status);
        EXPECT_EQ((std::vector<std::string>{"status", "count", "values"}), Answer::names(a.body));
        EXPECT_EQ(
            (std::vector<std::string>{"REBUILD", "COPYBACK", "STATE-CHANGE", "CLEAR", "LOCATE", "REMOVAL",
                                      "SPARE", "ERASE", "PATROL-READ", "SECURITY", "INITIALIZATION"}),
            types(a));
        EXPECT_EQ(11u, a.number("count"));
        const json::Array& values = a.body["values"];
        EXPECT_EQ("/api" + kList + "/LOCATE",
                  static_cast<const json::String&>(values[4]["self"]["uri"]).Value());
    }
}

TEST_F(OperationsList, SoftwareRaidControllerLeavesSixOut)
{
    record(state().ctrlInfo).setText(drovex::ctrlinfo::kProductName, "YGV Embedded RAID 100");
    const Answer a = get(kList);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"REBUILD", "STATE-CHANGE", "LOCATE", "SPARE", "PATROL-READ"}),
              types(a));
}

TEST_F(OperationsList, AFailingStepLeavesNoTrace)
{
    // The spare descriptor needs the array scan, which fails here.
    record(state().drives[8]).set(drovex::pdinfo::kAllowMakeSpare, 1);
    const Answer a = get(kList);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ((std::vector<std::string>{"REBUILD", "COPYBACK", "STATE-CHANGE", "CLEAR", "LOCATE", "REMOVAL",
                                        "ERASE", "PATROL-READ", "SECURITY", "INITIALIZATION"}),
              types(a));
    // A drive that cannot be read: nothing, and success.
    state().failures["getPhysicalDeviceInfo"] = 12;
    const Answer none = get(kList);
    EXPECT_EQ(200, none.status);
    EXPECT_EQ(0u, none.number("count"));
    EXPECT_EQ(0u, none.code());
    // The opening still refuses.
    EXPECT_EQ(404, get("/servers/0/controllers/0/physicalDevices/8x/operations").status);
}

TEST_F(OperationsList, EachRecordIsReadOnceForAllDescriptors)
{
    // Drive 8 online in array 1 beside drive 9, with a rebuild and a clear
    // running: the descriptors read the controller record, the drive's record
    // and progress, the configuration and the drive list, each once, and
    // every block handed out is given back.
    using namespace drovex::pdinfo;
    for (std::uint16_t id : {8, 9}) {
        Bytes& pd = addDrive(id);
        record(pd).set(kFwState, drovex::kPdOnline);
        record(pd).set(kAllowStartCopyback, 1);
    }
    record(state().drives[8]).set(kProgActive, drovex::kPdProgRebuild | drovex::kPdProgClear);
    record(state().drives[8]).set(kAllowStopRebuild, 1);
    state().configuration = configuration({{1, 1000, {8, 9}}}, {{0, 1}});
    state().calls.clear();
    const Answer a = get(kList);
    ASSERT_EQ(200, a.status);
    EXPECT_EQ(11u, a.number("count"));
    const std::map<std::string, int> once = {
        {"getControllerInfo", 1},         {"getControllerGenName", 1},
        {"getPhysicalDeviceInfo", 2}, // drive 8, and drive 9 for the copyback destinations
        {"getPhysicalDeviceProgress", 1}, {"getConfigurationData", 1},
        {"getPhysicalDevicesList", 1},    {"getConfigurationAllowedOptions", 1},
    };
    for (const auto& expected : once) {
        EXPECT_EQ(expected.second, state().calls[expected.first]) << expected.first;
    }
    EXPECT_EQ(state().blocksHandedOut, state().blocksFreed);
    // Each descriptor is the one its own GET answers.
    const json::Array& values = a.body["values"];
    for (std::size_t i = 0; i < values.Size(); ++i) {
        const std::string self = static_cast<const json::String&>(values[i]["self"]["uri"]).Value();
        const Answer single = get(self.substr(std::string("/api").size()));
        ASSERT_EQ(200, single.status) << self;
        EXPECT_EQ(written(single.body["value"]), written(values[i])) << self;
    }
}

} // namespace
} // namespace drivetest
