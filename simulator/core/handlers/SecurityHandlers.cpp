// Drive security: the controller's key id and suggested key, and the lock
// key's create, change, authenticate and delete. The key, the pass phrase
// and the verification are kept in the model only; nothing here writes them
// anywhere (the trace leaves out the data of these commands).
#include "simulator/core/handlers/HandlerSupport.h"

#include "simulator/core/EventFactory.h"
#include "simulator/core/RecordTargets.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/WholeRecords.h"

#include <algorithm>

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::uint16_t CONTROLLER_DEVICE = 0xFFFF;
// Mailbox byte 2 of the key-id read: 1 asks for the id of a key to create.
constexpr std::size_t KEY_ID_SELECTOR = 2;
// Events that make a repository read the controller's records again.
constexpr std::uint32_t KEY_CREATED = 308;
constexpr std::uint32_t KEY_CHANGED = 309;
constexpr std::uint32_t KEY_DELETED = 310;
constexpr std::uint32_t DRIVE_UNLOCKED = 113;

// strncpy-copied text: up to its end or the copy width.
std::string textOf(const Request& req, TextField field)
{
    return req.in().text(field);
}

// The id the controller proposes for a new key.
std::string proposedKeyId(const Controller& c)
{
    return "BK-" + c.serial + "-" + std::to_string(c.settings.keyId.size() + 1);
}

std::uint16_t keyId(Context& ctx, const Request& req)
{
    if (req.mboxView().u16(0) != CONTROLLER_DEVICE) {
        return answerBlobOrZeros(ctx, req); // a drive's key id: the "@<device>" blob
    }
    const Controller& c = ctx.ctrl;
    const std::string id =
        !c.lockKeyAssigned && req.mbox[KEY_ID_SELECTOR] == 1 ? proposedKeyId(c) : c.settings.keyId;
    Bytes record(keyid::kSize, 0);
    MutableRecord(record.data(), record.size()).setText(keyid::kText, id);
    return answerRecord(req, record);
}

std::uint16_t suggestedKey(Context& ctx, const Request& req)
{
    if (findBlob(ctx.ctrl, req) != nullptr) {
        return answerBlobOrZeros(ctx, req);
    }
    Bytes record(suggestedkey::kSize, 0);
    MutableRecord(record.data(), record.size())
        .setText(0, suggestedkey::kSize, "Sugg-" + ctx.ctrl.serial + "!9z");
    return answerRecord(req, record);
}

// Without a key: creates it (not in the change-LKM mode). With one: stages
// the change that the change command applies (not in the plain LKM mode).
std::uint16_t createKey(Context& ctx, const Request& req)
{
    if (!hasInput(req, createkey::kSize)) {
        return kStatusInvalidParameter;
    }
    Controller& c = ctx.ctrl;
    const std::uint8_t mode = req.mbox[0];
    const std::string key = textOf(req, createkey::kKey);
    const std::string id = textOf(req, createkey::kKeyId);
    if (c.lockKeyAssigned) {
        if (mode == createkey::kModeLkm) {
            return kStatusWrongState;
        }
        c.security.changeStaged = true;
        c.security.stagedKey = key;
        c.security.stagedKeyId = id;
        c.security.stagedMode = mode;
        return kStatusOk;
    }
    if (mode == createkey::kModeChangeLkm) {
        return kStatusWrongState;
    }
    c.lockKeyAssigned = true;
    c.security.key = key;
    c.security.mode = mode;
    c.settings.keyId = id.empty() ? proposedKeyId(c) : id;
    ctx.raise(controllerEvent(KEY_CREATED, "Drive security key created"));
    return kStatusOk;
}

// Applies the staged change when the verification is the key in force
// (nothing staged: the key stays).
std::uint16_t changeKey(Context& ctx, const Request& req)
{
    Controller& c = ctx.ctrl;
    if (!c.lockKeyAssigned) {
        return kStatusWrongState;
    }
    if (!hasInput(req, changekey::kSize)) {
        return kStatusInvalidParameter;
    }
    const bool staged = c.security.changeStaged;
    c.security.changeStaged = false;
    if (textOf(req, changekey::kVerification) != c.security.key) {
        return kStatusInvalidParameter;
    }
    if (!staged) {
        return kStatusOk;
    }
    c.security.key = c.security.stagedKey.empty() ? c.security.key : c.security.stagedKey;
    c.security.mode = c.security.stagedMode;
    if (!c.security.stagedKeyId.empty()) {
        c.settings.keyId = c.security.stagedKeyId;
    }
    ctx.raise(controllerEvent(KEY_CHANGED, "Drive security key changed"));
    return kStatusOk;
}

// Unlocks the locked drives whose key is the verification (its first 32
// characters); refused when it unlocks none. Without locked drives it
// accepts the controller's own key only.
std::uint16_t authenticateKey(Context& ctx, const Request& req)
{
    if (!hasInput(req, authenticatekey::kSize)) {
        return kStatusInvalidParameter;
    }
    const std::string verification = textOf(req, authenticatekey::kVerification);
    const bool anyLocked =
        std::any_of(ctx.ctrl.drives.begin(), ctx.ctrl.drives.end(), [](const Drive& d) { return d.locked; });
    if (!anyLocked) {
        // Nothing to unlock: the controller's own key is checked.
        const bool own =
            ctx.ctrl.lockKeyAssigned &&
            ctx.ctrl.security.key.substr(0, authenticatekey::kVerification.width) == verification;
        return own ? kStatusOk : kStatusWrongState;
    }
    int unlocked = 0;
    for (Drive& d : ctx.ctrl.drives) {
        if (d.locked && d.lockKey.substr(0, authenticatekey::kVerification.width) == verification) {
            d.locked = false;
            ++unlocked;
            ctx.raise(pdEvent(DRIVE_UNLOCKED, d.deviceId, "Drive unlocked"));
        }
    }
    return unlocked > 0 ? kStatusOk : kStatusInvalidParameter;
}

std::uint16_t deleteKey(Context& ctx, const Request&)
{
    Controller& c = ctx.ctrl;
    if (!c.lockKeyAssigned) {
        return kStatusWrongState;
    }
    c.lockKeyAssigned = false;
    c.security = SecurityKey();
    c.settings.keyId.clear();
    ctx.raise(controllerEvent(KEY_DELETED, "Drive security key deleted"));
    return kStatusOk;
}

} // namespace

const std::vector<Command>& securityCommands()
{
    static const std::vector<Command> commands = {
        {"getKeyIDForDevice", dcmd::kSecurityGetKeyId, kNoLegacy, keyId},
        {"getControllerSuggestedScurityKey", dcmd::kSecurityGetSuggestedKey, kNoLegacy, suggestedKey},
        {"createKeyController", dcmd::kSecurityCreateKey, kNoLegacy, createKey},
        {"changeKeyController", dcmd::kSecurityChangeKey, kNoLegacy, changeKey},
        {"authenticateKeyController", dcmd::kSecurityAuthenticateKey, kNoLegacy, authenticateKey},
        {"deleteKeyController", dcmd::kSecurityDeleteKey, kNoLegacy, deleteKey},
    };
    return commands;
}

} // namespace drovexsim
