// The event producer's two background threads: the hourly controller clock
// check ("timesyncthread") and the volatile-data refresh
// ("volatileDataThread"). Each waits on its own condition, holds its own
// mutex from before its wait to the end of its pass, and ends when its stop
// flag is set.
#include "plugins/core/eventmonitoring/EventProducer.h"

#include "plugins/core/eventmonitoring/ControllerClockCheck.h"
#include "plugins/core/eventmonitoring/EventProducerPlugin.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"

#include "utils/Contained.h"
#include "utils/Conversion.h"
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

std::string controllersPath()
{
    utils::System* system = utils::System::get_instance();
    return "/servers/" + (system != nullptr ? system->getMACAddress() : std::string("0")) + "/controllers";
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

void EventProducer::startBackgroundThreads()
{
    m_clockStop = false;
    m_refreshStop = false;
    m_clockThread = std::make_unique<utils::Thread>("timesyncthread", [this] { startTimeSync(); });
    m_refreshThread =
        std::make_unique<utils::Thread>("volatileDataThread", [this] { startVolatileDataUpdate(); });
}

void EventProducer::stopBackgroundThreads()
{
    for (auto* thread : {&m_clockThread, &m_refreshThread}) {
        const bool clock = thread == &m_clockThread;
        if (*thread == nullptr) {
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(clock ? m_clockMutex : m_refreshMutex);
            (clock ? m_clockStop : m_refreshStop) = true;
            (clock ? m_clockCondition : m_refreshCondition).notify_all();
        }
        (*thread)->join();
        thread->reset();
    }
}

bool EventProducer::controllersList(json::Object& answer, const char* failureLine)
{
    if (m_publisher == nullptr) {
        return false;
    }
    if (support::getChild(*m_publisher, controllersPath(), json::Object(), answer) !=
        http::HTTPCommand::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::WARNING, failureLine);
        return false;
    }
    return true;
}

void EventProducer::startTimeSync()
{
    LOG_FUNCTION_ENTRY();
    // 1, 2. The controllers, taken once: "values"[i]."self"."uri".
    json::Object answer;
    if (!controllersList(answer, "Get ControllerList request fails. Exit TimeSync Thread")) {
        return;
    }
    std::vector<std::string> uris;
    if (const json::Array* values = json::find<json::Array>(answer, "values")) {
        for (const json::UnknownElement& value : *values) {
            const json::Object* controller =
                value.Is<json::Object>() ? &value.CastTo<json::Object>() : nullptr;
            const json::Object* self = controller ? json::find<json::Object>(*controller, "self") : nullptr;
            const std::string uri = self ? support::textAt(*self, "uri") : std::string();
            if (!uri.empty()) {
                uris.push_back(uri);
            }
        }
    }
    if (uris.empty()) {
        utils::formatted_log_t(utils::WARNING, "No Controller found. Exit TimeSync Thread");
        return;
    }
    // 3.
    bool first = true;
    for (;;) {
        const int minutes = first ? clockcheck::firstWaitMinutes(localNow().tm_min) : 60;
        first = false;
        utils::formatted_log_t(utils::DEBUG, "Wait Time = %1%") % minutes;
        std::unique_lock<std::mutex> lock(m_clockMutex);
        if (m_clockStop) {
            return;
        }
        m_clockCondition.wait_for(lock, std::chrono::minutes(minutes), [this] { return m_clockStop; });
        utils::runContained(
            [this, &uris] {
                // The controllers' clocks are cached reads: have them read again first.
                if (const _COMMAND_HELPER_INFO* table = support::commandTable()) {
                    table->updateVolatileData();
                }
                for (const std::string& uri : uris) {
                    checkClock(uri);
                }
            },
            "Time sync thread: a clock check failed");
    }
}

void EventProducer::checkClock(const std::string& uri)
{
    utils::formatted_log_t(utils::CRITICAL, "Controller URI in TimeSync Thread %1%") % uri;
    const std::string path = utils::Conversion::trimPrefixURI(uri);
    json::Object time;
    if (support::getChild(*m_publisher, path + "/getTime", json::Object(), time) !=
        http::HTTPCommand::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::WARNING,
                               "Get Controller Time call failed. Time sync thread can't work properly for "
                               "controller %1%.") %
            path;
        return;
    }
    clockcheck::ControllerClock clock;
    clock.year = static_cast<int>(support::numberAt(time, "year"));
    clock.month = static_cast<int>(support::numberAt(time, "month"));
    clock.day = static_cast<int>(support::numberAt(time, "day"));
    clock.hour = static_cast<int>(support::numberAt(time, "hour"));
    clock.minute = static_cast<int>(support::numberAt(time, "min"));
    clock.second = static_cast<int>(support::numberAt(time, "second"));
    const std::tm local = localNow();
    utils::formatted_log_t(utils::DEBUG,
                           "Controller's Time: Year %1% Month %2% Date %3% Hour %4% Min %5% Sec %6% ") %
        clock.year % clock.month % clock.day % clock.hour % clock.minute % clock.second;
    utils::formatted_log_t(utils::DEBUG, "Controller's Time: %1%, System time: %2%, Difference: %3%") %
        (clock.minute * 60 + clock.second) % (local.tm_min * 60 + local.tm_sec) %
        clockcheck::difference(clock, local);
    if (!clockcheck::needsSetting(clock, local)) {
        return;
    }
    json::Object answer;
    if (support::forwardChild(*m_publisher, http::RestApi::POST, path + "/setTime", json::Object(), answer) !=
        http::HTTPCommand::HTTP_SUCCESS_OK) {
        utils::formatted_log_t(utils::WARNING,
                               "Set Controller Time call failed. Time sync thread can't work properly for "
                               "controller %1%.") %
            path;
    }
}

void EventProducer::startVolatileDataUpdate()
{
    LOG_FUNCTION_ENTRY();
    // 1, 2.
    json::Object answer;
    if (!controllersList(answer, "Get ControllerList request fails. Exit Volatile data update Thread")) {
        return;
    }
    const json::Array* values = json::find<json::Array>(answer, "values");
    if (values == nullptr || values->Size() == 0) {
        utils::formatted_log_t(utils::WARNING, "No Controller found. Exit Volatile data update Thread");
        return;
    }
    // 3.
    for (;;) {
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
                if (const _COMMAND_HELPER_INFO* table = support::commandTable()) {
                    table->updateVolatileData();
                }
            },
            "Volatile data update thread: a refresh failed");
    }
}

} // namespace plugins
