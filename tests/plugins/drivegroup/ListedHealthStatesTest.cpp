// The drive-group healths that the controller documents count, read from
// the array scan without building the list's documents, against the
// drive-group list itself over configurations where the two could part:
// several groups, groups whose first virtual drive is not optimal (the
// health resource is asked), foreign groups beside native ones, a group
// whose virtual drives the scan does not show, an unreadable controller
// record, and a configuration that changes between two reads.
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "launcher/SessionManager.h"
#include "plugins/model/ArrayHelperCache.h"
#include "plugins/model/ListedDriveGroups.h"
#include "plugins/support/RecommendedOperations.h"
#include "support/TempHome.h"
#include "json/Elements.h"

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;
using drivegrouptest::ScanState;
using States = std::vector<std::string>;

LdSpec ld(std::uint8_t target, std::uint16_t arrayRef, std::uint8_t state, std::uint64_t start = 0)
{
    LdSpec spec = LdSpec::of(target, 1, 2).span(arrayRef, start, 1000);
    spec.state = state;
    return spec;
}

class ListedHealthStates : public ArrayScanFixture {
protected:
    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        m_session =
            launcher::SessionManager::get_instance()->createSession("counts", utils::System::FULLACCESS);
        // The health resource's issue texts, as installed.
        std::ifstream in(std::string(ORVIK_HEALTH_TEXTS) + "/healthspec.json");
        std::ostringstream texts;
        texts << in.rdbuf();
        testsupport::processHome().write("conf/languages/en-US/healthspec.json", texts.str());
    }

    // Eight drives, and every virtual drive's record readable so that the
    // health resource answers.
    void baseline()
    {
        state().reset();
        plugins::model::ArrayHelperCache::instance().clear();
        for (std::uint16_t id = 8; id < 16; ++id) {
            FakeDrive drive;
            drive.sizeInBlocks = 100000;
            drive.blockSize = 512;
            state().drives[id] = drive;
        }
        for (std::uint8_t target = 0; target < 8; ++target) {
            state().transportWord[target] = 0;
        }
    }

    void TearDown() override
    {
        launcher::SessionManager::get_instance()->deleteSession(m_session);
        ArrayScanFixture::TearDown();
    }

    // The states of the list's elements, as the controller documents read them.
    States fromList()
    {
        const drivegrouptest::Answer answer = request("/servers/0/controllers/0/drivegroups");
        States states;
        const json::Object::const_iterator values = answer.body.Find("values");
        if (values == answer.body.end()) {
            return states;
        }
        for (const json::UnknownElement& group : values->element.CastTo<json::Array>()) {
            json::UnknownElement element = group;
            const json::UnknownElement state = element["properties"]["health"]["state"];
            states.push_back(state.Is<json::String>() ? state.CastTo<json::String>().Value() : "");
        }
        return states;
    }

    // Without `readControllerRecord`, the controller record is read through the table.
    States counted(const std::function<int()>& readControllerRecord = std::function<int()>())
    {
        const std::string session = static_cast<std::string>(m_session);
        if (readControllerRecord) {
            return plugins::model::listedHealthStates(
                "0", "0", session, plugins::support::NoRecommendedOperations(), readControllerRecord);
        }
        return plugins::model::listedHealthStates("0", "0", session,
                                                  plugins::support::NoRecommendedOperations());
    }

private:
    http::SessionID m_session;
};

struct Case {
    const char* name;
    std::function<void(ScanState&)> configure;
    States expected;
};

TEST_F(ListedHealthStates, AgreeWithTheDriveGroupList)
{
    const Case cases[] = {
        {"several optimal groups",
         [](ScanState& s) {
             s.configuration = ConfigBuilder()
                                   .array(0, 50000, {8, 9})
                                   .array(1, 50000, {10, 11})
                                   .array(2, 50000, {12, 13})
                                   .logicalDrive(ld(0, 0, 3))
                                   .logicalDrive(ld(1, 1, 3))
                                   .logicalDrive(ld(2, 2, 3))
                                   .logicalDrive(ld(3, 0, 3, 2000))
                                   .bytes();
         },
         {"OPTIMAL", "OPTIMAL", "OPTIMAL"}},
        {"first virtual drives not optimal: the health resource answers",
         [](ScanState& s) {
             s.configuration = ConfigBuilder()
                                   .array(0, 50000, {8, 9})
                                   .array(1, 50000, {10, 11})
                                   .logicalDrive(ld(0, 0, 2))
                                   .logicalDrive(ld(1, 0, 3, 2000))
                                   .logicalDrive(ld(2, 1, 0))
                                   .bytes();
         },
         {"CRITICAL", "CRITICAL"}},
        {"foreign groups beside native ones",
         [](ScanState& s) {
             s.drives[12].foreign = true;
             s.drives[13].foreign = true;
             s.configuration = ConfigBuilder()
                                   .array(0, 50000, {8, 9})
                                   .array(2, 50000, {10, 11})
                                   .logicalDrive(ld(0, 0, 3))
                                   .logicalDrive(ld(2, 2, 2))
                                   .bytes();
             s.afterImport[0xFF] = ConfigBuilder()
                                       .array(0, 50000, {8, 9})
                                       .array(1, 50000, {12, 13})
                                       .array(2, 50000, {10, 11})
                                       .logicalDrive(ld(0, 0, 3))
                                       .logicalDrive(ld(1, 1, 3))
                                       .logicalDrive(ld(2, 2, 2))
                                       .bytes();
         },
         // The native group after the foreign one is numbered 2 in the scan
         // after import, and the health resource reads group 2 as the scan
         // numbers it: the degraded one.
         {"OPTIMAL", "CRITICAL"}},
        {"a group whose virtual drives the scan does not show",
         [](ScanState& s) {
             s.maxLds = 1;
             s.configuration = ConfigBuilder()
                                   .array(0, 50000, {8, 9})
                                   .array(1, 50000, {10, 11})
                                   .logicalDrive(ld(0, 0, 3))
                                   .logicalDrive(ld(5, 1, 3))
                                   .bytes();
         },
         {"OPTIMAL", "CRITICAL"}},
        {"an unreadable controller record",
         [](ScanState& s) {
             s.configuration = ConfigBuilder().array(0, 50000, {8, 9}).logicalDrive(ld(0, 0, 3)).bytes();
             s.failures["getControllerInfo"] = 4;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        baseline();
        c.configure(state());
        // Without a stored scan: the scan is asked.
        const States first = counted();
        // After the list: read from the stored scan.
        const States listed = fromList();
        EXPECT_EQ(listed, first);
        EXPECT_EQ(listed, counted());
        EXPECT_EQ(c.expected, listed);
    }
}

// A controller document hands over its own read of the controller record:
// its status decides, not a read through the table.
TEST_F(ListedHealthStates, TheCallersControllerRecordReadStandsForTheLists)
{
    baseline();
    state().configuration = ConfigBuilder().array(0, 50000, {8, 9}).logicalDrive(ld(0, 0, 3)).bytes();
    EXPECT_EQ(States{}, counted([] { return 4; }));
    state().failures["getControllerInfo"] = 4;
    EXPECT_EQ(States{}, counted());
    EXPECT_EQ(States{"OPTIMAL"}, counted([] { return 0; }));
}

TEST_F(ListedHealthStates, FollowTheConfigurationThroughTheStoredScan)
{
    baseline();
    state().configuration = ConfigBuilder().array(0, 50000, {8, 9}).logicalDrive(ld(0, 0, 3)).bytes();
    EXPECT_EQ(States{"OPTIMAL"}, counted());
    // Unchanged counters: the stored scan answers, the configuration is not read again.
    const int reads = state().configurationReads;
    EXPECT_EQ(States{"OPTIMAL"}, counted());
    EXPECT_EQ(reads, state().configurationReads);

    // A new drive group: the configuration counter moves and the next count sees it.
    state().configuration = ConfigBuilder()
                                .array(0, 50000, {8, 9})
                                .array(1, 50000, {10, 11})
                                .logicalDrive(ld(0, 0, 3))
                                .logicalDrive(ld(1, 1, 3))
                                .bytes();
    ++state().configCounter;
    EXPECT_EQ((States{"OPTIMAL", "OPTIMAL"}), counted());
    EXPECT_EQ(fromList(), counted());
}

} // namespace
