// The CIM command library's one export: `processCIMCmd` (argument, handle,
// operation code). The handle holds the OstrelOperation of one host between
// calls; the operations and result codes are those of repository/CimInterface.h.

#include "cim/OstrelIndications.h"
#include "cim/OstrelOperation.h"
#include "cim/OstrelResults.h"
#include "cim/OstrelSubscription.h"
#include "compat/cim/CimIndicationListener.h"
#include "repository/CimInterface.h"
#include "utils/System.h"

#include <atomic>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>

namespace {

// What lives once per process: the event callback (fixed by the first
// operation 3), the hosts subscribed from here and the indication listener,
// started by the first call and stopped and joined when the library is
// unloaded, so that no indication calls into unloaded code.
struct LibraryState {
    std::atomic<repository::CimAlertFunction> alertFunction{nullptr};
    ostrel::IndicationGate gate;
    std::once_flag started;
    std::unique_ptr<cim::CimIndicationListener> listener;

    ~LibraryState()
    {
        if (listener) {
            listener->stop();
        }
    }
};

LibraryState& state()
{
    static LibraryState instance;
    return instance;
}

// The listener's consumer, on the listener's thread. An indication is taken
// only from the host its filter name names, and only when this process
// subscribed that host: the listener port is open to anyone.
void consumeIndication(const std::string& peer, const cim::CimInstance& indication)
{
    std::cout << "In consumeIndication...\n" << std::flush;
    if (!ostrel::isAlertIndication(indication)) {
        return;
    }
    std::cout << " calling processIndication...\n" << std::flush;
    const std::string host = ostrel::originatingHost(indication);
    if (!state().gate.admits(peer, host)) {
        std::cout << "Indication refused: sender " << peer << " is not the subscribed host \"" << host << "\""
                  << std::endl;
        return;
    }
    std::cout << "Received indication " << std::endl;
    const ostrel::EventRecord record = ostrel::eventRecordOf(indication);
    std::cout << "calling listenerAENCallback ..... Host name =" << host << std::endl;
    const repository::CimAlertFunction callback = state().alertFunction.load();
    if (callback != nullptr) {
        callback(reinterpret_cast<const drovex::EventNotice*>(record.data()), host.c_str());
    }
}

void startListener()
{
    LibraryState& library = state();
    library.listener.reset(
        new cim::CimIndicationListener("0.0.0.0", ostrel::LISTENER_PORT, consumeIndication));
    std::string problem;
    if (!library.listener->start(problem)) {
        std::cout << "Indication listener not started: " << problem << std::endl;
        library.listener.reset();
    }
}

std::string localAddress()
{
    std::string ip;
    utils::System::get_instance()->getServerIp(ip);
    return ip;
}

std::string field(const char* text, std::size_t width)
{
    return std::string(text, strnlen(text, width));
}

ostrel::ConnectionSettings settingsOf(const repository::CimConnectParams& params)
{
    ostrel::ConnectionSettings settings;
    settings.host = field(params.host, sizeof(params.host));
    settings.ipAddress = field(params.ipAddress, sizeof(params.ipAddress));
    std::memcpy(&settings.port,
                reinterpret_cast<const char*>(&params) + offsetof(repository::CimConnectParams, port),
                sizeof(settings.port));
    settings.providerNamespace = field(params.cimNamespace, sizeof(params.cimNamespace));
    settings.interopNamespace = field(params.cimInteropNamespace, sizeof(params.cimInteropNamespace));
    settings.user = field(params.userName, sizeof(params.userName));
    settings.password = field(params.password, sizeof(params.password));
    return settings;
}

// Operation 1. The handle receives the connection only once it has
// authenticated and found its command services: a caller drops the handle
// of a failed connect, so a connection left in it would never be ended.
int connect(void* arg, void** handle)
{
    *handle = nullptr;
    auto operation = std::make_unique<ostrel::OstrelOperation>(
        settingsOf(*static_cast<const repository::CimConnectParams*>(arg)));
    if (operation->authenticate() != ostrel::kSuccess) {
        return ostrel::kConnectFailed;
    }
    const int lookedUp = operation->lookupCommandServices();
    if (lookedUp == ostrel::kSuccess) {
        *handle = operation.release();
    }
    return lookedUp;
}

int disconnect(void** handle, ostrel::OstrelOperation* operation)
{
    const int result = operation->disconnect();
    if (result == ostrel::kSuccess) {
        delete operation;
        *handle = nullptr;
    }
    return result;
}

std::uint8_t libTypeOf(int opcode)
{
    switch (opcode) {
    case repository::CIM_RUN_MAIN:
        return 0;
    case repository::CIM_RUN_GX3:
        return 4;
    case repository::CIM_RUN_ZQ:
        return 5;
    case repository::CIM_RUN_GX2:
        return 2;
    default:
        return ostrel::OstrelOperation::BY_CONTROLLER_ID;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int processCIMCmd(void* arg, void** handle, int opcode)
{
    std::call_once(state().started, startListener);
    if (opcode == repository::CIM_CONNECT) {
        if (arg == nullptr || handle == nullptr) {
            return ostrel::kConnectFailed;
        }
        return connect(arg, handle);
    }
    if (opcode < 0 || opcode > repository::CIM_RUN_GX2) {
        return ostrel::kSuccess;
    }
    auto* operation = handle != nullptr ? static_cast<ostrel::OstrelOperation*>(*handle) : nullptr;
    if (operation == nullptr) {
        std::cout << "processCIMCmd: no connection for operation " << opcode << std::endl;
        return opcode == repository::CIM_DISCONNECT ? ostrel::kDisconnectFailed : ostrel::kLookupFailed;
    }
    switch (opcode) {
    case 0:
        return operation->lookupCommandServices();
    case repository::CIM_DISCONNECT:
        return disconnect(handle, operation);
    case repository::CIM_SUBSCRIBE: {
        repository::CimAlertFunction expected = nullptr;
        state().alertFunction.compare_exchange_strong(expected,
                                                      reinterpret_cast<repository::CimAlertFunction>(arg));
        state().gate.subscribed(operation->settings().ipAddress);
        return ostrel::subscribe(*operation, localAddress());
    }
    case repository::CIM_UNSUBSCRIBE:
        state().gate.unsubscribed(operation->settings().ipAddress);
        return ostrel::unsubscribe(*operation, localAddress());
    default:
        if (arg == nullptr) {
            return ostrel::kNoPassthroughBlock;
        }
        return operation->runCommand(arg, libTypeOf(opcode));
    }
}
