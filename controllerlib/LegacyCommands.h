/*
 * Gives the older commands their names as compile-time pairs of type and command number, and packs
 * such a pair into one 16-bit key. The numbers are the values that travel in `cmdType` and `cmd`
 * of LibCommandParam, so they are fixed by the library and their gaps must stay. Code that
 * receives a record can build the key from its two bytes and compare it with the key of a named
 * constant.
 */
#pragma once

// The older (library) form of commands: cmdType/cmd pairs with their
// parameters in LibCommandParam::cmdParam and the data block in pData.

#include <cstdint>

namespace drovex {

// Both members have the same type, so an initialiser with the two numbers swapped still compiles;
// the order is type first, then command.
struct LegacyCommand {
    std::uint8_t type;
    std::uint8_t cmd;
};

constexpr std::uint16_t legacyKey(std::uint8_t type, std::uint8_t cmd)
{
    // The type fills the high byte and the command the low byte, so different pairs never share a
    // key: 4/5 gives 0x0405. The operands are promoted to int before the shift, so no bits are
    // lost, and the largest result, 0xFFFF, still fits.
    return static_cast<std::uint16_t>((type << 8) | cmd);
}
// Being constexpr, the key of a named constant can serve as a case label.
constexpr std::uint16_t legacyKey(LegacyCommand c)
{
    return legacyKey(c.type, c.cmd);
}

namespace legacy {

// Library (type 0)
constexpr LegacyCommand kInitialise{0, 0};
constexpr LegacyCommand kRegisterEvents{0, 1};
constexpr LegacyCommand kControllerList{0, 3};
constexpr LegacyCommand kLibraryVersion{0, 4};
constexpr LegacyCommand kPartitionInfo{0, 8};
constexpr LegacyCommand kUninitialise{0, 9};

// Controller (type 1)
constexpr LegacyCommand kCtrlInfo{1, 0};
constexpr LegacyCommand kCtrlGetProperties{1, 1};
constexpr LegacyCommand kCtrlSetProperties{1, 2};
constexpr LegacyCommand kFlashFirmware{1, 3};
constexpr LegacyCommand kPdList{1, 4};
constexpr LegacyCommand kEnclosureList{1, 5};
constexpr LegacyCommand kAlarmGet{1, 7};
constexpr LegacyCommand kAlarmEnable{1, 8};
constexpr LegacyCommand kAlarmDisable{1, 9};
constexpr LegacyCommand kAlarmSilence{1, 10};
constexpr LegacyCommand kPciInfo{1, 11};
constexpr LegacyCommand kLdDistribution{1, 12};
constexpr LegacyCommand kLdList{1, 13};
constexpr LegacyCommand kPatrolReadStatus{1, 14};
constexpr LegacyCommand kPatrolReadProperties{1, 15};
constexpr LegacyCommand kDriverVersion{1, 19};
constexpr LegacyCommand kPdDistribution{1, 21};
constexpr LegacyCommand kResetController{1, 26};

// Physical drive (type 2): device id at parameter bytes 0-1, sequence at 2-3
constexpr LegacyCommand kPdInfo{2, 0};
// Parameter byte n lies at record offset 8 + n, so the device id is at offsets 8-9 and the
// sequence at 10-11.
constexpr LegacyCommand kPdRebuildStart{2, 5};
constexpr LegacyCommand kPdRebuildStop{2, 6};
constexpr LegacyCommand kPdProgress{2, 7};
constexpr LegacyCommand kPdLocateStart{2, 8};
constexpr LegacyCommand kPdLocateStop{2, 9};
constexpr LegacyCommand kPdMakeGlobalSpare{2, 10};
constexpr LegacyCommand kPdMakeDedicatedSpare{2, 11};
constexpr LegacyCommand kPdRemoveSpare{2, 13};
constexpr LegacyCommand kPdPrepareRemoval{2, 14};
constexpr LegacyCommand kPdUndoRemoval{2, 15};
constexpr LegacyCommand kPdLdsOfPd{2, 16};
constexpr LegacyCommand kPdClearStart{2, 17};
constexpr LegacyCommand kPdClearStop{2, 18};
constexpr LegacyCommand kPdSetState{2, 19};

// Logical drive (type 3): target id at parameter byte 2, sequence at 0-1
constexpr LegacyCommand kLdInfo{3, 0};
// The order is the reverse of the physical-drive commands: sequence at record offsets 8-9, target
// id at 10.
constexpr LegacyCommand kLdSetProperties{3, 2};
constexpr LegacyCommand kLdDelete{3, 3};
constexpr LegacyCommand kLdLocateStart{3, 4};
constexpr LegacyCommand kLdLocateStop{3, 5};
constexpr LegacyCommand kLdCcStart{3, 6};
constexpr LegacyCommand kLdCcStop{3, 7};
constexpr LegacyCommand kLdProgress{3, 8}; // target id at parameter bytes 0-1
constexpr LegacyCommand kLdInitStart{3, 9};
constexpr LegacyCommand kLdInitStop{3, 10};

// Configuration (type 4)
constexpr LegacyCommand kCfgRead{4, 0};
constexpr LegacyCommand kCfgAdd{4, 1};
constexpr LegacyCommand kCfgClear{4, 2};
constexpr LegacyCommand kCfgForeignScan{4, 3};
// The answer has the layout of kCfgRead, described in configdata.
constexpr LegacyCommand kCfgForeignPreview{4, 5};
constexpr LegacyCommand kCfgForeignImport{4, 6};
constexpr LegacyCommand kCfgForeignClear{4, 7};
constexpr LegacyCommand kCfgAllowedOptions{4, 9};

// Energy pack (type 5)
constexpr LegacyCommand kBbuStatus{5, 0};
constexpr LegacyCommand kBbuCapacity{5, 1};
constexpr LegacyCommand kBbuDesignInfo{5, 2};
constexpr LegacyCommand kBbuGetProperties{5, 4};
// The key alone does not tell the two operations apart; the data size must be checked too.
constexpr LegacyCommand kBbuSetPropertiesOrLearn{5, 5}; // no data: learn; 32 bytes: properties
constexpr LegacyCommand kBbuSleep{5, 6};

// Events (type 7)
constexpr LegacyCommand kEventInfo{7, 0};
constexpr LegacyCommand kEventList{7, 1};
constexpr LegacyCommand kEventClear{7, 2};

// Enclosure (type 8): enclosure id at parameter bytes 0-1
constexpr LegacyCommand kEnclosureStatus{8, 1};
constexpr LegacyCommand kEnclosureStatusExt{8, 5};

// Miscellaneous (type 10)
constexpr LegacyCommand kFormatPd{10, 0};
// Mirrors kAlarmSilence (1/10): the keys are 0x0A01 and 0x010A, so swapped numbers would name a
// different valid command.
constexpr LegacyCommand kFormatLd{10, 1};
constexpr LegacyCommand kDdInfo{10, 2};
constexpr LegacyCommand kSsdInfo{10, 3};

} // namespace legacy
} // namespace drovex
