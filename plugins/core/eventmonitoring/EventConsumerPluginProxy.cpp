/*
 * Keeps the process's one event consumer alive from start-up to shut-down. A function-local static
 * holds the consumer, its command, its thread and its session id, so both calls and the thread
 * work on the same objects. Start-up fills them before the thread starts, and shut-down takes them
 * apart in the opposite order.
 */
#include "plugins/core/eventmonitoring/EventConsumerPluginProxy.h"

#include "http/HTTPCommand.h"
#include "plugins/framework/PluginHost.h"
#include "utils/Logger.h"
#include "utils/Thread.h"

#include <exception>
#include <iostream>
#include <memory>

namespace plugins {

namespace {

const int kMonitorPluginId = 4;
const std::uint32_t kMonitorLoadOrder = 400;

// The consumer of the process: owned by start-up and shut-down.
struct ConsumerState {
    // The consumer is built on a raw pointer to this command, so the command has to outlive it;
    // members are destroyed in reverse order of declaration.
    std::unique_ptr<http::HTTPCommand> command;
    std::unique_ptr<EventConsumerPlugin> consumer;
    std::unique_ptr<utils::Thread> thread;
    std::string sessionId;
};

ConsumerState& state()
{
    static ConsumerState consumerState;
    return consumerState;
}

} // namespace

int EventConsumerPluginProxy::getPluginID() const
{
    return kMonitorPluginId;
}

std::uint32_t EventConsumerPluginProxy::getPluginLoadOrder() const
{
    return kMonitorLoadOrder;
}

void EventConsumerPluginProxy::startup(const plugins::PluginHost* host)
{
    LOG_FUNCTION_ENTRY();
    ConsumerState& consumer = state();
    // 1.
    std::cout << "In EventConsumerPlugin Startup" << std::endl;
    // 2.
    BasePluginProxy::startup(host);
    // A second start-up must not replace a consumer that the running thread may still be using.
    if (host == nullptr || consumer.consumer != nullptr) {
        return;
    }
    // 3, 4.
    consumer.command.reset(host->getDummyHTTPCommand());
    consumer.consumer = std::make_unique<EventConsumerPlugin>(consumer.command.get(), this);
    consumer.sessionId = host->getSpecialSessionID();
    // 5.
    // A thread that cannot be started throws std::system_error: the server runs on without the consumer.
    try {
        // Capturing by reference works because the state is static and outlives this call.
        consumer.thread = std::make_unique<utils::Thread>("startEventConsumer", [&consumer] {
            if (consumer.consumer != nullptr) {
                consumer.consumer->startPopEvents(consumer.sessionId);
            }
        });
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
    }
}

void EventConsumerPluginProxy::shutdown()
{
    LOG_FUNCTION_ENTRY();
    ConsumerState& consumer = state();
    // 1.
    if (consumer.consumer != nullptr) {
        // This must come before the join: the poll loop runs until it sees the stop flag or its
        // subscription is gone.
        consumer.consumer->stopPopEvents();
    }
    // 2.
    if (consumer.thread != nullptr) {
        consumer.thread->join();
        consumer.thread.reset();
    }
    // 3.
    consumer.consumer.reset();
    consumer.command.reset();
}

} // namespace plugins
