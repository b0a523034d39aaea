// What a controller event does to the cache: updateRepository and the
// actions of the event handlers.
#include "repository/Repository.h"

#include "repository/CachedOpcodes.h"
#include "repository/EventHandlers.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"

#include <algorithm>

namespace repository {

namespace {

namespace dcmd = drovex::dcmd;

// Offsets inside the 256-byte event detail.
constexpr std::size_t kDetailCode = drovex::eventdetail::kCode;
// Used only in the debug line; the event code alone picks the handler.
constexpr std::size_t kDetailArgKind = drovex::eventdetail::kArgKind;
constexpr std::size_t kDetailId = drovex::eventdetail::kArgId;
// This word is read in two ways, as a packed progress value and as the first of two states; the
// action decides which reading matters.
constexpr std::size_t kDetailProgressWord = drovex::eventdetail::kArgFirstWord;
constexpr std::size_t kDetailSecondWord = drovex::eventdetail::kArgSecondWord;

struct ProgressTag {
    uint32_t code;
    const char* tag;
};

// Serves logging only. The codes are decimal here, while updateRepository logs the event code in
// hexadecimal: 65 shows up as 41 and 279 as 117.
constexpr ProgressTag kProgressTags[] = {
    {65, "LD_CC_PROGRESS"},    {52, "LD_BGI_PROGRESS"},       {69, "LD_INIT_PROGRESS"},
    {77, "LD_RECON_PROGRESS"}, {84, "PD_CLEAR_PROGRESS"},     {94, "PD_PR_PROGRESS"},
    {103, "PD_RBLD_PROGRESS"}, {279, "PD_COPYBACK_PROGRESS"},
};

// Applies the actions of one event to one controller's cache.
class EventApplier {
public:
    // The detail is read once here and not kept, so only the cache has to outlive the applier.
    EventApplier(ControllerCache& cache, const drovex::ConstRecord& detail, bool pdEvents)
        : m_cache(cache), m_id(detail.u16(kDetailId)), m_progressWord(detail.u32(kDetailProgressWord)),
          m_firstState(detail.u32(kDetailProgressWord)), m_secondState(detail.u32(kDetailSecondWord)),
          m_pdEvents(pdEvents)
    {
    }

    bool applies(const EventAction& action) const
    {
        switch (action.condition) {
        case EventCondition::PdEvents:
            return m_pdEvents;
        case EventCondition::NoPdEvents:
            return !m_pdEvents;
        case EventCondition::StateToggle:
            // Only a change between 0 and 1 counts: the words 1 and 0 pass, while 1 and 1, or 2
            // and 0, skip the action.
            return (m_firstState == 1 && m_secondState == 0) || (m_firstState == 0 && m_secondState == 1);
        default:
            return true;
        }
    }

    // The result of the marking step: 0, or 1040 / 1043 when its entry was missing.
    int apply(const EventAction& action)
    {
        // An opcode without a row in the cached table is skipped and counts as success. For Patch
        // this tests action.opcode, although the patch itself works on layout.opcode.
        const CachedOpcodeEntry* cacheable = findCachedOpcode(action.opcode);
        if (cacheable == nullptr) {
            return STATUS_SUCCESS;
        }
        const uint16_t key = keyOf(action.key);
        switch (action.op) {
        case EventOp::Drop:
            m_cache.drop(action.opcode);
            return STATUS_SUCCESS;
        case EventOp::Remove:
            m_cache.remove(action.opcode, key);
            return STATUS_SUCCESS;
        case EventOp::PlaceholderIfMissing:
            // An entry that exists is left as it is, neither marked stale nor counted.
            if (m_cache.find(action.opcode, key) == nullptr) {
                addPlaceholder(*cacheable, key, false);
            }
            return STATUS_SUCCESS;
        case EventOp::All:
        case EventOp::AllPlus:
            return markAll(*cacheable, action, key);
        case EventOp::Patch:
            return patch(action);
        default:
            // DirtyNoPlaceholder, DirtyCountAll and DirtyPlus also arrive here; markOne tells them
            // apart.
            return markOne(*cacheable, action, key);
        }
    }

    // Writes the new alarm state straight into the cached answers that carry it, so that clean
    // entries stay usable without another command.
    void flipAlarm(bool on)
    {
        struct AlarmByte {
            uint32_t opcode;
            std::size_t offset;
        };
        // Any opcode added here needs a row in the cached opcode table, because the lookup for its
        // placeholder is dereferenced directly.
        static const AlarmByte kAlarmBytes[] = {
            {dcmd::kCtrlGetInfo, drovex::ctrlinfo::kCtrlPropAlarmEnable.offset},
            {dcmd::kCtrlGetProperties, drovex::ctrlprop::kAlarmEnable.offset},
            {dcmd::kAlarmGet, 0}};
        for (const AlarmByte& alarm : kAlarmBytes) {
            CacheNodeList* nodes = m_cache.list(alarm.opcode);
            if (nodes == nullptr || nodes->empty()) {
                addPlaceholder(*findCachedOpcode(alarm.opcode), 0, false);
                continue;
            }
            CacheNode* node = m_cache.find(alarm.opcode, 0);
            // A stale entry is fetched again anyway. The bound is the length, not the allocation,
            // because store never shrinks the data and bytes past the length do not belong to the
            // last answer; a placeholder, with length 0, is therefore left alone.
            if (node != nullptr && !node->dirty && alarm.offset < node->length) {
                node->data[alarm.offset] = on ? 1 : 0;
            }
        }
    }

private:
    uint16_t keyOf(EventKey key) const
    {
        switch (key) {
        case EventKey::Two:
            return 2;
        case EventKey::Id:
            return m_id;
        default:
            return 0;
        }
    }

    // Placeholders are allocated at the record's size so that later patches
    // fit; their length stays 0, so they are always read again.
    CacheNode& addPlaceholder(const CachedOpcodeEntry& cacheable, uint16_t key, bool counted)
    {
        // Does not look for a duplicate: callers first make sure that the key has no entry. The
        // new node goes to the front, so it becomes the one that getCounterFromRepository reads
        // for a key starting with 0xFF.
        CacheNodeList& nodes = m_cache.listOrCreate(cacheable.opcode);
        nodes.push_front(CacheNode::placeholder(key, cacheable.recordSize));
        if (counted) {
            nodes.front().updateCounter += 1;
        }
        return nodes.front();
    }

    // Marks the entry of one key stale. A missing entry is reported as missing even when a
    // placeholder has just been added for it.
    int markOne(const CachedOpcodeEntry& cacheable, const EventAction& action, uint16_t key)
    {
        CacheNodeList* nodes = m_cache.list(action.opcode);
        if (nodes == nullptr || nodes->empty()) {
            if (action.op != EventOp::DirtyNoPlaceholder) {
                addPlaceholder(cacheable, key, action.count);
            }
            return STATUS_NO_OPCODE_ENTRIES;
        }
        // Runs before the key is looked up, so the counters move even when the key has no entry.
        // If the action also sets count, the matching entry moves by two: with all counters at 3,
        // it ends at 5 and the others at 4.
        if (action.op == EventOp::DirtyCountAll) {
            for (CacheNode& node : *nodes) {
                node.updateCounter += 1;
            }
        }
        CacheNode* node = m_cache.find(action.opcode, key);
        if (node == nullptr) {
            // The list has entries, but not this key. With keys 0 and 1 cached and an event for
            // key 5, DirtyPlus adds 5, while the other operations only report the miss.
            if (action.op == EventOp::DirtyPlus) {
                addPlaceholder(cacheable, key, action.count);
            }
            return STATUS_NO_MATCHING_ENTRY;
        }
        // The old data stays in place; the flag alone sends the next read to the controller.
        node->dirty = true;
        if (action.count) {
            node->updateCounter += 1;
        }
        return STATUS_SUCCESS;
    }

    // The key matters only for the placeholder of an empty list; existing entries are marked
    // whatever their key.
    int markAll(const CachedOpcodeEntry& cacheable, const EventAction& action, uint16_t key)
    {
        CacheNodeList* nodes = m_cache.list(action.opcode);
        if (nodes == nullptr || nodes->empty()) {
            if (action.op == EventOp::AllPlus) {
                addPlaceholder(cacheable, key, action.count);
            }
            return STATUS_NO_OPCODE_ENTRIES;
        }
        for (CacheNode& node : *nodes) {
            node.dirty = true;
            if (action.count) {
                node.updateCounter += 1;
            }
        }
        return STATUS_SUCCESS;
    }

    // Brings the progress in a cached record up to date in place, so that a progress event need
    // not make a clean entry stale.
    int patch(const EventAction& action)
    {
        const ProgressLayout& layout = progressLayout(action.record);
        CacheNodeList* nodes = m_cache.list(layout.opcode);
        if (nodes == nullptr || nodes->empty()) {
            // Added even when the action does not ask for creation; that flag matters only when
            // the list has other entries.
            addPlaceholder(*findCachedOpcode(layout.opcode), m_id, false);
            return STATUS_NO_OPCODE_ENTRIES;
        }
        CacheNode* node = m_cache.find(layout.opcode, m_id);
        if (node == nullptr) {
            if (!action.create) {
                return STATUS_NO_MATCHING_ENTRY;
            }
            CacheNode created = CacheNode::placeholder(m_id, layout.recordSize);
            // Given its full length and marked clean, the new entry passes as a complete answer.
            // With length 0, patchNode would leave it dirty.
            created.length = layout.recordSize;
            created.dirty = false;
            nodes->push_front(std::move(created));
            node = &nodes->front();
        }
        patchNode(*node, layout, action);
        return STATUS_SUCCESS;
    }

    void patchNode(CacheNode& node, const ProgressLayout& layout, const EventAction& action) const
    {
        const uint32_t block = layout.blockOffset(action.bit);
        // The end of the furthest of the three 4-byte words: offsets 8, 0 and 4 give 12. It is
        // compared with the allocation, not the length, so a placeholder can be patched too.
        const uint32_t end = std::max({block, layout.activeOffset, layout.secondOffset}) + 4;
        if (node.data.size() < end) {
            // The cached record is too short to hold the progress: read it again.
            node.dirty = true;
            return;
        }
        drovex::MutableRecord record(node.data.data(), node.data.size());
        // Written for every patch kind, including the ones that end or hold an operation.
        record.setU32(block, m_progressWord);
        uint32_t active = record.u32(layout.activeOffset);
        uint32_t second = record.u32(layout.secondOffset);
        // With bit 0x4, active 0x1 and second 0x4, Start gives 0x5 and 0x4, StartSecondClear 0x5
        // and 0, End 0x1 and 0, and Hold 0x1 and 0x4. The bits of other operations are kept.
        switch (action.patch) {
        case PatchKind::Start:
            active |= action.bit;
            break;
        case PatchKind::StartSecondClear:
            active |= action.bit;
            second &= ~action.bit;
            break;
        case PatchKind::StartSecondSet:
            active |= action.bit;
            second |= action.bit;
            break;
        case PatchKind::End:
            active &= ~action.bit;
            second &= ~action.bit;
            break;
        case PatchKind::EndActiveOnly:
            active &= ~action.bit;
            break;
        case PatchKind::Hold:
            active &= ~action.bit;
            second |= action.bit;
            break;
        }
        record.setU32(layout.activeOffset, active);
        record.setU32(layout.secondOffset, second);
        // A placeholder (length 0) stays dirty: it has never been read. So
        // does an entry an earlier event left dirty: the patch brings its
        // progress up to date, but not the rest of the record (an
        // operation's start changes the allowed operations, for one), so the
        // next read must still reach the controller.
        node.dirty = action.leaveDirty || node.length == 0 || node.dirty;
    }

    ControllerCache& m_cache;
    uint16_t m_id;
    uint32_t m_progressWord;
    uint32_t m_firstState;
    uint32_t m_secondState;
    bool m_pdEvents;
};

} // namespace

// Call with the lock held and with kEventDetailSize readable bytes. Nothing here calls
// cacheChanged, so the caller has to do it after the change for cacheVersion to keep its promise.
int Repository::updateRepository(const uint8_t* detailBytes, uint16_t index, int serverKey)
{
    ServerNode* server = m_servers.findNode(serverKey);
    if (server == nullptr) {
        return STATUS_NO_SERVER_NODE;
    }
    const drovex::ConstRecord detail(detailBytes, drovex::kEventDetailSize);
    const uint32_t code = detail.u32(kDetailCode);
    if (code >= kEventTableRows) {
        return STATUS_SUCCESS;
    }
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "updateRepository");
    const EventHandler* handler = findEventHandler(code);
    uint32_t shown[5] = {};
    // The handler may still be null, as events without one are logged too. The line has room for
    // five opcodes; unused places show 0.
    for (std::size_t i = 0; handler != nullptr && i < 5 && i < handler->actions.size(); ++i) {
        shown[i] = handler->actions[i].opcode;
    }
    utils::formatted_log_t(utils::DEBUG,
                           " CtrlId=%1% EvtCode=%2$x argType=%3$x DCMD[0]=%4$x DCMD[1]=%5$x DCMD[2]=%6$x "
                           "DCMD[3]=%7$x DCMD[4]=%8$x ") %
        index % code % static_cast<int>(detail.u8(kDetailArgKind)) % shown[0] % shown[1] % shown[2] %
        shown[3] % shown[4];
    // The range check must come before the slot is read. A controller without a cache has nothing
    // to update, which is no failure.
    ControllerCache* cache = index < drovex::kMaxControllers ? server->slots[index].get() : nullptr;
    if (cache == nullptr) {
        return STATUS_SUCCESS;
    }
    for (const ProgressTag& tag : kProgressTags) {
        if (tag.code == code) {
            const uint32_t word = detail.u32(kDetailProgressWord);
            utils::formatted_log_t(
                utils::DEBUG,
                "%1%: id=%2% elapsedSecs=%3% elapsedSecsForLastPercent=%4% progress=%5% W=%6%") %
                tag.tag % detail.u16(kDetailId) % (word >> 16) % (word >> 16) % (word & 0xFFFF) % word;
        }
    }
    if (handler == nullptr) {
        return STATUS_SUCCESS;
    }
    const bool pdEvents = communicator()->getPDEventSupport(index, serverKey) != 0;
    EventApplier applier(*cache, detail, pdEvents);
    int result = STATUS_SUCCESS;
    if (handler->special == EventSpecial::Alarm) {
        // Among the alarm events, code 8 switches the byte on and any other code switches it off.
        applier.flipAlarm(code == 8);
    }
    for (const EventAction& action : handler->actions) {
        if (applier.applies(action)) {
            // Actions run in table order and the last one applied sets the result, so a miss
            // followed by a success answers 0. Skipped actions leave the result unchanged.
            result = applier.apply(action);
        }
    }
    for (const char* line : handler->logLines) {
        utils::formatted_log_t(static_cast<utils::log_level_t>(handler->logLevel), line);
    }
    // Some handlers answer 0 even when an entry was missing.
    return handler->answersZero ? STATUS_SUCCESS : result;
}

} // namespace repository
