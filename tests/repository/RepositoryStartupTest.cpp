// Start-up of the local broker: which editions load, how the controllers of
// the editions are indexed, and what is logged.
#include "SimulatedRepository.h"

#include "repository/RepositoryStatus.h"
#include "support/TempHome.h"
#include "utils/InstallHome.h"
#include "utils/Logger.h"

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace repository::test {
namespace {

// Builds the JSON object of one controller. The pci argument is pasted without quotes and must
// itself be a JSON array such as "[7, 0, 0]"; family and product are quoted but not escaped, so
// they must hold no quotes or backslashes.
std::string controller(const std::string& family, const std::string& pci, const std::string& product,
                       int id = 0)
{
    return R"({"family": ")" + family + R"(", "id": )" + std::to_string(id) + R"(, "pci": )" + pci +
           R"(, "productName": ")" + product + R"(", "events": {"newest": 1}})";
}

// Joins the objects with a comma before each one but the first, so an empty list still gives valid
// JSON.
std::string hardware(const std::vector<std::string>& controllers)
{
    std::string text = R"({"tickMs": 0, "controllers": [)";
    for (std::size_t i = 0; i < controllers.size(); ++i) {
        text += (i ? ", " : "") + controllers[i];
    }
    return text + "]}";
}

// The fixture starts nothing by itself: each test calls start with its own hardware and, where it
// matters, its own list of edition files.
class RepositoryStartup : public SimulatedRepository {
protected:
    // Returns the type names in index order, so one comparison with an expected vector checks
    // which controllers are listed and also their order. On the way it checks that the indexes run
    // 0, 1, 2 without gaps.
    std::vector<std::string> controllerTypes()
    {
        uint16_t indexes[64] = {};
        uint8_t count = 0;
        EXPECT_EQ(repo().getControllerIndexList(indexes, &count, 0, "unknown"), 0);
        std::vector<std::string> types;
        for (uint8_t i = 0; i < count; ++i) {
            EXPECT_EQ(indexes[i], i) << "indexes are dense";
            char text[8] = {};
            EXPECT_EQ(repo().getControllerType(indexes[i], text, 0, "unknown"), 0);
            types.push_back(text);
        }
        return types;
    }
};

TEST_F(RepositoryStartup, MixedFamiliesAreIndexedMainZqGx3Gx2)
{
    // The families are given in nearly the reverse of the expected order, so the result cannot
    // simply follow the hardware text. It does not follow the PCI bus either: BK on bus 3 comes
    // before YGV on bus 2.
    start(hardware({controller("GX2", "[7, 0, 0]", "GX-2 Model 8"),
                    controller("GX3", "[6, 0, 0]", "GX-3 Model 16"),
                    controller("ZQ", "[5, 0, 0]", "Skerrow ZQ"), controller("BK", "[3, 0, 0]", "Brimlok SAS"),
                    controller("YGV", "[2, 0, 0]", "YGV Embedded RAID 100", 1)}));
    const std::vector<std::string> expected = {"BK", "YGV", "ZQ", "GX3", "GX2"};
    EXPECT_EQ(controllerTypes(), expected);
    // Entries line up with the expected types: indexes 0 and 1 (BK and YGV) support pass-through,
    // the ZQ, GX3 and GX2 controllers do not.
    const int passThrough[] = {1, 1, 0, 0, 0};
    for (uint16_t i = 0; i < 5; ++i) {
        EXPECT_EQ(repo().isDcmdPassThruSupported(i, 0, "unknown"), passThrough[i]) << i;
    }
}

TEST_F(RepositoryStartup, ControllersAtTheLocationOfAZqControllerAreNotListedTwice)
{
    // The GX3 has exactly the ZQ location [5, 0, 0] and is dropped. The GX2 at [5, 0, 1] differs
    // only in the last number, which is enough to keep it, and it moves up to index 1.
    start(hardware({controller("ZQ", "[5, 0, 0]", "Skerrow ZQ"),
                    controller("GX3", "[5, 0, 0]", "GX-3 Model 16"),
                    controller("GX2", "[5, 0, 1]", "GX-2 Model 8")}));
    const std::vector<std::string> expected = {"ZQ", "GX2"};
    EXPECT_EQ(controllerTypes(), expected);
}

TEST_F(RepositoryStartup, MissingEditionsAreLoggedAndTheOthersServe)
{
    // Only two of the four editions are offered. The ZQ controller is in the hardware but has no
    // library to report it, so GX2 follows BK directly at index 1.
    start(hardware({controller("BK", "[3, 0, 0]", "Brimlok SAS"), controller("ZQ", "[5, 0, 0]", "Skerrow ZQ"),
                    controller("GX2", "[7, 0, 0]", "GX-2 Model 8")}),
          {"drovex.so", "drovexgx-2.so"});
    const std::vector<std::string> expected = {"BK", "GX2"};
    EXPECT_EQ(controllerTypes(), expected);
    const std::string log = logText();
    EXPECT_NE(log.find("Failed to load library for Skerrow ZQ Controller."), std::string::npos) << log;
    // The failure is logged for each missing edition, even though this hardware has no GX3
    // controller.
    EXPECT_NE(log.find("Failed to load library for GX-3 Controller."), std::string::npos);
}

// The local server is known but has no controller library: its own status,
// not the one of an unknown server (which makes clients log in again).
TEST_F(RepositoryStartup, WithoutEditionsNothingIsListed)
{
    // The empty list offers no edition at all, while the hardware still has a controller that
    // could have been found.
    start(hardware({controller("BK", "[3, 0, 0]", "Brimlok SAS")}), {});
    uint16_t indexes[64] = {};
    uint8_t count = 0;
    EXPECT_EQ(repo().getControllerIndexList(indexes, &count, 0, "unknown"), STATUS_NO_LIBRARY_LOADED);
    EXPECT_EQ(repo().getControllerIndexList(indexes, &count, 7, "unknown"), STATUS_UNKNOWN_SERVER);
    // A command to controller 0 must fail with the same status as the listing.
    DcmdRead info(0, 0x01010000, 2384, 0);
    EXPECT_EQ(info.run(), STATUS_NO_LIBRARY_LOADED);
    const std::string log = logText();
    EXPECT_NE(log.find("No library could be loaded."), std::string::npos);
    EXPECT_NE(log.find("Controller library editions loaded: none"), std::string::npos) << log;
}

TEST_F(RepositoryStartup, AnUnknownInstallHomeLoadsNothingFromTheWorkingFolder)
{
    // The editions sit in ./bin of the working folder, but the home is unknown.
    // The log starts first, in the test's home.
    utils::formatted_log_t(utils::ERROR, "Starting with an unknown install home");
    char previous[4096] = {};
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    // With an empty home, a relative "bin/" path would resolve against the working folder. Moving
    // there makes such a load possible, so the test would notice it.
    ASSERT_EQ(::chdir(testsupport::processHome().path().c_str()), 0);
    {
        // The empty home applies only inside this block, which therefore has to contain the whole
        // start.
        utils::ScopedInstallHome unknown(std::make_shared<utils::FixedInstallHome>(""));
        start(hardware({controller("BK", "[3, 0, 0]", "Brimlok SAS")}));
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    ASSERT_EQ(::chdir(previous), 0);
    uint16_t indexes[64] = {};
    uint8_t count = 0;
    EXPECT_EQ(repo().getControllerIndexList(indexes, &count, 0, "unknown"), STATUS_NO_LIBRARY_LOADED);
    EXPECT_NE(logText().find("Install home unknown"), std::string::npos);
}

} // namespace
} // namespace repository::test
