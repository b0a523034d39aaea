#pragma once

// What the CIM broker uses of the CIM command library: its one entry point
// `processCIMCmd`, the operation codes, the connection record and the alert
// function it calls on its listener thread.

#include "controllerlib/EventRecords.h"

#include <cstddef>
#include <cstdint>

namespace repository {

enum CimOpcode : int {
    CIM_CONNECT = 1,    // arg: CimConnectParams; the session handle receives the session
    CIM_DISCONNECT = 2, // disconnects and frees the session
    CIM_SUBSCRIBE = 3,  // arg: CimAlertFunction
    CIM_UNSUBSCRIBE = 4,
    CIM_RUN_COMMAND = 5, // arg: drovex::LibCommandParam, the remote side chooses the edition
    CIM_RUN_MAIN = 6,    // the same with the remote library type fixed to 0
    CIM_RUN_GX3 = 7,     // 4
    CIM_RUN_ZQ = 8,      // 5
    CIM_RUN_GX2 = 9,     // 2
};

// The CIM command library's entry point: (argument, session handle, opcode) -> status.
using ProcessCimCmdFn = int (*)(void* arg, void** session, int opcode);
// Called on the library's listener thread for every alert of a subscribed session.
using CimAlertFunction = int (*)(const drovex::EventNotice* notice, const char* serverId);

constexpr uint16_t kCimPort = 5989;

#pragma pack(push, 1)
struct CimConnectParams {
    char host[256];
    char ipAddress[40];
    uint16_t port;
    char cimNamespace[256];
    char cimInteropNamespace[256];
    char userName[256];
    char password[256];
};
#pragma pack(pop)

static_assert(offsetof(CimConnectParams, ipAddress) == 256, "CimConnectParams layout");
static_assert(offsetof(CimConnectParams, port) == 296, "CimConnectParams layout");
static_assert(offsetof(CimConnectParams, cimNamespace) == 298, "CimConnectParams layout");
static_assert(offsetof(CimConnectParams, cimInteropNamespace) == 554, "CimConnectParams layout");
static_assert(offsetof(CimConnectParams, userName) == 810, "CimConnectParams layout");
static_assert(offsetof(CimConnectParams, password) == 1066, "CimConnectParams layout");
static_assert(sizeof(CimConnectParams) == 1322, "CimConnectParams size");

// File name of the CIM command library in the install home's lib/ folder.
constexpr const char* kCimLibraryFile = "libOstrel.so";

} // namespace repository
