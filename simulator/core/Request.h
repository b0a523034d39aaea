#pragma once

// One command as the simulator handles it: the DCMD form, the older
// type/command form and SCSI pass-through brought to one shape, with the
// data buffer and its length already checked.

#include "simulator/core/Model.h"

#include "controllerlib/LibCommand.h"
#include "controllerlib/RecordAccess.h"

#include <cstdint>
#include <vector>

namespace drovexsim {

enum class Form : std::uint8_t { Legacy, Dcmd, Scsi };

struct Request {
    Edition edition = Edition::Main;
    Form form = Form::Legacy;
    std::uint8_t type = 0;
    std::uint8_t cmd = 0;
    std::uint8_t cmdFlag = 0;
    std::uint32_t ctrlId = 0;
    std::uint32_t opcode = 0;   // DCMD only
    std::uint8_t direction = 0; // DCMD only
    std::uint8_t mbox[drovex::kMboxSize] = {};
    std::uint8_t params[drovex::kCmdParamSize] = {};
    std::uint8_t* data = nullptr; // DCMD: the frame's buffer; legacy: pData; SCSI: the data after the header
    std::uint32_t length = 0;
    std::uint8_t cdb[drovex::kScsiCdbMax] = {};
    std::uint8_t cdbLength = 0;
    std::uint16_t scsiDevice = 0;
    drovex::LibCommandParam* raw = nullptr;

    bool dcmd() const { return form == Form::Dcmd; }
    drovex::ConstRecord mboxView() const { return drovex::ConstRecord(mbox, sizeof(mbox)); }
    drovex::ConstRecord paramView() const { return drovex::ConstRecord(params, sizeof(params)); }
    drovex::ConstRecord in() const { return drovex::ConstRecord(data, length); }
    drovex::MutableRecord out() const { return drovex::MutableRecord(data, length); }

    // Copies as much of the record as the buffer holds.
    void answer(const std::vector<std::uint8_t>& record) const;

    // Arguments of drive commands: DCMD mailbox bytes 0-3, legacy parameter bytes 0-3.
    std::uint16_t pdDevice() const;
    std::uint16_t pdSequence() const;
    // Arguments of logical-drive commands: DCMD mailbox byte 0 and bytes 2-3;
    // legacy parameter byte 2 and bytes 0-1 (the progress read: bytes 0-1).
    std::uint8_t ldTarget() const;
    std::uint16_t ldSequence() const;
};

// Builds the request from the record; a status other than 0 when the record
// is unusable (null data with a length, a frame too short).
std::uint16_t parseRequest(Edition edition, drovex::LibCommandParam& param, Request& req);

} // namespace drovexsim
