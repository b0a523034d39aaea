// The event producer's start and stop over a simulated repository: whatever
// the order in which its registration thread and a stop run, a stop leaves
// no event registration with the repository (the monitor library is
// unloaded right after, and the repository would keep calling into it) and
// no thread of the producer running.
#include "plugins/core/eventmonitoring/EventProducer.h"
#include "plugins/core/eventmonitoring/EventProducerPluginProxy.h"

#include "../../repository/SimulatedRepository.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/support/CommandTable.h"
#include "repository/commands/CommandTable.h"
#include "simulator/core/DefaultHardware.h"
#include "utils/Thread.h"

#include "controllerlib/CommandHelperInfo.h"

#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace {

const _COMMAND_HELPER_INFO* g_repository = nullptr;
std::atomic<int> g_listed{0};

int countedRegistration(CommandHelperEventCallback callback, const char* serverId)
{
    const int id = g_repository->registerEvtCallback(callback, serverId);
    if (id >= 0) {
        ++g_listed;
    }
    return id;
}

int countedRemoval(std::uint16_t registrationId)
{
    const int status = g_repository->unRegisterEventCallBack(registrationId);
    if (status == 0) {
        --g_listed;
    }
    return status;
}

class EventProducerLifecycle : public repository::test::SimulatedRepository {
protected:
    void SetUp() override
    {
        start(drovexsim::defaultHardwareJson());
        g_repository = repository::commands::initRepositoryHelper();
        ASSERT_NE(nullptr, g_repository);
        m_table = *g_repository;
        m_table.registerEvtCallback = &countedRegistration;
        m_table.unRegisterEventCallBack = &countedRemoval;
        m_scoped = std::make_unique<plugins::support::ScopedCommandTable>(&m_table);
        m_proxy = std::make_unique<plugins::EventProducerPluginProxy>(launcher::Hubrex::get_instance());
        g_listed = 0;
    }
    void TearDown() override
    {
        m_proxy.reset();
        m_scoped.reset();
        g_repository = nullptr;
        SimulatedRepository::TearDown();
    }

    _COMMAND_HELPER_INFO m_table{};
    std::unique_ptr<plugins::support::ScopedCommandTable> m_scoped;
    std::unique_ptr<plugins::EventProducerPluginProxy> m_proxy;
};

// A stop right after the start usually runs before the registration thread
// has; one that waits for the registration runs after it, once the boot
// events have gone out. Either way nothing stays registered, and the
// producer's threads (the registration, the clock check, the refresh) end.
TEST_F(EventProducerLifecycle, AStopAtAnyPointOfTheStartLeavesNothingRegisteredOrRunning)
{
    // The session manager (whose clean-up thread lives as long as the
    // process) exists before the threads are counted: the boot events
    // published in process make it.
    launcher::SessionManager::get_instance();
    plugins::EventProducer& producer = plugins::EventProducer::instance();
    const std::uint32_t threadsBefore = utils::Thread::get_active_thread_count();
    for (const bool afterRegistration : {false, true}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message()
                         << (afterRegistration ? "after" : "at once") << ", round " << round);
            producer.start(launcher::Hubrex::get_instance(), m_proxy.get());
            if (afterRegistration) {
                ASSERT_TRUE(testsupport::waitFor([] { return g_listed.load() == 1; },
                                                 std::chrono::seconds(60), std::chrono::milliseconds(5)));
            }
            producer.stop();
            ASSERT_EQ(0, g_listed.load());
            ASSERT_EQ(threadsBefore, utils::Thread::get_active_thread_count());
        }
    }
}

} // namespace
