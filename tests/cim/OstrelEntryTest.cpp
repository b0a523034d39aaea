// `processCIMCmd` loaded by absolute path as the CIM broker loads it, against
// CIM server fixtures on loopback whose command services run the records on
// the controller simulator: each operation code, logins with and without
// write permission, hosts without "InvokeCommandEx" or without "LibType",
// controller ids without a service, copy-back per return code, disconnect,
// and no password on standard output.
#include "CimTestHome.h"
#include "compat/cim/CimClient.h"
#include "compat/cim/CimServerFixture.h"
#include "controllerlib/LibCommand.h"
#include "repository/CimInterface.h"
#include "support/TempHome.h"
#include "utils/System.h"
#include "json/Elements.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The simulator's own entry, called directly to get the expected result for a record that the
// library sends through a host. Its edition numbers are not the library types: edition 2 stands
// against type "4" in the cases below.
extern "C" int DrovexSimProcess(int edition, drovex::LibCommandParam* param);

namespace {

using repository::CimConnectParams;

// The cast is not checked at run time, so the named member must exist and be a string.
std::string textOf(const json::Object& object, const char* name)
{
    return static_cast<const json::String&>(object[name]).Value();
}

// Created by the global environment, which runs before any test suite is set up, so SetUpTestSuite
// can copy it.
cimtest::Certificates* g_certificates = nullptr;

// The install home's client certificate and the trust store setting, in
// place before any test reads the settings (they are read once).
class CimHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_certificates = new cimtest::Certificates(cimtest::makeCertificates({"127.0.0.1"}));
        cimtest::installClientIdentity(*g_certificates);
    }

    void TearDown() override
    {
        // Needs the object to know what to remove, so the delete comes second. Global teardown
        // runs after the suites have ended, and with them the servers that use the certificates.
        cimtest::removeCertificates(*g_certificates);
        delete g_certificates;
    }
};

::testing::Environment* const g_home = ::testing::AddGlobalTestEnvironment(new CimHome);

class OstrelEntry : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The suite holds its own copy and deletes just that object; removing the certificates
        // stays with the environment.
        s_certificates = new cimtest::Certificates(*g_certificates);
        // Starts one server per mode, shared by all tests of the suite. The mode text doubles as
        // the key in s_servers, and the empty text is the server without any special mode.
        for (const char* mode :
             {"", "no-invoke-command", "odd-libtypes", "invoke-fails", "return-code=89", "return-code=1"}) {
            cimtest::ServerOptions options;
            options.requireClientCertificate = true;
            options.simulatorLibrary = ORVIK_SIMULATOR_LIBRARY;
            if (*mode != '\0') {
                options.modes = {mode};
            }
            (*s_servers)[mode].reset(new cimtest::CimServer(*s_certificates, options));
        }
        s_library = ::dlopen(ORVIK_OSTREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, s_library) << ::dlerror();
        void* symbol = ::dlsym(s_library, "processCIMCmd");
        ASSERT_NE(nullptr, symbol);
        // Copies the pointer's bytes, because dlsym returns an object pointer while s_process is a
        // function pointer.
        std::memcpy(&s_process, &symbol, sizeof(symbol));
    }

    static void TearDownTestSuite()
    {
        // Destroys the servers while the certificates still exist. The map itself stays allocated,
        // empty.
        s_servers->clear();
        delete s_certificates;
    }

    void SetUp() override
    {
        ASSERT_NE(nullptr, s_process);
        // The servers outlive a single test, so every log is cleared; otherwise seen() would
        // return requests of the test before.
        for (auto& server : *s_servers) {
            server.second->clearLog();
        }
    }

    // at() throws for an unknown mode, where operator[] would add an empty pointer that is then
    // dereferenced.
    static cimtest::CimServer& server(const std::string& mode = "") { return *s_servers->at(mode); }

    // Builds the login for the fixture of the given mode. The port comes from that server, so the
    // mode decides which one the library reaches. The texts are copied unchecked and must fit
    // their fields.
    static CimConnectParams connection(const std::string& mode, const char* user, const char* password)
    {
        CimConnectParams params;
        std::memset(&params, 0, sizeof(params));
        std::strcpy(params.host, "esx-host");
        std::strcpy(params.ipAddress, "127.0.0.1");
        params.port = static_cast<std::uint16_t>(server(mode).port());
        std::strcpy(params.cimNamespace, "root/veltraxbk13");
        std::strcpy(params.cimInteropNamespace, "root/interop");
        std::strcpy(params.userName, user);
        std::strcpy(params.password, password);
        return params;
    }

    // A connected handle to the fixture of `mode` as the writer.
    static void* connected(const std::string& mode = "")
    {
        CimConnectParams params = connection(mode, "writer", "writer-pw");
        void* handle = nullptr;
        // EXPECT is used because ASSERT cannot return from a function that has a return value.
        // After a failed login the caller goes on with whatever handle came back, possibly null.
        EXPECT_EQ(0, s_process(&params, &handle, repository::CIM_CONNECT));
        EXPECT_NE(nullptr, handle);
        return handle;
    }

    // Takes the handle by value, so the library clears this local copy and not the caller's
    // variable. The caller must not use its handle again.
    static void disconnect(void* handle)
    {
        EXPECT_EQ(0, s_process(nullptr, &handle, repository::CIM_DISCONNECT));
    }

    // "method class" of each request the fixture saw; the library types of the commands run.
    static std::vector<std::string> seen(const std::string& mode,
                                         std::vector<std::string>* libTypes = nullptr)
    {
        std::vector<std::string> methods;
        for (const json::Object& request : server(mode).requests()) {
            const std::string method = textOf(request, "method");
            // The log holds an extra "InvokeCommandEx.cmd" entry for a command that was run. It is
            // kept out of the method list and yields its library type instead, if the caller asked
            // for it.
            if (method == "InvokeCommandEx.cmd") {
                if (libTypes != nullptr) {
                    libTypes->push_back(textOf(request, "libType"));
                }
                continue;
            }
            methods.push_back(method + " " + textOf(request, "class"));
        }
        return methods;
    }

    static cimtest::Certificates* s_certificates;
    static std::map<std::string, std::unique_ptr<cimtest::CimServer>>* s_servers;
    static void* s_library;
    static repository::ProcessCimCmdFn s_process;
};

cimtest::Certificates* OstrelEntry::s_certificates = nullptr;
// Allocated before main runs, so the suite setup can fill it right away.
std::map<std::string, std::unique_ptr<cimtest::CimServer>>* OstrelEntry::s_servers =
    new std::map<std::string, std::unique_ptr<cimtest::CimServer>>();
void* OstrelEntry::s_library = nullptr;
repository::ProcessCimCmdFn OstrelEntry::s_process = nullptr;

// The controller-list record (0/3, 260 bytes) for a controller id.
struct ListCommand {
    // param.pData points at this member, so a copy of a ListCommand would still refer to the list
    // of the original. Use each object where it was built.
    drovex::ControllerIdList list;
    drovex::LibCommandParam param;

    explicit ListCommand(std::uint32_t ctrlId = 0)
    {
        // Both parts start as zeros, so two records built alike can be compared byte for byte
        // after they have run.
        std::memset(&list, 0, sizeof(list));
        std::memset(&param, 0, sizeof(param));
        param.cmdType = drovex::kTypeLibrary;
        param.cmd = 3;
        param.ctrlId = ctrlId;
        param.dataSize = sizeof(list);
        param.pData = &list;
    }
};

TEST_F(OstrelEntry, LoginNeedsWritePermissionAndFindsTheCommandServices)
{
    void* handle = connected();
    // The whole list is compared, so order counts and an extra request fails too: the permission
    // check comes before the command services are looked up.
    EXPECT_EQ((std::vector<std::string>{
                  "GetClass CIM_ManagedElement", "EnumerateInstances VMware_UserAuthorizationService",
                  "CheckPermissions VMware_UserAuthorizationService", "GetClass Quorin_DrovexCommandService",
                  "EnumerateInstances Quorin_DrovexCommandService"}),
              seen(""));
    disconnect(handle);

    struct Case {
        const char* user;
        const char* password;
    };
    // The first login has its own password but is made as the reader, the second is the writer
    // with a wrong password. Both must end in the same code, 2305.
    for (const Case& c : {Case{"reader", "reader-pw"}, Case{"writer", "Wrong-Secret-77"}}) {
        SCOPED_TRACE(c.user);
        CimConnectParams params = connection("", c.user, c.password);
        // A value that is not null and is never dereferenced here. Finding null afterwards proves
        // that the library wrote to the handle and did not just leave it alone.
        void* failed = reinterpret_cast<void*>(0x1);
        // Capturing starts right before the call and ends right after it, so the text searched for
        // the password is what was printed during the connect.
        testing::internal::CaptureStdout();
        EXPECT_EQ(2305, s_process(&params, &failed, repository::CIM_CONNECT));
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(nullptr, failed) << "a failed login leaves an empty handle";
        EXPECT_EQ(std::string::npos, printed.find(c.password)) << printed;
    }
}

// A host that lets the user in but has no command services in the
// namespace asked for: the connect fails, and the handle stays empty, so
// nothing of the connection outlives the caller's failure.
TEST_F(OstrelEntry, ALoginWithoutCommandServicesLeavesAnEmptyHandle)
{
    CimConnectParams params = connection("", "writer", "writer-pw");
    // Replaces just the namespace; user and password stay valid, so the login itself goes through
    // and the failure comes from the later service lookup.
    std::strcpy(params.cimNamespace, "veltrax/veltraxbk13");
    void* failed = reinterpret_cast<void*>(0x1);
    testing::internal::CaptureStdout();
    // 2308 tells missing command services apart from a refused login, which gives 2305.
    EXPECT_EQ(2308, s_process(&params, &failed, repository::CIM_CONNECT));
    // Ends the capture that was started above. The text itself is not needed.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, failed);
    // The list stops one request short of a normal login: after GetClass on the service class no
    // EnumerateInstances follows.
    EXPECT_EQ((std::vector<std::string>{"GetClass CIM_ManagedElement",
                                        "EnumerateInstances VMware_UserAuthorizationService",
                                        "CheckPermissions VMware_UserAuthorizationService",
                                        "GetClass Quorin_DrovexCommandService"}),
              seen(""));
}

TEST_F(OstrelEntry, ControllerListRunsOnTheSimulatorEditionOfEachOperation)
{
    void* handle = connected();
    struct Case {
        int opcode;
        int edition; // DrovexSimProcess numbering
        const char* libType;
    };
    // Ties each operation code to the simulator edition that must answer and to the library type
    // that must appear in the host's log. The two numberings differ: CIM_RUN_ZQ, for example, is
    // edition 1 but type "5".
    const std::vector<Case> cases = {{repository::CIM_RUN_MAIN, 0, "0"},
                                     {repository::CIM_RUN_GX3, 2, "4"},
                                     {repository::CIM_RUN_ZQ, 1, "5"},
                                     {repository::CIM_RUN_GX2, 3, "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opcode);
        // Drops the login requests and the previous round, so the log holds the one command that
        // this round expects.
        server().clearLog();
        ListCommand remote;
        ListCommand local;
        // The same record runs once directly on the simulator and once through the host. Equal
        // return codes and equal list bytes show that the way through CIM changes nothing.
        EXPECT_EQ(DrovexSimProcess(c.edition, &local.param), s_process(&remote.param, &handle, c.opcode));
        EXPECT_EQ(0, std::memcmp(&local.list, &remote.list, sizeof(local.list)));
        // Two empty lists would also compare equal, so for edition 0 the list must really contain
        // controllers.
        if (c.edition == 0) {
            EXPECT_GT(remote.list.count, 0) << "the simulator's controllers";
        }
        std::vector<std::string> libTypes;
        seen("", &libTypes);
        EXPECT_EQ(std::vector<std::string>{c.libType}, libTypes);
    }
    // This operation has no fixed library type; the controller id decides. 0x04000000 has 4 in its
    // top byte, so the command must run as type "4", which is edition 2 in the table above.
    ListCommand byId(0x04000000);
    ListCommand local;
    server().clearLog();
    EXPECT_EQ(DrovexSimProcess(2, &local.param),
              s_process(&byId.param, &handle, repository::CIM_RUN_COMMAND));
    EXPECT_EQ(0, std::memcmp(&local.list, &byId.list, sizeof(local.list)));
    std::vector<std::string> libTypes;
    seen("", &libTypes);
    EXPECT_EQ(std::vector<std::string>{"4"}, libTypes) << "top byte 4: the type-4 service";
    disconnect(handle);
}

TEST_F(OstrelEntry, CommandsWithoutAServiceRunNothingAndLeaveTheRecord)
{
    struct Case {
        const char* mode;
        int opcode;
        std::uint32_t ctrlId;
    };
    // Three ways to have no service: an id whose top byte is 3, a host without the invoke method,
    // and a host with unusual library types. The connect succeeds in all three, and it is the
    // command that fails.
    const std::vector<Case> cases = {{"", repository::CIM_RUN_COMMAND, 0x03000000},
                                     {"no-invoke-command", repository::CIM_RUN_MAIN, 0},
                                     {"odd-libtypes", repository::CIM_RUN_GX3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        void* handle = connected(c.mode);
        // The login has already logged requests. Clearing them lets the check below demand an
        // empty log, which means that nothing was sent for the failed command.
        server(c.mode).clearLog();
        ListCommand command(c.ctrlId);
        // A fill pattern makes any write visible: an untouched count still reads 0x5A5A, whereas a
        // zeroed record could not be told from an empty answer.
        std::memset(&command.list, 0x5A, sizeof(command.list));
        EXPECT_EQ(2308, s_process(&command.param, &handle, c.opcode));
        EXPECT_EQ(0x5A5A, command.list.count);
        EXPECT_TRUE(seen(c.mode).empty());
        disconnect(handle);
    }
    // The same host still runs the main operation, so the missing type fails that one command and
    // not the connection.
    void* odd = connected("odd-libtypes");
    ListCommand main;
    EXPECT_EQ(0, s_process(&main.param, &odd, repository::CIM_RUN_MAIN)) << "LibType 0 is still found";
    disconnect(odd);
}

TEST_F(OstrelEntry, ReturnCodesDecideTheCopyBack)
{
    struct Case {
        const char* mode;
        int result;
        bool copied;
    };
    // A result other than 0 does not by itself prevent the copy: 89 comes back with data, 1 comes
    // back without. When the invocation itself fails the result is 7 and the record stays as it
    // was.
    const std::vector<Case> cases = {
        {"return-code=89", 89, true}, {"return-code=1", 1, false}, {"invoke-fails", 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        void* handle = connected(c.mode);
        ListCommand command;
        std::memset(&command.list, 0x5A, sizeof(command.list));
        EXPECT_EQ(c.result, s_process(&command.param, &handle, repository::CIM_RUN_MAIN));
        // The count stands for the whole record. It differs from the 0x5A5A fill if the answer was
        // copied back, and equals it if not.
        EXPECT_EQ(c.copied, command.list.count != 0x5A5A);
        disconnect(handle);
    }
}

TEST_F(OstrelEntry, OtherOperationsAndDisconnect)
{
    void* handle = connected();
    server().clearLog();
    // Repeats the two service requests of the login but not the permission check, and needs no
    // record.
    EXPECT_EQ(0, s_process(nullptr, &handle, 0));
    EXPECT_EQ((std::vector<std::string>{"GetClass Quorin_DrovexCommandService",
                                        "EnumerateInstances Quorin_DrovexCommandService"}),
              seen(""))
        << "operation 0 looks the services up again";
    server().clearLog();
    // Codes outside the handled operations count as success and send nothing, as the empty log
    // below confirms.
    for (int opcode : {10, 42, -1}) {
        EXPECT_EQ(0, s_process(nullptr, &handle, opcode)) << opcode;
    }
    EXPECT_TRUE(seen("").empty());
    // Called directly and not through disconnect(), because that helper works on a copy and would
    // hide that the caller's handle is set to null.
    EXPECT_EQ(0, s_process(nullptr, &handle, repository::CIM_DISCONNECT));
    EXPECT_EQ(nullptr, handle);
    EXPECT_EQ(2306, s_process(nullptr, &handle, repository::CIM_DISCONNECT)) << "nothing left to disconnect";
    ListCommand command;
    // The handle is null by now. Any result other than 0 passes, since the test does not pin the
    // code.
    EXPECT_NE(0, s_process(&command.param, &handle, repository::CIM_RUN_MAIN)) << "no connection: no command";
}

// Gives the subscription a valid address to register. No test in this suite sends an indication,
// so it does nothing.
int alertCallback(const drovex::EventNotice*, const char*)
{
    return 0;
}

// The indication objects held by the fixture: "class Name" of each.
std::vector<std::string> indicationObjects(const cimtest::Certificates& certificates, int port)
{
    // A connection of its own, apart from the library's handle, so the objects are read as the
    // server holds them.
    cim::CimClient client;
    client.connect("127.0.0.1", unsigned(port),
                   {certificates.clientCert, certificates.clientKey, certificates.caFile}, "writer",
                   "writer-pw");
    std::vector<std::string> objects;
    // The order of the classes fixes the order of the result: filter, handler, subscription, as
    // the expected list in the test has it.
    for (const char* className :
         {"CIM_IndicationFilter", "CIM_IndicationHandlerCIMXML", "CIM_IndicationSubscription"}) {
        for (const cim::CimInstance& instance :
             client.enumerateInstances("root/interop", className, true, true, false, false)) {
            std::string text = className;
            // A property is added to the text if the instance has it, in the fixed order Name,
            // Destination, Query. An instance with none of them, like the expected subscription,
            // gives just its class name.
            if (const cim::CimProperty* name = instance.find("Name")) {
                text += " " + name->value.text;
            }
            if (const cim::CimProperty* destination = instance.find("Destination")) {
                text += " " + destination->value.text;
            }
            if (const cim::CimProperty* query = instance.find("Query")) {
                text += " " + query->value.text;
            }
            objects.push_back(text);
        }
    }
    return objects;
}

TEST_F(OstrelEntry, SubscribingTwiceLeavesOneSetAndUnsubscribingRemovesIt)
{
    std::string local;
    utils::System::get_instance()->getServerIp(local);
    const std::string name = "127.0.0.1_ORVIK_" + local;
    const std::vector<std::string> one = {
        "CIM_IndicationFilter " + name + " SELECT * FROM Quorin_AlertIndication",
        "CIM_IndicationHandlerCIMXML " + name + " http://" + local + ":5991/test",
        "CIM_IndicationSubscription"};
    void* handle = connected();
    // The second round subscribes again on the same handle. Comparing the full list catches a
    // second filter, handler or subscription left beside the first.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(0, s_process(reinterpret_cast<void*>(&alertCallback), &handle, repository::CIM_SUBSCRIBE));
        EXPECT_EQ(one, indicationObjects(*s_certificates, server().port())) << "round " << round;
    }
    // Runs while the connection is still open, since the objects are removed through it. No
    // callback is passed.
    EXPECT_EQ(0, s_process(nullptr, &handle, repository::CIM_UNSUBSCRIBE));
    EXPECT_TRUE(indicationObjects(*s_certificates, server().port()).empty());
    disconnect(handle);
}

} // namespace
