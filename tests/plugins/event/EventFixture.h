#pragma once

// Every test starts with no registered session and an empty event queue and
// unregisters the sessions it registered.

#include "EventTestSupport.h"

#include "plugins/event/EventHandlerPlugin.h"
#include "plugins/event/EventQ.h"

#include <gtest/gtest.h>

#include <vector>

class EventFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, plugins::EventHandlerPlugin::getClientCount());
        plugins::EventQ::get_instance()->cleanup();
    }

    void TearDown() override
    {
        for (const http::SessionID& session : m_sessions) {
            eventtest::unregisterSession(session);
        }
        plugins::EventQ::get_instance()->cleanup();
    }

    // A registered session whose identifier ends in the hexadecimal `name`.
    http::SessionID session(const std::string& name)
    {
        const http::SessionID id("00000000-0000-0000-0000-" + std::string(12 - name.size(), '0') + name);
        EXPECT_EQ(http::HTTPCommand::HTTP_SUCCESS_OK, eventtest::registerSession(id));
        m_sessions.push_back(id);
        return id;
    }

    static std::size_t queued() { return plugins::EventQ::get_instance()->records().size(); }

    static std::vector<std::uint32_t> queuedNumbers()
    {
        std::vector<std::uint32_t> numbers;
        for (const auto& record : plugins::EventQ::get_instance()->records()) {
            numbers.push_back(record->getEventSequenceNumber());
        }
        return numbers;
    }

    // Queues `count` events of type 1 and returns the last number handed out.
    static std::uint32_t queueEvents(int count)
    {
        for (int i = 0; i < count; ++i) {
            eventtest::putEvent(eventtest::eventDocument(1));
        }
        return plugins::VORNEvent::getLastEventSequenceNumber();
    }

    std::vector<http::SessionID> m_sessions;
};
