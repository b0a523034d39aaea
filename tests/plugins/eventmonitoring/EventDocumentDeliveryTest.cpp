// An event document built where a live event arrives: inside the callback
// registered with the repository, on the simulator's delivery thread, with
// the drive texts read through the same repository. A simulator or
// repository that held a lock across the delivery would stop here.
#include "plugins/core/eventmonitoring/MonitorJsonEvent.h"

#include "../../repository/SimulatedRepository.h"
#include "EventUnion.h"

#include "repository/commands/CommandTable.h"
#include "simulator/core/DefaultHardware.h"

#include "controllerlib/EventRecords.h"
#include "utils/Preferences.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Results pass from the delivery thread to the test thread through these globals. buildDocument
// appends a document, its thread id and its server id under g_mutex and signals g_built; waitFor
// blocks on that signal and copies the documents out. The three vectors grow together, so equal
// indexes belong to the same delivery. g_table has to be set before the callback is registered,
// because buildDocument reads it.
std::mutex g_mutex;
std::condition_variable g_built;
std::vector<json::Object> g_documents;
std::vector<std::thread::id> g_threads;
std::vector<std::string> g_serverIds;
const _COMMAND_HELPER_INFO* g_table = nullptr;

int buildDocument(void* notice, const char* serverId, int /*refresh*/)
{
    json::Object document;
    plugins::MonitorJsonEvent::get_instance().getMonitorJsonEvent(notice, false, document, g_table,
                                                                  json::Object(), serverId, true);
    // Taken only once the document is complete, so the drive reads above run without the test's
    // own mutex held.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_documents.push_back(document);
    g_threads.push_back(std::this_thread::get_id());
    g_serverIds.emplace_back(serverId);
    g_built.notify_all();
    return 0;
}

class EventDocumentDelivery : public repository::test::SimulatedRepository {
protected:
    void SetUp() override
    {
        start(drovexsim::defaultHardwareJson());
        g_table = repository::commands::initRepositoryHelper();
        ASSERT_NE(nullptr, g_table);
        std::lock_guard<std::mutex> lock(g_mutex);
        // The vectors outlive a fixture; entries left by an earlier test would satisfy waitFor at
        // once.
        g_documents.clear();
        g_threads.clear();
        g_serverIds.clear();
    }
    void TearDown() override
    {
        g_table = nullptr;
        SimulatedRepository::TearDown();
    }

    std::vector<json::Object> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        // The predicate covers a document delivered before the wait starts as well as spurious
        // wakeups. After 30 seconds whatever has arrived is returned, possibly nothing, so the
        // caller has to check the size.
        g_built.wait_for(lock, std::chrono::seconds(30), [&] { return g_documents.size() >= count; });
        return g_documents;
    }
};

TEST_F(EventDocumentDelivery, DocumentIsBuiltInsideTheEventCallbackWithTheControllersDriveTexts)
{
    const int registration = g_table->registerEvtCallback(buildDocument, "0");
    ASSERT_NE(1033, registration);
    ASSERT_NE(1038, registration);

    // Drive 21 sits in slot 1 of enclosure 253, position 2 on connector 1.
    control("pd 0 21 state 1");
    const std::vector<json::Object> documents = waitFor(1);
    EXPECT_EQ(0, g_table->unRegisterEventCallBack(registration));
    // Guards the [0] accesses below, including g_threads and g_serverIds, which are filled under
    // the same lock.
    ASSERT_EQ(1u, documents.size());
    EXPECT_NE(std::this_thread::get_id(), g_threads[0]);

    const json::Object& document = documents[0];
    EXPECT_EQ("114", eventdoctest::written(document["typeId"]));
    // The drive text reads connector name, position, slot: connector 1 is "Port 4 - 7", then 2 and
    // 1. The closing 1 matches the state given to control.
    EXPECT_EQ(R"(["Port 4 - 7:2:1",0,1])", eventdoctest::written(document["parameters"]));
    EXPECT_EQ(R"([{"uri":")" + launcher::Preferences::get_instance()->get_uri_prefix() + "/servers/" +
                  g_serverIds[0] + R"(/controllers/0/physicalDevices/21","type":"PHYSICAL-DEVICE"}])",
              eventdoctest::written(document["affectedElements"]));
}

} // namespace
