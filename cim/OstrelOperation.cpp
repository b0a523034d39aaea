/*
 * Runs controller commands on a remote host through its CIM server and maps the outcome to a
 * result code. A caller first authenticates, which opens the session, then looks up the command
 * services, which fills the table of references; only then can runCommand find a target. A command
 * record is serialised, sent as Base64 text and, when the return code calls for it, overwritten
 * from the decoded answer. The methods share the client and the table without a lock. CIM
 * exceptions from the client's requests are caught here, printed and turned into codes.
 */
#include "cim/OstrelOperation.h"

#include "cim/Base64.h"
#include "cim/CommandWire.h"
#include "cim/OstrelResults.h"
#include "compat/cim/CimException.h"
#include "compat/cim/CimPermissions.h"
#include "utils/InstallHome.h"
#include "utils/Preferences.h"

#include <openssl/crypto.h>

#include <iostream>
#include <vector>

namespace ostrel {

namespace {

const char* const CIM_V2 = "root/cimv2";
const char* const PROBE_CLASS = "CIM_ManagedElement";
const char* const SERVICE_CLASS = "Quorin_DrovexCommandService";
const char* const INVOKE = "InvokeCommandEx";
// 100 seconds for one request, not for the session: the client applies the limit to each transfer.
const unsigned long TIMEOUT_MS = 100000;

// Slot of a library type in m_services; -1 for a type without a service.
int slotOf(std::uint32_t libType)
{
    // The slots follow the order 0, 4, 2, 5, so type 4 lands in slot 1 and type 2 in slot 2. A new
    // type needs a case here and room in m_services, which has four entries.
    switch (libType) {
    case 0:
        return 0;
    case 4:
        return 1;
    case 2:
        return 2;
    case 5:
        return 3;
    default:
        return -1;
    }
}

// The client certificate and key below <install home>/bin/; the host's
// certificate is verified against the trust store setting.
cim::TlsContext tlsContext()
{
    std::string home;
    utils::InstallHome::getHomePath(home);
    const std::string bin = home + "/bin/";
    return {bin + "server.cert", bin + "server.key", utils::Preferences::get_instance()->getCimTrustStore()};
}

} // namespace

OstrelOperation::OstrelOperation(const ConnectionSettings& settings) : m_settings(settings) {}

OstrelOperation::~OstrelOperation()
{
    // This copy lives as long as the object, even after disconnect, which wipes only the client's
    // own. OPENSSL_cleanse is used because a plain overwrite just before the memory is freed may
    // be optimised away.
    if (!m_settings.password.empty()) {
        OPENSSL_cleanse(&m_settings.password[0], m_settings.password.size());
    }
}

int OstrelOperation::authenticate()
{
    try {
        // connect only checks its arguments and prepares the handle, without contacting the host.
        // The class read after it is the first request, so an unreachable host or a refused
        // password shows up there.
        m_client.connect(m_settings.ipAddress, m_settings.port, tlsContext(), m_settings.user,
                         m_settings.password);
        m_client.setTimeout(TIMEOUT_MS);
        m_client.getClass(CIM_V2, PROBE_CLASS, true, false, false);
    } catch (const cim::CimException& e) {
        std::cout << "Authenticate Exception: " << e.what() << std::endl;
        return kConnectFailed;
    }
    try {
        // A user without the permission and a check that throws both end in kNoWritePermission, so
        // doubt does not count as permission. The connection stays open in either case.
        if (cim::userMayChangeSystem(m_client, m_settings.user)) {
            return kSuccess;
        }
        std::cout << "No write permissions for this user" << std::endl;
    } catch (const cim::CimException& e) {
        std::cout << "Exception in checking user permissions..." << e.what() << std::endl;
    }
    return kNoWritePermission;
}

int OstrelOperation::lookupCommandServices()
{
    try {
        const cim::CimClass serviceClass =
            m_client.getClass(m_settings.providerNamespace, SERVICE_CLASS, true, true, false);
        // A service class without the method is no error here. On a fresh object the table then
        // stays empty, and runCommand answers kLookupFailed.
        if (!serviceClass.hasMethod(INVOKE)) {
            return kSuccess;
        }
    } catch (const cim::CimException& e) {
        std::cout << "Exception: " << e.what() << std::endl;
        return kLookupFailed;
    }
    try {
        const std::vector<cim::CimInstance> instances = m_client.enumerateInstances(
            m_settings.providerNamespace, SERVICE_CLASS, true, true, false, false);
        for (const cim::CimInstance& instance : instances) {
            const cim::CimProperty* libType = instance.find("LibType");
            std::uint32_t type = 0;
            // One unusable instance does not end the search; the loop goes on with the next.
            if (libType == nullptr || libType->value.isNull || libType->value.type != cim::CimType::Uint32) {
                std::cout << "LibType property not found in Instance: " << instance.path.toText()
                          << std::endl;
                continue;
            }
            // Types other than 0, 4, 2 and 5 are ignored. If two instances report the same type,
            // the later one replaces the earlier.
            if (libType->value.toUint32(type) && slotOf(type) >= 0) {
                m_services[slotOf(type)] = instance.path;
            }
        }
    } catch (const cim::CimException& e) {
        std::cout << "Exception in initDrovexCmdServiceRef:" << e.what() << std::endl;
        return kLookupFailed;
    }
    return kSuccess;
}

const cim::CimObjectPath* OstrelOperation::service(std::uint8_t libType) const
{
    const int slot = slotOf(libType);
    // An empty path marks a slot that no lookup has filled. The pointer returned below leads into
    // the table, so a later lookup can change what it refers to.
    if (slot < 0 || m_services[slot].empty()) {
        return nullptr;
    }
    return &m_services[slot];
}

int OstrelOperation::runCommand(void* record, std::uint8_t libType)
{
    // Bytes 4 to 7 of the record hold the controller id, lowest byte first, and its top byte is
    // the library type. With 01 00 00 04 there, the id is 0x04000001, so type 4 and slot 1 are
    // chosen. Reading byte by byte needs no alignment and does not depend on the machine's byte
    // order.
    if (libType == BY_CONTROLLER_ID) {
        std::uint32_t ctrlId = 0;
        for (int k = 0; k < 4; ++k) {
            ctrlId |= std::uint32_t(static_cast<const std::uint8_t*>(record)[4 + k]) << (8 * k);
        }
        libType = std::uint8_t(ctrlId >> 24);
    }
    const cim::CimObjectPath* reference = service(libType);
    if (reference == nullptr) {
        // Nothing runs: the record stays as it came (an answer of 0 would
        // pass the unchanged buffer off as controller data).
        std::cout << "No matching DrovexCommandService reference found" << std::endl;
        return kLookupFailed;
    }
    std::vector<std::uint8_t> request;
    const int built = serialiseCommand(record, request);
    if (built != kSuccess) {
        return built;
    }
    const std::string text = encodeBase64(request);
    if (text.empty()) {
        std::cout << "Base64 encoding failed\n" << std::flush;
        return kEncodingFailed;
    }
    try {
        const cim::CimMethodResult result = m_client.invokeMethod(
            m_settings.providerNamespace, *reference, INVOKE, {{"cmd", cim::CimValue::string(text)}});
        std::uint32_t value = 0;
        // A non-zero method result is passed on as the failure code. An unreadable result that
        // leaves the value at 0 becomes kCommandException, since returning 0 would read as
        // success.
        if (!result.returnValue.toUint32(value) || value != 0) {
            std::cout << " InvokeMethod failed " << result.returnValue.text << std::endl;
            return value != 0 ? int(value) : kCommandException;
        }
        // This code comes from an output parameter and is separate from the method result above; a
        // missing, null or differently typed one counts as 0.
        std::uint32_t returnCode = 0;
        const cim::CimValue* code = result.out("ReturnCode");
        if (code != nullptr && !code->isNull && code->type == cim::CimType::Uint32) {
            code->toUint32(returnCode);
        }
        // The code decides whether the answer is copied to the caller; if not, the record is left
        // untouched.
        if (!copiesBack(returnCode)) {
            return int(returnCode);
        }
        const cim::CimValue* answerText = result.out("cmd");
        // A missing or null answer is decoded as an empty text, so it needs no branch of its own.
        // The emptiness check comes before copyBack, which is the only step here that writes to
        // the record.
        const std::vector<std::uint8_t> answer =
            decodeBase64(answerText != nullptr && !answerText->isNull ? answerText->text : std::string());
        if (answer.empty()) {
            std::cout << "Base64 decoding failed\n" << std::flush;
            return kDecodingFailed;
        }
        copyBack(answer, record);
        return int(returnCode);
    } catch (const cim::CimException& e) {
        std::cout << "Exception in processCmd: " << e.what() << std::endl;
        return kCommandException;
    }
}

int OstrelOperation::disconnect()
{
    try {
        // The client drops its handle and wipes its password, while the settings keep theirs, so
        // authenticate can be called again.
        m_client.disconnect();
    } catch (const cim::CimException& e) {
        std::cout << "Disconnect Exception: " << e.what() << std::endl;
        return kDisconnectFailed;
    }
    return kSuccess;
}

} // namespace ostrel
