#include "plugins/controller/ControllerFixture.h"

#include "launcher/Hubrex.h"
#include "launcher/SessionManager.h"
#include "plugins/controller/ControllerPluginProxy.h"
#include "plugins/controller/ControllersPluginProxy.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/model/ControllerDocuments.h"
#include "plugins/model/ControllerFamilyAnswers.h"
#include "support/PluginTestSetUp.h"
#include "tests/support/StandInProxy.h"
#include "json/Elements.h"

namespace testsupport {

namespace {

using http::HTTPCommand;
using http::RestApi;

// The family answers the generic controller plugin asks for.
HTTPCommand::HTTPStatus_ probeAnswer(const plugins::BasePlugin&, const plugins::model::FamilyTarget& target,
                                     const json::Object& request, json::Object& response)
{
    const std::string controller = target.controller.text();
    // Copied before the first write below, so "received" shows the response as it was handed over
    // and not the probe's own "served" member.
    const json::Object received = response;
    response["served"] = json::String(target.requestUri);
    response["received"] = received;
    response["request"] = request;
    response["value"]["id"] = json::String(controller);
    // The key is the path text as sent: a request for controller 007 finds the status set for
    // "007", not one set for "7".
    auto status = familyStatuses().find(controller);
    return static_cast<HTTPCommand::HTTPStatus_>(status == familyStatuses().end() ? 200 : status->second);
}

HTTPCommand::HTTPStatus_ probeDocument(const char* family, const plugins::model::DocumentTarget& target,
                                       json::Object& response)
{
    // Prints the parsed number, so path text 007 gives the key "7" here, unlike in probeAnswer.
    // The text as sent is still reported under "text".
    const std::string controller = std::to_string(target.controllerId.value());
    response["served"] = json::String(target.requestUri);
    json::Object& value = response["value"];
    value["id"] = json::String(controller);
    value["family"] = json::String(family);
    value["text"] = json::String(target.controllerText);
    // Looked up after the members are written, so a test can tell whether the half-built document
    // survives the exception. A function that returns normally lets the status lookup below go
    // ahead.
    auto escape = throwingDocuments().find(controller);
    if (escape != throwingDocuments().end()) {
        escape->second();
    }
    auto status = familyStatuses().find(controller);
    return static_cast<HTTPCommand::HTTPStatus_>(status == familyStatuses().end() ? 200 : status->second);
}

// The builder slot takes a plain function pointer, which cannot carry a family name, so a wrapper
// per family supplies it.
HTTPCommand::HTTPStatus_ probeBKDocument(const plugins::BasePlugin&,
                                         const plugins::model::DocumentTarget& target, json::Object& response)
{
    return probeDocument("BK", target, response);
}

HTTPCommand::HTTPStatus_ probeZQDocument(const plugins::BasePlugin&,
                                         const plugins::model::DocumentTarget& target, json::Object& response)
{
    return probeDocument("ZQ", target, response);
}

// The controller plugins' proxies pass the probes to their plugins; a test's
// own stand-in plugins still serve the paths they share with them.
class ControllerConfiguration : public ::testing::Environment {
public:
    void SetUp() override
    {
        launcher::Hubrex* hubrex = configurePluginTests();
        registerForEveryApi<StandInOf<plugins::ControllerPluginProxy, 8>>(hubrex, controllerStandIns());
        registerForEveryApi<StandInOf<plugins::ControllersPluginProxy, 8>>(hubrex,
                                                                           controllerStandIns().families);
    }
};

::testing::Environment* const configuration =
    ::testing::AddGlobalTestEnvironment(new ControllerConfiguration);

} // namespace

// Being function-local, the object is built on first call, so a static initializer of another
// source can change it whatever the order in which sources are initialized.
plugins::ControllerBuilders& controllerStandIns()
{
    static plugins::ControllerBuilders builders = [] {
        plugins::ControllerBuilders probes;
        probes.families.bk = {&probeBKDocument, {&probeAnswer}, {&probeAnswer}, {&probeAnswer}};
        // The last slot is empty for zq and the only one filled for gx3. This is what lets a GX2
        // controller get its document from ZQ but its flash answer from GX3.
        probes.families.zq = {&probeZQDocument, {&probeAnswer}, {&probeAnswer}, {}};
        probes.families.gx3 = {nullptr, {}, {}, {&probeAnswer}};
        return probes;
    }();
    return builders;
}

std::map<std::string, int>& familyStatuses()
{
    static std::map<std::string, int> statuses;
    return statuses;
}

std::map<std::string, std::function<void()>>& throwingDocuments()
{
    static std::map<std::string, std::function<void()>> escapes;
    return escapes;
}

void ControllerFixture::SetUp()
{
    // State is reset here and not in TearDown, so a test starts clean whatever ran before it. A
    // test class that adds controllers must call this first, or they are wiped.
    fakeCommandState() = FakeCommandState();
    familyStatuses().clear();
    throwingDocuments().clear();
    m_table.reset(new plugins::support::ScopedCommandTable(fakeCommandTable()));
    launcher::SessionManager* sessions = launcher::SessionManager::get_instance();
    m_fullSession = sessions->createSession("full", utils::System::FULLACCESS);
    m_readSession = sessions->createSession("reader", utils::System::READACCESS);
}

void ControllerFixture::TearDown()
{
    m_table.reset();
    launcher::SessionManager::get_instance()->deleteSession(m_fullSession);
    launcher::SessionManager::get_instance()->deleteSession(m_readSession);
}

Answer ControllerFixture::run(RestApi::RestVerb_ verb, const std::string& path, const json::Object& request)
{
    return runInProcess(m_fullSession, verb, path, request);
}

Answer ControllerFixture::runReadOnly(RestApi::RestVerb_ verb, const std::string& path)
{
    return runInProcess(m_readSession, verb, path);
}

std::uint64_t ControllerFixture::code(const json::Object& body)
{
    return static_cast<const json::UInt64&>(body["status"][std::size_t{0}]["code"]).Value();
}

std::string ControllerFixture::description(const json::Object& body)
{
    return static_cast<const json::String&>(body["status"][std::size_t{0}]["description"]).Value();
}

// A missing member yields "<missing>", which a failed comparison prints and which differs from an
// empty string. A member that is present must be a JSON string, as the cast does not check it.
std::string ControllerFixture::text(const json::Object& body, const std::string& name)
{
    auto found = body.Find(name);
    return found == body.end() ? std::string("<missing>")
                               : static_cast<const json::String&>(found->element).Value();
}

} // namespace testsupport
