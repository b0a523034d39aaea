/*
 * Declares the function pointers that let callers run repository operations without including the
 * Repository class. RepositoryOps.cpp fills the table by position, so a field added, removed or
 * moved here needs the same change there. The pointers are plain functions without a context
 * argument, because they all work on the one Repository instance.
 */
#pragma once

// The repository's internal table of operations that the command table
// calls, in slot order.

#include "repository/ClientCallbacks.h"

#include "controllerlib/LibCommand.h"

#include <cstdint>

namespace repository {

struct RepositoryOps {
    int (*setQDDPassthruCmd)(drovex::LibCommandParam* param, int serverKey, const char* token);
    int (*getQDDPassthruCmd)(drovex::LibCommandParam* param, uint32_t opcode, const uint8_t* key,
                             int serverKey, const char* token);
    int (*getQDScsiPassthruCmd)(drovex::LibCommandParam* param, uint32_t keyCode, const uint8_t* key,
                                uint8_t* out, int serverKey, const char* token);
    // Has the same type as setQDDPassthruCmd and getQDCmd, so the compiler can't catch a mix-up
    // among the three.
    int (*setQDCmd)(drovex::LibCommandParam* param, int serverKey, const char* token);
    int (*getQDCmd)(drovex::LibCommandParam* param, int serverKey, const char* token);
    const char* (*repositoryVer)();
    int (*memoryCleanUp)(int serverKey);
    int (*registerForEventCallBack)(ClientEventCallback callback, int serverKey);
    // Takes the registration id alone, with neither the callback nor the server key.
    int (*unRegisterForEventCallBack)(uint16_t registrationId);
    int (*isDcmdPassThruSupported)(uint16_t index, int serverKey, const char* token);
    int (*getControllerIndexList)(uint16_t* indexes, uint8_t* count, int serverKey, const char* token);
    int (*getControllerType)(uint16_t index, char* text, int serverKey, const char* token);
    int (*getDataSizeFromCache)(uint16_t index, uint32_t opcode, const uint8_t* key, int serverKey,
                                const char* token);
    int (*getCounterFromRepository)(uint16_t index, uint32_t opcode, const uint8_t* key, uint32_t* counter,
                                    int serverKey, const char* token);
};

// The operations table, or null while the repository is not initialised.
const RepositoryOps* getVornRepoInfo();

} // namespace repository
