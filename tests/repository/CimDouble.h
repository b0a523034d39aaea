#pragma once

// A stand-in for the CIM command library: `processCIMCmd` over a remote host
// with two controllers (a main-edition one with id 0x10 and a GX3 with id
// 0x04000001), and a control interface for tests. Connecting with the
// password "wrong" fails with 2305.

#include "repository/CimInterface.h"

#include "controllerlib/EventRecords.h"

#define CIM_DOUBLE_EXPORT __attribute__((visibility("default")))

extern "C" {
CIM_DOUBLE_EXPORT int processCIMCmd(void* arg, void** session, int opcode);

CIM_DOUBLE_EXPORT void cimDoubleReset();
// Calls of an opcode since the last reset.
CIM_DOUBLE_EXPORT int cimDoubleCount(int opcode);
CIM_DOUBLE_EXPORT int cimDoubleOpenSessions();
// Disconnects or commands with a handle that is not open.
CIM_DOUBLE_EXPORT int cimDoubleBadHandles();
CIM_DOUBLE_EXPORT void cimDoubleLastConnect(repository::CimConnectParams* params);
// Delivers an alert through the alert function the library was given; 1 when there is one.
CIM_DOUBLE_EXPORT int cimDoubleSendAlert(const drovex::EventNotice* notice, const char* serverId);
}
