// The event producer's two background threads: the hourly controller clock
// check ("timesyncthread") and the volatile-data refresh
// ("volatileDataThread"). Each waits on its own condition, holds its own
// mutex from before its wait to the end of its pass, and ends when its stop
// flag is set.
#include "plugins/core/eventmonitoring/EventProducer.h"

#include "plugins/core/eventmonitoring/ControllerClockCheck.h"
#include "plugins/core/eventmonitoring/EventProducerPlugin.h"
#include "plugins/model/ControllerClock.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"

#include "utils/Contained.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"
#include "utils/Thread.h"

#include "controllerlib/CommandHelperInfo.h"

#include <chrono>
#include <ctime>
#include <exception>

namespace plugins {

namespace {

// This server as the command table names it.
std::string serverId()
{
    // Stands in the request paths and the controller-list call alike, so both name the server the
    // same way; without a System instance the id is "0".
    utils::System* system = utils::System::get_instance();
    return system != nullptr ? system->getMACAddress() : std::string("0");
}

std::tm localNow()
{
    // localtime_r fills the caller's own struct, whereas std::localtime would hand out one static
    // buffer shared with every other thread of the process.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

void EventProducer::startBackgroundThreads()
{
    // The flags are cleared before the threads exist: a flag left true by an earlier
    // stopBackgroundThreads would end a new thread at its first test, before any wait.
    m_clockStop = false;
    m_refreshStop = false;
    m_clockThread = std::make_unique<utils::Thread>("timesyncthread", [this] { startTimeSync(); });
    m_refreshThread =
        std::make_unique<utils::Thread>("volatileDataThread", [this] { startVolatileDataUpdate(); });
}

// Stops the two threads one after the other with the same steps, choosing mutex, flag and
// condition by which thread pointer is in hand. It returns only when both have ended, so it may
// wait for a pass that is under way, since that pass holds the mutex needed here.
void EventProducer::stopBackgroundThreads()
{
    for (auto* thread : {&m_clockThread, &m_refreshThread}) {
        const bool clock = thread == &m_clockThread;
        // A thread that was not started, or was already stopped and reset, is passed over, so a
        // second call does nothing.
        if (*thread == nullptr) {
            continue;
        }
        {
            // Setting the flag under the mutex keeps it from falling between a thread's test of
            // the flag and its wait, where the notification would be lost. The block ends before
            // join because the thread has to take this mutex again to leave its loop; joining with
            // it held would deadlock.
            std::lock_guard<std::mutex> lock(clock ? m_clockMutex : m_refreshMutex);
            (clock ? m_clockStop : m_refreshStop) = true;
            (clock ? m_clockCondition : m_refreshCondition).notify_all();
        }
        (*thread)->join();
        thread->reset();
    }
}

// Fills ids only on success and leaves it as it was otherwise. With no publisher it fails
// silently; a missing command table or a non-zero result of the list call logs failureLine. A true
// result may still come with an empty list, which the callers test themselves.
bool EventProducer::controllerIds(std::vector<std::uint16_t>& ids, const char* failureLine) const
{
    if (m_publisher == nullptr) {
        return false;
    }
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    model::ControllerIndexes indexes;
    if (table == nullptr || table->getControllersList(indexes.list, &indexes.count, serverId().c_str(),
                                                      support::sessionIdText(*m_command).c_str()) != 0) {
        utils::formatted_log_t(utils::WARNING, failureLine);
        return false;
    }
    ids.assign(indexes.list, indexes.list + indexes.size());
    return true;
}

// Thread body of the clock check. The controller list is not read again, so a controller added
// later is checked only after the threads are started anew, and a failed or empty list ends the
// thread for good.
void EventProducer::startTimeSync()
{
    LOG_FUNCTION_ENTRY();
    // 1, 2. The controllers, taken once.
    std::vector<std::uint16_t> controllers;
    if (!controllerIds(controllers, "Get ControllerList request fails. Exit TimeSync Thread")) {
        return;
    }
    if (controllers.empty()) {
        utils::formatted_log_t(utils::WARNING, "No Controller found. Exit TimeSync Thread");
        return;
    }
    // 3.
    bool first = true;
    for (;;) {
        // Only the first wait depends on the current minute of the hour; each later one is 60
        // minutes, counted from the end of the pass before it.
        const int minutes = first ? clockcheck::firstWaitMinutes(localNow().tm_min) : 60;
        first = false;
        utils::formatted_log_t(utils::DEBUG, "Wait Time = %1%") % minutes;
        // Declared inside the loop, so the mutex is released at the end of each round; a stop
        // request that waited during the pass can then get in and is seen by the test below.
        std::unique_lock<std::mutex> lock(m_clockMutex);
        if (m_clockStop) {
            return;
        }
        // The predicate makes the wait go on after a spurious wake-up and lets it end early once
        // the flag is set.
        m_clockCondition.wait_for(lock, std::chrono::minutes(minutes), [this] { return m_clockStop; });
        utils::runContained(
            [this, &controllers] {
                // The controllers' clocks are cached reads: have them read again first.
                if (const _COMMAND_HELPER_INFO* table = support::commandTable()) {
                    table->updateVolatileData();
                }
                // checkClock logs a failed call and returns, so one controller that does not
                // answer does not keep the next ones from being checked.
                for (const std::uint16_t controller : controllers) {
                    checkClock(controller);
                }
            },
            "Time sync thread: a clock check failed");
    }
}

// Reads one controller's clock, compares it with the server's local time and sets it only when
// needsSetting says so. The path is built for the log lines alone; the calls take the id and
// server separately.
void EventProducer::checkClock(std::uint16_t controllerId) const
{
    const std::string server = serverId();
    const std::string path = "/servers/" + server + "/controllers/" + std::to_string(controllerId);
    utils::formatted_log_t(utils::DEBUG, "Controller URI in TimeSync Thread %1%") % path;
    // The monitor's own session reads and sets the clock.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    const std::string session = support::sessionIdText(*m_command);
    model::ControllerClock clock;
    if (table == nullptr ||
        model::readControllerClock(*table, ids::Controller(controllerId), server, session, clock) != 0) {
        utils::formatted_log_t(utils::WARNING,
                               "Get Controller Time call failed. Time sync thread can't work properly for "
                               "controller %1%.") %
            path;
        return;
    }
    // Sampled after the controller's clock has been read, so that the two times compared lie close
    // together.
    const std::tm local = localNow();
    utils::formatted_log_t(utils::DEBUG,
                           "Controller's Time: Year %1% Month %2% Date %3% Hour %4% Min %5% Sec %6% ") %
        clock.year % clock.month % clock.day % clock.hour % clock.minute % clock.second;
    // The first two figures are seconds within the hour, without the hour itself: 14:05:30 is
    // logged as 5 * 60 + 30 = 330.
    utils::formatted_log_t(utils::DEBUG, "Controller's Time: %1%, System time: %2%, Difference: %3%") %
        (clock.minute * 60 + clock.second) % (local.tm_min * 60 + local.tm_sec) %
        clockcheck::difference(clock, local);
    if (!clockcheck::needsSetting(clock, local)) {
        return;
    }
    // No time value is passed: the sample in `local` only decides whether the clock is set, not
    // what it is set to.
    if (model::setControllerClockToLocalTime(*table, ids::Controller(controllerId), server, session) != 0) {
        utils::formatted_log_t(utils::WARNING,
                               "Set Controller Time call failed. Time sync thread can't work properly for "
                               "controller %1%.") %
            path;
    }
}

// Thread body of the periodic refresh. The controller list only decides whether the thread runs at
// all, as the refresh is one call on the table and not one per controller.
void EventProducer::startVolatileDataUpdate()
{
    LOG_FUNCTION_ENTRY();
    // 1, 2.
    std::vector<std::uint16_t> controllers;
    if (!controllerIds(controllers, "Get ControllerList request fails. Exit Volatile data update Thread")) {
        return;
    }
    if (controllers.empty()) {
        utils::formatted_log_t(utils::WARNING, "No Controller found. Exit Volatile data update Thread");
        return;
    }
    // 3.
    for (;;) {
        // Read again in each round, so a changed preference takes effect once the wait already
        // running is over.
        const unsigned interval = clockcheck::refreshIntervalSeconds(
            utils::Preferences::get_instance()->getVolatileDataUpdateTime());
        utils::formatted_log_t(utils::DEBUG, "Volatile data update Wait Time = %1% secs") % interval;
        std::unique_lock<std::mutex> lock(m_refreshMutex);
        if (m_refreshStop) {
            return;
        }
        m_refreshCondition.wait_for(lock, std::chrono::seconds(interval), [this] { return m_refreshStop; });
        utils::runContained(
            [] {
                // The table is fetched anew for each pass; while there is none, the pass does
                // nothing and the loop goes on.
                if (const _COMMAND_HELPER_INFO* table = support::commandTable()) {
                    table->updateVolatileData();
                }
            },
            "Volatile data update thread: a refresh failed");
    }
}

} // namespace plugins
