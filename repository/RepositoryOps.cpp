/*
 * Builds the table of plain functions through which the command table reaches the Repository
 * singleton. Each entry that returns an int forwards its arguments unchanged to one Repository
 * method, inside guarded(), which turns a failed allocation into a status. The wrappers keep no
 * state of their own. getVornRepoInfo() hands the table out only while the repository reports
 * itself initialised, so callers ask it first and then call through the pointers.
 */
#include "repository/RepositoryOps.h"

#include "repository/Repository.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include <new>

namespace repository {

namespace {

Repository& repo()
{
    return Repository::instance();
}

// The operations answer statuses: an allocation failure becomes 1044.
template <class Operation> int guarded(Operation operation)
{
    // The operation runs before guarded() returns, so the lambdas below may capture their
    // parameters by reference. Only std::bad_alloc is turned into a status here; another exception
    // type would pass through to the caller.
    try {
        return operation();
    } catch (const std::bad_alloc&) {
        utils::formatted_log_t(utils::ERROR, " Repository operation failed: out of memory ");
        return STATUS_OUT_OF_MEMORY;
    }
}

int setQDDPassthruCmd(drovex::LibCommandParam* param, int serverKey, const char* token)
{
    // Shares runUncached() with setQDCmd and getQDCmd; only the operation name passed last
    // differs.
    return guarded([&] { return repo().runUncached(param, serverKey, token, "setQDDPassthruCmd"); });
}

int getQDDPassthruCmd(drovex::LibCommandParam* param, uint32_t opcode, const uint8_t* key, int serverKey,
                      const char* token)
{
    return guarded([&] { return repo().getQDDPassthruCmd(param, opcode, key, serverKey, token); });
}

int getQDScsiPassthruCmd(drovex::LibCommandParam* param, uint32_t keyCode, const uint8_t* key, uint8_t* out,
                         int serverKey, const char* token)
{
    return guarded([&] { return repo().getQDScsiPassthruCmd(param, keyCode, key, out, serverKey, token); });
}

int setQDCmd(drovex::LibCommandParam* param, int serverKey, const char* token)
{
    return guarded([&] { return repo().runUncached(param, serverKey, token, "setQDCmd"); });
}

int getQDCmd(drovex::LibCommandParam* param, int serverKey, const char* token)
{
    return guarded([&] { return repo().runUncached(param, serverKey, token, "getQDCmd"); });
}

const char* repositoryVer()
{
    // A string literal, valid for the whole run and not to be freed. Nothing here allocates, so
    // guarded() is not needed.
    return "1.00-0";
}

int memoryCleanUp(int serverKey)
{
    return guarded([&] { return repo().memoryCleanUp(serverKey); });
}

int registerForEventCallBack(ClientEventCallback callback, int serverKey)
{
    return guarded([&] { return repo().registerForEventCallBack(callback, serverKey); });
}

int unRegisterForEventCallBack(uint16_t registrationId)
{
    return guarded([&] { return repo().unRegisterForEventCallBack(registrationId); });
}

int isDcmdPassThruSupported(uint16_t index, int serverKey, const char* token)
{
    return guarded([&] { return repo().isDcmdPassThruSupported(index, serverKey, token); });
}

int getControllerIndexList(uint16_t* indexes, uint8_t* count, int serverKey, const char* token)
{
    return guarded([&] { return repo().getControllerIndexList(indexes, count, serverKey, token); });
}

int getControllerType(uint16_t index, char* text, int serverKey, const char* token)
{
    return guarded([&] { return repo().getControllerType(index, text, serverKey, token); });
}

int getDataSizeFromCache(uint16_t index, uint32_t opcode, const uint8_t* key, int serverKey,
                         const char* token)
{
    return guarded([&] { return repo().getDataSizeFromCache(index, opcode, key, serverKey, token); });
}

int getCounterFromRepository(uint16_t index, uint32_t opcode, const uint8_t* key, uint32_t* counter,
                             int serverKey, const char* token)
{
    return guarded(
        [&] { return repo().getCounterFromRepository(index, opcode, key, counter, serverKey, token); });
}

// Filled by position, so the order must be that of the fields in RepositoryOps. setQDDPassthruCmd,
// setQDCmd and getQDCmd have the same signature: swapping them would still compile and send calls
// to the wrong operation.
const RepositoryOps kOps = {
    setQDDPassthruCmd,
    getQDDPassthruCmd,
    getQDScsiPassthruCmd,
    setQDCmd,
    getQDCmd,
    repositoryVer,
    memoryCleanUp,
    registerForEventCallBack,
    unRegisterForEventCallBack,
    isDcmdPassThruSupported,
    getControllerIndexList,
    getControllerType,
    getDataSizeFromCache,
    getCounterFromRepository,
};

} // namespace

const RepositoryOps* getVornRepoInfo()
{
    // The state is checked only at this call. A pointer obtained earlier still points to the
    // constant table after the repository stops being initialised.
    return repo().isInitialised() ? &kOps : nullptr;
}

} // namespace repository
