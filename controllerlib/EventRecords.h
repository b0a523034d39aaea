#pragma once

// Controller events: the registration record handed to an edition with
// command 0/1, the event notice the edition hands to the registered event
// function, the controller's own event detail inside it, and the event-log
// sequence numbers of command 7/0.

#include <cstddef>
#include <cstdint>

namespace drovex {

constexpr std::size_t kEventDetailSize = 256;
constexpr std::size_t kEventArgsSize = 96;
constexpr std::size_t kEventDescriptionSize = 128;
constexpr std::size_t kMaxAenEntries = 64;

// Size of the zeroed data block sent with the registration command.
constexpr std::uint32_t kAenRegisterDataSize = 264;

// Argument kinds (detail offset 16) that the system itself produces.
enum EventArgKind : std::uint8_t {
    kArgNone = 0,
    kArgLd = 2,
    kArgLdProgress = 7,
    kArgLdState = 8,
    kArgPd = 10,
    kArgPdProgress = 14,
    kArgPdState = 15,
};

// Locale values (detail offset 12): the kind of element the event concerns.
enum EventLocale : std::uint16_t {
    kLocaleLd = 1,
    kLocalePd = 2,
    kLocaleEnclosure = 4,
    kLocaleEnergyPack = 8,
    kLocaleSas = 16,
    kLocaleController = 32,
    kLocaleConfiguration = 64,
    kLocaleAll = 0xFFFF,
};

#pragma pack(push, 1)

// The controller's event record (one entry of its event log).
struct EventDetail {
    std::uint32_t sequence;
    std::uint32_t timeStamp; // seconds since 2000-01-01 (controller clock); top byte 0xFF: seconds since boot
    std::uint32_t code;
    std::uint16_t locale; // EventLocale
    std::uint8_t oobLocale;
    std::int8_t eventClass;
    std::uint8_t argKind; // EventArgKind
    std::uint8_t reserved[15];
    std::uint8_t args[kEventArgsSize];       // argument union, layout set by argKind
    char description[kEventDescriptionSize]; // text up to the first zero byte
};

// The record passed to the event function.
struct EventNotice {
    std::uint8_t reserved0[2];
    std::uint8_t flags; // bit 0: the event is not persistent
    std::uint8_t reserved1;
    std::uint32_t ctrlId; // the edition's controller id
    std::uint32_t reserved2;
    EventDetail detail;
};

// Filter of an event registration and of an event-list read.
struct EventFilter {
    std::uint16_t locale; // 0xFFFF: all
    std::uint8_t reserved;
    std::int8_t eventClass; // -1: all, including progress
};

struct AenRegistrationEntry {
    std::uint32_t ctrlId; // the edition's controller id
    EventFilter filter;
    std::uint32_t firstSequence; // deliver events from this sequence number on
};

// The event function an edition calls on its own thread; result ignored.
using AenEventFunction = int (*)(const EventNotice* notice);

struct AenRegistration {
    std::uint32_t count;
    AenRegistrationEntry entries[kMaxAenEntries];
    AenEventFunction callback;
};

// Event-log sequence numbers (command 7/0, DCMD 0x01040100).
struct EventSequenceInfo {
    std::uint32_t newest;
    std::uint32_t oldest;
    std::uint32_t clear;
    std::uint32_t shutdown;
    std::uint32_t boot;
};

#pragma pack(pop)

// Offsets inside an event detail, for readers of the raw 256 bytes. The
// arguments start with the id of what the event concerns (a target id byte
// or a 16-bit device id), followed for progress and state-change events by
// two 32-bit words (the progress word, or the previous and the new state).
namespace eventdetail {
constexpr std::size_t kSequence = offsetof(EventDetail, sequence);
constexpr std::size_t kTimeStamp = offsetof(EventDetail, timeStamp);
constexpr std::size_t kLocale = offsetof(EventDetail, locale);
constexpr std::size_t kEventClass = offsetof(EventDetail, eventClass);
constexpr std::size_t kArgs = offsetof(EventDetail, args);
constexpr std::uint32_t kBootRelativeMark = 0xFF000000; // time stamp: seconds since start in the low 24 bits
constexpr std::size_t kCode = offsetof(EventDetail, code);
constexpr std::size_t kArgKind = offsetof(EventDetail, argKind);
constexpr std::size_t kArgId = offsetof(EventDetail, args);
constexpr std::size_t kArgFirstWord = kArgId + 4;
constexpr std::size_t kArgSecondWord = kArgId + 8;
static_assert(kCode == 8 && kArgKind == 16 && kArgId == 32, "event detail offsets");
} // namespace eventdetail

// Argument union offsets (relative to EventDetail::args).
namespace eventargs {
constexpr std::size_t kId = 0;       // device id (PD kinds) or target id (LD kinds), 16-bit
constexpr std::size_t kProgress = 4; // progress kinds: u16 progress (1/65535), u16 elapsed seconds at 6
constexpr std::size_t kElapsed = 6;
constexpr std::size_t kPrevState = 4; // state kinds: u32 previous state
constexpr std::size_t kNewState = 8;  // state kinds: u32 new state
} // namespace eventargs

// Offsets inside the notice that the repository reads.
namespace eventnotice {
constexpr std::size_t kSize = 268;
constexpr std::size_t kFlags = 2; // bit 0: the event is not persistent
constexpr std::size_t kCtrlId = 4;
constexpr std::size_t kDetail = 12;
constexpr std::size_t kCode = 20;
constexpr std::size_t kArgKind = 28;
constexpr std::size_t kIdArg = 44;
constexpr std::size_t kProgressWord = 48;
constexpr std::size_t kSecondWord = 52;
} // namespace eventnotice

static_assert(offsetof(EventDetail, sequence) == 0, "EventDetail layout");
static_assert(offsetof(EventDetail, timeStamp) == 4, "EventDetail layout");
static_assert(offsetof(EventDetail, code) == 8, "EventDetail layout");
static_assert(offsetof(EventDetail, locale) == 12, "EventDetail layout");
static_assert(offsetof(EventDetail, oobLocale) == 14, "EventDetail layout");
static_assert(offsetof(EventDetail, eventClass) == 15, "EventDetail layout");
static_assert(offsetof(EventDetail, argKind) == 16, "EventDetail layout");
static_assert(offsetof(EventDetail, args) == 32, "EventDetail layout");
static_assert(offsetof(EventDetail, description) == 128, "EventDetail layout");
static_assert(sizeof(EventDetail) == kEventDetailSize, "EventDetail size");

static_assert(offsetof(EventNotice, flags) == eventnotice::kFlags, "EventNotice layout");
static_assert(offsetof(EventNotice, ctrlId) == eventnotice::kCtrlId, "EventNotice layout");
static_assert(offsetof(EventNotice, detail) == eventnotice::kDetail, "EventNotice layout");
static_assert(eventnotice::kDetail + offsetof(EventDetail, code) == eventnotice::kCode, "EventNotice layout");
static_assert(eventnotice::kDetail + offsetof(EventDetail, argKind) == eventnotice::kArgKind,
              "EventNotice layout");
static_assert(eventnotice::kDetail + offsetof(EventDetail, args) + eventargs::kId == eventnotice::kIdArg,
              "EventNotice layout");
static_assert(eventnotice::kDetail + offsetof(EventDetail, args) + eventargs::kProgress ==
                  eventnotice::kProgressWord,
              "EventNotice layout");
static_assert(eventnotice::kDetail + offsetof(EventDetail, args) + eventargs::kNewState ==
                  eventnotice::kSecondWord,
              "EventNotice layout");
static_assert(sizeof(EventNotice) == eventnotice::kSize, "EventNotice size");

static_assert(sizeof(EventFilter) == 4, "EventFilter size");
static_assert(offsetof(AenRegistrationEntry, ctrlId) == 0, "AenRegistrationEntry layout");
static_assert(offsetof(AenRegistrationEntry, filter) == 4, "AenRegistrationEntry layout");
static_assert(offsetof(AenRegistrationEntry, firstSequence) == 8, "AenRegistrationEntry layout");
static_assert(sizeof(AenRegistrationEntry) == 12, "AenRegistrationEntry size");
static_assert(offsetof(AenRegistration, entries) == 4, "AenRegistration layout");
static_assert(offsetof(AenRegistration, callback) == 4 + 12 * kMaxAenEntries, "AenRegistration layout");
static_assert(sizeof(AenRegistration) == 4 + 12 * kMaxAenEntries + sizeof(void*),
              "AenRegistration size (776 on 32-bit)");

static_assert(sizeof(EventSequenceInfo) == 20, "EventSequenceInfo size");
static_assert(offsetof(EventSequenceInfo, newest) == 0, "EventSequenceInfo layout");
static_assert(offsetof(EventSequenceInfo, boot) == 16, "EventSequenceInfo layout");

} // namespace drovex

#include "controllerlib/LibCommand.h"

#include <cstring>

namespace drovex {

// The registration command (0/1) carries the AenRegistration pointer in the
// command parameters at record offset 16 (parameter byte 8).
constexpr std::size_t kAenRegistrationParamOffset = 8;
static_assert(kAenRegistrationParamOffset + sizeof(void*) <= kCmdParamSize,
              "registration pointer fits the parameters");

inline void setAenRegistration(LibCommandParam& param, const AenRegistration* registration)
{
    // The parameter area carries the pointer itself.
    std::memcpy(param.cmdParam + kAenRegistrationParamOffset, &registration,
                sizeof(registration)); // NOLINT(bugprone-sizeof-expression)
}

inline const AenRegistration* getAenRegistration(const LibCommandParam& param)
{
    const AenRegistration* registration = nullptr;
    std::memcpy(&registration, param.cmdParam + kAenRegistrationParamOffset,
                sizeof(registration)); // NOLINT(bugprone-sizeof-expression)
    return registration;
}

} // namespace drovex
