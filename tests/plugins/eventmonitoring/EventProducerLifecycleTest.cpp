// The event producer's start and stop over a simulated repository: whatever
// the order in which its registration thread and a stop run, a stop leaves
// no event registration with the repository (the monitor library is
// unloaded right after, and the repository would keep calling into it) and
// no thread of the producer running.
#include "plugins/core/eventmonitoring/EventProducer.h"
#include "plugins/core/eventmonitoring/EventProducerPluginProxy.h"

#include "../../repository/SimulatedRepository.h"

#include "launcher/Hubrex.h"
#include "plugins/support/CommandTable.h"
#include "repository/commands/CommandTable.h"
#include "simulator/core/DefaultHardware.h"
#include "utils/Thread.h"

#include "controllerlib/CommandHelperInfo.h"

#include <gtest/gtest.h>

#include <atomic>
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
// has; sometimes after it. Either way nothing stays registered, and the
// producer's threads (the registration, the clock check, the refresh) end.
TEST_F(EventProducerLifecycle, AStopAtAnyPointOfTheStartLeavesNothingRegisteredOrRunning)
{
    plugins::EventProducer& producer = plugins::EventProducer::instance();
    const std::uint32_t threadsBefore = utils::Thread::get_active_thread_count();
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        producer.start(launcher::Hubrex::get_instance(), m_proxy.get());
        producer.stop();
        ASSERT_EQ(0, g_listed.load());
        ASSERT_EQ(threadsBefore, utils::Thread::get_active_thread_count());
    }
}

} // namespace
