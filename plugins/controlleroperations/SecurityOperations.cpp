// Drive security of a controller: the descriptor (GET
// .../operations/SECURITY: the key actions allowed now, the key id, the
// controller-suggested key, the key modes and the drives that may be
// secured) and the key actions (POST ENABLE, DISABLE, CHANGE, UNLOCK).
//
// Key material (the suggested key, a key, pass phrase or verification of a
// request) is never logged; the suggested key goes only to a session with
// full access.
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/model/MaintenancePredicates.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// The GET lists these texts in its descriptor and the POST compares the request's action with them
// exactly, so a text in another case is refused. SECURE-JBOD is listed by the GET but is not among
// the actions the POST below accepts.
const char* const ACTION_ENABLE = "ENABLE";
const char* const ACTION_DISABLE = "DISABLE";
const char* const ACTION_CHANGE = "CHANGE";
const char* const ACTION_UNLOCK = "UNLOCK";
const char* const ACTION_SECURE_JBOD = "SECURE-JBOD";
// keyModes offers these texts and readKeyRequest accepts no others. When the create command is
// sent, TPM and EKM each set a selector of their own, and LKM is the case with both at 0.
const char* const MODE_LKM = "LKM";
const char* const MODE_TPM = "TPM";
const char* const MODE_EKM = "EKM";
const char* const PASS_PHRASE = "passPhrase";
const char* const VERIFICATION = "verification";
const char* const MODE = "mode";
const char* const PHYSICAL_DEVICES_SEGMENT = "/physicalDevices/";

// The controller itself as the device of a key-id read.
constexpr std::uint16_t CONTROLLER_DEVICE = 0xFFFF;
// Key-id selector: 1 the id for a key to create, 0 the id of the key in force.
constexpr std::uint8_t NEW_KEY = 1;
constexpr std::uint8_t KEY_IN_FORCE = 0;
// BIOS data byte 9 values that allow external key management.
constexpr std::uint8_t EKM_BIOS_VALUES[] = {1, 16};

// Positions in the GET's `allowed` vector. They must keep the order of the action texts listed
// there, because flags and texts go out as two parallel lists: UNLOCK is 3 and its text is the
// fourth. ACTION_COUNT stays last, as it gives the vector its size.
enum { ENABLE, DISABLE, CHANGE, UNLOCK, SECURE_JBOD, ACTION_COUNT };

// Turns a nonzero controller status into the reply. Only the number reaches the log, so a failed
// key command leaves no key text there.
Status failed(const FrameRequest& r, support::Reply& reply, int status)
{
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    return r.commandFailure(reply, status);
}

// The key id (selector `selector`) and, for a session with full access, the
// controller-suggested key; the status of the first read that failed.
int readKeyValues(const FrameRequest& r, std::uint8_t selector, json::Object& parameters)
{
    std::vector<std::uint8_t> keyId(drovex::keyid::kSize, 0);
    int status = r.table->getKeyIDForDevice(r.controllerId.value(), selector, CONTROLLER_DEVICE, keyId.data(),
                                            r.serverId.c_str(), r.sessionId.c_str());
    // On failure `parameters` has not been touched yet, and the caller answers with the status
    // instead of a descriptor.
    if (status != 0) {
        return status;
    }
    parameters[JC::SECURITY_KEY_ID] =
        json::String(drovex::ConstRecord(keyId.data(), keyId.size()).text(drovex::keyid::kText));
    // The access check stands before the second command, so for a session without full access the
    // suggested key is not even read. The key id alone is a complete result here, hence status 0.
    if (!r.fullAccess) {
        return 0;
    }
    std::vector<std::uint8_t> key(drovex::suggestedkey::kSize, 0);
    status = r.table->getControllerSuggestedScurityKey(r.controllerId.value(), key.data(), r.serverId.c_str(),
                                                       r.sessionId.c_str());
    if (status != 0) {
        return status;
    }
    // The whole buffer is read as one text, so its last byte is forced to zero: the text ends
    // inside the buffer even if every byte was filled.
    key.back() = 0;
    parameters[JC::SECURITY_KEY] =
        json::String(drovex::ConstRecord(key.data(), key.size()).text(0, key.size()));
    return 0;
}

// The disks that may be secured, for a session with full access; the
// status of the first read that failed.
int secureableDrives(const FrameRequest& r, json::Array& uris)
{
    const PhysicalDeviceList list(*r.table, r.controllerId.value(), r.serverId, r.sessionId);
    // The list carries the status of its own read, which must be 0 before its entries mean
    // anything.
    if (list.status() != 0) {
        return list.status();
    }
    const std::string base = r.controllerUri() + PHYSICAL_DEVICES_SEGMENT;
    for (const PhysicalDeviceList::Entry& entry : list.entries()) {
        // Other devices are dropped before the read of the single device, so they cost no command
        // and cannot make the list fail.
        if (entry.scsiDevType != drovex::pdlist::kScsiTypeDisk) {
            continue;
        }
        std::vector<std::uint8_t> info(drovex::pdinfo::kSize, 0);
        const int status = r.table->getPhysicalDeviceInfo(r.controllerId.value(), entry.deviceId, info.data(),
                                                          r.serverId.c_str(), r.sessionId.c_str());
        // One unreadable disk ends the whole list. `uris` may already hold disks found before it,
        // so a caller must look at the status before using the array.
        if (status != 0) {
            return status;
        }
        // Access is tested only after the read: a session without full access gets status 0 and an
        // empty array, or the status of a read that failed. The empty array in turn makes the GET
        // report SECURE-JBOD as not allowed.
        if (drovex::ConstRecord(info.data(), info.size()).flag(drovex::pdinfo::kAllowEnableSecurity) &&
            r.fullAccess) {
            uris.Insert(json::String(base + std::to_string(entry.deviceId)));
        }
    }
    return 0;
}

// Collects the modes independently of each other, in the fixed order LKM, TPM, EKM. A controller
// with the security and TPM flags but without the EKM flag yields LKM and TPM, and its BIOS data
// is not read. An empty array means that no mode is offered.
json::Array keyModes(const FrameRequest& r, const drovex::ConstRecord& ctrlInfo)
{
    json::Array modes;
    if (ctrlInfo.flag(drovex::ctrlinfo::kAdapterOperationsSupportSecurity)) {
        modes.Insert(json::String(MODE_LKM));
    }
    if (ctrlInfo.flag(drovex::ctrlinfo::kHwPresentTpm)) {
        modes.Insert(json::String(MODE_TPM));
    }
    if (ctrlInfo.flag(drovex::ctrlinfo::kAdapterOperationsSupportEKM)) {
        // EKM needs two things, the controller's flag and a fitting BIOS value. A failed BIOS read
        // only leaves EKM out; unlike the other reads of the descriptor, it does not fail the
        // request.
        std::vector<std::uint8_t> bios(drovex::biosdata::kSize, 0);
        if (r.table->getControllerBIOSData(r.controllerId.value(), bios.data(), r.serverId.c_str(),
                                           r.sessionId.c_str()) == 0) {
            const auto ekm = static_cast<std::uint8_t>(
                drovex::ConstRecord(bios.data(), bios.size()).get(drovex::biosdata::kEkmStatus));
            // A status byte of 1 or 16 adds the mode; 0 or 2, for example, does not.
            if (std::find(std::begin(EKM_BIOS_VALUES), std::end(EKM_BIOS_VALUES), ekm) !=
                std::end(EKM_BIOS_VALUES)) {
                modes.Insert(json::String(MODE_EKM));
            }
        }
    }
    return modes;
}

// Copies as strncpy does: at most the field's width, no end when the text fills it.
void copyText(std::vector<std::uint8_t>& record, drovex::TextField field, const std::string& text)
{
    // Bytes of the field beyond the text keep what the record held. Both callers pass a zeroed
    // record, so 10 characters in a 32-byte field are followed by 22 zeros, while 40 characters
    // would be cut to 32. The record must already reach to the end of the field, since nothing
    // here enlarges it.
    std::copy_n(text.begin(), std::min(text.size(), field.width),
                record.begin() + static_cast<std::ptrdiff_t>(field.offset));
}

// What ENABLE and CHANGE send: the create record and its mode selectors.
struct KeyRequest {
    std::string keyId, key, passPhrase, verification, mode;
};

// The texts of "parameters": the mode (and for CHANGE the verification)
// required, the others optional (absent: empty); one of another kind
// refuses, and so does a key text holding a NUL, where the controller's
// field would end it (a key cut short), or a CR or LF.
bool readKeyRequest(const json::Object& parameters, bool change, KeyRequest& k)
{
    using support::memberOf;
    using support::strictLine;
    using support::strictText;
    // The mode needs no check for line breaks, because it must equal one of three fixed texts at
    // the end. The other members are free text that goes into the controller's fields, so they are
    // read as single lines.
    const support::StrictMember<std::string> mode = strictText(memberOf(parameters, MODE));
    const support::StrictMember<std::string> verification = strictLine(memberOf(parameters, VERIFICATION));
    const support::StrictMember<std::string> keyId = strictLine(memberOf(parameters, JC::SECURITY_KEY_ID));
    const support::StrictMember<std::string> key = strictLine(memberOf(parameters, JC::SECURITY_KEY));
    const support::StrictMember<std::string> passPhrase = strictLine(memberOf(parameters, PASS_PHRASE));
    // valid() is asked of the required members and refused() of the optional ones, so an absent
    // key id, key or pass phrase passes as empty while an unacceptable one stops the request.
    if (!mode.valid() || (change && !verification.valid()) || keyId.refused() || key.refused() ||
        passPhrase.refused()) {
        return false;
    }
    k.mode = mode.value;
    // For ENABLE the verification stays empty even if the request carries one. Otherwise
    // createRecord could take it as the key.
    k.verification = change ? verification.value : k.verification;
    k.keyId = keyId.value;
    k.key = key.value;
    k.passPhrase = passPhrase.value;
    // The mode is judged after `k` has been filled, so the contents of `k` count only when the
    // result is true.
    return k.mode == MODE_LKM || k.mode == MODE_TPM || k.mode == MODE_EKM;
}

std::vector<std::uint8_t> createRecord(const KeyRequest& k)
{
    std::vector<std::uint8_t> record(drovex::createkey::kSize, 0);
    // A CHANGE that names no new key sends its verification in the key field instead. The zeroed
    // record leaves an absent pass phrase or key id as zero bytes.
    copyText(record, drovex::createkey::kKey, k.key.empty() ? k.verification : k.key);
    copyText(record, drovex::createkey::kPassPhrase, k.passPhrase);
    copyText(record, drovex::createkey::kKeyId, k.keyId);
    return record;
}

// A change-key-sized buffer with the verification; the authenticate command sends its first 32 bytes.
std::vector<std::uint8_t> verificationRecord(const std::string& verification)
{
    std::vector<std::uint8_t> record(drovex::changekey::kSize, 0);
    copyText(record, drovex::changekey::kVerification, verification);
    return record;
}

} // namespace

// Builds the descriptor in a local object and hands it over only in the last step, so a read that
// fails on the way is answered by its status and not by a half-filled descriptor. The controller's
// information record comes first because the key state, the allowed flags and the modes are
// derived from it.
Status ControllerOperationsPlugin::getControllerSecurityOperations(const RequestTarget& params,
                                                                   const json::Object& /*request*/,
                                                                   json::Object& response)
{
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getControllerSecurityOperations",
                                       {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 1.
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                r.sessionId.c_str());
        if (status != 0) {
            return failed(r, reply, status);
        }
        const drovex::ConstRecord ctrlInfo(info.data(), info.size());
        // 2.
        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_SECURITY);
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        // Kept in a variable because the reboot-required member below is built from the same list.
        const json::Array actions =
            model::texts({ACTION_ENABLE, ACTION_DISABLE, ACTION_CHANGE, ACTION_UNLOCK, ACTION_SECURE_JBOD});
        props[JC::ACTION] = actions;
        const bool security = ctrlInfo.flag(drovex::ctrlinfo::kAdapterOperationsSupportSecurity);
        const bool keyAssigned = ctrlInfo.flag(drovex::ctrlinfo::kStatusLockKeyAssigned);
        // Everything starts as refused, so a controller without security support reports ENABLE,
        // DISABLE and CHANGE as not allowed without a further test.
        std::vector<bool> allowed(ACTION_COUNT, false);
        json::Object parameters;
        // 3., 4.
        if (security) {
            // ENABLE excludes DISABLE and CHANGE: the first needs a controller without a key, the
            // other two need one. With a key assigned, one locked drive and no drive to secure,
            // the five flags are false, true, true, true, false.
            allowed[ENABLE] = !keyAssigned;
            allowed[DISABLE] = allowed[CHANGE] = keyAssigned;
            // With a key assigned the client sees the id of that key; without one it sees the id
            // meant for the key it may create.
            status = readKeyValues(r, keyAssigned ? KEY_IN_FORCE : NEW_KEY, parameters);
            if (status != 0) {
                return failed(r, reply, status);
            }
        }
        // 5.
        const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
        // Set outside the security branch: it depends on the number of locked drives alone.
        allowed[UNLOCK] = facts.lockedDriveCount() > 0;
        // 6.
        json::Array drives;
        status = secureableDrives(r, drives);
        if (status != 0) {
            return failed(r, reply, status);
        }
        allowed[SECURE_JBOD] = !drives.Empty();
        // 7., 8.
        const json::Array modes = keyModes(r, ctrlInfo);
        if (!modes.Empty()) {
            parameters[JC::ALLOWED_MODE] = modes;
        }
        if (!drives.Empty()) {
            parameters[JC::PHYSICAL_DEVICES] = drives;
        }
        // 9.
        if (std::find(allowed.begin(), allowed.end(), true) != allowed.end()) {
            descriptor[JC::PARAMETERS] = parameters;
        }
        props[JC::IS_ALLOWED] = model::flags(allowed);
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        props[JC::STATE] = json::String(JC::NONE);
        props[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
        descriptor[JC::PROPERTIES] = props;
        // 10.
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// Checks the action before anything is sent, then branches by what each action needs: DISABLE
// needs no parameters, UNLOCK only a verification, ENABLE and CHANGE a full key request. The last
// two share the create command, and CHANGE follows it with a second one.
Status ControllerOperationsPlugin::postControllerSecurityOperations(const RequestTarget& params,
                                                                    const json::Object& request,
                                                                    json::Object& response)
{
    static const FramePolicy policy = {nullptr,
                                       {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 2.
        const std::string action = support::textAt(request, JC::ACTION);
        if (action != ACTION_ENABLE && action != ACTION_DISABLE && action != ACTION_CHANGE &&
            action != ACTION_UNLOCK) {
            return reply.invalidUriParameter();
        }
        int status = 0;
        if (action == ACTION_DISABLE) {
            // 4.
            status =
                r.table->deleteKeyController(r.controllerId.value(), r.serverId.c_str(), r.sessionId.c_str());
            return status != 0 ? failed(r, reply, status) : reply.success();
        }
        // DISABLE has already returned, so a missing "parameters" object refuses only the actions
        // that read it.
        const json::Object* parameters = json::find<json::Object>(request, JC::PARAMETERS);
        if (parameters == nullptr) {
            return reply.invalidUriParameter();
        }
        if (action == ACTION_UNLOCK) {
            // 6. The controller checks a field of 32 bytes: a longer
            // verification is refused, never sent cut.
            static const std::vector<support::MemberRule> UNLOCK_RULES = {
                support::secret(support::atMost(support::line(support::parameterPath(VERIFICATION)),
                                                drovex::authenticatekey::kVerification.width))};
            // The rules run first because a breach carries a text that tells the client why it was
            // refused. With the 32-byte field, 32 characters pass and fill it without a closing
            // zero, while 33 are refused.
            if (const std::optional<support::RuleBreach> breach =
                    support::firstBreach(request, UNLOCK_RULES)) {
                return reply.refusedBecause(&support::Reply::invalidUriParameter, breach->text());
            }
            const support::StrictMember<std::string> verification =
                support::strictLine(support::memberOf(*parameters, VERIFICATION));
            // The member is required: without a usable verification no authenticate command is
            // sent.
            if (!verification.valid()) {
                return reply.invalidUriParameter();
            }
            std::vector<std::uint8_t> record = verificationRecord(verification.value);
            status = r.table->authenticateKeyController(r.controllerId.value(), record.data(),
                                                        r.serverId.c_str(), r.sessionId.c_str());
            return status != 0 ? failed(r, reply, status) : reply.success();
        }
        // 3., 5.
        const bool change = action == ACTION_CHANGE;
        KeyRequest k;
        if (!readKeyRequest(*parameters, change, k)) {
            return reply.invalidUriParameter();
        }
        std::vector<std::uint8_t> create = createRecord(k);
        // After the record come a fixed 0 and the TPM, change and EKM selectors. ENABLE with TPM
        // sends 0, 1, 0, 0; CHANGE with EKM sends 0, 0, 1, 1; ENABLE with LKM sends four zeros.
        status = r.table->createKeyController(
            r.controllerId.value(), create.data(), 0, k.mode == MODE_TPM ? 1 : 0, change ? 1 : 0,
            k.mode == MODE_EKM ? 1 : 0, r.serverId.c_str(), r.sessionId.c_str());
        if (status != 0) {
            return failed(r, reply, status);
        }
        // CHANGE takes two commands in this order: the create command, marked as a change, carries
        // the new key, then this one carries the verification. It is not reached if the create
        // command failed.
        if (change) {
            std::vector<std::uint8_t> record = verificationRecord(k.verification);
            status = r.table->changeKeyController(r.controllerId.value(), record.data(), r.serverId.c_str(),
                                                  r.sessionId.c_str());
            if (status != 0) {
                return failed(r, reply, status);
            }
        }
        // 7.
        return reply.success();
    });
}

} // namespace plugins
