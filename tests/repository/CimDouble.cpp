/*
 * Plays a CIM command library in memory. Every call enters through processCIMCmd, which counts the
 * opcode and then works on one shared state under its mutex. Connecting yields a handle that later
 * calls must present while it is open; commands with another handle fail, and the misuse is
 * counted. The control functions read or clear the same state, so a reset is needed between tests
 * that compare counts. Alerts go to the function stored at the first subscription and are
 * delivered outside the lock.
 */
#include "CimDouble.h"

#include "controllerlib/EntryPoints.h"
#include "controllerlib/LibCommand.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

// All fields are read and written with the mutex held. The handle numbers and the last connection
// survive a reset.
struct State {
    std::mutex mutex;
    std::map<int, int> counts;
    std::set<void*> open;
    int nextHandle = 1;
    int badHandles = 0;
    int runs = 0;
    repository::CimConnectParams lastConnect{};
    repository::CimAlertFunction alert = nullptr;
};

State& state()
{
    static State s;
    return s;
}

// Also counts the misuse, so call it once per request and with the mutex held. A null session
// pointer is tested before it is read.
bool isOpen(State& s, void** session)
{
    if (session == nullptr || s.open.count(*session) == 0) {
        ++s.badHandles;
        return false;
    }
    return true;
}

void listControllers(drovex::LibCommandParam& param, int opcode)
{
    auto* ids = static_cast<drovex::ControllerIdList*>(param.pData);
    // The list is zeroed first, so editions without a controller here answer with a count of 0.
    std::memset(ids, 0, sizeof(*ids));
    if (opcode == repository::CIM_RUN_MAIN) {
        ids->count = 1;
        ids->ctrlId[0] = 0x10;
    } else if (opcode == repository::CIM_RUN_GX3) {
        ids->count = 1;
        ids->ctrlId[0] = 0x04000001;
    }
}

// Fills the answer: every byte is the number of commands run so far.
void runCommand(State& s, drovex::LibCommandParam& param)
{
    // Only the low byte of this number is written: the first command fills with 1, the 256th with
    // 0.
    ++s.runs;
    void* data = param.pData;
    std::size_t length = param.dataSize;
    // In this form the record points to a frame, and the answer belongs in the buffer the frame
    // names. Filling the record's own buffer would overwrite the frame.
    if (param.cmdType == drovex::kTypePassthrough && param.cmd == drovex::kPassthroughDcmd) {
        drovex::DcmdFrame frame;
        std::memcpy(&frame, param.pData, sizeof(frame));
        data = frame.pData;
        length = frame.length;
    }
    if (data != nullptr) {
        std::memset(data, s.runs & 0xFF, length);
    }
}

} // namespace

extern "C" int processCIMCmd(void* arg, void** session, int opcode)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    // Counted before the opcode is examined, so refused calls and unknown opcodes count too.
    ++s.counts[opcode];
    switch (opcode) {
    case repository::CIM_CONNECT: {
        // Kept before the password is checked, so the parameters of a refused connection can be
        // read as well.
        std::memcpy(&s.lastConnect, arg, sizeof(s.lastConnect));
        if (std::strcmp(s.lastConnect.password, "wrong") == 0) {
            return 2305;
        }
        *session = reinterpret_cast<void*>(static_cast<std::intptr_t>(s.nextHandle++));
        // Handles are plain numbers from 1 upwards, so they are not null and not reused. A handle
        // from before a reset is not taken for a new one.
        s.open.insert(*session);
        return 0;
    }
    // A handle that is not open is only counted. The caller still gets 0.
    case repository::CIM_DISCONNECT:
        if (isOpen(s, session)) {
            s.open.erase(*session);
        }
        return 0;
    case repository::CIM_SUBSCRIBE:
        // The handle check comes first so that misuse is counted even when an alert function is
        // already stored. Later subscriptions do not replace the first function.
        if (isOpen(s, session) && s.alert == nullptr) {
            // The argument itself is the function pointer, so the bytes of arg are copied, not
            // what it points to.
            std::memcpy(&s.alert, &arg, sizeof(s.alert));
        }
        return 0;
    case repository::CIM_UNSUBSCRIBE:
        // Only the handle check matters here. The alert function stays in place until the next
        // reset.
        isOpen(s, session);
        return 0;
    case repository::CIM_RUN_COMMAND:
        if (!isOpen(s, session)) {
            return 2306;
        }
        runCommand(s, *static_cast<drovex::LibCommandParam*>(arg));
        return 0;
    case repository::CIM_RUN_MAIN:
    case repository::CIM_RUN_GX3:
    case repository::CIM_RUN_ZQ:
    case repository::CIM_RUN_GX2:
        if (!isOpen(s, session)) {
            return 2306;
        }
        listControllers(*static_cast<drovex::LibCommandParam*>(arg), opcode);
        return 0;
    default:
        return 2307;
    }
}

extern "C" void cimDoubleReset()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.counts.clear();
    s.open.clear();
    s.badHandles = 0;
    s.runs = 0;
    s.alert = nullptr;
}

extern "C" int cimDoubleCount(int opcode)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    // An opcode that was not called is inserted with 0 and reported as such.
    return s.counts[opcode];
}

extern "C" int cimDoubleOpenSessions()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return static_cast<int>(s.open.size());
}

extern "C" int cimDoubleBadHandles()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.badHandles;
}

extern "C" void cimDoubleLastConnect(repository::CimConnectParams* params)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.mutex);
    *params = s.lastConnect;
}

extern "C" int cimDoubleSendAlert(const drovex::EventNotice* notice, const char* serverId)
{
    repository::CimAlertFunction alert = nullptr;
    {
        // The function is copied under the lock and called after the lock is released. An alert
        // that leads back into processCIMCmd would otherwise block on the same mutex.
        State& s = state();
        std::lock_guard<std::mutex> guard(s.mutex);
        alert = s.alert;
    }
    if (alert == nullptr) {
        return 0;
    }
    alert(notice, serverId);
    return 1;
}
