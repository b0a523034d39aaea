// The operations list of a drive in-process: every descriptor in its order
// on an ordinary controller, five on a software-RAID one, and a failing step
// that leaves no trace (never the descriptor of the step before it).
#include "DriveFixture.h"
#include "DriveRecords.h"
#include "NeighbourStandIns.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace drivetest {
namespace {

const std::string kList = "/servers/0/controllers/0/physicalDevices/8/operations";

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

} // namespace
} // namespace drivetest
