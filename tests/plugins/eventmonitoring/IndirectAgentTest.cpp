// POST "/loadIndirectAgent" after its access check: the body into the
// 1,328-byte server-load record, byte by byte, the refused bodies, the
// repository's refusal of a load answered as a failure, and no further event
// registration for a loaded server.
#include "plugins/core/eventmonitoring/IndirectAgent.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plugins::indirectagent::loadIndirectAgent;

// Bytes of the record from the latest load. The command table holds plain function pointers, which
// cannot capture, so the fakes report to the tests through these globals and SetUp resets them
// before each test.
std::vector<std::uint8_t> g_loaded;
int g_loads = 0;
// What the fake loadServer returns. The tests pair 0 with an answer of 200 and other values with
// 500.
int g_loadStatus = 0;
int g_registrations = 0;

// Copies the whole record while the call runs, so the tests can inspect it afterwards without
// depending on how long the caller keeps the original.
int loadServer(drovex::RemoteServerRecord* record)
{
    ++g_loads;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record);
    g_loaded.assign(bytes, bytes + sizeof(*record));
    return g_loadStatus;
}

int registerCallback(CommandHelperEventCallback, const char*)
{
    return ++g_registrations;
}

// Status 3 maps to a text holding a hexadecimal number, other values to a text without one.
// ARefusedLoadAnswersItsFailure relies on both forms.
const char* errorDesc(std::uint32_t status)
{
    return status == 3 ? "0x11001" : "Error";
}

// The table is built once and shared by the tests. Value-initialization leaves every entry not set
// here zero, so a handler that starts to use another entry needs a fake for it here first.
const _COMMAND_HELPER_INFO* table()
{
    static const _COMMAND_HELPER_INFO fake = [] {
        _COMMAND_HELPER_INFO t{};
        t.loadServer = loadServer;
        t.getErrorDesc = errorDesc;
        t.registerEvtCallback = registerCallback;
        return t;
    }();
    return &fake;
}

json::Object parsed(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    json::Reader::Read(object, in);
    return object;
}

// A valid body, with the first occurrence of one piece swapped when asked. If the piece is not
// found, std::string::replace throws std::out_of_range, so a misspelt case fails instead of
// posting the unchanged body.
std::string body(const std::string& replace = "", const std::string& with = "")
{
    std::string text =
        R"({"serverIP": "10.1.2.3", "nameSpace": "root/cimv2", "username": "admin",)"
        R"( "password": "s3cret", "port": 5989, "handleType": 1, "interoNameSpace": "root/interop",)"
        R"( "systemId": "00:0c:29:aa:bb:cc", "sessionId": "token-1"})";
    if (!replace.empty()) {
        text.replace(text.find(replace), replace.size(), with);
    }
    return text;
}

class IndirectAgent : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_loaded.clear();
        g_loads = 0;
        g_loadStatus = 0;
        g_registrations = 0;
    }
    // Runs the handler with the fake table. The answer's fields land in response through the
    // reply, while the returned value is the HTTP status.
    static int post(const std::string& text, json::Object& response)
    {
        plugins::support::Reply reply(response);
        return loadIndirectAgent(parsed(text), table(), "/loadIndirectAgent", reply);
    }
};

// The status code of an answer (held as a number or an unsigned integer).
double codeOf(const json::Object& response)
{
    const json::Object& status = static_cast<const json::Array&>(response["status"])[0];
    const json::UnknownElement& code = status["code"];
    // The cast has to match the held type, hence the check first. Both forms become double so that
    // the tests can compare codes in one way.
    return code.Is<json::UInt64>() ? static_cast<double>(code.CastTo<json::UInt64>().Value())
                                   : code.CastTo<json::Number>().Value();
}

// Reads a text from the captured record. The width is that of the whole field; the comparisons
// with short texts need the zero padding left off.
std::string field(std::size_t offset, std::size_t width)
{
    return drovex::ConstRecord(g_loaded.data(), g_loaded.size()).text(offset, width);
}

TEST_F(IndirectAgent, BodyBecomesTheServerLoadRecord)
{
    json::Object response;
    ASSERT_EQ(200, post(body(), response));
    ASSERT_EQ(1328u, g_loaded.size());
    const drovex::ConstRecord record(g_loaded.data(), g_loaded.size());
    EXPECT_EQ(1u, record.u32(0));
    EXPECT_EQ(5989u, record.u16(4));
    // Each field starts where the one before ends: 6 + 128 = 134, 134 + 128 = 262, 262 + 40 = 302,
    // then steps of 256 up to 1070. The last ends at 1326, two bytes short of the record's 1328.
    EXPECT_EQ("token-1", field(6, 128));
    EXPECT_EQ("00:0c:29:aa:bb:cc", field(134, 128));
    EXPECT_EQ("10.1.2.3", field(262, 40));
    EXPECT_EQ("admin", field(302, 256));
    EXPECT_EQ("s3cret", field(558, 256));
    EXPECT_EQ("root/cimv2", field(814, 256));
    EXPECT_EQ("root/interop", field(1070, 256));
    // Nothing else: the texts, one byte of the broker type, two of the port.
    std::size_t texts = 0;
    for (const char* t :
         {"token-1", "00:0c:29:aa:bb:cc", "10.1.2.3", "admin", "s3cret", "root/cimv2", "root/interop"}) {
        texts += std::strlen(t);
    }
    std::size_t nonZero = 0;
    for (std::uint8_t b : g_loaded) {
        nonZero += b != 0 ? 1 : 0;
    }
    // Port 5989 is 0x1765, so both of its bytes are non-zero, and broker type 1 has a single
    // non-zero byte: three on top of the texts. Stray data in padding or behind a text would raise
    // the count.
    EXPECT_EQ(texts + 3, nonZero);
    EXPECT_EQ(0.0, codeOf(response));
}

TEST_F(IndirectAgent, RefusedBodiesLoadNothing)
{
    // Each pair spoils one value of the valid body. Cut to 16 bits, 70000 would become port 4464
    // and 65537 would become the accepted type 1. The over-long texts are exactly as long as their
    // fields (40, 256 and 128), which leaves no room for a terminating zero.
    const std::pair<std::string, std::string> cases[] = {
        {R"("interoNameSpace": "root/interop",)", ""},
        {R"("port": 5989)", R"("port": "5989")"},
        // A port beyond 16 bits names no other port.
        {R"("port": 5989)", R"("port": 70000)"},
        // No port, a port cut from a fraction, a broker type the repository does not hold.
        {R"("port": 5989)", R"("port": 0)"},
        {R"("port": 5989)", R"("port": 5989.5)"},
        {R"("handleType": 1)", R"("handleType": null)"},
        {R"("handleType": 1)", R"("handleType": -1)"},
        {R"("handleType": 1)", R"("handleType": 65537)"},
        {R"("handleType": 1)", R"("handleType": 1.5)"},
        {R"("serverIP": "10.1.2.3")", R"("serverIP": "storage.example")"},
        {R"("serverIP": "10.1.2.3")", R"("serverIP": "10.1.2.3; reboot")"},
        {R"("serverIP": "10.1.2.3")", R"("serverIP": ")" + std::string(40, '1') + "\""},
        {R"("username": "admin")", R"("username": ")" + std::string(256, 'u') + "\""},
        {R"("sessionId": "token-1")", R"("sessionId": ")" + std::string(128, 't') + "\""},
        // Each text names something: empty, or broken over lines, it names
        // no session, host id, account or namespace.
        {R"("sessionId": "token-1")", R"("sessionId": "")"},
        {R"("systemId": "00:0c:29:aa:bb:cc")", R"("systemId": "")"},
        {R"("systemId": "00:0c:29:aa:bb:cc")", R"("systemId": "00:0c:29:aa:bb:cc\rx")"},
        {R"("password": "s3cret")", R"("password": "")"},
        {R"("username": "admin")", R"("username": "admin\nx")"},
        {R"("nameSpace": "root/cimv2")", R"("nameSpace": "root/cimv2\rx")"},
        {R"("interoNameSpace": "root/interop")", R"("interoNameSpace": "")"},
    };
    for (const auto& [replace, with] : cases) {
        SCOPED_TRACE(with);
        json::Object response;
        EXPECT_EQ(400, post(body(replace, with), response));
        EXPECT_EQ(2.0, codeOf(response));
    }
    // Checked after all cases: a refusal has to come before the repository is called, not after
    // it.
    EXPECT_EQ(0, g_loads);
}

TEST_F(IndirectAgent, LongestTextsAndBothAddressFamiliesAreTaken)
{
    // 255 characters and a terminating zero just fill the 256-byte user name field, one character
    // less than the refused length.
    for (const std::string& variant :
         {body(R"("username": "admin")", R"("username": ")" + std::string(255, 'u') + "\""),
          body(R"("serverIP": "10.1.2.3")", R"("serverIP": "fe80::1")")}) {
        json::Object response;
        EXPECT_EQ(200, post(variant, response)) << variant;
    }
    EXPECT_EQ(2, g_loads);
}

// The same body is posted twice and both posts reach loadServer, so a repeated load is passed on
// rather than dropped.
TEST_F(IndirectAgent, LoadsRegisterNoFurtherCallback)
{
    json::Object response;
    EXPECT_EQ(200, post(body(), response));
    EXPECT_EQ(200, post(body(), response));
    EXPECT_EQ(2, g_loads);
    EXPECT_EQ(0, g_registrations);
}

// A load the repository refused is no success: the failure of its status.
TEST_F(IndirectAgent, ARefusedLoadAnswersItsFailure)
{
    const struct {
        int status;
        double code;
    } cases[] = {{3, 69633}, {1, 1}};
    // For status 3 the description 0x11001 is 65536 + 4096 + 1 = 69633, which becomes the code.
    // For status 1 the description holds no number and the code is the status itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        g_loadStatus = c.status;
        json::Object failed;
        EXPECT_EQ(500, post(body(), failed));
        EXPECT_EQ(c.code, codeOf(failed));
    }
    EXPECT_EQ(0, g_registrations);
}

TEST_F(IndirectAgent, WithoutCommandTableTheRepositoryIsNotInitialized)
{
    json::Object response;
    plugins::support::Reply reply(response);
    // Calls the handler directly because post() passes the fake table. The body is valid, so the
    // missing table is the only cause of the failure.
    EXPECT_EQ(500, loadIndirectAgent(parsed(body()), nullptr, "/loadIndirectAgent", reply));
    EXPECT_EQ(5057.0, codeOf(response));
}

} // namespace
