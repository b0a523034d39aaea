// Fuzz target of event argument decoding: the controller event notice as
// the monitor turns it into its event document (MonitorJsonEvent over
// BKJsonEvent's argument kinds and AlertDescription's texts through
// plugins/model/AlertArgumentFormatter), and event documents as the long
// poll localizes them (AlertLocalization, the same formatter under the
// other policy), alert-spec and alert-parameter files of the en-US locale
// in place.
//
// The input, two ways at once:
//   - Binary: its first 268 bytes (zero-padded) are the event notice. The
//     command table the drive texts ask is a stand-in whose answers come
//     from the input too: byte 268 chooses the generation name and which
//     entries fail, then records follow, each as a 16-bit little-endian
//     length and its bytes, in this order: controller information, SAS
//     connectors, enclosure list, extended enclosure list, drive
//     information. Each answer fills the caller's buffer of the documented
//     size (zero-padded); the extended list is a block whose size word is
//     its length, as the repository hands it out.
//   - JSON: when the input reads as a JSON object, it is one queued event
//     document ({"event": {"properties": ...}}) for localization.
// The notice's document is queued and localized too. Localization keeps
// the batch's size and order and throws nothing; a document has its
// eighteen members.

#include "FuzzSupport.h"

#include "plugins/core/eventmonitoring/AlertSpecification.h"
#include "plugins/core/eventmonitoring/MonitorJsonEvent.h"
#include "plugins/event/AlertLocalization.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

using Bytes = std::vector<std::uint8_t>;

// What the stand-in command table answers for the current input.
struct Answers {
    std::string generation;
    bool failInfo = false;
    bool failConnectors = false;
    bool failEnclosures = false;
    bool failEnclosureStatus = false;
    bool failDrive = false;
    Bytes ctrlInfo;
    Bytes connectors;
    Bytes enclosureList;
    Bytes enclosureListExt;
    Bytes drive;
    int extendedOut = 0;
};

Answers g_answers;

const int FAILED = 12;

int copyOut(bool failed, const Bytes& record, void* out, std::size_t size)
{
    if (failed) {
        return FAILED;
    }
    std::memset(out, 0, size);
    if (!record.empty()) {
        std::memcpy(out, record.data(), std::min(size, record.size()));
    }
    return 0;
}

int getGeneration(std::uint16_t, char* out, const char*, const char*)
{
    if (g_answers.generation.empty()) {
        return FAILED;
    }
    std::memset(out, 0, 5);
    std::memcpy(out, g_answers.generation.data(), std::min<std::size_t>(g_answers.generation.size(), 5));
    return 0;
}

int getControllerInfo(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut(g_answers.failInfo, g_answers.ctrlInfo, out, drovex::ctrlinfo::kSize);
}

int getConnectors(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut(g_answers.failConnectors, g_answers.connectors, out, drovex::sasconnectors::kSize);
}

int getDrive(std::uint32_t, std::uint16_t, void* out, const char*, const char*)
{
    return copyOut(g_answers.failDrive, g_answers.drive, out, drovex::pdinfo::kSize);
}

int getEnclosures(std::uint32_t, void* out, const char*, const char*)
{
    return copyOut(g_answers.failEnclosures, g_answers.enclosureList, out, drovex::encllist::kSize);
}

int getEnclosuresExt(std::uint32_t, void** out, const char*, const char*)
{
    if (g_answers.failEnclosures) {
        return FAILED;
    }
    Bytes block = g_answers.enclosureListExt;
    block.resize(std::max<std::size_t>(block.size(), 4), 0);
    drovex::storeLE(block.data(), 4, block.size());
    void* copy = std::malloc(block.size());
    std::memcpy(copy, block.data(), block.size());
    *out = copy;
    ++g_answers.extendedOut;
    return 0;
}

int freeBlock(void* block)
{
    if (block == nullptr) {
        return 1045;
    }
    std::free(block);
    --g_answers.extendedOut;
    return 0;
}

int getEnclosureStatus(std::uint32_t, std::uint16_t, void*, const char*, const char*)
{
    return g_answers.failEnclosureStatus ? FAILED : 0;
}

const _COMMAND_HELPER_INFO* commandTable()
{
    static const _COMMAND_HELPER_INFO* table = [] {
        auto* made = new _COMMAND_HELPER_INFO();
        made->getControllerGenName = getGeneration;
        made->getControllerInfo = getControllerInfo;
        made->getSASConnectors = getConnectors;
        made->getPhysicalDeviceInfo = getDrive;
        made->getEnclosureList = getEnclosures;
        made->getEnclosureListExt = getEnclosuresExt;
        made->freeEnclosureListExt = freeBlock;
        made->getEnclosureStatus = getEnclosureStatus;
        made->getEnclosureStatusExt = getEnclosureStatus;
        return made;
    }();
    return table;
}

// The answers the input gives after its notice; null: no command table.
const _COMMAND_HELPER_INFO* takeAnswers(const std::uint8_t* data, std::size_t size)
{
    g_answers = Answers();
    const std::size_t control = drovex::eventnotice::kSize;
    const std::uint8_t flags = size > control ? data[control] : 0;
    if ((flags & 0x80) != 0) {
        return nullptr;
    }
    static const char* const generations[] = {"BK", "GX3", "GX2", ""};
    g_answers.generation = generations[flags & 0x03];
    g_answers.failInfo = (flags & 0x04) != 0;
    g_answers.failConnectors = (flags & 0x08) != 0;
    g_answers.failEnclosures = (flags & 0x10) != 0;
    g_answers.failEnclosureStatus = (flags & 0x20) != 0;
    g_answers.failDrive = (flags & 0x40) != 0;
    std::size_t at = control + 1;
    for (Bytes* record : {&g_answers.ctrlInfo, &g_answers.connectors, &g_answers.enclosureList,
                          &g_answers.enclosureListExt, &g_answers.drive}) {
        if (size - std::min(size, at) < 2) {
            break;
        }
        const std::size_t length = std::min<std::size_t>(drovex::loadLE(data + at, 2), size - at - 2);
        record->assign(data + at + 2, data + at + 2 + length);
        at += 2 + length;
    }
    return commandTable();
}

// The alert texts of the en-US locale in the install home, loaded once.
void loadAlertTexts()
{
    static const bool loaded = [] {
        const fuzz::Home& home = fuzz::Home::instance();
        const std::string packaging = FUZZ_PACKAGING_DIR;
        for (const char* file : {"alertspec.json", "bk_events_spec.ini"}) {
            home.copy(packaging + "/conf/languages/en-US/" + file,
                      std::string("conf/languages/en-US/") + file);
        }
        // The long poll reads the alert-parameter table anew for every
        // batch: without most of its some 470 sense descriptions (whose
        // words change no path) an input costs a quarter of the time.
        std::ifstream table(packaging + "/conf/languages/en-US/alertparam.ini");
        std::string kept;
        std::string line;
        while (std::getline(table, line)) {
            if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])) ||
                std::atoi(line.c_str()) < 40) {
                kept += line + "\n";
            }
        }
        home.write("conf/languages/en-US/alertparam.ini", kept);
        home.copy(packaging + "/conf/monitor/eventcode.ini", "conf/monitor/eventcode.ini");
        plugins::AlertSpecification& texts = plugins::AlertSpecification::get_instance();
        texts.loadAlertSpecification();
        texts.loadEventSpecification();
        texts.loadEventCode();
        texts.loadAlertParamLoc();
        return true;
    }();
    (void)loaded;
}

void localize(std::vector<json::Object>& events)
{
    const std::size_t count = events.size();
    plugins::AlertLocalization localization;
    localization.localizeEvents("en-US", events);
    check(events.size() == count);
}

json::Object queued(const json::Object& properties)
{
    json::Object event;
    event["properties"] = properties;
    json::Object document;
    document["event"] = event;
    return document;
}

// The notice's documents; the raw one queued.
void notice(const std::uint8_t* data, std::size_t size, std::vector<json::Object>& events)
{
    std::vector<std::uint8_t> bytes(data, data + std::min(size, drovex::eventnotice::kSize));
    bytes.resize(drovex::eventnotice::kSize, 0);
    const _COMMAND_HELPER_INFO* table = takeAnswers(data, size);

    json::Object rule;
    rule["severity"] = json::String("critical");
    rule["alertDelivery"] = json::Array();
    for (bool raw : {true, false}) {
        json::Object document;
        plugins::MonitorJsonEvent::get_instance().getMonitorJsonEvent(bytes.data(), (size & 1) != 0, document,
                                                                      table, rule, "0", raw);
        check(document.Size() == 18);
        if (raw) {
            events.push_back(queued(document));
        }
    }
    check(g_answers.extendedOut == 0);
}

// The input as a queued document, and its properties queued.
void documents(const std::uint8_t* data, std::size_t size, std::vector<json::Object>& events)
{
    json::Object parsed;
    std::istringstream input(fuzz::text(data, size));
    try {
        json::Reader::Read(parsed, input);
    } catch (const json::Exception&) {
        return;
    }
    events.push_back(parsed);
    events.push_back(queued(parsed));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Home::instance();
    loadAlertTexts();
    std::vector<json::Object> events;
    notice(data, size, events);
    documents(data, size, events);
    localize(events);
    return 0;
}
