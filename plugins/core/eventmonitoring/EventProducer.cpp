/*
 * Carries controller events from the repository's callback to the event handler's queue. A start
 * launches a thread that registers the callback, publishes the events missed since the last stop
 * and then opens a gate. Live events are built into documents on the callback's own thread but
 * wait at that gate, so they are published after the missed ones. A stop records how far each log
 * has got, unregisters, and only then wakes and joins the thread. The registration mutex keeps
 * start-up and stop from overlapping; the gate has its own mutex, so a waiting callback never
 * needs the registration one.
 */
#include "plugins/core/eventmonitoring/EventProducer.h"

#include "plugins/core/eventmonitoring/AlertConfigurationFile.h"
#include "plugins/core/eventmonitoring/AlertEventLookup.h"
#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/EventProducerPlugin.h"
#include "plugins/core/eventmonitoring/EventsFile.h"
#include "plugins/core/eventmonitoring/MonitorJsonEvent.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "http/HTTPCommand.h"
#include "plugins/framework/PluginHost.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/ServerIdentity.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "utils/Thread.h"
#include "json/Writer.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"

#include <exception>
#include <memory>
#include <sstream>

namespace plugins {

using constants::JsonConstants;

namespace {

const char* const kSession = "0";
const char* const kRefreshSession = "unknown";
const char* const kEventType = "EVENT";

// For server S and controller 3 this gives the prefix followed by "/servers/S/controllers/3"; the
// event's own URI is built on top of it.
std::string controllerUri(const std::string& serverId, std::uint32_t controllerId)
{
    return utils::Preferences::get_instance()->get_uri_prefix() + "/" + JsonConstants::SERVERS + "/" +
           serverId + "/" + JsonConstants::CONTROLLERS + "/" + std::to_string(controllerId);
}

// Falls back to "0" without a system object, the same id onEvent uses for a notice with an empty
// server id.
std::string macAddress()
{
    utils::System* system = utils::System::get_instance();
    return system != nullptr ? system->getMACAddress() : std::string("0");
}

// The class as the alert rule's severity segment: sign-extended to 64 bits
// and written unsigned (-1 gives 18446744073709551615).
} // namespace

EventProducer& EventProducer::instance()
{
    // Constructed on first use, once even with several threads; the static callback reaches the
    // producer's state through it.
    static EventProducer producer;
    return producer;
}

json::Object EventProducer::eventItem(const json::Object& document, const std::string& serverId,
                                      ids::Controller controllerId, std::uint32_t sequenceNumber)
{
    const std::string controller = controllerUri(serverId, controllerId.value());
    json::Object self;
    self[JsonConstants::URI] = json::String(controller + "/events/" + std::to_string(sequenceNumber));
    self[JsonConstants::TYPE] = json::String(kEventType);
    json::Object uris;
    uris["controller"] = json::String(controller);
    json::Object event;
    event["self"] = self;
    event[JsonConstants::PROPERTIES] = document;
    event["uris"] = uris;
    return event;
}

json::Object EventProducer::publishedEvent(const json::Object& document, const std::string& serverId,
                                           ids::Controller controllerId, std::uint32_t sequenceNumber)
{
    json::Object published;
    published["event"] = eventItem(document, serverId, controllerId, sequenceNumber);
    return published;
}

void EventProducer::start(const PluginHost* host, const BasePluginProxy* proxy)
{
    LOG_FUNCTION_ENTRY();
    // The publisher doubles as the "started" mark: a second start does nothing until stop has
    // reset it.
    if (m_publisher != nullptr || host == nullptr) {
        return;
    }
    // The producer owns this command, while the publisher gets just a pointer to it, so the
    // command has to outlive the publisher.
    m_command.reset(host->getDummyHTTPCommand());
    m_publisher = std::make_unique<EventProducerPlugin>(m_command.get(), proxy);
    {
        std::lock_guard<std::mutex> lock(m_registrationMutex);
        // An earlier stop leaves this flag true; without the reset the new thread would return at
        // once and register nothing.
        m_stopRequested = false;
        m_registrations.clear();
        m_recorded.clear();
    }
    {
        std::lock_guard<std::mutex> gate(m_gateMutex);
        // Closed before the thread exists, because the previous stop left the gate open and live
        // events could otherwise overtake the catch-up.
        m_gateOpen = false;
    }
    // A thread that cannot be started throws std::system_error: the gate opens so that no stop waits on it,
    // and the caller hears of it.
    try {
        m_thread = std::make_unique<utils::Thread>("startEventProducer", [this] { registerForEvents(); });
    } catch (...) {
        openGate();
        throw;
    }
}

void EventProducer::registerForEvents()
{
    LOG_FUNCTION_ENTRY();
    // Held through registration and catch-up until the final wait releases it, so a stop sees
    // either nothing registered or a finished registration.
    std::unique_lock<std::mutex> registration(m_registrationMutex);
    // A stop that came first (a server stopped while this thread had not yet
    // run) has unregistered and released already: nothing is taken now that
    // no stop would give back.
    if (m_stopRequested) {
        openGate();
        return;
    }
    AlertSpecification& alertTexts = AlertSpecification::get_instance();
    // The texts are loaded before the callback is registered, so the first event already finds
    // them.
    alertTexts.loadAlertSpecification();
    alertTexts.loadAlertParamLoc();
    alertTexts.loadEventSpecification();
    alertTexts.loadEventCode();
    // A background thread that cannot be started throws std::system_error: the gate opens all the same, and
    // the producer waits for its stop.
    try {
        const _COMMAND_HELPER_INFO* table = support::commandTable();
        if (table != nullptr && table->registerEvtCallback != nullptr) {
            const std::string serverId = macAddress();
            // Registered before the catch-up reads the logs, so an event logged meanwhile is not
            // missed: its callback waits at the gate. The id is kept at once, so a stop can still
            // unregister it if a later step throws.
            m_registrations.push_back(
                table->registerEvtCallback(&EventProducer::aenCallBack, serverId.c_str()));
            handleVORNBootEvents(*table);
            startBackgroundThreads();
        }
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "event producer registration failed: %1%") % error.what();
    }
    openGate();
    // Waiting releases the registration mutex, which is what lets a stop in. The flag is tested
    // again on each wake-up, so a spurious one does not end the thread.
    m_stopCondition.wait(registration, [this] { return m_stopRequested; });
}

void EventProducer::openGate()
{
    // The flag changes under the mutex so that a callback between its test and its wait cannot
    // miss the wake-up. Several callbacks may be waiting, hence notify_all; opening an open gate
    // changes nothing.
    std::lock_guard<std::mutex> gate(m_gateMutex);
    m_gateOpen = true;
    m_gateCondition.notify_all();
}

void EventProducer::waitAtGate()
{
    std::unique_lock<std::mutex> gate(m_gateMutex);
    m_gateCondition.wait(gate, [this] { return m_gateOpen; });
}

int EventProducer::aenCallBack(void* notice, const char* serverId, int refreshFlag)
{
    // Nothing may leave the repository's callback: an event whose handling throws is dropped with its reason
    // logged.
    try {
        // A null id becomes an empty string here, because a std::string must not be built from a
        // null pointer; onEvent then turns the empty one into "0".
        return instance().onEvent(notice, serverId != nullptr ? serverId : "", refreshFlag);
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "controller event dropped: %1%") % error.what();
    } catch (...) {
        utils::formatted_log_t(utils::ERROR, "controller event dropped");
    }
    return 0;
}

int EventProducer::onEvent(const void* notice, std::string serverId, int refreshFlag)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    if (serverId.empty()) {
        serverId = "0";
    }
    // The lower-case form goes into the event's URI, its system id and the refresh call alike.
    utils::StringHelper::to_lower(serverId);
    // 2.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return 500;
    }
    if (m_publisher == nullptr || notice == nullptr) {
        return 0;
    }
    // 3 to 6.
    namespace en = drovex::eventnotice;
    const drovex::ConstRecord record(notice, en::kSize);
    const std::uint32_t controllerId = record.u32(en::kCtrlId);
    json::Object published;
    // A live event uses one id for both roles. The boot catch-up passes the MAC address as
    // reported for the URI and its lower-case form as the system id.
    if (!buildPublished(notice, *table, serverId, serverId, false, published)) {
        return 0;
    }
    // 7.
    if (utils::formatted_log_t::writes(utils::DEBUG)) {
        // The document is turned into text only when debug lines are written, which spares that
        // work for each event otherwise.
        std::ostringstream text;
        json::Writer::Write(published, text);
        utils::formatted_log_t(utils::DEBUG, "\nMONITOR_EVT:%1%") % text.str();
    }
    // 8.
    waitAtGate();
    // Called after the wait, so the events of the boot catch-up have gone to the queue first.
    passToEventHandler(published);
    // 9.
    if (refreshFlag != 0 && table->updateFrequentUsedData != nullptr) {
        // The refresh takes the event detail alone, so the pointer skips the kDetail bytes that
        // precede it in the notice.
        table->updateFrequentUsedData(controllerId, static_cast<const std::uint8_t*>(notice) + en::kDetail,
                                      serverId.c_str(), kRefreshSession);
    }
    return 0;
}

bool EventProducer::buildPublished(const void* notice, const _COMMAND_HELPER_INFO& table,
                                   // The server id of the URI and the system id: the callback's pair, kept
                                   // apart by name.
                                   // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                   const std::string& uriServerId, const std::string& systemId,
                                   bool duringBoot, json::Object& published)
{
    namespace en = drovex::eventnotice;
    namespace ed = drovex::eventdetail;
    const drovex::ConstRecord record(notice, en::kSize);
    const std::uint32_t controllerId = record.u32(en::kCtrlId);
    // Field offsets of the detail count from the detail's own start, so kDetail is added to reach
    // them in the notice.
    const std::uint32_t sequence = record.u32(en::kDetail + ed::kSequence);
    const std::uint32_t code = record.u32(en::kDetail + ed::kCode);
    // The class is a signed byte: 0xFF is read as -1, not 255, before the rule is looked up.
    const auto eventClass = static_cast<std::int8_t>(record.u8(en::kDetail + ed::kEventClass));
    // The event's alert rule, from the alert configuration as it stands.
    json::Object rule;
    // The shared pointer keeps this loaded configuration alive until the rule is written, even if
    // another one becomes current meanwhile.
    const std::shared_ptr<const alertconfig::LoadedConfiguration> loaded =
        alertconfig::currentAlertConfiguration(utils::Preferences::get_instance()->get_alert_config_file());
    if (!alertconfig::writeAlertRule(*loaded, code, eventClass, rule)) {
        utils::formatted_log_t(
            utils::CRITICAL,
            "Exception during getting AlertConfiguration for event can't proceed futher %1%") %
            code;
        // Without a rule nothing is published: onEvent drops the event and answers 0, and the
        // catch-up leaves its current batch.
        return false;
    }
    // The document and its published form.
    json::Object document;
    MonitorJsonEvent::get_instance().getMonitorJsonEvent(notice, duringBoot, document, &table, rule,
                                                         uriServerId, true);
    document[JsonConstants::SERVER_ID] = json::String(systemId);
    published = publishedEvent(document, uriServerId, ids::Controller(controllerId), sequence);
    return true;
}

void EventProducer::passToEventHandler(const json::Object& published)
{
    LOG_FUNCTION_ENTRY();
    if (m_publisher == nullptr) {
        utils::formatted_log_t(utils::ERROR,
                               "EventProducerPlugin is null, can't publish the event to EventHandlerPlugin");
        return;
    }
    json::Object answer = published;
    // Events reach the event handler's queue only through its in-process resource.
    if (support::forwardChild(*m_publisher, http::RestApi::PUT, "/event_", published, answer) !=
        http::HTTPCommand::HTTP_SUCCESS_OK) {
        // A failed publication is logged and not tried again; the callers are not told of it.
        utils::formatted_log_t(utils::ERROR, "Publish the event to EventHandlerPlugin failure");
    }
}

// Stores each controller's newest sequence number as the point where the next start resumes. With
// 250 recorded and a newest of 260 at that start, the catch-up begins at 251 and covers 10 events,
// subject to the configured maximum.
void EventProducer::recordLastEvents(const _COMMAND_HELPER_INFO& table)
{
    LOG_FUNCTION_ENTRY();
    // At a stop only allocation can fail here: the callbacks are unregistered and the threads stopped all the
    // same.
    try {
        const model::ControllerSasAddresses listed(table, utils::LOCAL_SERVER_ID,
                                                   support::sessionIdText(*m_command));
        if (listed.status() != 0) {
            return;
        }
        const std::string serverId = macAddress();
        EventsFile& files = EventsFile::get_instance();
        for (const model::ControllerSasAddress& controller : listed.entries()) {
            std::string name = eventsFileName(controller.addressText(), controller.controllerId);
            // The catch-up upper-cases the name as well; the two must agree, or on a
            // case-sensitive file system the next start finds no record and falls back to its
            // configured starting point.
            utils::StringHelper::to_upper(name);
            utils::formatted_log_t(utils::DEBUG, "the standared log file name write = %1%") % name;
            drovex::EventSequenceInfo info{};
            if (table.getEventInfo(controller.controllerId, &info, serverId.c_str(), kSession) != 0) {
                // One controller that cannot be read is passed over, and the others are still
                // recorded.
                continue;
            }
            // The events file is a shared object with a current file name, so the name has to be
            // set before each number is recorded.
            files.setLogFileName(name);
            files.recordLastProcessedEvent(info.newest);
            // Remembered for stop, which writes the same numbers again after the cache flush.
            m_recorded[name] = info.newest;
        }
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "Exception during creation of boot event file ");
    }
}

void EventProducer::unregisterForEvents()
{
    LOG_FUNCTION_ENTRY();
    std::lock_guard<std::mutex> registration(m_registrationMutex);
    // 2. Where each controller's log stands, then no more callbacks (a
    // running one is waited for by the repository).
    if (const _COMMAND_HELPER_INFO* table = support::commandTable()) {
        // Recorded while the callbacks are still registered. In the reverse order an event logged
        // between the two steps would reach no callback and yet count as processed at the next
        // start.
        recordLastEvents(*table);
        for (int id : m_registrations) {
            table->unRegisterEventCallBack(static_cast<std::uint16_t>(id));
        }
    }
    m_registrations.clear();
    // 3, 4.
    AlertSpecification::get_instance().unloadKeyValueData();
    stopBackgroundThreads();
    // 5.
    m_stopRequested = true;
    // The flag is set under the mutex the thread waits with, so the wake-up cannot be lost; a
    // thread that has not run yet finds the flag on entry.
    m_stopCondition.notify_all();
}

void EventProducer::stop()
{
    LOG_FUNCTION_ENTRY();
    // Makes a stop without a start, or a second stop, do nothing.
    if (m_publisher == nullptr) {
        return;
    }
    // 1. The flush writes the newest cached persistent number into the files
    // it writes; the numbers recorded before it go back in after it.
    unregisterForEvents();
    EventsFile& files = EventsFile::get_instance();
    files.flushEventCache();
    for (const auto& recorded : m_recorded) {
        files.setLogFileName(recorded.first);
        files.recordLastProcessedEvent(recorded.second);
    }
    // 2, 3.
    if (m_thread != nullptr) {
        // The registration mutex is free again here. The thread must retake it to leave its wait,
        // so joining while holding it would never end. No thread exists when start failed to
        // create one.
        m_thread->join();
        m_thread.reset();
    }
    // The publisher goes before the command it points to. Resetting it also allows a new start.
    m_publisher.reset();
    m_command.reset();
    openGate();
}

} // namespace plugins
