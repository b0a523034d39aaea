/*
 * Holds the table that turns a controller event code into cache actions, together with the refresh
 * flags and the byte layout of the progress records. Small builder functions make the actions,
 * three add functions fill one vector of handlers, and findEventHandler() looks a code up through
 * an index of pointers into that vector. Nothing here touches a cache: the handlers are plain
 * descriptions for a caller to carry out. The tables are built on first use and stay unchanged
 * afterwards, so returned pointers and references remain valid. The refresh flags are a separate
 * list and are not derived from the handlers.
 */
#include "repository/EventHandlers.h"

#include "repository/CachedOpcodes.h"
#include "utils/Logger.h"

#include <array>
#include <initializer_list>
#include <unordered_map>

namespace repository {

namespace {

namespace dcmd = drovex::dcmd;
using namespace opcodes;

constexpr uint32_t ALARM_STATE = dcmd::kAlarmGet;
constexpr uint32_t CTRL_PROPERTIES = dcmd::kCtrlGetProperties;
constexpr uint32_t ENCLOSURE_LIST = dcmd::kEnclGetList;
constexpr uint32_t LD_QUERY = dcmd::kLdGetQueryList;
constexpr uint32_t DRIVE_SERIAL = PSEUDO_DRIVE_SERIAL;
constexpr uint32_t DRIVE_TEMPERATURE = PSEUDO_DRIVE_TEMPERATURE;

// Fields not set here keep the EventAction defaults: not counted, condition Always, no record
// created. The chained modifiers such as counted() or whenPdEvents() each return a changed copy
// that differs in one field, so their order in a chain does not matter.
EventAction make(uint32_t opcode, EventOp op, EventKey key)
{
    EventAction a;
    a.opcode = opcode;
    a.op = op;
    a.key = key;
    return a;
}

// Adds a placeholder only when the opcode has no entries at all. With entries for ids 0 and 1, an
// event for id 5 leaves the cache as it is; use dirtyPlus() where id 5 must appear.
EventAction dirty(uint32_t opcode, EventKey key = EventKey::Zero)
{
    return make(opcode, EventOp::Dirty, key);
}
// For events that may concern an id not cached yet: with entries 0 and 1 present, id 5 gets a
// dirty placeholder of its own.
EventAction dirtyPlus(uint32_t opcode, EventKey key)
{
    return make(opcode, EventOp::DirtyPlus, key);
}
// Reaches existing entries only and never adds one, so the key is a filler.
EventAction all(uint32_t opcode)
{
    return make(opcode, EventOp::All, EventKey::Zero);
}
// Here the key matters only when the opcode is empty. allPlus(LD_QUERY, EventKey::Two) then leaves
// a placeholder under key 2; otherwise it acts like all().
EventAction allPlus(uint32_t opcode, EventKey key = EventKey::Zero)
{
    return make(opcode, EventOp::AllPlus, key);
}
// Takes out the opcode with all its entries, so the key plays no part.
EventAction drop(uint32_t opcode)
{
    return make(opcode, EventOp::Drop, EventKey::Zero);
}
// Frees just the entry of the event's id; entries of other ids stay as they are.
EventAction removeId(uint32_t opcode)
{
    return make(opcode, EventOp::Remove, EventKey::Id);
}

// The opcode is taken from the record's layout, so the two cannot disagree: patch(LDI, ...) is an
// action on LD_INFO. The key is the event's id, because a progress record belongs to one drive.
EventAction patch(ProgressRecord record, uint32_t bit, PatchKind kind)
{
    EventAction a = make(progressLayout(record).opcode, EventOp::Patch, EventKey::Id);
    a.record = record;
    a.bit = bit;
    a.patch = kind;
    return a;
}

// Operation bits of the progress records.
constexpr uint32_t CC = 1, BGI = 2, INIT = 4, RECON = 8;
// The same number means different operations in the two record families: 1 is CC in a
// logical-drive record and RBLD in a physical-drive one. A constant must therefore go with a
// matching record, the first group with LD or LDI, this one with PD or PDI. BIT16 serves both.
constexpr uint32_t RBLD = 1, PR = 2, CLEAR = 4, COPYBACK = 8;
constexpr uint32_t BIT16 = 16;

constexpr auto LD = ProgressRecord::LdProgress;
constexpr auto LDI = ProgressRecord::LdInfo;
constexpr auto PD = ProgressRecord::PdProgress;
constexpr auto PDI = ProgressRecord::PdInfo;
constexpr auto Id = EventKey::Id;

// Both ends are included, so range(151, 156) gives six codes. A first above last gives an empty
// list.
std::vector<uint32_t> range(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> codes;
    for (uint32_t c = first; c <= last; ++c) {
        codes.push_back(c);
    }
    return codes;
}

// Joins the lists in order and keeps duplicates.
std::vector<uint32_t> join(std::initializer_list<std::vector<uint32_t>> parts)
{
    std::vector<uint32_t> codes;
    for (const auto& part : parts) {
        codes.insert(codes.end(), part.begin(), part.end());
    }
    return codes;
}

// By default a handler writes no log line, as level 0 means none. The special field has no
// parameter here and stays None unless the caller sets it afterwards.
EventHandler handler(std::vector<uint32_t> codes, std::vector<EventAction> actions, bool answersZero = false,
                     int logLevel = 0, std::vector<const char*> logLines = {})
{
    EventHandler h;
    h.codes = std::move(codes);
    h.actions = std::move(actions);
    h.answersZero = answersZero;
    h.logLevel = logLevel;
    h.logLines = std::move(logLines);
    return h;
}

// Controller-wide and configuration events.
void addControllerHandlers(std::vector<EventHandler>& t)
{
    // After a reset the cached entries are kept but marked dirty. Only CTRL_INFO can gain a
    // placeholder, since all() never adds entries.
    t.push_back(handler({0, 452},
                        {dirty(CTRL_INFO), all(PD_LIST), all(PD_INFO), all(LD_LIST), all(LD_INFO),
                         all(ALLOWED_OPTIONS), all(CONFIG), all(CONFIG_IMPORT)},
                        false, utils::INFO, {" Controller reset requested by host, completed "}));
    // With the configuration gone, its entries and the logical-drive list and details are freed
    // instead of marked dirty. ALLOWED_OPTIONS is marked only if key 0 is already cached, while
    // CONFIG_IMPORT gets a placeholder when it has no entries.
    t.push_back(handler({4},
                        {drop(CONFIG), drop(LD_LIST), drop(LD_INFO), all(PD_INFO),
                         make(ALLOWED_OPTIONS, EventOp::DirtyNoPlaceholder, EventKey::Zero), all(LD_QUERY),
                         dirty(CTRL_INFO), allPlus(CONFIG_IMPORT).counted()},
                        false, utils::DEBUG, {" Configuration cleared... "}));
    // The action list is empty because the work is left to the Alarm special, which has to be set
    // before the handler is copied into the table.
    EventHandler alarm = handler({7, 8}, {}, true);
    alarm.special = EventSpecial::Alarm;
    t.push_back(alarm);
    t.push_back(handler({37}, {dirty(CTRL_INFO)}));
    // Code 35 frees the drive progress records altogether, whereas 36, 38 and 39 below keep them
    // and mark them dirty.
    t.push_back(handler({35}, {dirty(dcmd::kPatrolReadGetStatus), drop(PD_PROGRESS), all(PD_INFO)}));
    t.push_back(handler({36, 38, 39}, {dirty(dcmd::kPatrolReadGetStatus), all(PD_PROGRESS), all(PD_INFO)}));
    t.push_back(handler({54, 73}, {dirty(dcmd::kLdGetProperties, Id), dirty(LD_INFO, Id),
                                   dirty(CONFIG).counted(), allPlus(CONFIG_IMPORT).counted()}));
    // CONFIG_IMPORT uses DirtyCountAll, which raises the counter of every entry while marking only
    // key 0 dirty.
    t.push_back(
        handler({74, 75, 76}, {dirty(ALLOWED_OPTIONS), dirty(CONFIG).counted(), dirty(LD_INFO, Id),
                               make(CONFIG_IMPORT, EventOp::DirtyCountAll, EventKey::Zero), all(PD_INFO)}));
    // The condition belongs to the PD_INFO action alone. On controllers that report physical-drive
    // events this handler leaves PD_INFO untouched; the other four actions apply to both kinds.
    t.push_back(handler({81},
                        {dirty(LD_INFO, Id), dirty(CTRL_INFO), dirty(CONFIG).counted(),
                         allPlus(CONFIG_IMPORT).counted(), all(PD_INFO).whenNoPdEvents()},
                        false, utils::DEBUG, {" Logical drive state changed "}));
    t.push_back(handler({105, 106}, {dirty(CONFIG).counted(), patch(PD, RBLD, PatchKind::Start).creating(),
                                     allPlus(CONFIG_IMPORT).counted()}));
    t.push_back(handler({132, 133, 231, 232, 250, 251, 252},
                        {dirty(CONFIG).counted(), allPlus(CONFIG_IMPORT).counted()}));
    // The two PD_INFO actions have opposite conditions, so exactly one applies. A controller that
    // reports drive events has just the event's drive marked, and any other has all its drives
    // marked. The same pair returns in many handlers below; changing one half alone would leave
    // one kind of controller with stale drive data.
    t.push_back(handler({135, 136}, {dirty(CONFIG).counted(), dirtyPlus(PD_INFO, Id).whenPdEvents(),
                                     all(PD_INFO).whenNoPdEvents(), allPlus(CONFIG_IMPORT).counted()}));
    t.push_back(handler({138}, {dirty(CONFIG).counted(), dirty(CTRL_INFO), dirty(ALLOWED_OPTIONS),
                                allPlus(LD_QUERY, EventKey::Two), dirty(LD_LIST),
                                allPlus(CONFIG_IMPORT).counted(), all(PD_INFO).whenNoPdEvents()}));
    // Only the deleted drive's LD_INFO entry is freed; the details of the other logical drives
    // stay cached.
    t.push_back(
        handler({139},
                {removeId(LD_INFO), dirty(LD_LIST), dirty(CONFIG).counted(), dirty(CTRL_INFO),
                 dirty(ALLOWED_OPTIONS), allPlus(LD_QUERY, EventKey::Two), all(PD_PROGRESS).whenNoPdEvents(),
                 allPlus(CONFIG_IMPORT).counted(), all(PD_INFO).whenNoPdEvents()},
                false, utils::DEBUG, {" Logical drive deleted "}));
    // A learn cycle or a pack change also changes the capacity figures.
    t.push_back(handler(range(151, 156), {dirty(dcmd::kBbuGetProperties), dirty(dcmd::kBbuGetStatus),
                                          dirty(dcmd::kBbuGetCapacity)}));
    t.push_back(
        handler({164, 166, 167}, {allPlus(ENCLOSURE_LIST), dirty(CTRL_INFO), dirty(dcmd::kSasGetConnectors),
                                  dirty(dcmd::kSasGetPhyList), dirty(dcmd::kSasGetMuxModes),
                                  all(PSEUDO_ENCLOSURE_STATUS), all(PSEUDO_ENCLOSURE_STATUS_EXT)}));
    t.push_back(handler({219, 264},
                        {dirty(CONFIG).counted(), all(ALLOWED_OPTIONS).whenNoPdEvents(), dirty(CTRL_INFO)},
                        false, utils::INFO, {" Foreign configuration imported "}));
    t.push_back(handler(
        {220}, {all(PD_INFO), all(ALLOWED_OPTIONS), dirty(CONFIG), dirty(CONFIG_IMPORT).counted()}, false,
        utils::DEBUG, {" Foreign config: pdInfo updated ", " Foreign configuration Cleared "}));
    t.push_back(handler({223, 224}, {dirty(PD_LIST), all(PD_INFO).whenNoPdEvents(), dirty(CTRL_INFO),
                                     allPlus(ENCLOSURE_LIST), dirty(dcmd::kSasGetConnectors),
                                     dirty(dcmd::kSasGetPhyList), dirty(dcmd::kSasGetMuxModes),
                                     all(PSEUDO_ENCLOSURE_STATUS), all(PSEUDO_ENCLOSURE_STATUS_EXT)}));
    // all() marks existing entries but cannot add one, so the placeholder is what brings a new
    // drive's id into PD_INFO on controllers with drive events.
    t.push_back(
        handler({290}, {dirty(PD_LIST), make(PD_INFO, EventOp::PlaceholderIfMissing, Id).whenPdEvents(),
                        all(PD_INFO), dirty(CTRL_INFO), allPlus(ENCLOSURE_LIST), all(PSEUDO_ENCLOSURE_STATUS),
                        all(PSEUDO_ENCLOSURE_STATUS_EXT)}));
    // Counterpart of 290: the event's PD_INFO entry is freed on controllers with drive events, and
    // the entries that exist otherwise are marked dirty.
    t.push_back(handler({291}, {dirty(PD_LIST), removeId(PD_INFO).whenPdEvents(), all(PD_INFO),
                                dirty(CTRL_INFO), allPlus(ENCLOSURE_LIST), all(PSEUDO_ENCLOSURE_STATUS),
                                all(PSEUDO_ENCLOSURE_STATUS_EXT)}));
    t.push_back(handler(range(296, 303), {dirty(CTRL_PROPERTIES), dirty(CTRL_INFO)}, true));
    t.push_back(
        handler({304}, {dirty(dcmd::kPatrolReadGetProperties), dirty(dcmd::kPatrolReadGetStatus)}, true));
    t.push_back(
        handler({305}, {dirty(dcmd::kCcScheduleGetProperties), dirty(dcmd::kCcScheduleGetStatus)}, true));
    t.push_back(handler({306}, {dirty(dcmd::kBbuGetProperties)}, true));
    t.push_back(handler({308, 309, 310, 311, 314, 325, 379, 441}, {dirty(CTRL_INFO)}, true));
    t.push_back(
        handler({316, 317}, {dirty(CONFIG).counted(), removeId(LD_INFO), allPlus(CONFIG_IMPORT).counted()}));
    t.push_back(
        handler({320}, {all(PD_INFO).whenNoPdEvents(), dirtyPlus(PD_INFO, Id).whenPdEvents(),
                        dirty(ALLOWED_OPTIONS), dirty(CONFIG).counted(), allPlus(CONFIG_IMPORT).counted()}));
    t.push_back(handler({372, 373, 435, 436, 443, 444},
                        {dirtyPlus(LD_INFO, Id), dirtyPlus(dcmd::kLdGetProperties, Id),
                         dirty(ALLOWED_OPTIONS), dirty(dcmd::kSscdGetLds)}));
    t.push_back(handler({383, 384, 385}, {dirty(CTRL_INFO), allPlus(dcmd::kMfcGetMfg)}, true));
    t.push_back(
        handler({399}, {dirty(LD_INFO, Id), dirty(CONFIG).counted(), allPlus(CONFIG_IMPORT).counted()}));
    t.push_back(handler({419}, {dirty(dcmd::kPatrolReadGetStatus)}));
    // A PHY or connector change may switch a connector's mux as well.
    t.push_back(handler(
        {440}, {dirty(dcmd::kSasGetPhyList), dirty(dcmd::kSasGetConnectors), dirty(dcmd::kSasGetMuxModes)}));
    t.push_back(handler({449}, {dirty(dcmd::kBbuGetModes)}, true));
    t.push_back(
        handler({460, 461}, {dirty(CTRL_INFO), dirty(CTRL_PROPERTIES), dirty(PD_LIST), dirty(LD_LIST)}));
    // Codes 462 and 463 form a pair, one freeing the event's PD_INFO entry and the other making
    // sure a dirty one exists. 464 and 465 do the same for LD_INFO.
    t.push_back(handler({462}, {dirty(CTRL_INFO), dirty(PD_LIST), removeId(PD_INFO)}));
    t.push_back(handler({463}, {dirty(CTRL_INFO), dirty(PD_LIST), dirtyPlus(PD_INFO, Id)}));
    t.push_back(handler({464}, {dirty(CTRL_INFO), dirty(LD_LIST), removeId(LD_INFO), dirty(CONFIG).counted(),
                                allPlus(CONFIG_IMPORT).counted()}));
    t.push_back(
        handler({465}, {dirty(CTRL_INFO), dirty(LD_LIST), dirtyPlus(LD_INFO, Id), dirty(CONFIG).counted()}));
    t.push_back(handler(range(470, 474), {dirty(CTRL_INFO)}));
    t.push_back(handler({492}, {dirty(LD_INFO, Id), dirty(CONFIG).counted(), allPlus(CONFIG_IMPORT).counted(),
                                dirty(dcmd::kCtrlGetBiosData)}));
    t.push_back(handler({499}, {allPlus(LD_INFO, Id), dirty(CONFIG).counted(),
                                allPlus(CONFIG_IMPORT).counted(), dirty(dcmd::kCtrlGetBiosData)}));
    t.push_back(handler({493}, {dirty(PD_INFO, Id), dirty(dcmd::kCtrlGetBiosData)}));
    t.push_back(handler({519, 552, 553}, {allPlus(dcmd::kCfgAutoConfig), dirty(CONFIG).counted(),
                                          allPlus(LD_QUERY, EventKey::Two)}));
    t.push_back(handler({545}, {dirty(dcmd::kBbuGetProperties), dirty(dcmd::kBbuGetStatus),
                                dirty(dcmd::kBbuGetDesignInfo), dirty(dcmd::kBbuGetCapacity)}));
    t.push_back(handler({546}, {dirty(dcmd::kPersonalityGet)}));
}

// Physical-drive events.
void addPhysicalDriveHandlers(std::vector<EventHandler>& t)
{
    t.push_back(handler({85}, {dirtyPlus(PD_INFO, Id).whenPdEvents(), all(PD_INFO).whenNoPdEvents(),
                               patch(PD, CLEAR, PatchKind::Start).creating()}));
    t.push_back(handler({91},
                        {dirty(PD_LIST), dirtyPlus(PD_INFO, Id).whenPdEvents(), all(PD_INFO).whenNoPdEvents(),
                         dirty(CTRL_INFO), allPlus(CONFIG_IMPORT).counted(), dirty(ALLOWED_OPTIONS),
                         allPlus(ENCLOSURE_LIST).whenNoPdEvents()},
                        false, utils::DEBUG, {" Physical drive inserted "}));
    // A controller with drive events loses just this drive's details and progress. Without them
    // both opcodes are marked dirty as a whole.
    t.push_back(handler({112},
                        {removeId(PD_INFO).whenPdEvents(), all(PD_INFO).whenNoPdEvents(), dirty(PD_LIST),
                         dirty(CTRL_INFO), dirty(ALLOWED_OPTIONS), dirty(CONFIG).counted(),
                         removeId(PD_PROGRESS).whenPdEvents(), all(PD_PROGRESS).whenNoPdEvents(),
                         allPlus(ENCLOSURE_LIST).whenNoPdEvents(), allPlus(CONFIG_IMPORT).counted()},
                        false, utils::DEBUG, {" Physical drive removed "}));
    t.push_back(handler({113, 288, 289}, {dirty(PD_INFO, Id)}));
    // Only the CONFIG_IMPORT action depends on the event's two states being 1 and 0; the other two
    // apply to any state change.
    t.push_back(handler(
        {114},
        {dirtyPlus(PD_INFO, Id), allPlus(CONFIG_IMPORT).counted().whenStateToggles(), dirty(ALLOWED_OPTIONS)},
        false, utils::DEBUG, {" Physical drive state changed "}));
    t.push_back(handler(
        {247}, {dirtyPlus(DRIVE_SERIAL, Id), dirtyPlus(DRIVE_TEMPERATURE, Id), dirty(CONFIG).counted()},
        true));
    // Frees the two entries that code 247 makes sure exist for the same id.
    t.push_back(handler({248}, {removeId(DRIVE_SERIAL), removeId(DRIVE_TEMPERATURE)}));
    // These events carry no operation bit in the table, so the progress record is marked dirty
    // instead of patched.
    t.push_back(handler({293, 294, 295}, {dirtyPlus(PD_PROGRESS, Id), dirty(PD_INFO, Id)}));
    t.push_back(handler({318, 319}, {dirtyPlus(PD_INFO, Id).whenPdEvents(), all(PD_INFO).whenNoPdEvents()}));
    // Code 325 is left out of the ranges because a controller handler above already owns it.
    t.push_back(handler(join({range(321, 324), range(326, 331)}), {dirtyPlus(PD_INFO, Id)}, true,
                        utils::DEBUG, {" Physical drive Power state changed "}));
}

// Progress events.
void addProgressHandlers(std::vector<EventHandler>& t)
{
    // End clears the second bit as well as the active one, so a hold left by code 409 does not
    // outlive the operation. The patch does not create records: an id without one has nothing to
    // end.
    t.push_back(handler(range(46, 51), {patch(LD, BGI, PatchKind::End), dirty(LD_INFO, Id)}));
    // Both the progress record and the copy of the same bits inside LD_INFO are patched in place.
    // Only the progress patch may create a record, so a missing LD_INFO entry is not made up from
    // zeros.
    t.push_back(handler(
        {52}, {patch(LD, BGI, PatchKind::Start).creating(), patch(LDI, BGI, PatchKind::Start)}, true));
    t.push_back(handler({53}, {patch(LD, BGI, PatchKind::Start).creating(), dirty(LD_INFO, Id)}));
    t.push_back(handler({56, 58, 59, 61, 62}, {patch(LD, CC, PatchKind::End), dirty(LD_INFO, Id),
                                               dirty(dcmd::kCcScheduleGetStatus)}));
    t.push_back(handler(
        {65}, {patch(LD, CC, PatchKind::Start).creating(), patch(LDI, CC, PatchKind::Start).leftDirty()},
        true));
    t.push_back(handler({66}, {patch(LD, CC, PatchKind::Start).creating(), dirty(LD_INFO, Id)}));
    // EndActiveOnly is enough for INIT because no handler sets its second bit. The same holds for
    // CLEAR, PR and BIT16; holds exist only for CC, BGI, RECON, RBLD and COPYBACK.
    t.push_back(
        handler({67, 68, 72}, {patch(LD, INIT, PatchKind::EndActiveOnly), dirty(LD_INFO, Id), all(PD_INFO)}));
    t.push_back(handler(
        {69}, {patch(LD, INIT, PatchKind::Start).creating(), patch(LDI, INIT, PatchKind::Start)}, true));
    t.push_back(
        handler({71}, {patch(LD, INIT, PatchKind::Start).creating(), dirty(LD_INFO, Id), all(PD_INFO)}));
    t.push_back(handler({77},
                        {patch(LD, RECON, PatchKind::StartSecondClear).creating(),
                         patch(LDI, RECON, PatchKind::StartSecondClear)},
                        true));
    t.push_back(
        handler({78, 79}, {patch(LD, RECON, PatchKind::StartSecondClear).creating(), dirty(LD_INFO, Id)}));
    t.push_back(handler({80}, {dirty(ALLOWED_OPTIONS), dirty(CONFIG).counted(), dirty(LD_INFO, Id),
                               patch(LD, RECON, PatchKind::Start).creating(),
                               allPlus(CONFIG_IMPORT).counted(), all(PD_INFO)}));
    // Hold moves the operation from the active word to the second one, and 408 moves it back. For
    // CC in LD_PROGRESS, 407 clears bit 1 at offset 0 and sets it at offset 24; 408 does the
    // reverse, and an end event such as 56 clears both.
    t.push_back(handler({407}, {patch(LD, CC, PatchKind::Hold).creating(), dirty(LD_INFO, Id),
                                dirty(dcmd::kCcScheduleGetStatus)}));
    t.push_back(handler({408}, {patch(LD, CC, PatchKind::StartSecondClear).creating(), dirty(LD_INFO, Id),
                                dirty(dcmd::kCcScheduleGetStatus)}));
    t.push_back(handler({409}, {patch(LD, BGI, PatchKind::Hold).creating(), dirty(LD_INFO, Id)}));
    t.push_back(handler({410}, {patch(LD, BGI, PatchKind::StartSecondClear).creating(), dirty(LD_INFO, Id)}));
    t.push_back(handler({411}, {patch(LD, RECON, PatchKind::Hold).creating(), dirty(LD_INFO, Id)}));
    // No bit is named for these codes, so the whole progress record is marked dirty.
    t.push_back(handler({414, 415, 416}, {dirty(LD_PROGRESS, Id), dirty(LD_INFO, Id)}));
    t.push_back(handler({425, 426, 429},
                        {patch(LD, BIT16, PatchKind::EndActiveOnly), dirty(LD_INFO, Id), all(PD_INFO)}));
    // Bit 16 has no block of its own in a logical-drive record. It uses that of CC, at offset 4 in
    // LD_PROGRESS and 268 in LD_INFO.
    t.push_back(handler(
        {427}, {patch(LD, BIT16, PatchKind::Start).creating(), patch(LDI, BIT16, PatchKind::Start)}, true));
    t.push_back(
        handler({428}, {patch(LD, BIT16, PatchKind::Start).creating(), dirty(LD_INFO, Id), all(PD_INFO)}));
    t.push_back(handler({82, 83, 86}, {dirty(PD_INFO, Id), patch(PD, CLEAR, PatchKind::EndActiveOnly)}));
    t.push_back(handler(
        {84}, {patch(PDI, CLEAR, PatchKind::Start), patch(PD, CLEAR, PatchKind::Start).creating()}, true));
    t.push_back(handler({94}, {patch(PD, PR, PatchKind::Start).creating()}, true));
    t.push_back(handler({98, 99, 100}, {patch(PD, RBLD, PatchKind::End), all(PD_INFO).whenNoPdEvents()}));
    t.push_back(handler({103, 104}, {patch(PD, RBLD, PatchKind::StartSecondClear)}, true));
    t.push_back(
        handler({276, 281}, {patch(PD, COPYBACK, PatchKind::StartSecondClear), dirty(PD_INFO, Id)}, true));
    t.push_back(handler({280}, {patch(PD, COPYBACK, PatchKind::StartSecondClear), dirty(PD_INFO, Id)}));
    t.push_back(handler({277, 282}, {patch(PD, COPYBACK, PatchKind::End), dirty(PD_INFO, Id)}));
    t.push_back(handler({278}, {dirty(CONFIG).counted(), patch(PD, COPYBACK, PatchKind::End),
                                allPlus(CONFIG_IMPORT).counted()}));
    // COPYBACK uses the block of RBLD, at offset 4 in PD_PROGRESS and 264 in PD_INFO. Neither
    // patch creates a record.
    t.push_back(handler(
        {279},
        {patch(PD, COPYBACK, PatchKind::StartSecondClear), patch(PDI, COPYBACK, PatchKind::StartSecondClear)},
        true));
    // StartSecondSet leaves the active and the second bit set together, unlike Hold, which clears
    // the active one.
    t.push_back(handler({412}, {patch(PD, RBLD, PatchKind::StartSecondSet).creating(), dirty(PD_INFO, Id)}));
    t.push_back(
        handler({413}, {patch(PD, COPYBACK, PatchKind::StartSecondSet).creating(), dirty(PD_INFO, Id)}));
    t.push_back(handler({420, 421, 424}, {patch(PD, BIT16, PatchKind::EndActiveOnly), dirty(PD_INFO, Id)}));
    t.push_back(handler(
        {422}, {patch(PD, BIT16, PatchKind::Start).creating(), patch(PDI, BIT16, PatchKind::Start)}, true));
    t.push_back(handler({423}, {patch(PD, BIT16, PatchKind::Start).creating(),
                                dirtyPlus(PD_INFO, Id).whenPdEvents(), all(PD_INFO).whenNoPdEvents()}));
    t.push_back(handler({445, 542}, {patch(PD, PR, PatchKind::EndActiveOnly), dirty(PD_INFO, Id),
                                     dirty(dcmd::kPatrolReadGetStatus)}));
}

// The vector is filled once, on the first call, and never grows afterwards. findEventHandler()
// hands out pointers to its elements, so adding a handler later could move them and leave those
// pointers dangling.
const std::vector<EventHandler>& handlers()
{
    static const std::vector<EventHandler> table = [] {
        std::vector<EventHandler> t;
        addControllerHandlers(t);
        addPhysicalDriveHandlers(t);
        addProgressHandlers(t);
        return t;
    }();
    return table;
}

} // namespace

// The index is built once by walking the codes of every handler, so a lookup does not scan the
// table. A code below the row limit that no handler lists gives null, just like one above it.
const EventHandler* findEventHandler(uint32_t eventCode)
{
    static const std::unordered_map<uint32_t, const EventHandler*> byCode = [] {
        std::unordered_map<uint32_t, const EventHandler*> map;
        for (const EventHandler& h : handlers()) {
            for (uint32_t code : h.codes) {
                // emplace keeps the first entry for a code. Should two handlers list the same
                // code, the one added earlier wins and the later one is silently ignored for it,
                // so a code belongs in one handler only.
                map.emplace(code, &h);
            }
        }
        return map;
    }();
    if (eventCode >= kEventTableRows) {
        return nullptr;
    }
    auto it = byCode.find(eventCode);
    return it == byCode.end() ? nullptr : it->second;
}

// The flag says nothing about whether a handler exists. Code 218 has flag 1 but no handler, while
// 37 has a handler and flag 0, so a new event may need an entry in both tables.
int refreshFlag(uint32_t eventCode)
{
    // The size must stay above the highest range end, now 553, because the fill loop below writes
    // f[c] without a bounds check. Both ends of a range are included.
    static const std::array<uint8_t, 554> flags = [] {
        std::array<uint8_t, 554> f{};
        const std::pair<uint32_t, uint32_t> ranges[] = {
            {0, 0},     {4, 4},     {46, 54},   {56, 86},   {91, 91},   {98, 100},  {103, 106}, {112, 112},
            {114, 114}, {132, 133}, {135, 136}, {138, 139}, {218, 220}, {231, 232}, {247, 252}, {276, 282},
            {290, 291}, {293, 295}, {303, 304}, {316, 317}, {370, 370}, {372, 373}, {399, 399}, {407, 418},
            {420, 429}, {435, 436}, {443, 445}, {452, 452}, {460, 465}, {552, 553},
        };
        for (const auto& r : ranges) {
            for (uint32_t c = r.first; c <= r.second; ++c) {
                f[c] = 1;
            }
        }
        return f;
    }();
    return eventCode < flags.size() ? flags[eventCode] : 0;
}

// The blocks start right after the four-byte active word and are four bytes apart. For INIT in
// LD_INFO that is 264 + 4 + 8 = 276; for CLEAR in PD_INFO it is 260 + 4 + 8 = 272.
uint32_t ProgressLayout::blockOffset(uint32_t bit) const
{
    // Logical drives: CC, BGI, INIT, RECON in four blocks, bit 16 shares CC's.
    // Physical drives: RBLD, PR, CLEAR in three blocks, COPYBACK shares
    // RBLD's and bit 16 shares CLEAR's.
    const uint32_t base = activeOffset + 4;
    const bool logical = record == ProgressRecord::LdProgress || record == ProgressRecord::LdInfo;
    switch (bit) {
    case 1:
        return base;
    case 2:
        return base + 4;
    case 4:
        return base + 8;
    case 8:
        // RECON comes fourth, at 16 in LD_PROGRESS, still below the second word at 24. A
        // physical-drive record has no fourth block: its second word already starts at 16, so
        // COPYBACK falls back to the first.
        return logical ? base + 12 : base;
    default:
        // Meant for bit 16, but any value not listed above lands here too, so callers must pass a
        // single valid operation bit.
        return logical ? base : base + 8;
    }
}

// Each row gives the opcode, the offsets of the active and second words, the record size and the
// record kind. In the two info records the progress words sit deep inside a larger structure; in
// the two progress records they start at 0.
const ProgressLayout& progressLayout(ProgressRecord record)
{
    static const ProgressLayout layouts[] = {
        {LD_PROGRESS, 0, 24, 36, ProgressRecord::LdProgress},
        {LD_INFO, 264, 288, 384, ProgressRecord::LdInfo},
        {PD_PROGRESS, 0, 16, 32, ProgressRecord::PdProgress},
        {PD_INFO, 260, 276, 512, ProgressRecord::PdInfo},
    };
    // The enum value is the row index, so the rows must keep the order of ProgressRecord. A
    // swapped pair would send patches to the wrong opcode and offsets.
    return layouts[static_cast<int>(record)];
}

} // namespace repository
