#pragma once

// Small helpers shared by the handler files.

#include "simulator/core/CommandTable.h"
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LegacyCommands.h"
#include "controllerlib/LibStatus.h"

#include <string>

namespace drovexsim {

// The key of a blob for the request: "0x%08X" (DCMD) or "t/c" (legacy).
std::string blobKey(const Request& req);

// The configured blob for the request: the key with "@<device>" appended
// (see requestDevice), else with ":<mbox byte 0>", else the key alone; null
// when there is none.
const Bytes* findBlob(const Controller& c, const Request& req);

// Answers the configured blob for the request, else zeros; always status 0.
std::uint16_t answerBlobOrZeros(Context& ctx, const Request& req);

// Answers a record; status 0.
inline std::uint16_t answerRecord(const Request& req, const Bytes& record)
{
    req.answer(record);
    return drovex::kStatusOk;
}

// A command that needs data from the caller: its length must cover `size`.
inline bool hasInput(const Request& req, std::size_t size)
{
    return req.data != nullptr && req.length >= size;
}

// An erase start carries the firmware's two confirmation bytes in mailbox
// bytes 5 and 6.
inline bool eraseConfirmed(const Request& req)
{
    return req.mbox[5] == drovex::dcmd::kEraseConfirmation[0] &&
           req.mbox[6] == drovex::dcmd::kEraseConfirmation[1];
}

// A reset applies the image a GX3 controller keeps pending since its flash:
// the package version and the application firmware version it names
// (MaintenanceHandlers.cpp).
void applyPendingImage(Context& ctx);

// A reboot applies the pending personality and profile (ModeHandlers.cpp).
void applyPendingModes(Context& ctx);

constexpr int legacyOf(drovex::LegacyCommand c)
{
    return drovex::legacyKey(c);
}

} // namespace drovexsim
