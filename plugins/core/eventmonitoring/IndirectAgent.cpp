#include "plugins/core/eventmonitoring/IndirectAgent.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include "controllerlib/CommandHelperInfo.h"

#include <arpa/inet.h>

#include <cstring>

namespace plugins {
namespace indirectagent {

namespace {

// The broker types the repository holds (0 the local one, 1 the CIM
// broker) and the TCP ports, 1 to 65535.
constexpr std::uint64_t HANDLE_TYPE_MINIMUM = 0;
constexpr std::uint64_t HANDLE_TYPE_MAXIMUM = 1;
constexpr std::uint64_t PORT_MINIMUM = 1;
constexpr std::uint64_t PORT_MAXIMUM = 65535;

// Copies a string member into a field of `width` bytes with its NUL: a text
// on one line, not empty (each names something the host checks, or the id
// the host is loaded under).
// The value and the problem out-parameters: one member read.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool text(const json::Object& body, const char* name, char* field, std::size_t width, std::string& value,
          std::string& problem)
{
    const auto found = body.Find(name);
    if (found == body.end() || !found->element.Is<json::String>()) {
        problem = name;
        return false;
    }
    value = found->element.CastTo<json::String>().Value();
    if (value.empty() || value.size() >= width ||
        value.find_first_of(std::string("\0\r\n", 3)) != std::string::npos) {
        problem = name;
        return false;
    }
    std::memset(field, 0, width);
    std::memcpy(field, value.c_str(), value.size() + 1);
    return true;
}

// A whole number from `minimum` to `maximum`: a fraction or a value
// outside is refused, never cut to another one.
bool number(const json::Object& body, const char* name, std::uint64_t minimum, std::uint64_t maximum,
            std::uint64_t& value, std::string& problem)
{
    const support::StrictMember<std::uint64_t> read =
        support::strictWhole(support::memberOf(body, name), minimum, maximum);
    if (!read.valid()) {
        problem = name;
        return false;
    }
    value = read.value;
    return true;
}

// A required text on one line, not empty, that fits the field `field` with
// its NUL.
template <std::size_t N> support::MemberRule fitting(const char* name, const char (&/*field*/)[N])
{
    return support::required(support::filled(support::atMost(support::line(name), N - 1)));
}

// The same for a password or a session, named by its kind alone.
template <std::size_t N> support::MemberRule fittingSecret(const char* name, const char (&field)[N])
{
    return support::secret(fitting(name, field));
}

bool isIpAddress(const std::string& text)
{
    unsigned char address[sizeof(struct in6_addr)];
    return ::inet_pton(AF_INET, text.c_str(), address) == 1 ||
           ::inet_pton(AF_INET6, text.c_str(), address) == 1;
}

} // namespace

const support::BodyContract& loadBody()
{
    static const drovex::RemoteServerRecord fields{};
    static const support::BodyContract contract = {
        {
            support::required(support::whole("handleType", HANDLE_TYPE_MINIMUM, HANDLE_TYPE_MAXIMUM)),
            support::required(support::whole("port", PORT_MINIMUM, PORT_MAXIMUM)),
            fittingSecret("sessionId", fields.sessionToken),
            fitting("systemId", fields.serverId),
            fitting("serverIP", fields.ipAddress),
            fitting("username", fields.userName),
            fittingSecret("password", fields.password),
            fitting("nameSpace", fields.cimNamespace),
            fitting("interoNameSpace", fields.cimInteropNamespace),
        },
        support::Closed::No,
        std::string(),
        &support::Reply::invalidInput,
    };
    return contract;
}

bool buildServerLoadRecord(const json::Object& body, drovex::RemoteServerRecord& record, std::string& problem)
{
    std::memset(&record, 0, sizeof(record));
    std::uint64_t handleType = 0;
    std::uint64_t port = 0;
    std::string serverIp;
    std::string ignored;
    const bool complete =
        number(body, "handleType", HANDLE_TYPE_MINIMUM, HANDLE_TYPE_MAXIMUM, handleType, problem) &&
        number(body, "port", PORT_MINIMUM, PORT_MAXIMUM, port, problem) &&
        text(body, "sessionId", record.sessionToken, sizeof(record.sessionToken), ignored, problem) &&
        text(body, "systemId", record.serverId, sizeof(record.serverId), ignored, problem) &&
        text(body, "serverIP", record.ipAddress, sizeof(record.ipAddress), serverIp, problem) &&
        text(body, "username", record.userName, sizeof(record.userName), ignored, problem) &&
        text(body, "password", record.password, sizeof(record.password), ignored, problem) &&
        text(body, "nameSpace", record.cimNamespace, sizeof(record.cimNamespace), ignored, problem) &&
        text(body, "interoNameSpace", record.cimInteropNamespace, sizeof(record.cimInteropNamespace), ignored,
             problem);
    if (!complete) {
        std::memset(&record, 0, sizeof(record));
        return false;
    }
    if (!isIpAddress(serverIp)) {
        problem = "serverIP";
        std::memset(&record, 0, sizeof(record));
        return false;
    }
    record.brokerType = static_cast<std::uint32_t>(handleType);
    record.port = static_cast<std::uint16_t>(port);
    return true;
}

support::Reply::Status loadIndirectAgent(const json::Object& request, const _COMMAND_HELPER_INFO* table,
                                         const std::string& requestUri, support::Reply& reply)
{
    // 2.
    if (table == nullptr || table->loadServer == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // 3.
    drovex::RemoteServerRecord record;
    std::string problem;
    if (!buildServerLoadRecord(request, record, problem)) {
        utils::formatted_log_t(utils::ERROR, "loadIndirectAgent: refused member \"%1%\"") % problem;
        return reply.invalidInput();
    }
    // 4, 5.
    const int status = table->loadServer(&record);
    std::memset(record.password, 0, sizeof(record.password));
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "loadIndirectAgent: the server was not loaded (%1%)") % status;
        return support::answerCommandFailure(reply, *table, status, requestUri);
    }
    return reply.success();
}

} // namespace indirectagent
} // namespace plugins
