// The settings of the event delivery test programs (EventTestSupport.h),
// written before anything reads the configuration.
#include "EventTestSupport.h"

#include "launcher/Hubrex.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

// Writes the configuration file into the process home and then creates the Hubrex instance, all in
// a global environment that gtest sets up before the first test. Queue limit, batch limit and URI
// prefix come from the eventtest constants, so tests can compute their expectations from the same
// values.
class EventConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        testsupport::processHome().write(
            "conf/Orvik.conf", "event_queue_size_threshold = " + std::to_string(eventtest::QUEUE_LIMIT) +
                                   "\n"
                                   "event_grouping_time_gap = 1\n"
                                   "log_level = 8\n"
                                   "max_event_response_time = 3\n"
                                   "max_events_client_handle = " +
                                   std::to_string(eventtest::LARGE_BATCH) +
                                   "\nuri_prefix = " + eventtest::URI_PREFIX + "\n");
        // Has to follow the write, so that the instance starts with these settings.
        launcher::Hubrex::get_instance();
    }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new EventConfiguration);

} // namespace
