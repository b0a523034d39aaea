#pragma once

// The command record that carries every controller command to an edition of
// the controller access library, and the two frames that ride in its data
// block. The layouts are packed to their firmware offsets; the pointer
// fields (last in each record) grow with the pointer size, everything before
// them never changes.
//
// Pointer members of these packed records may be misaligned: read and write
// them as members (param.pData = buf) or with memcpy, never through their
// address.

#include <cstddef>
#include <cstdint>

namespace drovex {

// Command types (`cmdType`).
enum CommandType : std::uint8_t {
    kTypeLibrary = 0,
    kTypeController = 1,
    kTypePhysicalDrive = 2,
    kTypeLogicalDrive = 3,
    kTypeConfiguration = 4,
    kTypeEnergyPack = 5,
    kTypePassthrough = 6,
    kTypeEvents = 7,
    kTypeEnclosure = 8,
    kTypeMisc = 10,
};

// Commands of type 6.
enum PassthroughCommand : std::uint8_t {
    kPassthroughScsi = 0,
    kPassthroughDcmd = 3,
};

// Size of the part of LibCommandParam that never depends on the pointer size
// (what a remote host receives).
constexpr std::size_t kLibCommandParamFixedSize = 32;
constexpr std::size_t kCmdParamSize = 20;

#pragma pack(push, 1)

struct LibCommandParam {
    std::uint8_t cmdType;
    std::uint8_t cmd;
    std::uint8_t cmdFlag; // 1 only in the library initialise command
    std::uint8_t reserved;
    std::uint32_t ctrlId;                 // the edition's own controller id when it reaches the edition
    std::uint8_t cmdParam[kCmdParamSize]; // parameter byte n is record offset 8 + n
    std::uint32_t dataSize;               // size of the data block in bytes
    void* pData;                          // the data block (a DcmdFrame for 6/3, a ScsiPassthruFrame for 6/0)
};

// Data direction of a DCMD.
enum DcmdDirection : std::uint8_t {
    kDirNone = 0,
    kDirToController = 1,
    kDirFromController = 2,
};

constexpr std::size_t kMboxSize = 12;

struct DcmdFrame {
    std::uint32_t length; // bytes moved through pData (0 when none)
    std::uint32_t opcode; // DCMD operation code, e.g. 0x01010000
    std::uint32_t reserved0;
    std::uint8_t direction; // DcmdDirection
    std::uint8_t reserved1[3];
    std::uint8_t mbox[kMboxSize]; // the command's arguments
    void* pData;                  // data buffer of `length` bytes
};

constexpr std::size_t kScsiCdbMax = 48;
constexpr std::size_t kScsiFrameHeaderSize = 64;
// The data area the command table reads behind a SCSI pass-through frame.
constexpr std::size_t kScsiDataSize = 256;

// Header of a SCSI pass-through frame; `dataLength` bytes of data follow it
// at offset kScsiFrameHeaderSize.
struct ScsiPassthruFrame {
    std::uint16_t deviceId;
    std::uint8_t flag1;     // 1
    std::uint8_t flag0;     // 0
    std::uint8_t direction; // 2: data from the drive
    std::uint8_t reserved0[3];
    std::uint16_t timeout; // 10
    std::uint8_t reserved1;
    std::uint8_t cdbLength;
    std::uint8_t cdb[kScsiCdbMax];
    std::uint32_t dataLength; // length of the data after the header
};

// Answer of library initialise (0/0) and of the remote controller list (0/3).
constexpr std::size_t kMaxControllers = 64;
struct ControllerIdList {
    std::uint16_t count;
    std::uint8_t pad[2];
    std::uint32_t ctrlId[kMaxControllers];
};

#pragma pack(pop)

static_assert(offsetof(LibCommandParam, cmdType) == 0, "LibCommandParam layout");
static_assert(offsetof(LibCommandParam, cmd) == 1, "LibCommandParam layout");
static_assert(offsetof(LibCommandParam, cmdFlag) == 2, "LibCommandParam layout");
static_assert(offsetof(LibCommandParam, ctrlId) == 4, "LibCommandParam layout");
static_assert(offsetof(LibCommandParam, cmdParam) == 8, "LibCommandParam layout");
static_assert(offsetof(LibCommandParam, dataSize) == 28, "LibCommandParam layout");
static_assert(offsetof(LibCommandParam, pData) == kLibCommandParamFixedSize, "LibCommandParam layout");
static_assert(sizeof(LibCommandParam) == kLibCommandParamFixedSize + sizeof(void*),
              "LibCommandParam size (36 on 32-bit)");

static_assert(offsetof(DcmdFrame, length) == 0, "DcmdFrame layout");
static_assert(offsetof(DcmdFrame, opcode) == 4, "DcmdFrame layout");
static_assert(offsetof(DcmdFrame, direction) == 12, "DcmdFrame layout");
static_assert(offsetof(DcmdFrame, mbox) == 16, "DcmdFrame layout");
static_assert(offsetof(DcmdFrame, pData) == 28, "DcmdFrame layout");
static_assert(sizeof(DcmdFrame) == 28 + sizeof(void*), "DcmdFrame size (32 on 32-bit)");

static_assert(offsetof(ScsiPassthruFrame, deviceId) == 0, "ScsiPassthruFrame layout");
static_assert(offsetof(ScsiPassthruFrame, flag1) == 2, "ScsiPassthruFrame layout");
static_assert(offsetof(ScsiPassthruFrame, flag0) == 3, "ScsiPassthruFrame layout");
static_assert(offsetof(ScsiPassthruFrame, direction) == 4, "ScsiPassthruFrame layout");
static_assert(offsetof(ScsiPassthruFrame, timeout) == 8, "ScsiPassthruFrame layout");
static_assert(offsetof(ScsiPassthruFrame, cdbLength) == 11, "ScsiPassthruFrame layout");
static_assert(offsetof(ScsiPassthruFrame, cdb) == 12, "ScsiPassthruFrame layout");
static_assert(offsetof(ScsiPassthruFrame, dataLength) == 60, "ScsiPassthruFrame layout");
static_assert(sizeof(ScsiPassthruFrame) == kScsiFrameHeaderSize, "ScsiPassthruFrame header size");

static_assert(offsetof(ControllerIdList, count) == 0, "ControllerIdList layout");
static_assert(offsetof(ControllerIdList, ctrlId) == 4, "ControllerIdList layout");
static_assert(sizeof(ControllerIdList) == 260, "ControllerIdList size");

} // namespace drovex
