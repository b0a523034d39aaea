// The cached reads and cache queries of the repository.
#include "repository/Repository.h"

#include "repository/CachedOpcodes.h"
#include "repository/RepositoryLock.h"
#include "repository/RepositoryStatus.h"
#include "utils/Logger.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/RecordAccess.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace repository {

namespace {

namespace dcmd = drovex::dcmd;

// Where the caller's data lives: a DCMD frame carries its own length and
// buffer; any other record uses its data size and data block.
struct RequestBuffer {
    uint32_t length = 0;
    uint8_t* data = nullptr;
};

RequestBuffer requestBuffer(const drovex::LibCommandParam& param)
{
    RequestBuffer buffer;
    if (param.cmdType == drovex::kTypePassthrough && param.cmd == drovex::kPassthroughDcmd) {
        if (param.pData != nullptr && param.dataSize >= sizeof(drovex::DcmdFrame)) {
            drovex::DcmdFrame frame;
            std::memcpy(&frame, param.pData, sizeof(frame));
            buffer.length = frame.length;
            buffer.data = static_cast<uint8_t*>(frame.pData);
        }
    } else {
        buffer.length = param.dataSize;
        buffer.data = static_cast<uint8_t*>(param.pData);
    }
    if (buffer.data == nullptr) {
        buffer.length = 0;
    }
    return buffer;
}

// Stores the caller's buffer in a node: the allocation grows, never shrinks.
void store(CacheNode& node, const RequestBuffer& buffer)
{
    if (node.data.size() < buffer.length) {
        node.data.resize(buffer.length, 0);
    }
    if (buffer.length != 0) {
        std::memcpy(node.data.data(), buffer.data, buffer.length);
    }
    node.length = buffer.length;
    node.dirty = false;
}

// A read that found no entry: runs the command and, when it succeeds, adds a
// clean entry holding the caller's buffer at the head of the opcode's list.
template <class Run>
int fetchMissing(ControllerCache& cache, uint32_t opcode, const uint8_t* key, const RequestBuffer& buffer,
                 Run&& run)
{
    // A miss is how the cache fills itself: no failure.
    utils::formatted_log_t(utils::DEBUG, " Requested data not found in cache, trying to get it from Drovex ");
    const int status = run();
    if (status == STATUS_SUCCESS) {
        CacheNode fresh;
        std::copy(key, key + drovex::kMboxSize, fresh.key.begin());
        store(fresh, buffer);
        cache.listOrCreate(opcode).push_front(std::move(fresh));
    }
    return status;
}

} // namespace

// The server key and the controller index: the broker's pair, in the order of every broker call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
ControllerCache* Repository::controllerCache(int serverKey, uint16_t index)
{
    ServerNode* server = m_initialised ? m_servers.findNode(serverKey) : nullptr;
    return server != nullptr && index < drovex::kMaxControllers ? server->slots[index].get() : nullptr;
}

template <class Body>
// Token and operation: the session's token and a constant name of the command.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int Repository::withControllerCache(uint16_t index, int serverKey, const char* token, const char* operation,
                                    int noCache, Body&& body)
{
    RepositoryLock guard(m_lock, operation);
    const int valid = validate(index, serverKey, token);
    if (valid != STATUS_SUCCESS) {
        return valid;
    }
    ControllerCache* cache = controllerCache(serverKey, index);
    return cache != nullptr ? body(*cache) : noCache;
}

template <class Look>
// Token and operation: the session's token and a constant name of the command.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int Repository::lookInControllerCache(uint16_t index, int serverKey, const char* token, const char* operation,
                                      int noCache, Look&& look)
{
    RepositoryReadLock guard(m_lock, operation);
    const int valid = validate(index, serverKey, token);
    if (valid != STATUS_SUCCESS) {
        return valid;
    }
    const ControllerCache* cache = controllerCache(serverKey, index);
    return cache != nullptr ? look(*cache) : noCache;
}

template <class Read, class Body>
int Repository::readControllerCache(uint16_t index, int serverKey, const char* token, const char* operation,
                                    int noCache, Read&& read, Body&& body)
{
    bool looked = false;
    bool answered = false;
    const int status =
        lookInControllerCache(index, serverKey, token, operation, noCache, [&](const ControllerCache& cache) {
            looked = true;
            answered = read(cache);
            return static_cast<int>(STATUS_SUCCESS);
        });
    if (!looked || answered) {
        return status;
    }
    // Between the two holds the cache may have changed: the body looks again.
    return withControllerCache(index, serverKey, token, operation, noCache, std::forward<Body>(body));
}

int Repository::getQDDPassthruCmd(drovex::LibCommandParam* param, uint32_t opcode, const uint8_t* key,
                                  int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    if (param == nullptr || key == nullptr) {
        return STATUS_FAILED;
    }
    const uint16_t index = static_cast<uint16_t>(param->ctrlId & 0xFFFF);
    const RequestBuffer buffer = requestBuffer(*param);
    const uint16_t id = mailboxId(key);
    // A clean entry that holds the whole request answers under the shared lock.
    auto hit = [&](const ControllerCache& cache) {
        utils::formatted_log_t(utils::DEBUG, " [%1%] ctrlIndex=%2% Mbox=%3% Check DCMD=%4$x in cache ") %
            "getQDDPassthruCmd" % index % id % opcode;
        const CacheNode* node = cache.find(opcode, id);
        if (node == nullptr || node->dirty || node->length < buffer.length) {
            return false;
        }
        if (buffer.length != 0) {
            std::memcpy(buffer.data, node->data.data(), buffer.length);
        }
        return true;
    };
    return readControllerCache(
        index, serverKey, token, __func__, STATUS_UNKNOWN_LIBRARY_TYPE, hit, [&](ControllerCache& cache) {
            CacheNode* node = cache.find(opcode, id);
            if (node == nullptr) {
                return fetchMissing(cache, opcode, key, buffer, [&] {
                    return communicator()->getCOMProcessLibCommand(param, serverKey, token);
                });
            }
            if (node->dirty || node->length < buffer.length) {
                utils::formatted_log_t(
                    utils::DEBUG,
                    " [%1%] Existing Data length =%2%  pNode->dataLength = %3% Requested Data length =%4%") %
                    "getQDDPassthruCmd" % node->data.size() % node->length % buffer.length;
                const int status = communicator()->getCOMProcessLibCommand(param, serverKey, token);
                if (status != STATUS_SUCCESS) {
                    return status;
                }
                store(*node, buffer);
                return static_cast<int>(STATUS_SUCCESS);
            }
            if (buffer.length != 0) {
                std::memcpy(buffer.data, node->data.data(), buffer.length);
            }
            return static_cast<int>(STATUS_SUCCESS);
        });
}

int Repository::getQDScsiPassthruCmd(drovex::LibCommandParam* param, uint32_t keyCode, const uint8_t* key,
                                     uint8_t* out, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    if (param == nullptr || key == nullptr || out == nullptr) {
        return STATUS_FAILED;
    }
    const uint16_t index = static_cast<uint16_t>(param->ctrlId & 0xFFFF);
    const bool framed = param->pData != nullptr && param->dataSize >= drovex::kScsiFrameHeaderSize;
    auto* frame = static_cast<uint8_t*>(param->pData);
    const uint32_t dataLength =
        framed ? std::min(param->dataSize - static_cast<uint32_t>(drovex::kScsiFrameHeaderSize),
                          drovex::ConstRecord(frame, drovex::kScsiFrameHeaderSize)
                              .u32(offsetof(drovex::ScsiPassthruFrame, dataLength)))
               : 0;
    const uint16_t id = mailboxId(key);
    // A clean entry answers under the shared lock.
    auto hit = [&](const ControllerCache& cache) {
        const CacheNode* node = framed ? cache.find(keyCode, id) : nullptr;
        if (node == nullptr || node->dirty) {
            return false;
        }
        std::memcpy(out, node->data.data(), std::min(node->length, dataLength));
        return true;
    };
    return readControllerCache(
        index, serverKey, token, __func__, STATUS_NO_SERVER_NODE, hit, [&](ControllerCache& cache) {
            if (!framed) {
                return static_cast<int>(STATUS_FAILED);
            }
            utils::formatted_log_t(utils::DEBUG, " [%1%] Mbox=%2% APP_DCMD=%3$x ") % "getQDScsiPassthruCmd" %
                id % keyCode;
            const RequestBuffer returned{dataLength, frame + drovex::kScsiFrameHeaderSize};
            CacheNode* node = cache.find(keyCode, id);
            if (node == nullptr) {
                return fetchMissing(cache, keyCode, key, returned, [&] {
                    const int status = communicator()->getCOMProcessLibCommand(param, serverKey, token);
                    if (status == STATUS_SUCCESS) {
                        std::memcpy(out, returned.data, dataLength);
                    }
                    return status;
                });
            }
            if (node->dirty) {
                const int status = communicator()->getCOMProcessLibCommand(param, serverKey, token);
                if (status != STATUS_SUCCESS) {
                    return status;
                }
                utils::formatted_log_t(utils::DEBUG,
                                       "[%1%]: Existing Data length =%2%  Requested Data length =%3%") %
                    "getQDScsiPassthruCmd" % node->length % dataLength;
                store(*node, returned);
                std::memcpy(out, returned.data, dataLength);
                utils::formatted_log_t(utils::DEBUG,
                                       " Cache is dirty: updating cache by issuing DCMD retVal=%1% ") %
                    status;
                return static_cast<int>(STATUS_SUCCESS);
            }
            std::memcpy(out, node->data.data(), std::min(node->length, dataLength));
            return static_cast<int>(STATUS_SUCCESS);
        });
}

// The controller index and the opcode: every caller passes its own command's pair, by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int Repository::getDataSizeFromCache(uint16_t index, uint32_t opcode, const uint8_t* key, int serverKey,
                                     const char* token)
{
    LOG_FUNCTION_ENTRY();
    return lookInControllerCache(
        index, serverKey, token, __func__, STATUS_NO_CLEAN_ENTRY, [&](const ControllerCache& cache) {
            const CacheNode* node = key != nullptr ? cache.find(opcode, mailboxId(key)) : nullptr;
            return node != nullptr && !node->dirty ? static_cast<int>(node->length)
                                                   : static_cast<int>(STATUS_NO_CLEAN_ENTRY);
        });
}

// The controller index and the opcode: every caller passes its own command's pair, by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int Repository::getCounterFromRepository(uint16_t index, uint32_t opcode, const uint8_t* key,
                                         uint32_t* counter, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    if (key == nullptr || counter == nullptr) {
        return STATUS_FAILED;
    }
    // Counters change only under the lock held alone: reading one holds it shared.
    return lookInControllerCache(
        index, serverKey, token, __func__, STATUS_SUCCESS, [&](const ControllerCache& cache) {
            const CacheNodeList* nodes = cache.list(opcode);
            if (nodes == nullptr || nodes->empty()) {
                *counter = 0;
                return static_cast<int>(STATUS_NO_OPCODE_ENTRIES);
            }
            // 0xFF in the first key byte asks for the opcode's first entry.
            const CacheNode* node = key[0] == 0xFF ? &nodes->front() : cache.find(opcode, mailboxId(key));
            if (node == nullptr) {
                *counter = 0;
                return static_cast<int>(STATUS_NO_MATCHING_ENTRY);
            }
            *counter = static_cast<uint32_t>(node->updateCounter);
            return static_cast<int>(node->updateCounter);
        });
}

namespace {

void markDirty(ControllerCache& cache, uint32_t opcode)
{
    if (CacheNodeList* nodes = cache.list(opcode)) {
        for (CacheNode& node : *nodes) {
            node.dirty = true;
        }
    }
}

} // namespace

int Repository::markVolatileDataDirty(uint16_t index, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    const int status =
        withControllerCache(index, serverKey, token, __func__, STATUS_SUCCESS, [&](ControllerCache& cache) {
            // Besides the refreshed reads, the answers that change by themselves:
            // SMART data, energy-pack capacity, TTY state and the enclosure
            // status reads (fans, temperatures).
            static const uint32_t kVolatile[] = {
                dcmd::kPdGetList,          PSEUDO_DRIVE_TEMPERATURE, dcmd::kCtrlGetInfo,
                dcmd::kCtrlGetTime,        dcmd::kBbuGetProperties,  dcmd::kBbuGetStatus,
                dcmd::kBbuGetDesignInfo,   dcmd::kPdGetSmart,        dcmd::kBbuGetCapacity,
                dcmd::kEnergyPackTtyState, PSEUDO_ENCLOSURE_STATUS,  PSEUDO_ENCLOSURE_STATUS_EXT};
            for (uint32_t opcode : kVolatile) {
                markDirty(cache, opcode);
            }
            cacheChanged();
            return static_cast<int>(STATUS_SUCCESS);
        });
    if (status == STATUS_SUCCESS) {
        utils::formatted_log_t(utils::DEBUG, "Volatile data: dirty bit updated.");
    }
    return status;
}

// The controller index and the opcode: every caller passes its own command's pair, by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int Repository::markOpcodeChanged(uint16_t index, uint32_t opcode, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    return withControllerCache(index, serverKey, token, __func__, STATUS_SUCCESS,
                               [&](ControllerCache& cache) {
                                   if (CacheNodeList* nodes = cache.list(opcode)) {
                                       for (CacheNode& node : *nodes) {
                                           node.dirty = true;
                                           node.updateCounter += 1;
                                       }
                                   }
                                   cacheChanged();
                                   return static_cast<int>(STATUS_SUCCESS);
                               });
}

// The controller index and the opcode: every caller passes its own command's pair, by name.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
int Repository::markOpcodeDirty(uint16_t index, uint32_t opcode, int serverKey, const char* token)
{
    LOG_FUNCTION_ENTRY();
    return withControllerCache(index, serverKey, token, __func__, STATUS_SUCCESS,
                               [&](ControllerCache& cache) {
                                   markDirty(cache, opcode);
                                   cacheChanged();
                                   return static_cast<int>(STATUS_SUCCESS);
                               });
}

} // namespace repository
