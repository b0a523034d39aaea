/*
 * Turns a command record, whose head points to separate blocks, into one run of bytes, and spreads
 * an answer of the same layout back over that record. serialiseCommand follows the pointers and
 * appends each block; the pointers themselves are not sent. copyBack needs the record still to
 * hold the request, because the request's own sizes limit what is written to the caller's memory.
 * Both use blockSize for the SCSI, SMP and STP blocks.
 */
#include "cim/CommandWire.h"

#include "cim/OstrelResults.h"
#include "controllerlib/LibCommand.h"
#include "controllerlib/RecordAccess.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iostream>

namespace ostrel {

namespace {

using drovex::loadLE;

// Also the offset in the record at which the data pointer sits, directly after the bytes that are
// sent.
constexpr std::size_t HEAD = drovex::kLibCommandParamFixedSize;
constexpr std::size_t DCMD_FRAME_BYTES = offsetof(drovex::DcmdFrame, pData);

enum PassthroughKind { SCSI = 0, SMP = 1, STP = 2, DCMD = 3 };

std::uint8_t* pointerAt(const void* base, std::size_t offset)
{
    // Copying the bytes out makes the read independent of the alignment of base + offset.
    void* pointer = nullptr;
    std::memcpy(&pointer, static_cast<const std::uint8_t*>(base) + offset, sizeof(pointer));
    return static_cast<std::uint8_t*>(pointer);
}

std::uint32_t u32(const std::uint8_t* p, std::size_t offset)
{
    return std::uint32_t(loadLE(p + offset, 4));
}

// The size of a SCSI, SMP or STP block from its own header; `available`
// bytes of it can be read (the header must fit).
bool blockSize(int kind, const std::uint8_t* block, std::size_t available, std::size_t& size)
{
    std::size_t header = 0;
    // 64 bits wide because two 32-bit lengths are added: 0xFFFFFFFF + 1 would wrap to 0 in 32
    // bits.
    std::uint64_t payload = 0;
    switch (kind) {
    case SCSI:
        header = drovex::kScsiFrameHeaderSize;
        if (available < header) {
            return false;
        }
        payload = u32(block, 60);
        break;
    case SMP:
        header = 24;
        if (available < header) {
            return false;
        }
        // With lengths 16 and 8 an SMP block is 24 + 16 + 8 = 48 bytes.
        payload = std::uint64_t(u32(block, 16)) + u32(block, 20);
        break;
    case STP:
        header = 40;
        if (available < header) {
            return false;
        }
        payload = std::uint64_t(u32(block, 32)) + u32(block, 36);
        break;
    default:
        return false;
    }
    size = header + std::size_t(payload);
    return true;
}

const char* missingBlockText(int kind)
{
    switch (kind) {
    case SCSI:
        return "NULL SCSI PASSTHRU passed in for ";
    case SMP:
        return "NULL SMP PASSTHRU passed in for ";
    case STP:
        return "NULL STP PASSTHRU passed in for ";
    default:
        return "NULL DCMD INPUT passed in for ";
    }
}

void append(std::vector<std::uint8_t>& bytes, const std::uint8_t* from, std::size_t size)
{
    bytes.insert(bytes.end(), from, from + size);
}

} // namespace

int serialiseCommand(const void* record, std::vector<std::uint8_t>& bytes)
{
    const auto* head = static_cast<const std::uint8_t*>(record);
    const std::uint8_t type = head[0];
    const std::uint8_t code = head[1];
    const std::uint32_t ctrlId = u32(head, 4);
    std::uint8_t* data = pointerAt(record, HEAD);
    bytes.clear();
    if (type != drovex::kTypePassthrough) {
        append(bytes, head, HEAD);
        // The size at offset 28 counts only when there is a block: a size of 512 gives 32 + 512 =
        // 544 bytes, a null pointer the 32-byte head alone.
        if (data != nullptr) {
            append(bytes, data, u32(head, 28));
        }
        return kSuccess;
    }
    // Tested before the null check, so an unknown code succeeds even when its block is missing.
    if (code > DCMD) {
        std::cout << "Unknown Passthru cmd " << unsigned(code) << std::endl;
        return kSuccess;
    }
    if (data == nullptr) {
        std::cout << missingBlockText(code) << ctrlId << std::endl;
        return kNoPassthroughBlock;
    }
    append(bytes, head, HEAD);
    if (code == DCMD) {
        append(bytes, data, DCMD_FRAME_BYTES);
        const std::uint32_t length = u32(data, 0);
        std::uint8_t* buffer = pointerAt(data, DCMD_FRAME_BYTES);
        // A frame with 100 data bytes gives 32 + 28 + 100 = 160 bytes in all.
        if (length > 0 && buffer != nullptr) {
            append(bytes, buffer, length);
        }
        return kSuccess;
    }
    std::size_t size = 0;
    // The block is the caller's memory and has no separate length, hence SIZE_MAX. The result
    // needs no test, as only SCSI, SMP and STP get this far.
    blockSize(code, data, SIZE_MAX, size);
    append(bytes, data, size);
    return kSuccess;
}

bool copiesBack(std::uint32_t returnCode)
{
    return returnCode == 0 || returnCode == 89 || returnCode == 116 || returnCode == 132;
}

void copyBack(const std::vector<std::uint8_t>& answer, void* record)
{
    auto* head = static_cast<std::uint8_t*>(record);
    const std::uint8_t type = head[0];
    const std::uint8_t code = head[1];
    // Type, code and size are taken before the copy below overwrites the head with the answer's.
    // The data pointer lies behind those 32 bytes and survives.
    const std::uint32_t requestSize = u32(head, 28);
    std::uint8_t* data = pointerAt(record, HEAD);
    std::memcpy(head, answer.data(), std::min(answer.size(), HEAD));
    if (answer.size() <= HEAD || data == nullptr) {
        return;
    }
    const std::uint8_t* body = answer.data() + HEAD;
    const std::size_t bodySize = answer.size() - HEAD;
    if (type != drovex::kTypePassthrough) {
        const std::size_t answerSize = answer.size() >= HEAD ? u32(answer.data(), 28) : 0;
        // The smallest of the three sizes wins: an answer that claims 600 bytes but carries 300,
        // for a request of 512, copies 300.
        std::memcpy(data, body, std::min({answerSize, std::size_t(requestSize), bodySize}));
        return;
    }
    if (code == DCMD) {
        if (bodySize < DCMD_FRAME_BYTES) {
            return;
        }
        // Read before the answer's frame replaces it, since this is the room the caller's buffer
        // was declared to have.
        const std::uint32_t requestLength = u32(data, 0);
        std::uint8_t* buffer = pointerAt(data, DCMD_FRAME_BYTES);
        const std::size_t answerLength = u32(body, 0);
        std::memcpy(data, body, DCMD_FRAME_BYTES);
        if (buffer != nullptr) {
            // With a request length of 256, an answer length of 1000 and 200 bytes after the
            // frame, 200 are copied.
            std::memcpy(buffer, body + DCMD_FRAME_BYTES,
                        std::min({answerLength, std::size_t(requestLength), bodySize - DCMD_FRAME_BYTES}));
        }
        return;
    }
    std::size_t requestBlock = 0;
    std::size_t answerBlock = 0;
    // Both sizes are worked out before the copy changes the request's header. An answer too short
    // for its header, such as 20 bytes for SMP, leaves the block as it was.
    if (blockSize(code, data, SIZE_MAX, requestBlock) && blockSize(code, body, bodySize, answerBlock)) {
        std::memcpy(data, body, std::min({requestBlock, answerBlock, bodySize}));
    }
}

} // namespace ostrel
