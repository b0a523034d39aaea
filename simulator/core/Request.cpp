/*
 * Brings the three ways of sending a command to the one Request shape that the handlers work on.
 * parseRequest checks the caller's record and fills in form, arguments and data buffer; the
 * accessors then pick device, target or sequence from the mailbox or the parameters by form, and
 * answer writes a record back. The data pointer leads into the caller's memory, so a request must
 * not outlive the call it was built for.
 */
#include "simulator/core/Request.h"

#include "controllerlib/LegacyCommands.h"
#include "controllerlib/LibStatus.h"

#include <algorithm>
#include <cstring>

namespace drovexsim {

void Request::answer(const std::vector<std::uint8_t>& record) const
{
    // A 10-byte record with a 4-byte buffer copies 4 bytes; with a larger buffer the bytes after
    // the record stay as they were.
    std::size_t n = std::min<std::size_t>(record.size(), length);
    if (n != 0 && data != nullptr) {
        std::memcpy(data, record.data(), n);
    }
}

std::uint16_t Request::pdDevice() const
{
    return dcmd() ? mboxView().u16(0) : paramView().u16(0);
}

std::uint16_t Request::pdSequence() const
{
    return dcmd() ? mboxView().u16(2) : paramView().u16(2);
}

std::uint8_t Request::ldTarget() const
{
    if (dcmd()) {
        return mbox[0];
    }
    if (drovex::legacyKey(type, cmd) == drovex::legacyKey(drovex::legacy::kLdProgress)) {
        return params[0];
    }
    return params[2];
}

std::uint16_t Request::ldSequence() const
{
    return dcmd() ? mboxView().u16(2) : paramView().u16(0);
}

std::uint16_t parseRequest(Edition edition, drovex::LibCommandParam& param, Request& req)
{
    // A refused record leaves the form Legacy, no data and length 0, so process can still trace
    // it.
    req = Request();
    req.edition = edition;
    req.raw = &param;
    req.type = param.cmdType;
    req.cmd = param.cmd;
    req.cmdFlag = param.cmdFlag;
    req.ctrlId = param.ctrlId;
    std::memcpy(req.params, param.cmdParam, sizeof(req.params));
    void* block = param.pData;
    std::uint32_t blockSize = param.dataSize;
    if (block == nullptr && blockSize != 0) {
        return drovex::kStatusInvalidParameter;
    }

    if (param.cmdType == drovex::kTypePassthrough && param.cmd == drovex::kPassthroughDcmd) {
        if (block == nullptr || blockSize < sizeof(drovex::DcmdFrame)) {
            return drovex::kStatusInvalidParameter;
        }
        drovex::DcmdFrame frame;
        std::memcpy(&frame, block, sizeof(frame));
        if (frame.length != 0 && frame.pData == nullptr) {
            return drovex::kStatusInvalidParameter;
        }
        req.form = Form::Dcmd;
        req.opcode = frame.opcode;
        req.direction = frame.direction;
        std::memcpy(req.mbox, frame.mbox, sizeof(req.mbox));
        req.data = static_cast<std::uint8_t*>(frame.pData);
        req.length = frame.pData ? frame.length : 0;
        return drovex::kStatusOk;
    }

    if (param.cmdType == drovex::kTypePassthrough && param.cmd == drovex::kPassthroughScsi) {
        if (block == nullptr || blockSize < drovex::kScsiFrameHeaderSize) {
            return drovex::kStatusInvalidParameter;
        }
        drovex::ScsiPassthruFrame frame;
        std::memcpy(&frame, block, sizeof(frame));
        // The CDB length bounds the copy into req.cdb. The subtraction can't wrap, as the check
        // above has made blockSize at least the header size.
        if (frame.cdbLength > drovex::kScsiCdbMax ||
            frame.dataLength > blockSize - drovex::kScsiFrameHeaderSize) {
            return drovex::kStatusInvalidParameter;
        }
        req.form = Form::Scsi;
        req.scsiDevice = frame.deviceId;
        req.cdbLength = frame.cdbLength;
        std::memcpy(req.cdb, frame.cdb, frame.cdbLength);
        // Points past the header in the caller's block, so what a handler writes there reaches the
        // caller without a copy back.
        req.data = static_cast<std::uint8_t*>(block) + drovex::kScsiFrameHeaderSize;
        req.length = frame.dataLength;
        return drovex::kStatusOk;
    }

    req.form = Form::Legacy;
    req.data = static_cast<std::uint8_t*>(block);
    req.length = block ? blockSize : 0;
    return drovex::kStatusOk;
}

} // namespace drovexsim
