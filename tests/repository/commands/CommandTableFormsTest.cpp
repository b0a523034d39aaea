// Every controller entry of the command table against the simulator, on a
// controller with DCMD pass-through and on one without: the record that
// reached the controller (form, opcode or type/command, length, mailbox or
// parameter bytes) and the status the entry answered.
#include "CommandTableFixture.h"

#include "simulator/core/Simulator.h"

#include "support/WaitFor.h"

#include <cstdlib>
#include <functional>
#include <sstream>
#include <utility>
#include <vector>

namespace repository::test {
namespace {

using drovexsim::Form;
using Table = _COMMAND_HELPER_INFO;

// Byte values that stand for the identifiers of the controller under test.
enum Marker : int {
    // Markers are negative so that they cannot collide with a literal byte, 0 to 255, in the same
    // int slot of Sent::bytes. The table is built once, before a row knows its controller, so a
    // row names the identifier here and resolveMarker puts in the real value when the row is
    // checked. A new marker needs its own negative value and its own case there.
    DEV = -1,  // the unconfigured drive's device id
    // Also expected where the call does not pass a sequence number: startPhysicalDeviceErase gets
    // only the device id and a pattern argument, yet byte 2 of its mailbox must hold this value,
    // so the entry has to find it by itself.
    SEQ = -2,  // its sequence number (low byte)
    // Used by the rows that need a drive belonging to a group, such as setPDState and the rebuild
    // rows. The unconfigured drive serves the hot-spare, clear and erase rows instead.
    MDEV = -3, // the drive-group member's device id
    MSEQ = -4, // its sequence number (low byte)
    // The virtual drive's target id has no marker: rows write it as a literal 0, so they hold only
    // while ids() reports target id 0. As with SEQ, startLogicalDeviceErase and deleteLogicalDrive
    // expect this number although their calls do not pass it.
    TSEQ = -5, // the virtual drive's sequence number (low byte)
    ENC = -6,  // the enclosure's device id
};

// What one controller should have received for one row. Which fields count depends on the form:
// check compares the opcode for Form::Dcmd, and type with cmd for the other forms. The helpers
// below fill in the matching fields and leave the rest at their defaults.
struct Sent {
    bool any = true; // false: nothing reaches the controller
    Form form = Form::Dcmd;
    uint8_t type = 0;
    uint8_t cmd = 0;
    uint32_t opcode = 0;
    // Data length of the record, 0 for a command that carries no data. It also helps to pick the
    // right record when an entry sends the same command more than once, see check.
    uint32_t length = 0;
    // Pairs of offset and expected value. Offsets that are not listed are not compared, so an
    // empty list checks just the command and its length. Wider values are listed low byte first:
    // modifyControllerProp passes 0x1234, which gives {0, 0x34} and {1, 0x12}.
    std::vector<std::pair<int, int>> bytes; // mailbox (DCMD) or parameter bytes 0-11 (library form)
};

// Expectation for a DCMD record. It may stand in either column of a row, because many entries send
// the same DCMD on the controller without pass-through too, for example getControllerTime.
Sent dcmd(uint32_t opcode, uint32_t length, std::vector<std::pair<int, int>> bytes = {})
{
    Sent s;
    s.form = Form::Dcmd;
    s.opcode = opcode;
    s.length = length;
    // The list is taken by value and moved, so a row's braced list is not copied a second time
    // here.
    s.bytes = std::move(bytes);
    return s;
}

// Expectation for a library-form record, found by type and cmd while the opcode stays 0 and is not
// compared. It may also stand in the pass-through column: getPCIInfo expects type 1, cmd 11 on
// both controllers.
Sent lib(uint8_t type, uint8_t cmd, uint32_t length, std::vector<std::pair<int, int>> bytes = {})
{
    Sent s;
    s.form = Form::Legacy;
    s.type = type;
    s.cmd = cmd;
    s.length = length;
    s.bytes = std::move(bytes);
    return s;
}

// Expectation for a SCSI record. Type, cmd and length are the same for each row that uses it, so a
// row gives just the bytes, here the target drive at offset 0.
Sent scsi(std::vector<std::pair<int, int>> bytes)
{
    Sent s;
    s.form = Form::Scsi;
    s.type = 6;
    s.cmd = 0;
    // Matches the 256-byte buffers that the serial number and temperature rows hand to their
    // entries.
    s.length = 256;
    s.bytes = std::move(bytes);
    return s;
}

// Expectation for an entry that answers without sending its own command. The form keeps its Dcmd
// default, but that has no effect: check returns on any == false before it looks at the matched
// record. Reads of the drive lists are still allowed there.
Sent nothing()
{
    Sent s;
    s.any = false;
    return s;
}

using Call = std::function<int(const Table&, const ControllerIds&)>;

// One table entry with its call and the expected outcome on both controllers. The same call runs
// on both; only the expected record and status may differ. Rows are written as braced lists in
// member order, so a new member belongs at the end with a default, or the existing rows would have
// to change.
struct Row {
    // Used only for the failure message, so it may occur twice, as removeHotSpare does.
    const char* entry;
    // Gets the identifiers as an argument instead of capturing them, because one row serves both
    // controllers and the identifiers are read again for each check.
    Call call;
    Sent passthrough; // on the main-edition controller
    Sent library;     // on the GX3 controller
    // Checked independently of the record. A failing status does not mean that nothing was sent:
    // setCCScheduleProperties expects its 168-byte record and status 3, while getDDInfo expects no
    // record and status 2048.
    int passthroughStatus;
    // Can differ from the pass-through status even when the record is the same:
    // getPatrolReadStatus sends the same DCMD on both controllers but answers 0 on one and 5 on
    // the other.
    int libraryStatus;
    // 0 means that no event is raised. The physical drive list uses 91: without the event, the
    // entry could answer from its cache and leave no record in the trace to compare.
    int staleEvent = 0; // an event (about the unconfigured drive) raised first, so that a cached read reaches
                        // the controller
};

// Zero-filled memory for one entry call. The zeros matter for entries that write to the
// controller, since modifyControllerProp and others then send a record with known contents instead
// of stray memory.
struct Buffer {
    explicit Buffer(std::size_t size) : bytes(size, 0) {}
    void* get() { return bytes.data(); }
    std::vector<uint8_t> bytes;
};

// Runs the call with a buffer that lives until the call has returned, then passes the status on.
// What the entry wrote is dropped, because the table tests commands and statuses, not decoded
// data. The size must be at least what the entry reads or writes.
int withBuffer(std::size_t size, const std::function<int(void*)>& call)
{
    Buffer b(size);
    return call(b.get());
}

// Serves entries that allocate their result and return it through a pointer. The list is freed
// here on success and on failure, so rows cannot leak it.
int withList(const std::function<int(void**)>& call)
{
    // Starts as null so that the free below does nothing when an entry fails before it sets the
    // pointer, as could happen in the library rows that expect status 1046.
    void* list = nullptr;
    const int status = call(&list);
    // Requires that the entries allocate with malloc or a relative of it; a block from new must
    // not be released this way.
    std::free(list);
    return status;
}

// Wraps a call so that a row fits on one line; the expression refers to the buffer as b. The
// lambda captures by reference, which holds because withBuffer runs it before returning. Commas
// inside the call's own parentheses do not split the macro arguments, so the entry call can be
// passed as it is.
#define BUF(size, expr) withBuffer(size, [&](void* b) { return expr; })
// The same for list results: the expression receives the address of the list pointer as l, and
// withList frees what was stored there.
#define LIST(expr) withList([&](void** l) { return expr; })
// Expands to two arguments, not one, so getControllerAutoConfig(c.index, b, S, 1, 2) passes six.
// As a macro it ignores namespaces: from here on, any identifier spelled S in this file would be
// replaced as well.
#define S "0", "unknown"

// Rows run from top to bottom inside one test, so a row meets the state that earlier rows left
// behind. That is why start comes before stop, why removeHotSpare follows each of the two rows
// that make a spare, and why deleteLogicalDrive, clearConfiguration and resetController come last.
// Moving or adding a row can change the result of later ones.
const std::vector<Row>& rows()
{
    // Static, so that the makeDedicatedHotSpare lambda can use it without a capture and the array
    // outlives this function. It holds one reference, matching the count of 1 passed with it.
    static const uint16_t kRefs[] = {0};
    // Built on the first call and shared by both tests. Columns after the call are: record on the
    // pass-through controller, record on the other one, the two statuses, and optionally the
    // event. The commonest mistake to avoid is swapping offsets: a DCMD and a library record often
    // keep the same argument in different places, such as the locate time at byte 2 and at byte 8.
    static const std::vector<Row> table = {
        // Controller information, alarm, manufacturing data
        {"getControllerInfo", [](const Table& t, const ControllerIds& c) { return BUF(2384, t.getControllerInfo(c.index, b, S)); },
         dcmd(0x01010000, 2384), lib(1, 0, 2384), 0, 0},
        {"getControllerProp", [](const Table& t, const ControllerIds& c) { return BUF(64, t.getControllerProp(c.index, b, S)); },
         dcmd(0x01020100, 64), lib(1, 1, 64), 0, 0},
        {"modifyControllerProp",
         [](const Table& t, const ControllerIds& c) { return BUF(64, t.modifyControllerProp(c.index, b, 0x1234, S)); },
         dcmd(0x01020200, 64), lib(1, 2, 64, {{0, 0x34}, {1, 0x12}}), 0, 0},
        {"getControllerTime", [](const Table& t, const ControllerIds& c) { return BUF(8, t.getControllerTime(c.index, b, S)); },
         dcmd(0x01080101, 8), dcmd(0x01080101, 8), 0, 0},
        {"setControllerTime",
         [](const Table& t, const ControllerIds& c) {
             // The year takes the first two bytes, low byte first: 0x07 * 256 + 0xEA = 1792 + 234
             // = 2026. The row compares the opcode and the length of 8, not these contents.
             uint8_t time[8] = {0xEA, 0x07, 12, 16, 5, 30, 0, 0}; // 2026-12-16 05:30:00
             return t.setControllerTime(c.index, time, S);
         },
         dcmd(0x01080102, 8), dcmd(0x01080102, 8), 0, 0},
        {"getControllerPersonalityInfo",
         [](const Table& t, const ControllerIds& c) { return BUF(24, t.getControllerPersonalityInfo(c.index, b, S)); },
         dcmd(0x011C0100, 24), dcmd(0x011C0100, 24), 0, 0},
        {"testAlarm", [](const Table& t, const ControllerIds& c) { return t.testAlarm(c.index, S); },
         dcmd(0x01030500, 0), dcmd(0x01030500, 0), 0, 0},
        {"silenceAlarm", [](const Table& t, const ControllerIds& c) { return t.silenceAlarm(c.index, S); },
         dcmd(0x01030400, 0), lib(1, 10, 0), 0, 0},
        {"enableAlarm", [](const Table& t, const ControllerIds& c) { return t.enableAlarm(c.index, S); },
         dcmd(0x01030200, 0), lib(1, 8, 0), 0, 0},
        {"disableAlarm", [](const Table& t, const ControllerIds& c) { return t.disableAlarm(c.index, S); },
         dcmd(0x01030300, 0), lib(1, 9, 0), 0, 0},
        {"getAlarmState", [](const Table& t, const ControllerIds& c) { return BUF(1, t.getAlarmState(c.index, b, S)); },
         dcmd(0x01030100, 1), lib(1, 7, 1), 0, 0},
        {"getPCIInfo", [](const Table& t, const ControllerIds& c) { return BUF(112, t.getPCIInfo(c.index, b, S)); },
         lib(1, 11, 112), lib(1, 11, 112), 0, 0},
        {"getControllerPCIOEMInfo",
         [](const Table& t, const ControllerIds& c) { return BUF(18, t.getControllerPCIOEMInfo(c.index, b, S)); },
         dcmd(0x010E0400, 18), dcmd(0x010E0400, 18), 0, 0},
        {"getControllerBIOSData",
         [](const Table& t, const ControllerIds& c) { return BUF(64, t.getControllerBIOSData(c.index, b, S)); },
         dcmd(0x010C0100, 64), dcmd(0x010C0100, 64), 0, 0},
        {"getMfcDefaults", [](const Table& t, const ControllerIds& c) { return BUF(80, t.getMfcDefaults(c.index, b, S)); },
         dcmd(0x010E0201, 80), dcmd(0x010E0201, 80), 0, 0},
        {"getMfcMfg2", [](const Table& t, const ControllerIds& c) { return BUF(32, t.getMfcMfg2(c.index, b, S)); },
         dcmd(0x010E0302, 32), dcmd(0x010E0302, 32), 0, 0},
        {"getControllerMFCMFG",
         [](const Table& t, const ControllerIds& c) { return BUF(32, t.getControllerMFCMFG(c.index, b, 3, S)); },
         dcmd(0x010E0301, 32, {{0, 3}}), dcmd(0x010E0301, 32, {{0, 3}}), 0, 0},
        {"getControllerLockKey",
         [](const Table& t, const ControllerIds& c) { return BUF(256, t.getControllerLockKey(c.index, b, S)); },
         dcmd(0x01150301, 256, {{0, 0xFF}, {1, 0xFF}}), dcmd(0x01150301, 256, {{0, 0xFF}, {1, 0xFF}}), 0, 0},
        // SAS, patrol read, consistency-check schedule
        {"getSASConnectors", [](const Table& t, const ControllerIds& c) { return BUF(168, t.getSASConnectors(c.index, b, S)); },
         dcmd(0x07030000, 168), dcmd(0x07030000, 168), 0, 0},
        {"getSasPhyList", [](const Table& t, const ControllerIds& c) { return BUF(392, t.getSasPhyList(c.index, b, S)); },
         dcmd(0x07010000, 392), dcmd(0x07010000, 392), 0, 0},
        {"getSasConfigMuxModeList",
         [](const Table& t, const ControllerIds& c) { return BUF(5, t.getSasConfigMuxModeList(c.index, b, S)); },
         dcmd(0x07020100, 5), dcmd(0x07020100, 5), 0, 0},
        {"setControllerPhyLinkSpeed",
         [](const Table& t, const ControllerIds& c) { return t.setControllerPhyLinkSpeed(c.index, 1, 4, S); },
         dcmd(0x07050000, 0, {{0, 1}, {1, 4}}), dcmd(0x07050000, 0, {{0, 1}, {1, 4}}), 0, 0},
        {"getPatrolReadProperties",
         [](const Table& t, const ControllerIds& c) { return BUF(208, t.getPatrolReadProperties(c.index, b, S)); },
         dcmd(0x01070200, 208), lib(1, 15, 208), 0, 0},
        {"getPatrolReadStatus",
         [](const Table& t, const ControllerIds& c) { return BUF(16, t.getPatrolReadStatus(c.index, b, S)); },
         dcmd(0x01070100, 16), dcmd(0x01070100, 16), 0, 5},
        {"setPatrolReadPropertiesEXT",
         [](const Table& t, const ControllerIds& c) { return BUF(120, t.setPatrolReadPropertiesEXT(c.index, b, S)); },
         dcmd(0x01070300, 120, {{0, 1}}), dcmd(0x01070300, 120, {{0, 1}}), 0, 0},
        {"startPatrolReadOperation",
         [](const Table& t, const ControllerIds& c) { return t.startPatrolReadOperation(c.index, S); },
         dcmd(0x01070400, 0), dcmd(0x01070400, 0), 0, 0},
        {"suspendPatrolReadOperation",
         [](const Table& t, const ControllerIds& c) { return t.suspendPatrolReadOperation(c.index, S); },
         dcmd(0x01070600, 0, {{0, 0}}), dcmd(0x01070600, 0, {{0, 0}}), 0, 0},
        {"resumePatrolReadOperation",
         [](const Table& t, const ControllerIds& c) { return t.resumePatrolReadOperation(c.index, S); },
         dcmd(0x01070600, 0, {{0, 1}}), dcmd(0x01070600, 0, {{0, 1}}), 0, 0},
        {"stopPatrolReadOperation",
         [](const Table& t, const ControllerIds& c) { return t.stopPatrolReadOperation(c.index, S); },
         dcmd(0x01070500, 0), dcmd(0x01070500, 0), 0, 0},
        {"getControllerPatrolReadStatusInfo",
         [](const Table& t, const ControllerIds& c) { return BUF(16, t.getControllerPatrolReadStatusInfo(c.index, b, S)); },
         dcmd(0x01070100, 16), lib(1, 14, 16), 0, 0},
        {"getCCScheduleProperties",
         [](const Table& t, const ControllerIds& c) { return BUF(168, t.getCCScheduleProperties(c.index, b, S)); },
         dcmd(0x01140200, 168), dcmd(0x01140200, 168), 0, 0},
        // Both controllers announce the extended schedule records: the standard one is refused.
        {"setCCScheduleProperties",
         [](const Table& t, const ControllerIds& c) { return BUF(168, t.setCCScheduleProperties(c.index, b, S)); },
         dcmd(0x01140300, 168, {{0, 0}}), dcmd(0x01140300, 168, {{0, 0}}), 3, 3},
        {"getCCScheduleStatus",
         [](const Table& t, const ControllerIds& c) { return BUF(16, t.getCCScheduleStatus(c.index, b, S)); },
         dcmd(0x01140100, 16), dcmd(0x01140100, 16), 0, 0},
        {"getLaneConnections",
         [](const Table& t, const ControllerIds& c) { return BUF(392, t.getLaneConnections(c.index, b, S)); },
         dcmd(0x0C010000, 392), dcmd(0x0C010000, 392), 0, 0},
        {"getLinkConfig", [](const Table& t, const ControllerIds& c) { return BUF(392, t.getLinkConfig(c.index, b, S)); },
         nothing(), nothing(), 5, 5},
        {"setLaneSpeed", [](const Table& t, const ControllerIds& c) { return t.setLaneSpeed(c.index, 0, 4, S); },
         dcmd(0x0C040000, 0, {{0, 0}, {1, 4}}), dcmd(0x0C040000, 0, {{0, 0}, {1, 4}}), 116, 116},
        // Security, personality, profiles, cache, TTY log
        {"enablePerfInfo", [](const Table& t, const ControllerIds& c) { return t.enablePerfInfo(c.index, 1, 0x0102, S); },
         dcmd(0x01170500, 4, {{0, 0}, {4, 2}, {5, 1}, {6, 6}, {7, 0}}),
         dcmd(0x01170500, 4, {{0, 0}, {4, 2}, {5, 1}, {6, 6}, {7, 0}}), 0, 0},
        {"getKeyIDForDevice",
         [](const Table& t, const ControllerIds& c) { return BUF(256, t.getKeyIDForDevice(c.index, 1, 0xFFFF, b, S)); },
         dcmd(0x01150301, 256, {{0, 0xFF}, {1, 0xFF}, {2, 1}}), dcmd(0x01150301, 256, {{0, 0xFF}, {2, 1}}), 0, 0},
        {"getControllerSuggestedScurityKey",
         [](const Table& t, const ControllerIds& c) { return BUF(32, t.getControllerSuggestedScurityKey(c.index, b, S)); },
         dcmd(0x01150200, 32), dcmd(0x01150200, 32), 0, 0},
        {"createKeyController",
         [](const Table& t, const ControllerIds& c) { return BUF(364, t.createKeyController(c.index, b, 7, 1, 1, 0, S)); },
         dcmd(0x01150100, 364, {{0, 10}}), dcmd(0x01150100, 364, {{0, 10}}), 0, 0},
        {"changeKeyController",
         [](const Table& t, const ControllerIds& c) { return BUF(104, t.changeKeyController(c.index, b, S)); },
         dcmd(0x01150700, 104), dcmd(0x01150700, 104), 0, 0},
        {"authenticateKeyController",
         [](const Table& t, const ControllerIds& c) { return BUF(32, t.authenticateKeyController(c.index, b, S)); },
         dcmd(0x01150800, 32), dcmd(0x01150800, 32), 0, 0},
        {"deleteKeyController", [](const Table& t, const ControllerIds& c) { return t.deleteKeyController(c.index, S); },
         dcmd(0x01150900, 0), dcmd(0x01150900, 0), 0, 0},
        {"getPinnedCacheList", [](const Table& t, const ControllerIds& c) { return BUF(8, t.getPinnedCacheList(c.index, b, S)); },
         dcmd(0x030D0000, 8), dcmd(0x030D0000, 8), 0, 0},
        {"discardPinnedCache", [](const Table& t, const ControllerIds& c) { return t.discardPinnedCache(c.index, 0, S); },
         dcmd(0x030D0100, 0, {{0, 0}, {1, 1}}), dcmd(0x030D0100, 0, {{0, 0}, {1, 1}}), 0, 0},
        {"getControllerAutoConfig",
         [](const Table& t, const ControllerIds& c) { return BUF(16, t.getControllerAutoConfig(c.index, b, S, 1, 2)); },
         dcmd(0x04070100, 16, {{0, 0}, {4, 2}}), dcmd(0x04070100, 16, {{0, 0}, {4, 2}}), 0, 0},
        {"setControllerPersonalityInfo",
         [](const Table& t, const ControllerIds& c) { return t.setControllerPersonalityInfo(c.index, 1, S); },
         dcmd(0x011C0200, 0, {{0, 1}}), dcmd(0x011C0200, 0, {{0, 1}}), 116, 116},
        {"getControllerProfileInfo",
         [](const Table& t, const ControllerIds& c) { return LIST(t.getControllerProfileInfo(c.index, l, S)); },
         dcmd(0x011C0300, 80), dcmd(0x011C0300, 80), 0, 0},
        {"setControllerBehaviorMode",
         [](const Table& t, const ControllerIds& c) { return BUF(16, t.setControllerBehaviorMode(c.index, b, S)); },
         dcmd(0x04070100, 16, {{0, 1}}), dcmd(0x04070100, 16, {{0, 1}}), 0, 0},
        {"getControllerPersonalityModeSupportedParams",
         [](const Table& t, const ControllerIds& c) {
             // The argument after S must arrive in mailbox byte 4. Byte 0 tells apart the three
             // rows that share opcode 0x04070100: 0 for getControllerAutoConfig, 1 for
             // setControllerBehaviorMode and 3 here.
             return BUF(16, t.getControllerPersonalityModeSupportedParams(c.index, b, S, 1));
         },
         dcmd(0x04070100, 16, {{0, 3}, {4, 1}}), dcmd(0x04070100, 16, {{0, 3}, {4, 1}}), 0, 0},
        {"setControllerProfileInfo",
         [](const Table& t, const ControllerIds& c) { return t.setControllerProfileInfo(c.index, S, 2, 0); },
         dcmd(0x011C0200, 24, {{0, 2}, {2, 0}}), dcmd(0x011C0200, 24, {{0, 2}, {2, 0}}), 0, 0}, // held pending
        {"getCacheDetails", [](const Table& t, const ControllerIds& c) { return LIST(t.getCacheDetails(c.index, l, S)); },
         dcmd(0x01170600, 312, {{0, 2}}), dcmd(0x01170600, 312, {{0, 2}}), 0, 0},
        {"readTTYLogInfo", [](const Table& t, const ControllerIds& c) { return BUF(64, t.readTTYLogInfo(c.index, 64, 16, b, S)); },
         dcmd(0x01090200, 64, {{0, 16}}), dcmd(0x01090200, 64, {{0, 16}}), 0, 0},
        {"clearTTYLogInfo", [](const Table& t, const ControllerIds& c) { return t.clearTTYLogInfo(c.index, S); },
         dcmd(0x01090100, 0), dcmd(0x01090100, 0), 0, 0},
        // Physical drives
        {"getPhysicalDevicesList",
         [](const Table& t, const ControllerIds& c) { return LIST(t.getPhysicalDevicesList(c.index, l, S)); },
         dcmd(0x02010000, 4), lib(1, 4, 32), 0, 0, 91},
        {"getPhysicalDeviceProgress",
         [](const Table& t, const ControllerIds& c) { return BUF(32, t.getPhysicalDeviceProgress(c.index, c.spareDrive, b, S)); },
         dcmd(0x02060000, 32, {{0, DEV}}), lib(2, 7, 32, {{0, DEV}}), 0, 0},
        {"getPhysicalDeviceSerialNumber",
         [](const Table& t, const ControllerIds& c) {
             // Goes to the drive itself as a SCSI record on both controllers, so both columns are
             // equal. The expectation checks which drive is addressed, by the low byte of its
             // device id at offset 0.
             return BUF(256, t.getPhysicalDeviceSerialNumber(c.index, c.spareDrive, b, S));
         },
         scsi({{0, DEV}}), scsi({{0, DEV}}), 0, 0},
        {"getPhysicalDeviceTemperature",
         [](const Table& t, const ControllerIds& c) {
             // Has the same expectation as the serial number row. The two cannot be confused
             // because the trace is cleared before each call.
             return BUF(256, t.getPhysicalDeviceTemperature(c.index, c.spareDrive, b, S));
         },
         scsi({{0, DEV}}), scsi({{0, DEV}}), 0, 0},
        {"getPdSMARTInfo", [](const Table& t, const ControllerIds& c) { return BUF(32, t.getPdSMARTInfo(c.index, c.spareDrive, b, S)); },
         dcmd(0x02020100, 32, {{0, DEV}}), dcmd(0x02020100, 32, {{0, DEV}}), 0, 0},
        {"checkPhysicalDeviceId",
         [](const Table& t, const ControllerIds& c) { return t.checkPhysicalDeviceId(c.index, c.spareDrive, 0, S); },
         nothing(), nothing(), 0, 0},
        {"checkPhysicalDeviceIdEx",
         [](const Table& t, const ControllerIds& c) { return t.checkPhysicalDeviceIdEx(c.index, 99, 0, 0, 0, S); },
         nothing(), nothing(), 12, 12},
        {"getPDDistributionForPD",
         [](const Table& t, const ControllerIds& c) {
             // The cast keeps the low byte of the device id, so a drive id above 255 would be cut.
             // The record goes out in library form on both controllers and no parameter byte is
             // compared.
             return BUF(10804, t.getPDDistributionForPD(c.index, static_cast<uint8_t>(c.memberDrive), b, S));
         },
         lib(1, 21, 10804), lib(1, 21, 10804), 0, 0},
        {"getLDsofPD", [](const Table& t, const ControllerIds& c) { return BUF(260, t.getLDsofPD(b, c.index, c.memberDrive, S)); },
         lib(2, 16, 260, {{0, MDEV}}), lib(2, 16, 260, {{0, MDEV}}), 0, 0},
        {"getDDInfo", [](const Table& t, const ControllerIds& c) { return BUF(22, t.getDDInfo(c.index, b, S)); },
         nothing(), lib(10, 2, 22), 2048, 0},
        {"getSSDInfo", [](const Table& t, const ControllerIds& c) { return BUF(20, t.getSSDInfo(c.index, c.spareDrive, b, S)); },
         nothing(), lib(10, 3, 20, {{0, DEV}}), 2048, 0},
        // Physical-drive operations
        {"startPhysicalDeviceLocate",
         [](const Table& t, const ControllerIds& c) { return t.startPhysicalDeviceLocate(c.index, c.spareDrive, 5, S); },
         dcmd(0x02070100, 0, {{0, DEV}, {2, 5}}), lib(2, 8, 0, {{0, DEV}, {8, 5}}), 0, 0},
        {"stopPhysicalDeviceLocate",
         [](const Table& t, const ControllerIds& c) { return t.stopPhysicalDeviceLocate(c.index, c.spareDrive, S); },
         dcmd(0x02070200, 0, {{0, DEV}}), lib(2, 9, 0, {{0, DEV}}), 0, 0},
        {"makeGlobalHotSpare",
         [](const Table& t, const ControllerIds& c) { return t.makeGlobalHotSpare(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x04040000, 40), lib(2, 10, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"removeHotSpare",
         [](const Table& t, const ControllerIds& c) { return t.removeHotSpare(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x04050000, 0, {{0, DEV}, {2, SEQ}}), lib(2, 13, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"makeDedicatedHotSpare",
         [](const Table& t, const ControllerIds& c) {
             // Passes one array reference. The pass-through record has the same opcode and length
             // as for a global spare, so only the library column, with cmd 11 instead of 10, tells
             // the two kinds apart. The removeHotSpare rows before and after keep the drive from
             // staying a spare.
             return t.makeDedicatedHotSpare(c.index, c.spareDrive, c.spareSeq, 1, kRefs, S);
         },
         dcmd(0x04040000, 40), lib(2, 11, 33, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"removeHotSpare",
         [](const Table& t, const ControllerIds& c) { return t.removeHotSpare(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x04050000, 0, {{0, DEV}, {2, SEQ}}), lib(2, 13, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"preparePhysicalDeviceRemoval",
         [](const Table& t, const ControllerIds& c) {
             // The next row undoes this step, so that the clear and erase rows further down do not
             // find the drive still prepared for removal.
             return t.preparePhysicalDeviceRemoval(c.index, c.spareDrive, c.spareSeq, S);
         },
         dcmd(0x02090100, 0, {{0, DEV}, {2, SEQ}}), lib(2, 14, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"undoPhysicalDeviceRemoval",
         [](const Table& t, const ControllerIds& c) { return t.undoPhysicalDeviceRemoval(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x02090200, 0, {{0, DEV}, {2, SEQ}}), lib(2, 15, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"startPDClear", [](const Table& t, const ControllerIds& c) { return t.startPDClear(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x02050100, 0, {{0, DEV}, {2, SEQ}}), lib(2, 17, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"stopPDClear", [](const Table& t, const ControllerIds& c) { return t.stopPDClear(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x02050200, 0, {{0, DEV}, {2, SEQ}}), lib(2, 18, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"secureJBOD", [](const Table& t, const ControllerIds& c) { return t.secureJBOD(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x020C0500, 0, {{0, DEV}, {2, SEQ}}), dcmd(0x020C0500, 0, {{0, DEV}, {2, SEQ}}), 27, 27},
        {"startPhysicalDeviceErase",
         [](const Table& t, const ControllerIds& c) { return t.startPhysicalDeviceErase(c.index, c.spareDrive, 1, S); },
         dcmd(0x020F0100, 0, {{0, DEV}, {2, SEQ}, {4, 1}, {5, 0xA5}, {6, 0x5A}}),
         dcmd(0x020F0100, 0, {{0, DEV}, {2, SEQ}, {4, 1}, {5, 0xA5}, {6, 0x5A}}), 0, 0},
        {"stopPhysicalDeviceErase",
         [](const Table& t, const ControllerIds& c) { return t.stopPhysicalDeviceErase(c.index, c.spareDrive, c.spareSeq, S); },
         dcmd(0x020F0200, 0, {{0, DEV}, {2, SEQ}}), dcmd(0x020F0200, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"startPhysicalDeviceEraseReprovision",
         [](const Table& t, const ControllerIds& c) {
             // Sent as a DCMD on both controllers. Device id and sequence number are compared at
             // bytes 0 and 2, each by its low byte.
             return t.startPhysicalDeviceEraseReprovision(c.index, c.spareDrive, c.spareSeq, S);
         },
         dcmd(0x020C0300, 0, {{0, DEV}, {2, SEQ}}), dcmd(0x020C0300, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"startPhysicalDeviceEraseRecovery",
         [](const Table& t, const ControllerIds& c) {
             // Differs from the reprovision row only in the opcode, 0x020C0100 instead of
             // 0x020C0300; the mailbox layout is the same.
             return t.startPhysicalDeviceEraseRecovery(c.index, c.spareDrive, c.spareSeq, S);
         },
         dcmd(0x020C0100, 0, {{0, DEV}, {2, SEQ}}), dcmd(0x020C0100, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        {"formatPD", [](const Table& t, const ControllerIds& c) { return t.formatPD(c.index, c.spareDrive, S); },
         lib(10, 0, 0, {{0, DEV}}), lib(10, 0, 0, {{0, DEV}}), 0, 0},
        {"setPDState",
         [](const Table& t, const ControllerIds& c) { return t.setPDState(c.index, c.memberDrive, c.memberSeq, 16, S); },
         dcmd(0x02030100, 0, {{0, MDEV}, {2, MSEQ}, {4, 16}}), lib(2, 19, 0, {{0, MDEV}, {2, MSEQ}, {8, 16}}), 0, 0},
        {"startRebuild",
         [](const Table& t, const ControllerIds& c) { return t.startRebuild(c.index, c.memberDrive, c.memberSeq, S); },
         dcmd(0x02040100, 0, {{0, MDEV}, {2, MSEQ}}), lib(2, 5, 0, {{0, MDEV}, {2, MSEQ}}), 0, 0},
        {"pauseRebuild",
         [](const Table& t, const ControllerIds& c) { return t.pauseRebuild(c.index, c.memberDrive, c.memberSeq, S); },
         dcmd(0x020E0100, 0, {{0, MDEV}, {2, MSEQ}, {4, 0}}), dcmd(0x020E0100, 0, {{0, MDEV}, {4, 0}}), 0, 0},
        {"resumeRebuild",
         [](const Table& t, const ControllerIds& c) { return t.resumeRebuild(c.index, c.memberDrive, c.memberSeq, S); },
         dcmd(0x020E0100, 0, {{0, MDEV}, {2, MSEQ}, {4, 1}}), dcmd(0x020E0100, 0, {{0, MDEV}, {4, 1}}), 0, 0},
        {"stopRebuild",
         [](const Table& t, const ControllerIds& c) { return t.stopRebuild(c.index, c.memberDrive, c.memberSeq, S); },
         dcmd(0x02040200, 0, {{0, MDEV}, {2, MSEQ}}), lib(2, 6, 0, {{0, MDEV}, {2, MSEQ}}), 0, 0},
        {"convertPDToEPD",
         [](const Table& t, const ControllerIds& c) {
             // Builds the four-byte drive reference by hand: device id, then sequence number, two
             // bytes each, low byte first. Device 8 with sequence number 3 gives {8, 0, 3, 0}. The
             // high bytes are fixed at 0, so both numbers must stay below 256 for the reference to
             // name the right drive.
             const uint8_t ref[4] = {static_cast<uint8_t>(c.spareDrive), 0, static_cast<uint8_t>(c.spareSeq), 0};
             return t.convertPDToEPD(c.index, ref, S);
         },
         dcmd(0x04070200, 0, {{0, DEV}, {2, SEQ}}), dcmd(0x04070200, 0, {{0, DEV}, {2, SEQ}}), 0, 0},
        // Logical drives
        {"getLogicalDriveList", [](const Table& t, const ControllerIds& c) { return BUF(4104, t.getLogicalDriveList(c.index, b, S)); },
         dcmd(0x03010000, 4104), lib(1, 13, 4104), 0, 0},
        {"getLogicalDriveProgress",
         [](const Table& t, const ControllerIds& c) { return BUF(36, t.getLogicalDriveProgress(c.index, c.targetId, b, S)); },
         dcmd(0x03080000, 36, {{0, 0}}), lib(3, 8, 36, {{0, 0}}), 0, 0},
        {"getLDDistribution", [](const Table& t, const ControllerIds& c) { return BUF(10804, t.getLDDistribution(c.index, b, S)); },
         lib(1, 12, 10804), lib(1, 12, 10804), 0, 0},
        {"getLDDistributionForLD",
         [](const Table& t, const ControllerIds& c) { return BUF(10804, t.getLDDistributionForLD(c.index, c.targetId, b, S)); },
         lib(1, 12, 10804, {{8, 1}, {9, 0}}), lib(1, 12, 10804, {{8, 1}, {9, 0}}), 0, 0},
        {"getPartitionInfo", [](const Table& t, const ControllerIds& c) { return BUF(14344, t.getPartitionInfo(c.index, 0, 1, b, S)); },
         lib(0, 8, 14344, {{8, 1}, {9, 0}}), lib(0, 8, 14344, {{8, 1}, {9, 0}}), 0, 0},
        {"getLDQueryList", [](const Table& t, const ControllerIds& c) { return LIST(t.getLDQueryList(c.index, 1, 2, l, S)); },
         dcmd(0x03010100, 4, {{0, 1}, {1, 2}}), nothing(), 0, 1046},
        {"getLdAllVfMap", [](const Table& t, const ControllerIds& c) { return BUF(32, t.getLdAllVfMap(c.index, b, 4, S)); },
         dcmd(0x03150200, 32, {{0, 4}}), dcmd(0x03150200, 32, {{0, 4}}), 0, 0},
        {"getSSCDLDs", [](const Table& t, const ControllerIds& c) { return LIST(t.getSSCDLDs(c.index, l, S)); },
         dcmd(0x03100200, 4), nothing(), 0, 1046},
        {"startLogicalDriveLocate",
         [](const Table& t, const ControllerIds& c) { return t.startLogicalDriveLocate(c.index, c.targetId, 9, S); },
         dcmd(0x030A0100, 0, {{0, 0}, {2, 9}}), lib(3, 4, 0, {{2, 0}, {8, 9}}), 0, 0},
        {"stopLogicalDriveLocate",
         [](const Table& t, const ControllerIds& c) { return t.stopLogicalDriveLocate(c.index, c.targetId, S); },
         dcmd(0x030A0200, 0, {{0, 0}}), lib(3, 5, 0, {{2, 0}}), 0, 0},
        {"startLogicalDriveConsistencyCheck",
         [](const Table& t, const ControllerIds& c) {
             // The two forms order the arguments differently. The DCMD mailbox has the target id
             // at byte 0 and the sequence number at byte 2; the library parameters have the
             // sequence number at byte 0 and the target id at byte 2.
             return t.startLogicalDriveConsistencyCheck(c.index, c.targetId, c.targetSeq, S);
         },
         dcmd(0x03050100, 0, {{0, 0}, {2, TSEQ}}), lib(3, 6, 0, {{0, TSEQ}, {2, 0}}), 0, 0},
        {"pauseLogicalDriveConsistencyCheck",
         [](const Table& t, const ControllerIds& c) {
             // Pause and resume share opcode 0x03120200 and differ in byte 4, 0 for pause and 1
             // for resume. They stand between the start and stop rows so that there is a check to
             // act on.
             return t.pauseLogicalDriveConsistencyCheck(c.index, c.targetId, c.targetSeq, S);
         },
         dcmd(0x03120200, 0, {{0, 0}, {2, TSEQ}, {4, 0}}), dcmd(0x03120200, 0, {{0, 0}, {2, TSEQ}, {4, 0}}), 0, 0},
        {"resumeLogicalDriveConsistencyCheck",
         [](const Table& t, const ControllerIds& c) {
             // Sent as a DCMD on both controllers, so here the library column keeps the target id
             // at byte 0, unlike in the start and stop rows.
             return t.resumeLogicalDriveConsistencyCheck(c.index, c.targetId, c.targetSeq, S);
         },
         dcmd(0x03120200, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), dcmd(0x03120200, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), 0, 0},
        {"stopLogicalDriveConsistencyCheck",
         [](const Table& t, const ControllerIds& c) {
             // Ends the check started three rows above. The library column again has the sequence
             // number first.
             return t.stopLogicalDriveConsistencyCheck(c.index, c.targetId, c.targetSeq, S);
         },
         dcmd(0x03050200, 0, {{0, 0}, {2, TSEQ}}), lib(3, 7, 0, {{0, TSEQ}, {2, 0}}), 0, 0},
        {"startLogicalDriveInitialization",
         [](const Table& t, const ControllerIds& c) {
             // The 1 after the sequence number must show up in mailbox byte 4 of the DCMD, but in
             // parameter byte 8 of the library form.
             return t.startLogicalDriveInitialization(c.index, c.targetId, c.targetSeq, 1, S);
         },
         dcmd(0x03060100, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), lib(3, 9, 0, {{0, TSEQ}, {2, 0}, {8, 1}}), 0, 0},
        {"stopLogicalDriveInitialization",
         [](const Table& t, const ControllerIds& c) {
             // Uses the identifiers read just before this row, so it also holds if the start row
             // changed the sequence number.
             return t.stopLogicalDriveInitialization(c.index, c.targetId, c.targetSeq, S);
         },
         dcmd(0x03060200, 0, {{0, 0}, {2, TSEQ}}), lib(3, 10, 0, {{0, TSEQ}, {2, 0}}), 0, 0},
        {"modifyLogicalDriveSettings",
         [](const Table& t, const ControllerIds& c) {
             // The 32 zero bytes travel as data, while target id and sequence number go into the
             // mailbox or parameter bytes, swapped between the two forms as in the
             // consistency-check rows.
             return BUF(32, t.modifyLogicalDriveSettings(c.index, c.targetId, c.targetSeq, b, S));
         },
         dcmd(0x03040000, 32, {{0, 0}, {2, TSEQ}}), lib(3, 2, 32, {{0, TSEQ}, {2, 0}}), 0, 0},
        {"setTransportReady",
         [](const Table& t, const ControllerIds& c) {
             // A virtual drive reference in the same four-byte layout as the drive reference in
             // convertPDToEPD: target id, 0, low byte of the sequence number, 0. Target 0 with
             // sequence number 5 gives {0, 0, 5, 0}, which must appear unchanged at the start of
             // the mailbox.
             const uint8_t ref[4] = {c.targetId, 0, static_cast<uint8_t>(c.targetSeq), 0};
             return t.setTransportReady(c.index, ref, 1, S);
         },
         dcmd(0x03040070, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), dcmd(0x03040070, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), 0, 0},
        {"clearTransportReady",
         [](const Table& t, const ControllerIds& c) {
             // Same reference as for setTransportReady, but there is no flag argument, so byte 4
             // is not compared.
             const uint8_t ref[4] = {c.targetId, 0, static_cast<uint8_t>(c.targetSeq), 0};
             return t.clearTransportReady(c.index, ref, S);
         },
         dcmd(0x03040080, 0, {{0, 0}, {2, TSEQ}}), dcmd(0x03040080, 0, {{0, 0}, {2, TSEQ}}), 0, 0},
        {"setVirtualDriveHidden",
         [](const Table& t, const ControllerIds& c) { return t.setVirtualDriveHidden(c.index, c.targetId | (uint32_t{c.targetSeq} << 16), 1, S); },
         dcmd(0x03040020, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), dcmd(0x03040020, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), 0, 0},
        {"clearVirtualDriveHidden",
         [](const Table& t, const ControllerIds& c) { return t.clearVirtualDriveHidden(c.index, c.targetId | (uint32_t{c.targetSeq} << 16), 1, S); },
         dcmd(0x03040030, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), dcmd(0x03040030, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), 0, 0},
        {"removeBlockedAccess",
         [](const Table& t, const ControllerIds& c) {
             // This entry takes the target id twice, alone and inside the reference. Both must
             // name the same drive; the mailbox is expected to carry the reference.
             const uint8_t ref[4] = {c.targetId, 0, static_cast<uint8_t>(c.targetSeq), 0};
             return t.removeBlockedAccess(c.index, c.targetId, ref, S);
         },
         dcmd(0x03040010, 0, {{0, 0}, {2, TSEQ}}), dcmd(0x03040010, 0, {{0, 0}, {2, TSEQ}}), 0, 0},
        {"secureJBODDriveGroup",
         [](const Table& t, const ControllerIds& c) {
             // Here the drive group is named by a virtual drive reference, so the mailbox bytes
             // are the target id and TSEQ, not a physical drive as in secureJBOD.
             const uint8_t ref[4] = {c.targetId, 0, static_cast<uint8_t>(c.targetSeq), 0};
             return t.secureJBODDriveGroup(c.index, ref, S);
         },
         dcmd(0x030C0000, 0, {{0, 0}, {2, TSEQ}}), dcmd(0x030C0000, 0, {{0, 0}, {2, TSEQ}}), 0, 0},
        {"disableProtection",
         [](const Table& t, const ControllerIds& c) {
             // The reference is a local array that lives until the entry returns; the bytes are
             // compared later from the trace, not from this array.
             const uint8_t ref[4] = {c.targetId, 0, static_cast<uint8_t>(c.targetSeq), 0};
             return t.disableProtection(c.index, ref, S);
         },
         dcmd(0x03140100, 0, {{0, 0}, {2, TSEQ}}), dcmd(0x03140100, 0, {{0, 0}, {2, TSEQ}}), 0, 0},
        {"formatLD", [](const Table& t, const ControllerIds& c) { return t.formatLD(c.index, S); },
         lib(10, 1, 0), lib(10, 1, 0), 0, 0},
        {"startLogicalDeviceErase",
         [](const Table& t, const ControllerIds& c) { return t.startLogicalDeviceErase(c.index, c.targetId, 0x80, 3, S); },
         dcmd(0x03130100, 0, {{0, 0}, {2, TSEQ}, {4, 0x80}, {5, 0}, {6, 0}, {7, 0}}),
         dcmd(0x03130100, 0, {{0, 0}, {2, TSEQ}, {4, 0x80}, {5, 0}, {6, 0}, {7, 0}}), 0, 0},
        {"stopLogicalDeviceErase",
         [](const Table& t, const ControllerIds& c) { return t.stopLogicalDeviceErase(c.index, c.targetId, c.targetSeq, S); },
         dcmd(0x03130200, 0, {{0, 0}, {2, TSEQ}}), dcmd(0x03130200, 0, {{0, 0}, {2, TSEQ}}), 0, 0},
        // Enclosures and the energy pack
        {"getEnclosureList", [](const Table& t, const ControllerIds& c) { return BUF(4616, t.getEnclosureList(c.index, b, S)); },
         dcmd(0x09010000, 4616), lib(1, 5, 4616), 0, 0},
        {"getEnclosureListExt", [](const Table& t, const ControllerIds& c) { return LIST(t.getEnclosureListExt(c.index, l, S)); },
         dcmd(0x09010000, 4, {{0, 1}}), lib(1, 5, 40), 0, 0},
        {"getEnclosureStatus",
         [](const Table& t, const ControllerIds& c) { return BUF(4096, t.getEnclosureStatus(c.index, c.enclosure, b, S)); },
         lib(8, 1, 2048, {{0, ENC}}), lib(8, 1, 2048, {{0, ENC}}), 0, 0},
        {"getEnclosureStatusExt",
         [](const Table& t, const ControllerIds& c) { return BUF(4096, t.getEnclosureStatusExt(c.index, c.enclosure, b, S)); },
         lib(8, 5, 2048, {{0, ENC}}), lib(8, 5, 2048, {{0, ENC}}), 0, 0},
        {"getBBUStatus", [](const Table& t, const ControllerIds& c) { return BUF(64, t.getBBUStatus(c.index, b, S)); },
         dcmd(0x05010000, 64), lib(5, 0, 64), 0, 0},
        {"getBBUCapacity", [](const Table& t, const ControllerIds& c) { return BUF(48, t.getBBUCapacity(c.index, b, S)); },
         dcmd(0x05020000, 48), lib(5, 1, 48), 0, 0},
        {"getBBUDesignInfo", [](const Table& t, const ControllerIds& c) { return BUF(64, t.getBBUDesignInfo(c.index, b, S)); },
         dcmd(0x05030000, 64), lib(5, 2, 64), 0, 0},
        {"getBBUProperties", [](const Table& t, const ControllerIds& c) { return BUF(32, t.getBBUProperties(c.index, b, S)); },
         dcmd(0x05050100, 32), lib(5, 4, 32), 0, 0},
        {"setBBUProperties",
         [](const Table& t, const ControllerIds& c) {
             // Reads the current properties and writes them back, so the controller gets a record
             // it produced itself and its settings stay as they were. A buffer of zeros would be a
             // different request.
             std::vector<uint8_t> properties(32, 0);
             // This read lands in the trace too, but does not disturb the match: its opcode is
             // 0x05050100 against 0x05050200, or cmd 4 against 5 in library form. EXPECT is needed
             // because a fatal ASSERT returns without a value, which a lambda returning int does
             // not allow.
             EXPECT_EQ(t.getBBUProperties(c.index, properties.data(), S), 0);
             // In library form this is type 5, cmd 5 with 32 bytes. startBBULearn uses the same
             // type and cmd with length 0, so there the length is what separates the two commands.
             return t.setBBUProperties(c.index, properties.data(), S);
         },
         dcmd(0x05050200, 32), lib(5, 5, 32), 0, 0},
        {"startBBULearn", [](const Table& t, const ControllerIds& c) { return t.startBBULearn(c.index, S); },
         dcmd(0x05040000, 0), lib(5, 5, 0), 0, 0},
        {"setBBUSleep", [](const Table& t, const ControllerIds& c) { return t.setBBUSleep(c.index, S); },
         dcmd(0x05060100, 0), lib(5, 6, 0), 0, 0},
        {"getBBUModes", [](const Table& t, const ControllerIds& c) { return LIST(t.getBBUModes(c.index, l, S)); },
         dcmd(0x05070100, 4), dcmd(0x05070100, 4), 0, 0},
        {"getBBUVpdInfo", [](const Table& t, const ControllerIds& c) { return BUF(64, t.getBBUVpdInfo(c.index, b, 1, 2, S)); },
         dcmd(0x05070200, 64, {{0, 1}, {1, 2}}), dcmd(0x05070200, 64, {{0, 1}, {1, 2}}), 0, 0},
        {"getBBUTtyState", [](const Table& t, const ControllerIds& c) { return BUF(1, t.getBBUTtyState(c.index, b, S)); },
         dcmd(0x010A0100, 1), dcmd(0x010A0100, 1), 0, 0},
        // Configuration, foreign configuration, events
        {"getConfigurationData", [](const Table& t, const ControllerIds& c) { return LIST(t.getConfigurationData(c.index, l, S)); },
         dcmd(0x04010000, 4), lib(4, 0, 872), 0, 0},
        {"getConfigurationAllowedOptions",
         [](const Table& t, const ControllerIds& c) { return BUF(4, t.getConfigurationAllowedOptions(c.index, b, S)); },
         dcmd(0x04070000, 4), lib(4, 9, 4), 0, 0},
        {"scanForeignConfig", [](const Table& t, const ControllerIds& c) { return BUF(196, t.scanForeignConfig(c.index, b, S)); },
         dcmd(0x04060100, 196), lib(4, 3, 196), 0, 0},
        {"readConfigAfterImport",
         [](const Table& t, const ControllerIds& c) { return LIST(t.readConfigAfterImport(c.index, 0xFF, l, S)); },
         dcmd(0x04060300, 4, {{0, 0xFF}}), lib(4, 5, 872, {{0, 0xFF}}), 0, 0},
        {"getEventInfo", [](const Table& t, const ControllerIds& c) { return BUF(20, t.getEventInfo(c.index, b, S)); },
         dcmd(0x01040100, 20), lib(7, 0, 20), 0, 0},
        {"getEventList",
         [](const Table& t, const ControllerIds& c) { return LIST(t.getEventList(c.index, 1, 0xFF000000u | 0xFFFF, 10, l, S)); },
         dcmd(0x01040300, 2824, {{0, 1}, {4, 0xFF}, {5, 0xFF}, {7, 0xFF}}),
         lib(7, 1, 2824, {{0, 1}, {4, 0xFF}, {5, 0xFF}, {7, 0xFF}}), 0, 0},
        {"ctrlEventClear", [](const Table& t, const ControllerIds& c) { return t.ctrlEventClear(c.index, S); },
         dcmd(0x01040200, 0), lib(7, 2, 0), 0, 0},
        {"clearForeignConfiguration",
         [](const Table& t, const ControllerIds& c) { return t.clearForeignConfiguration(c.index, 0xFF, S); },
         dcmd(0x04060500, 0, {{0, 0xFF}}), lib(4, 7, 0, {{0, 0xFF}}), 0, 0},
        {"getDriverVersion", [](const Table& t, const ControllerIds& c) { return BUF(112, t.getDriverVersion(c.index, b, S)); },
         lib(1, 19, 112), lib(1, 19, 112), 0, 0},
        {"deleteLogicalDrive",
         [](const Table& t, const ControllerIds& c) { return t.deleteLogicalDrive(c.index, c.targetId, 1, S); },
         dcmd(0x03090000, 0, {{0, 0}, {2, TSEQ}, {4, 1}}), lib(3, 3, 0, {{0, TSEQ}, {2, 0}}), 0, 0},
        {"clearConfiguration", [](const Table& t, const ControllerIds& c) { return t.clearConfiguration(c.index, 1, S); },
         dcmd(0x04030000, 0, {{0, 1}}), lib(4, 2, 0), 0, 0},
        {"resetController", [](const Table& t, const ControllerIds& c) { return t.resetController(c.index, S); },
         lib(1, 26, 0), lib(1, 26, 0), 0, 0},
    };
    return table;
}

// Turns an expected value into the byte to compare. Identifiers are cut to their low byte because
// one mailbox byte is compared at a time: a sequence number of 0x0102 is expected as 0x02, and its
// high byte is not checked.
int resolveMarker(int value, const ControllerIds& c)
{
    switch (value) {
    case DEV:
        return c.spareDrive & 0xFF;
    case SEQ:
        return c.spareSeq & 0xFF;
    case MDEV:
        return c.memberDrive & 0xFF;
    case MSEQ:
        return c.memberSeq & 0xFF;
    case TSEQ:
        return c.targetSeq & 0xFF;
    case ENC:
        return c.enclosure & 0xFF;
    default:
        // A literal from the row, returned as it is. A marker without a case would also end up
        // here and stay negative, which no mailbox byte can equal, so the row would fail instead
        // of passing by accident.
        return value;
    }
}

// Lists the recorded commands for the failure message, so that a failing row shows what was sent
// instead. An empty trace gives an empty string.
std::string describe(const std::vector<drovexsim::TraceEntry>& trace)
{
    std::ostringstream text;
    for (const drovexsim::TraceEntry& e : trace) {
        // The line break comes first, so the text can be appended straight after the controller
        // number in the message.
        text << "\n    " << e.line();
    }
    return text.str();
}

// Adds the row comparison to the shared fixture, whose header supplies the table, the identifiers,
// the event helper and the trace access used below.
class CommandTableForms : public CommandTableTest {
protected:
    // Runs one row on one controller and compares status and record. The caller must pass the
    // expectation column that belongs to the index. A fatal assertion leaves only this method, so
    // the loops in the tests still go on to the next row.
    void check(const Row& row, uint32_t index, const Sent& expected, int expectedStatus)
    {
        // Events from earlier rows must be delivered first. One arriving during the call could
        // make a cached read go to the controller again and change what this row records.
        ASSERT_TRUE(drovexsim::Simulator::instance().waitEventsDelivered(testsupport::WAIT_LIMIT_MS));
        // Read again for each row, since earlier rows change drives and with them possibly the
        // sequence numbers. This happens before the trace is cleared, so commands sent to find the
        // identifiers do not count for the row.
        const ControllerIds c = ids(index);
        if (row.staleEvent != 0) {
            // Builds a text such as "0 91 kind=10 dev=8" for controller 0, event 91 and drive 8.
            // It has to come before the call, so that the entry finds its cached list out of date.
            event(std::to_string(index) + " " + std::to_string(row.staleEvent) +
                  " kind=10 dev=" + std::to_string(c.spareDrive));
        }
        // Must stay directly before the call: the trace then holds only what came after the
        // identifiers were read and the event was raised.
        clearTrace();
        const int status = row.call(table(), c);
        // A local copy of the records. The match pointer below points into it, so it must stay
        // alive and unchanged until the end of the method.
        const std::vector<drovexsim::TraceEntry> trace = sent();
        // Adds the entry name, controller number and recorded commands to failures reported from
        // here to the end of the method. Without it, a failure would not tell which of the rows it
        // came from.
        SCOPED_TRACE(std::string(row.entry) + " on controller " + std::to_string(index) + describe(trace));
        // Not fatal, so a wrong status does not hide a wrong record; both are reported for the
        // same row.
        EXPECT_EQ(status, expectedStatus);
        const drovexsim::TraceEntry* match = nullptr;
        for (const drovexsim::TraceEntry& e : trace) {
            // Same command means the same form, and then the same opcode for a DCMD or the same
            // type and cmd otherwise. Length is left out on purpose here, so that a wrong length
            // can be reported as such.
            const bool same =
                e.form == expected.form &&
                (expected.form == Form::Dcmd ? e.opcode == expected.opcode
                                             : e.type == expected.type && e.cmd == expected.cmd);
            // Takes the first record of the command, then lets a later one replace it if its
            // length is the expected one. With lengths 4 and 200 recorded and 4 expected, the
            // first stays; with 40 and 2824 recorded and 2824 expected, the second wins. If no
            // length fits, the first remains and the length check below reports it.
            if (same && (match == nullptr || e.length == expected.length)) {
                match = &e;
            }
        }
        if (!expected.any) {
            // An empty trace passes as well. The allowed commands are the physical and the logical
            // drive list, each in DCMD and in library form, the same ones that
            // getPhysicalDevicesList and getLogicalDriveList expect.
            for (const drovexsim::TraceEntry& e : trace) {
                // Only the identifier checks may read (the lists they validate against).
                EXPECT_TRUE(e.opcode == 0x02010000 || (e.type == 1 && e.cmd == 4) || e.opcode == 0x03010000 ||
                            (e.type == 1 && e.cmd == 13))
                    << "unexpected command " << e.line();
            }
            // Leaves before the match is used, since for these rows it is normally null and the
            // fatal check below would fail.
            return;
        }
        // Has to be fatal, because the lines after it dereference the pointer.
        ASSERT_NE(match, nullptr) << "the command did not reach the controller";
        EXPECT_EQ(match->length, expected.length);
        // Confirms that the record went through the edition that belongs to this controller. Any
        // index other than kPassthrough is taken to be GX3, so a third kind of controller would
        // need a change here.
        EXPECT_EQ(match->edition, index == kPassthrough ? drovexsim::Edition::Main : drovexsim::Edition::GX3);
        // Goes through the listed offsets only; for the library form, mbox holds the parameter
        // bytes. An offset must lie within mbox, as it is not checked here.
        for (const auto& [at, value] : expected.bytes) {
            // Not fatal, so several wrong bytes show up in one run, each with its offset.
            EXPECT_EQ(match->mbox[at], resolveMarker(value, c)) << "byte " << at;
        }
    }
};

// Checks the first expectation column. The rows share one controller state, so a failure in an
// early row can cause others further down; look at the first one reported.
TEST_F(CommandTableForms, EveryEntryOnAPassThroughController)
{
    for (const Row& row : rows()) {
        check(row, kPassthrough, row.passthrough, row.passthroughStatus);
    }
}

// Runs the same rows in the same order against the second expectation column, which mixes
// library-form records with DCMDs. Both tests must use the matching pair of record and status, or
// a row would be judged by the other controller's behaviour.
TEST_F(CommandTableForms, EveryEntryOnALegacyController)
{
    for (const Row& row : rows()) {
        check(row, kLegacy, row.library, row.libraryStatus);
    }
}

} // namespace
} // namespace repository::test
