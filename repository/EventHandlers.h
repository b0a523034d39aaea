#pragma once

// What each controller event does to the cache of its controller: a handler
// per group of event codes, each a list of actions on cacheable operation
// codes (mark dirty, drop, remove, count, patch a progress record in place).

#include "controllerlib/DcmdOpcodes.h"

#include <cstdint>
#include <vector>

namespace repository {

namespace opcodes {
constexpr uint32_t CTRL_INFO = drovex::dcmd::kCtrlGetInfo;
constexpr uint32_t PD_LIST = drovex::dcmd::kPdGetList;
constexpr uint32_t PD_INFO = drovex::dcmd::kPdGetInfo;
constexpr uint32_t PD_PROGRESS = drovex::dcmd::kPdGetProgress;
constexpr uint32_t LD_LIST = drovex::dcmd::kLdGetList;
constexpr uint32_t LD_INFO = drovex::dcmd::kLdGetInfo;
constexpr uint32_t LD_PROGRESS = drovex::dcmd::kLdGetProgress;
constexpr uint32_t CONFIG = drovex::dcmd::kCfgRead;
constexpr uint32_t CONFIG_IMPORT = drovex::dcmd::kCfgForeignPreview;
constexpr uint32_t ALLOWED_OPTIONS = drovex::dcmd::kCfgAllowedOptions;
} // namespace opcodes

// Event codes at or above this change nothing.
constexpr uint32_t kEventTableRows = 582;

enum class EventOp : uint8_t {
    Dirty,                // mark key k dirty; placeholder k when the opcode has no entries
    DirtyPlus,            // as Dirty, and a placeholder k when no entry has key k
    DirtyNoPlaceholder,   // mark key k dirty, never add
    DirtyCountAll,        // as Dirty, and +1 on every entry's counter
    PlaceholderIfMissing, // a dirty placeholder k when no entry has key k
    All,                  // mark every entry dirty
    AllPlus,              // as All, and a placeholder k when the opcode has no entries
    Drop,                 // free every entry and the opcode
    Remove,               // free the entry with key k
    Patch,                // patch a progress block of the entry with the event's id
};

enum class EventKey : uint8_t { Zero, Two, Id };

// [E] / [not E]: only for controllers that do / do not report physical-drive
// events; StateToggle: only when the event's two drive states are 1 and 0.
enum class EventCondition : uint8_t { Always, PdEvents, NoPdEvents, StateToggle };

enum class ProgressRecord : uint8_t { LdProgress, LdInfo, PdProgress, PdInfo };

enum class PatchKind : uint8_t {
    Start,            // set the active bit
    StartSecondClear, // set the active bit, clear the second bit
    StartSecondSet,   // set the active bit and the second bit
    End,              // clear the active bit and the second bit
    EndActiveOnly,    // clear the active bit
    Hold,             // clear the active bit, set the second bit
};

struct EventAction {
    uint32_t opcode = 0;
    EventOp op = EventOp::Dirty;
    EventKey key = EventKey::Zero;
    bool count = false;
    EventCondition condition = EventCondition::Always;
    // Patch only.
    ProgressRecord record = ProgressRecord::LdProgress;
    uint32_t bit = 0; // operation bit: 1, 2, 4, 8 or 16
    PatchKind patch = PatchKind::Start;
    bool create = false; // add a patched zero record when the opcode has entries but none with the id
    bool leaveDirty = false;

    EventAction counted() const
    {
        EventAction a = *this;
        a.count = true;
        return a;
    }
    EventAction whenPdEvents() const
    {
        EventAction a = *this;
        a.condition = EventCondition::PdEvents;
        return a;
    }
    EventAction whenNoPdEvents() const
    {
        EventAction a = *this;
        a.condition = EventCondition::NoPdEvents;
        return a;
    }
    EventAction whenStateToggles() const
    {
        EventAction a = *this;
        a.condition = EventCondition::StateToggle;
        return a;
    }
    EventAction creating() const
    {
        EventAction a = *this;
        a.create = true;
        return a;
    }
    EventAction leftDirty() const
    {
        EventAction a = *this;
        a.leaveDirty = true;
        return a;
    }
};

enum class EventSpecial : uint8_t { None, Alarm };

struct EventHandler {
    std::vector<uint32_t> codes;
    std::vector<EventAction> actions;
    bool answersZero = false;
    EventSpecial special = EventSpecial::None;
    int logLevel = 0; // 0: no line
    std::vector<const char*> logLines;
};

// The handler of an event code, or null when the event changes nothing.
const EventHandler* findEventHandler(uint32_t eventCode);

// The refresh flag clients receive with an event; 0 for codes outside the table.
int refreshFlag(uint32_t eventCode);

// Where a progress record keeps its bits and the block of an operation bit.
struct ProgressLayout {
    uint32_t opcode;
    uint32_t activeOffset;
    uint32_t secondOffset;
    uint32_t recordSize;
    uint32_t blockOffset(uint32_t bit) const;
    ProgressRecord record;
};
const ProgressLayout& progressLayout(ProgressRecord record);

} // namespace repository
