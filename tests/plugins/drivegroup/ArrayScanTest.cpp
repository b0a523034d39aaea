// The array scan resource: its answers to bad path values and failed reads,
// the configuration it reads per controller kind, and its document cache
// (what is stored, when it is answered and when the scan runs again).
#include "drivegroup/ArrayScanFixture.h"
#include "drivegroup/ConfigBuilder.h"

#include "plugins/model/ArrayHelperCache.h"
#include "json/Elements.h"

#include "support/WaitFor.h"

#include <condition_variable>
#include <thread>

namespace {

using drivegrouptest::Answer;
using drivegrouptest::ArrayScanFixture;
using drivegrouptest::ConfigBuilder;
using drivegrouptest::FakeDrive;
using drivegrouptest::LdSpec;

std::vector<std::uint8_t> oneMirror(std::uint16_t ref = 0)
{
    return ConfigBuilder()
        .array(ref, 1000, {8, 9})
        .logicalDrive(LdSpec::of(0, 1, 2).span(ref, 0, 500))
        .bytes();
}

std::vector<std::uint8_t> twoGroups()
{
    return ConfigBuilder()
        .array(0, 1000, {8, 9})
        .array(1, 1000, {10, 11})
        .logicalDrive(LdSpec::of(0, 1, 2).span(0, 0, 500))
        .logicalDrive(LdSpec::of(1, 0, 2).span(1, 0, 500))
        .bytes();
}

std::size_t groupCount(const json::Object& body)
{
    auto groups = body.Find("driveGroup");
    return groups == body.end() ? 0 : static_cast<const json::Array&>(groups->element).Size();
}

class ArrayScan : public ArrayScanFixture {
protected:
    void SetUp() override
    {
        ArrayScanFixture::SetUp();
        state().generation = "ZQ";
        state().drives = {{8, FakeDrive()}, {9, FakeDrive()}, {10, FakeDrive()}, {11, FakeDrive()}};
        state().configuration = oneMirror();
    }
};

TEST_F(ArrayScan, BadPathValues)
{
    struct Case {
        std::string server;
        std::string controller;
        int status;
        std::uint64_t code;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"0", "1x", 404, 12, "failure"},
        {"0", "-1", 404, 12, "failure"},
        // Above the index range: no longer read as another controller.
        {"0", "65536", 404, 12, "failure"},
        {"0", "4294967296", 404, 12, "failure"},
    };
    for (const Case& c : cases) {
        const Answer answer = scan(c.server, c.controller);
        EXPECT_EQ(c.status, answer.status) << c.controller;
        EXPECT_EQ(c.code, code(answer.body)) << c.controller;
        EXPECT_EQ(c.description, description(answer.body)) << c.controller;
    }
    EXPECT_EQ(0, state().configurationReads);
    EXPECT_EQ(0u, plugins::model::ArrayHelperCache::instance().size());
}

TEST_F(ArrayScan, RepositoryMissing)
{
    plugins::support::ScopedCommandTable none(nullptr);
    const Answer answer = scan();
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(5057u, code(answer.body));
}

TEST_F(ArrayScan, AControllerWithoutArraysAnswersAnEmptyList)
{
    state().configuration = ConfigBuilder().bytes();
    const Answer answer = scan();
    ASSERT_EQ(200, answer.status) << text(answer.body);
    EXPECT_EQ(0u, groupCount(answer.body));
    EXPECT_TRUE(answer.body.Find("status") == answer.body.end());
    EXPECT_TRUE(answer.body.Find("spares") == answer.body.end());
}

TEST_F(ArrayScan, UnchangedCountersAnswerTheStoredDocument)
{
    const Answer first = scan("Srv1", "0");
    ASSERT_EQ(200, first.status) << text(first.body);
    EXPECT_EQ(1, state().configurationReads);
    // The same document, its "self" included, also under another case of the
    // server id and with the query.
    const Answer second = scan("sRV1", "0", "?foreign=1");
    EXPECT_EQ(200, second.status);
    EXPECT_EQ(first.body, second.body);
    EXPECT_EQ(1, state().configurationReads);
    EXPECT_EQ(1u, plugins::model::ArrayHelperCache::instance().size());

    state().configuration = twoGroups();
    ++state().configCounter;
    EXPECT_EQ(2u, groupCount(scan("srv1", "0").body));
    EXPECT_EQ(2, state().configurationReads);

    // A move of the foreign counter alone also scans again.
    state().configuration = oneMirror();
    ++state().foreignCounter;
    EXPECT_EQ(1u, groupCount(scan("srv1", "0").body));
    EXPECT_EQ(3, state().configurationReads);
}

// A failed scan stores nothing: the next request scans again instead of
// taking an empty or old document for the current one.
TEST_F(ArrayScan, AFailedScanStoresNothing)
{
    state().failures["getConfigurationData"] = 4;
    const Answer failed = scan();
    EXPECT_EQ(500, failed.status);
    EXPECT_EQ(4u, code(failed.body));
    EXPECT_EQ("Get Config data Failed", description(failed.body));
    EXPECT_EQ(0u, plugins::model::ArrayHelperCache::instance().size());

    state().failures.clear();
    const Answer next = scan();
    EXPECT_EQ(200, next.status);
    EXPECT_EQ(1u, groupCount(next.body));
    EXPECT_EQ(2, state().configurationReads);
}

// Invented controller ids leave no entries behind.
TEST_F(ArrayScan, AnUnknownControllerStoresNothing)
{
    for (const char* controller : {"7", "8", "9"}) {
        EXPECT_EQ(500, scan("0", controller).status);
    }
    EXPECT_EQ(0u, plugins::model::ArrayHelperCache::instance().size());
}

TEST_F(ArrayScan, AnUnsupportedRaidLevelAnswersTheExceptionAndStoresNothing)
{
    state().configuration =
        ConfigBuilder().array(0, 1000, {8, 9}).logicalDrive(LdSpec::of(0, 9, 2).span(0, 0, 10)).bytes();
    const Answer answer = scan();
    EXPECT_EQ(200, answer.status);
    EXPECT_EQ(1u, code(answer.body));
    EXPECT_EQ("Unsupported or invalid Raidlevel = 9", description(answer.body));
    EXPECT_TRUE(answer.body.Find("driveGroup") == answer.body.end());
    scan();
    EXPECT_EQ(2, state().configurationReads);
}

TEST_F(ArrayScan, ForeignConfigurationReads)
{
    state().drives[9].foreign = true;
    const std::vector<std::uint8_t> imported = twoGroups();

    // Brimlok: all foreign configurations at once; 59 (nothing to import)
    // falls back to the configuration itself.
    state().generation = "BK";
    Answer answer = scan();
    EXPECT_EQ(200, answer.status) << text(answer.body);
    EXPECT_EQ(1u, groupCount(answer.body));
    EXPECT_TRUE(answer.body.Find("spares") != answer.body.end());
    EXPECT_EQ(std::vector<int>{0xFF}, state().afterImportIndexes);
    EXPECT_EQ(1, state().configurationReads);

    // Other families: one index after the other, the last one counts.
    plugins::model::ArrayHelperCache::instance().clear();
    state().generation = "GX3";
    state().afterImportIndexes.clear();
    state().foreignCount = 2;
    state().afterImport[0] = oneMirror();
    state().afterImport[1] = imported;
    answer = scan();
    EXPECT_EQ(200, answer.status) << text(answer.body);
    EXPECT_EQ(2u, groupCount(answer.body));
    EXPECT_EQ((std::vector<int>{0, 1}), state().afterImportIndexes);

    // A failing read after import answers the controller status.
    plugins::model::ArrayHelperCache::instance().clear();
    state().failures["readConfigAfterImport"] = 12;
    answer = scan();
    EXPECT_EQ(500, answer.status);
    EXPECT_EQ(69634u, code(answer.body));
    EXPECT_EQ(0u, plugins::model::ArrayHelperCache::instance().size());
}

// Two scans of one controller that meet a change at once both answer the
// new document: the second does not take the counters the first stored
// before its scan ended for a finished document.
TEST_F(ArrayScan, ConcurrentScansAfterAChangeBothAnswerTheNewDocument)
{
    ASSERT_EQ(1u, groupCount(scan().body));
    state().configuration = twoGroups();
    ++state().configCounter;

    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    state().onConfigurationRead = [&]() {
        std::unique_lock<std::mutex> lock(mutex);
        ++started;
        changed.notify_all();
        // The first scan waits (bounded) until the second has begun, however
        // late the second thread runs on a loaded machine.
        changed.wait_for(lock, testsupport::WAIT_LIMIT, [&]() { return started >= 2; });
    };
    Answer first;
    Answer second;
    std::thread one([&]() { first = scan(); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, testsupport::WAIT_LIMIT, [&]() { return started >= 1; });
    }
    std::thread two([&]() { second = scan(); });
    two.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        started = 2;
        changed.notify_all();
    }
    one.join();
    state().onConfigurationRead = nullptr;
    EXPECT_EQ(2u, groupCount(first.body)) << text(first.body);
    EXPECT_EQ(2u, groupCount(second.body)) << text(second.body);
}

} // namespace
