// The CIM command library's one export: `processCIMCmd` (argument, handle,
// operation code). The handle holds the OstrelOperation of one host between
// calls; the operations and result codes are those of repository/CimInterface.h.

#include "cim/OstrelOperation.h"
#include "cim/OstrelResults.h"
#include "repository/CimInterface.h"

#include <atomic>
#include <cstring>
#include <iostream>

namespace {

// The event callback, fixed by the first operation 3.
std::atomic<repository::CimAlertFunction> g_alertFunction{nullptr};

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

int connect(void* arg, void** handle)
{
    auto* operation =
        new ostrel::OstrelOperation(settingsOf(*static_cast<const repository::CimConnectParams*>(arg)));
    *handle = operation;
    if (operation->authenticate() != ostrel::kSuccess) {
        delete operation;
        *handle = nullptr;
        return ostrel::kConnectFailed;
    }
    return operation->lookupCommandServices();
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
        g_alertFunction.compare_exchange_strong(expected,
                                                reinterpret_cast<repository::CimAlertFunction>(arg));
        return ostrel::kSuccess;
    }
    case repository::CIM_UNSUBSCRIBE:
        return ostrel::kSuccess;
    default:
        if (arg == nullptr) {
            return ostrel::kNoPassthroughBlock;
        }
        return operation->runCommand(arg, libTypeOf(opcode));
    }
}
