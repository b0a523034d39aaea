// The boot-time catch-up of the event producer: the events each controller
// logged while the server was not listening, read from the controller's
// event log in batches and published as read during boot, before the
// registration gate lets live events through.
#include "plugins/core/eventmonitoring/EventProducer.h"

#include "plugins/core/eventmonitoring/EventProducerPlugin.h"
#include "plugins/core/eventmonitoring/EventsFile.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/RepositoryBlock.h"
#include "plugins/support/RequestContext.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/RegularFile.h"
#include "utils/ServerIdentity.h"
#include "utils/StringHelper.h"
#include "utils/System.h"
#include "json/Reader.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/EventLog.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <sstream>

namespace plugins {

namespace {

const char* const kSession = "0";
// Every locale, class -1: u16 0xFFFF, u8 0, s8 -1.
const std::uint32_t kAllEvents = 0xFF00FFFFU;
const std::uint32_t kBatch = 64;

enum RetrieveSince : unsigned { kSinceShutdown = 0, kSinceClear = 1, kSinceBoot = 2 };

// The sequence number recorded at the last stop; -1 when nothing is.
// The file and the SAS address that keys a line in it: of different forms, a swap finds nothing.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::int64_t lastProcessed(const std::string& path, const std::string& sasAddress)
{
    std::string text;
    std::string error;
    if (utils::readRegularFile(path, EventsFile::MAX_FILE_BYTES, text, error) !=
        utils::RegularFileStatus::Ok) {
        utils::formatted_log_t(utils::DEBUG, "%1%") % error;
        utils::formatted_log_t(utils::DEBUG, "Last Peocessed event log file not generated for %1%") %
            sasAddress;
        return -1;
    }
    // The reader throws for a file that is no JSON: the catch-up starts as if the file were missing.
    try {
        json::Object stored;
        std::istringstream in(text);
        json::Reader::Read(stored, in);
        if (stored.Size() == 0) {
            return -1;
        }
        return static_cast<std::int64_t>(support::numberAt(stored, "lastProcessedEvent"));
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::WARNING, "Exception while reading Last Peocessed event log file %1%") %
            sasAddress;
        return -1;
    }
}

struct Range {
    std::int32_t start = 0;
    std::int32_t count = 0;
};

// Where to resume and how many events to read (steps 5 to 7).
// The start and the most to read: the producer's two settings.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Range rangeOf(std::int64_t last, const drovex::EventSequenceInfo& info, unsigned since, unsigned maximum)
{
    const auto newest = static_cast<std::int32_t>(info.newest);
    Range range;
    if (last != -1) {
        range.start = static_cast<std::int32_t>(last + 1);
        range.count = static_cast<std::int32_t>(newest - last);
    } else if (since == kSinceShutdown || since == kSinceClear || since == kSinceBoot) {
        const std::uint32_t from =
            since == kSinceShutdown ? info.shutdown : (since == kSinceClear ? info.clear : info.boot);
        range.start = static_cast<std::int32_t>(from);
        range.count = newest - static_cast<std::int32_t>(from);
    }
    const auto cap = static_cast<std::int32_t>(maximum);
    if (range.count > cap) {
        range.start += range.count - cap;
        range.count = cap;
    }
    if (range.start <= static_cast<std::int32_t>(info.clear)) {
        range.start = static_cast<std::int32_t>(info.clear);
    }
    return range;
}

} // namespace

void EventProducer::handleVORNBootEvents(const _COMMAND_HELPER_INFO& table)
{
    LOG_FUNCTION_ENTRY();
    // 1.
    const model::ControllerSasAddresses listed(table, utils::LOCAL_SERVER_ID,
                                               support::sessionIdText(*m_command));
    if (listed.status() != 0) {
        utils::formatted_log_t(utils::CRITICAL,
                               "Not able to get the controllerList. Boot time events are not handled");
        return;
    }
    const utils::Preferences& preferences = *utils::Preferences::get_instance();
    utils::System* system = utils::System::get_instance();
    const std::string mac = system != nullptr ? system->getMACAddress() : std::string("0");
    std::string systemId = mac;
    utils::StringHelper::to_lower(systemId);
    // 2.
    // A boot event whose publication throws ends the catch-up only: the producer's threads start all the
    // same.
    try {
        for (const model::ControllerSasAddress& controller : listed.entries()) {
            // 2.1, 2.2.
            const std::string sasAddress = controller.addressText();
            const std::uint32_t controllerId = controller.controllerId;
            std::string name = eventsFileName(sasAddress, controllerId);
            utils::formatted_log_t(utils::DEBUG, "the standared log file name = %1%") % name;
            utils::StringHelper::to_upper(name);
            EventsFile::get_instance().adoptFormerFile(formerEventsFileName(sasAddress), name);
            const std::int64_t last = lastProcessed(preferences.get_monitorlog_filepath() + name, sasAddress);
            // 2.3, 2.4.
            drovex::EventSequenceInfo info{};
            if (table.getEventInfo(controllerId, &info, mac.c_str(), kSession) != 0) {
                continue;
            }
            utils::formatted_log_t(utils::DEBUG, "Controller id: %1%, nNewSeqNum: %2%, nBootSeqNum: %3%") %
                controllerId % info.newest % info.boot;
            // 2.5 to 2.8.
            Range range = rangeOf(last, info, preferences.getUserOptionToRetrieveEventList(),
                                  preferences.get_max_events_retrievable());
            utils::formatted_log_t(utils::DEBUG, "Controller id: %1%, startSeqNum: %2%, NumofEvents: %3%") %
                controllerId % range.start % range.count;
            // 2.9. The range's events, each published once: the log may have
            // gaps (events cleared or overwritten), so the next batch starts
            // past the highest number a batch returned, not past as many
            // numbers as it held.
            const std::int64_t end = static_cast<std::int64_t>(range.start) + range.count - 1;
            std::int64_t next = range.start;
            while (next <= end) {
                support::RepositoryBlock list(table.freeEventList);
                if (table.getEventList(controllerId, static_cast<std::uint32_t>(next), kAllEvents, kBatch,
                                       list.out(), mac.c_str(), kSession) != 0) {
                    utils::formatted_log_t(utils::CRITICAL, "QD call failure: ctrlId: %1%, seqNum: %2%") %
                        controllerId % next;
                    break;
                }
                const auto* bytes = static_cast<const std::uint8_t*>(list.get());
                const std::size_t room = bytes == nullptr ? 0 : kBatch;
                const drovex::ConstRecord head(bytes, drovex::eventlist::kEntries);
                const std::uint32_t count = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(head.get(drovex::eventlist::kCount), room));
                utils::formatted_log_t(utils::DEBUG, "EventList Count: %1%") % count;
                std::int64_t highest = next - 1;
                for (std::uint32_t i = 0; i < count; ++i) {
                    const std::uint8_t* entry =
                        bytes + drovex::eventlist::kEntries + i * drovex::eventlist::kEntrySize;
                    const std::int64_t sequence = drovex::ConstRecord(entry, drovex::kEventDetailSize)
                                                      .get(drovex::Field{drovex::eventdetail::kSequence, 4});
                    // Only the range's events: a batch may reach past them.
                    if (sequence < next || sequence > end) {
                        continue;
                    }
                    // Passed, even when it cannot be published: every batch moves on.
                    highest = std::max(highest, sequence);
                    std::array<std::uint8_t, drovex::eventnotice::kSize> notice{};
                    drovex::MutableRecord(notice.data(), notice.size())
                        .setU32(drovex::eventnotice::kCtrlId, controllerId);
                    std::memcpy(notice.data() + drovex::eventnotice::kDetail, entry,
                                drovex::kEventDetailSize);
                    json::Object published;
                    if (!buildPublished(notice.data(), table, mac, systemId, true, published)) {
                        break;
                    }
                    passToEventHandler(published);
                }
                if (highest < next) {
                    // Nothing of the range came back: the log holds no more of it.
                    break;
                }
                next = highest + 1;
            }
        }
    } catch (const std::exception&) {
        // 3.
        utils::formatted_log_t(utils::CRITICAL, "Exception during get boot time ");
    }
}

} // namespace plugins
