/*
 * Fills the fixed-size records that describe a remote server and passes them to the repository's
 * command table. A caller first fills a record for login or logout, checks the result, and then
 * hands it to loadRemoteServer() or unloadRemoteServer(), which both go through callServerEntry().
 */
#include "plugins/auth/RemoteServerRecords.h"

#include "controllerlib/CommandHelperInfo.h"
#include "plugins/support/CommandTable.h"

#include <cstring>

namespace plugins {
namespace auth {

namespace {

const std::uint32_t CIM_BROKER = 1;
const std::uint16_t CIM_XML_HTTPS_PORT = 5989;
const char* const CIM_NAMESPACE = "veltrax/veltraxbk13";
const char* const CIM_INTEROP_NAMESPACE = "root/interop";

// N is deduced from the array and counts the terminating NUL, so a field of 16 takes at most 15
// characters.
template <std::size_t N> bool fits(const std::string& text, const char (&)[N])
{
    return text.size() < N;
}

// Does not check the length itself: the text must have passed fits() for the same field, or be a
// constant known to fit.
template <std::size_t N> void copyText(char (&field)[N], const std::string& text)
{
    std::memcpy(field, text.data(), text.size());
    field[text.size()] = '\0';
}

using ServerEntry = int (*)(drovex::RemoteServerRecord*);

// Runs a server entry of the repository's command table; its result is not
// examined. False when the repository or its table is not available.
bool callServerEntry(ServerEntry _COMMAND_HELPER_INFO::*entry, drovex::RemoteServerRecord& record)
{
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr || table->*entry == nullptr) {
        return false;
    }
    (table->*entry)(&record);
    return true;
}

} // namespace

bool fillLoginRecord(drovex::RemoteServerRecord& record, const std::string& sessionToken,
                     const std::string& serverId, const std::string& address, const std::string& user,
                     const std::string& password)
{
    std::memset(&record, 0, sizeof record);
    // Every text is checked before the first is copied, so a refusal never leaves a partly filled
    // record.
    if (!fits(sessionToken, record.sessionToken) || !fits(serverId, record.serverId) ||
        !fits(address, record.ipAddress) || !fits(user, record.userName) ||
        !fits(password, record.password)) {
        return false;
    }
    record.brokerType = CIM_BROKER;
    record.port = CIM_XML_HTTPS_PORT;
    copyText(record.sessionToken, sessionToken);
    copyText(record.serverId, serverId);
    copyText(record.ipAddress, address);
    copyText(record.userName, user);
    copyText(record.password, password);
    // The two namespaces are not checked above: with 19 and 12 characters they need fields of at
    // least 20 and 13 bytes.
    copyText(record.cimNamespace, CIM_NAMESPACE);
    copyText(record.cimInteropNamespace, CIM_INTEROP_NAMESPACE);
    return true;
}

bool fillLogoutRecord(drovex::RemoteServerRecord& record, const std::string& sessionToken,
                      const std::string& serverId)
{
    std::memset(&record, 0, sizeof record);
    if (!fits(sessionToken, record.sessionToken) || !fits(serverId, record.serverId)) {
        return false;
    }
    record.brokerType = CIM_BROKER;
    copyText(record.sessionToken, sessionToken);
    copyText(record.serverId, serverId);
    return true;
}

// True says only that the entry was called, not that the server was loaded. The entry gets a
// pointer to the caller's own record, not to a copy.
bool loadRemoteServer(drovex::RemoteServerRecord& record)
{
    return callServerEntry(&_COMMAND_HELPER_INFO::loadServer, record);
}

bool unloadRemoteServer(drovex::RemoteServerRecord& record)
{
    return callServerEntry(&_COMMAND_HELPER_INFO::unLoadServer, record);
}

} // namespace auth
} // namespace plugins
