// The CIM client against the CIM server fixture over HTTPS on loopback:
// each operation, a CIM error, HTTP 401, an untrusted or misnamed server
// certificate, a client certificate the server requires, a time-out and a
// refused connection.
#include "compat/cim/CimClient.h"
#include "compat/cim/CimException.h"
#include "compat/cim/CimServerFixture.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using namespace cim;

// The cast is unchecked, so the named member must exist and hold a string.
std::string textOf(const json::Object& object, const char* name)
{
    return static_cast<const json::String&>(object[name]).Value();
}

// Runs the client against two servers that live for the whole suite and share one set of
// certificates. Tests make their own clients, but objects created on a server outlast a test
// unless it deletes them.
class CimClientAgainstServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_certificates = new cimtest::Certificates(cimtest::makeCertificates({"127.0.0.1"}));
        s_server = new cimtest::CimServer(*s_certificates, cimtest::ServerOptions());
        cimtest::ServerOptions strict;
        strict.requireClientCertificate = true;
        s_strict = new cimtest::CimServer(*s_certificates, strict);
    }

    static void TearDownTestSuite()
    {
        // The servers were built from the certificates, so they go first. The certificate files
        // are removed while the object that names them still exists.
        delete s_strict;
        delete s_server;
        cimtest::removeCertificates(*s_certificates);
        delete s_certificates;
    }

    // The log is shared by the suite, so it is emptied here to let a test index requests from 0 or
    // expect none. The strict server's log is not read by these tests and is left alone.
    void SetUp() override { s_server->clearLog(); }

    static TlsContext tls(bool trusted = true)
    {
        // The order is client certificate, client key, trust store. With trusted false the store
        // holds the other CA, so the server's certificate cannot be verified against it.
        return {s_certificates->clientCert, s_certificates->clientKey,
                trusted ? s_certificates->caFile : s_certificates->otherCaFile};
    }

    // The failure of `call`, or a test failure when it succeeds.
    template <class F> static CimException failureOf(F call)
    {
        // Only a CimException is caught; another type leaves the test body and fails the test
        // through the framework.
        try {
            call();
        } catch (const CimException& e) {
            return e;
        }
        // The failure is recorded without stopping, so a value must still be returned. A test that
        // expects BadReply fails all the same, because the failure is already on record.
        ADD_FAILURE() << "no exception";
        return CimException(CimException::BadReply, "none");
    }

    static cimtest::Certificates* s_certificates;
    static cimtest::CimServer* s_server;
    static cimtest::CimServer* s_strict;
};

cimtest::Certificates* CimClientAgainstServer::s_certificates = nullptr;
cimtest::CimServer* CimClientAgainstServer::s_server = nullptr;
cimtest::CimServer* CimClientAgainstServer::s_strict = nullptr;

TEST_F(CimClientAgainstServer, EveryOperationOverOneConnection)
{
    CimClient client;
    client.connect("127.0.0.1", s_server->port(), tls(), "writer", "writer-pw");
    client.setTimeout(100000);

    // The order of calls up to CheckPermissions matters: two GetClass calls are requests 0 and 1,
    // two enumerations are 2 and 3, and the method call is 4. The log checks at the end use the
    // indices 0 and 4.
    EXPECT_TRUE(client.getClass("root/cimv2", "CIM_ManagedElement", true, false, false).methods.empty());
    EXPECT_TRUE(client.getClass("root/veltraxbk13", "Quorin_DrovexCommandService", true, true, false)
                    .hasMethod("InvokeCommandEx"));

    const std::vector<CimInstance> services = client.enumerateInstances(
        "root/veltraxbk13", "Quorin_DrovexCommandService", true, true, false, false);
    std::vector<std::uint32_t> libTypes;
    for (const CimInstance& service : services) {
        // The start value 99 is not among the expected types, so a conversion that leaves it
        // untouched cannot pass for a real one.
        std::uint32_t type = 99;
        ASSERT_NE(service.find("LibType"), nullptr);
        EXPECT_TRUE(service.find("LibType")->value.toUint32(type));
        libTypes.push_back(type);
    }
    // The comparison is ordered: the instances must arrive in the server's sequence, not just as
    // the same set.
    EXPECT_EQ(libTypes, (std::vector<std::uint32_t>{0, 4, 2, 5}));

    // The key of the authorization service holds characters that need escaping.
    const std::vector<CimInstance> authorization =
        client.enumerateInstances("root/cimv2", "VMware_UserAuthorizationService", true, true, false, false);
    ASSERT_EQ(authorization.size(), 1u);
    // The path from the enumeration is handed back as received, so its key is decoded from one
    // message and encoded into the next. The logged object text further down shows whether it
    // survived that trip.
    const CimMethodResult checked = client.invokeMethod(
        "root/cimv2", authorization[0].path, "CheckPermissions", {{"User", CimValue::string("writer")}});
    std::uint32_t answer = 0;
    EXPECT_TRUE(checked.returnValue.toUint32(answer));
    EXPECT_EQ(answer, 5u);

    CimInstance filter;
    filter.className = "CIM_IndicationFilter";
    filter.properties = {{"SystemCreationClassName", CimValue::string("OMC_UnitaryComputerSystem")},
                         {"CreationClassName", CimValue::string("CIM_IndicationFilter")},
                         {"Name", CimValue::string("192.0.2.3_ORVIK_192.0.2.1")},
                         {"Query", CimValue::string("SELECT * FROM Quorin_AlertIndication")},
                         {"QueryLanguage", CimValue::string("WQL")}};
    CimInstance handler;
    handler.className = "CIM_IndicationHandlerCIMXML";
    handler.properties = {{"CreationClassName", CimValue::string("CIM_IndicationHandlerCIMXML")},
                          {"Name", CimValue::string("192.0.2.3_ORVIK_192.0.2.1")},
                          {"Destination", CimValue::string("http://192.0.2.1:5991/test")}};
    // Filter and handler come first because the subscription's properties are references to the
    // paths the server returns for them.
    const CimObjectPath filterPath = client.createInstance("root/interop", filter);
    const CimObjectPath handlerPath = client.createInstance("root/interop", handler);
    EXPECT_NE(filterPath.toText().find("Name=\"192.0.2.3_ORVIK_192.0.2.1\""), std::string::npos);
    CimInstance subscription;
    subscription.className = "CIM_IndicationSubscription";
    subscription.properties = {{"Filter", CimValue::reference(filterPath)},
                               {"Handler", CimValue::reference(handlerPath)}};
    const CimObjectPath subscriptionPath = client.createInstance("root/interop", subscription);

    // The same filter is sent a second time, so its keys clash with the stored instance. The error
    // must carry the CIM status code and not just a general failure.
    const CimException duplicate = failureOf([&]() { client.createInstance("root/interop", filter); });
    EXPECT_EQ(duplicate.kind(), CimException::CimError);
    EXPECT_EQ(duplicate.code(), CIM_ERR_ALREADY_EXISTS);

    const std::vector<CimInstance> subscriptions =
        client.enumerateInstances("root/interop", "CIM_IndicationSubscription", true, true, false, false);
    ASSERT_EQ(subscriptions.size(), 1u);
    // A reference property exposes the text form of the path it points to, so a search for the
    // filter's name is enough here.
    EXPECT_NE(subscriptions[0].find("Filter")->value.text.find("192.0.2.3_ORVIK_192.0.2.1"),
              std::string::npos);
    EXPECT_NE(subscriptions[0].find("Handler")->value.text.find("CIM_IndicationHandlerCIMXML"),
              std::string::npos);

    // The subscription goes before the filter and handler it refers to. Removing all three also
    // matters because the server is shared with the other tests.
    client.deleteInstance("root/interop", subscriptionPath);
    client.deleteInstance("root/interop", filterPath);
    client.deleteInstance("root/interop", handlerPath);
    for (const char* cls :
         {"CIM_IndicationSubscription", "CIM_IndicationFilter", "CIM_IndicationHandlerCIMXML"}) {
        EXPECT_TRUE(client.enumerateInstances("root/interop", cls, true, true, false, false).empty()) << cls;
    }
    // The path is still well formed but its instance is gone, so a second delete must report that
    // it was not found.
    EXPECT_EQ(failureOf([&]() { client.deleteInstance("root/interop", filterPath); }).code(),
              CIM_ERR_NOT_FOUND);
    client.disconnect();
    EXPECT_FALSE(client.connected());

    // What the server saw: every call as the client named it, by the one
    // user, over one connection.
    const std::vector<json::Object> requests = s_server->requests();
    // This must be an ASSERT, since the lines below index up to 4. The client has made 17 calls by
    // now, so the bound leaves room.
    ASSERT_GE(requests.size(), 10u);
    EXPECT_EQ(textOf(requests[0], "method"), "GetClass");
    EXPECT_EQ(textOf(requests[0], "namespace"), "root/cimv2");
    EXPECT_EQ(textOf(requests[0], "class"), "CIM_ManagedElement");
    EXPECT_EQ(textOf(requests[4], "method"), "CheckPermissions");
    // The log holds the key in plain form, with "&" and "<" restored, which shows that the
    // escaping was undone exactly once.
    EXPECT_EQ(
        textOf(requests[4], "object"),
        "root/cimv2:VMware_UserAuthorizationService.CreationClassName=\"VMware_UserAuthorizationService\","
        "Name=\"auth & <permissions>\"");
    // A set keeps distinct connection names, so a size of 1 means that the requests shared one
    // connection, those after a CIM error included.
    std::set<std::string> connections;
    for (const json::Object& request : requests) {
        EXPECT_EQ(textOf(request, "user"), "writer");
        connections.insert(textOf(request, "connection"));
    }
    EXPECT_EQ(connections.size(), 1u);
}

TEST_F(CimClientAgainstServer, FailuresSurfaceAsTheirKind)
{
    // The meaning of code depends on kind: a CIM status for CimError, the HTTP status for
    // Authentication and 0 for Transport.
    struct Case {
        const char* what;
        std::string host;
        int port;
        std::string user;
        std::string password;
        bool trusted;
        CimException::Kind kind;
        int code;
        const char* fragment;
    };
    const int port = s_server->port();
    // The rows all ask for the same missing class, so the row's login, host, port or trust decides
    // how far the call gets. Only the first row has everything right and reaches the lookup. The
    // localhost row trusts the right CA and fails on the name alone, and the refused row uses port
    // 1, where no server is expected to listen.
    const Case cases[] = {
        {"a class the server lacks", "127.0.0.1", port, "reader", "reader-pw", true, CimException::CimError,
         CIM_ERR_NOT_FOUND, "No_Such_Class"},
        {"a wrong password", "127.0.0.1", port, "writer", "secret-wrong-pw", true,
         CimException::Authentication, 401, "401"},
        {"an unknown user", "127.0.0.1", port, "nobody", "writer-pw", true, CimException::Authentication, 401,
         "401"},
        {"an untrusted server certificate", "127.0.0.1", port, "writer", "writer-pw", false,
         CimException::Transport, 0, "certificate"},
        {"a certificate naming another host", "localhost", port, "writer", "writer-pw", true,
         CimException::Transport, 0, "certificate"},
        {"a refused connection", "127.0.0.1", 1, "writer", "writer-pw", true, CimException::Transport, 0,
         "connect"},
    };
    for (const Case& c : cases) {
        CimClient client;
        // This call stands outside failureOf because it must succeed even for a wrong password or
        // a refused port. Such failures appear with the first request.
        client.connect(c.host, static_cast<unsigned>(c.port), tls(c.trusted), c.user, c.password);
        const CimException failure =
            failureOf([&]() { client.getClass("root/cimv2", "No_Such_Class", true, false, false); });
        EXPECT_EQ(failure.kind(), c.kind) << c.what << ": " << failure.what();
        EXPECT_EQ(failure.code(), c.code) << c.what;
        EXPECT_NE(std::string(failure.what()).find(c.fragment), std::string::npos)
            << c.what << ": " << failure.what();
        // Messages may end up in logs, so the password must not be part of them.
        EXPECT_EQ(std::string(failure.what()).find(c.password), std::string::npos) << c.what;
    }
    // Nothing reached a class lookup but the two good logins' calls.
    for (const json::Object& request : s_server->requests()) {
        EXPECT_TRUE(textOf(request, "method") == "GetClass" || textOf(request, "method") == "refused");
    }
}

TEST_F(CimClientAgainstServer, ConnectRefusesWhatCannotMakeASafeConnection)
{
    // Unlike the table above, these inputs must make connect itself throw, before a request is
    // sent.
    struct Case {
        const char* what;
        std::string host;
        TlsContext tls;
    };
    // In the first host text, "/" would start a path, "?" a query and "@" would end user
    // information, so pasting it into a URL would change where the request goes. The rows with
    // /nonexistent paths show that the files are checked at connect and not at the first request.
    const Case cases[] = {
        {"a host text that would change the URL", "127.0.0.1/evil?x=@other", tls()},
        {"an empty host", "", tls()},
        {"no client certificate", "127.0.0.1", {"/nonexistent/server.cert", s_certificates->clientKey, ""}},
        {"no client key", "127.0.0.1", {s_certificates->clientCert, "/nonexistent/server.key", ""}},
        {"an unreadable trust store",
         "127.0.0.1",
         {s_certificates->clientCert, s_certificates->clientKey, "/nonexistent/ca.pem"}},
    };
    for (const Case& c : cases) {
        CimClient client;
        const CimException failure =
            failureOf([&]() { client.connect(c.host, s_server->port(), c.tls, "writer", "writer-pw"); });
        EXPECT_EQ(failure.kind(), CimException::Transport) << c.what;
        EXPECT_FALSE(client.connected()) << c.what;
    }
    CimClient client;
    // Basic authentication joins user and password with a colon and the server splits at the first
    // one. "writer:x" with "writer-pw" would be read as user "writer" with password "x:writer-pw".
    const CimException colon =
        failureOf([&]() { client.connect("127.0.0.1", s_server->port(), tls(), "writer:x", "writer-pw"); });
    EXPECT_EQ(colon.kind(), CimException::Transport) << "a user name Basic cannot carry";
    // The empty log confirms that none of the refused connects sent a request.
    EXPECT_TRUE(s_server->requests().empty());
}

TEST_F(CimClientAgainstServer, AServerThatWantsAClientCertificateGetsOurs)
{
    // The strict server demands a client certificate, so a successful call shows that the
    // certificate and key given to connect are really presented.
    CimClient client;
    client.connect("127.0.0.1", s_strict->port(), tls(), "reader", "reader-pw");
    EXPECT_EQ(client.getClass("root/cimv2", "CIM_ManagedElement", true, false, false).name,
              "CIM_ManagedElement");
}

TEST_F(CimClientAgainstServer, AnOversizedReplyIsRefusedUnread)
{
    CimClient client;
    client.connect("127.0.0.1", s_server->port(), tls(), "writer", "writer-pw");
    const CimException failure =
        failureOf([&]() { client.getClass("root/cimv2", "Test_Huge", true, false, false); });
    // The kind is BadReply and not Transport: the server answered, but its answer is not accepted.
    EXPECT_EQ(failure.kind(), CimException::BadReply) << failure.what();
}

TEST_F(CimClientAgainstServer, ARequestEndsAtTheTimeOut)
{
    CimClient client;
    client.connect("127.0.0.1", s_server->port(), tls(), "writer", "writer-pw");
    // The limit is set after connect and must hold for the next request.
    client.setTimeout(300);
    const CimException failure =
        failureOf([&]() { client.getClass("root/cimv2", "Test_Slow", true, false, false); });
    EXPECT_EQ(failure.kind(), CimException::Transport) << failure.what();
    // The missing first letter lets the search match both "Timeout" and "timeout".
    EXPECT_NE(std::string(failure.what()).find("imeout"), std::string::npos) << failure.what();
}

} // namespace
