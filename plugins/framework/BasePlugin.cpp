#include "plugins/framework/BasePlugin.h"

#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/framework/RouteAccess.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/DescriptorOffer.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"

#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace plugins {

namespace {

// Whether the row is an operation's write: a POST of .../operations/<NAME>,
// whose GET on the same path describes what the element offers now.
bool describedOperation(const http::RestApi& row)
{
    const std::string& uri = row.get_uri();
    const std::string operations = "/operations/";
    const std::size_t at = uri.rfind(operations);
    return row.get_verb() == http::RestApi::POST && at != std::string::npos &&
           uri.find_first_of("{/", at + operations.size()) == std::string::npos;
}

} // namespace

BasePlugin::BasePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : m_command(command), m_proxy(proxy)
{
    LOG_FUNCTION_ENTRY();
}

BasePlugin::~BasePlugin()
{
    LOG_FUNCTION_ENTRY();
}

const http::HTTPCommand& BasePlugin::command() const
{
    return *m_command;
}

http::HTTPCommand* BasePlugin::getHTTPCommand() const
{
    LOG_FUNCTION_ENTRY();
    return m_command;
}

const BasePluginProxy* BasePlugin::getProxy() const
{
    LOG_FUNCTION_ENTRY();
    return m_proxy;
}

const PluginHost& BasePlugin::host() const
{
    // A plugin object made without a proxy, or by a proxy made without a
    // host, asks the process's.
    const PluginHost* own = m_proxy != nullptr ? m_proxy->getHost() : nullptr;
    return own != nullptr ? *own : pluginHost();
}

RegisteredRestApis& BasePlugin::getRegisteredRestApis()
{
    static RegisteredRestApis registered;
    return registered;
}

void BasePlugin::registerPluginProxys(const http::RestApi& restApi, BasePluginProxy* proxy)
{
    getRegisteredRestApis().insert({restApi, proxy});
}

bool BasePlugin::proxyListsRoutes(std::size_t rows) const
{
    LOG_FUNCTION_ENTRY();
    if (m_proxy->getSupportedRestApis().size() == rows) {
        return true;
    }
    utils::formatted_log_t(utils::ERROR, "plugin %1% lists %2% REST APIs but has %3% routes; none is bound") %
        m_proxy->getPluginName() % m_proxy->getSupportedRestApis().size() % rows;
    return false;
}

bool BasePlugin::findRoute(std::size_t& index, ParameterMap& values) const
{
    const http::RestApi* key = m_command->getRestApi();
    const std::vector<http::RestApi>& listed = m_proxy->getSupportedRestApis();
    for (index = 0; key != nullptr && index < listed.size(); ++index) {
        values.clear();
        if (listed[index].get_verb() == key->get_verb() &&
            http::RestApi::matchSegments(listed[index].get_segments(), key->get_segments(), &values) ==
                http::RestApi::Match::EQUAL) {
            return true;
        }
    }
    return false;
}

http::HTTPCommand::HTTPStatus_ BasePlugin::executeRestApi(const json::Object& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    if (m_invoke == nullptr || m_command->getRestApi() == nullptr) {
        return reply.refusedWithoutBodyNotFound();
    }
    std::size_t index = 0;
    ParameterMap found;
    const ParameterMap* values = &found;
    if (m_command->hasRoute()) {
        index = m_command->getRouteIndex();
        values = &m_command->getPathValues();
    } else if (!findRoute(index, found)) {
        return reply.refusedWithoutBodyNotFound();
    }
    if (!m_proxy->hasHandler(index)) {
        return reply.refusedWithoutBodyNotFound();
    }
    // The handler's argument: the path values, read once.
    RequestTarget params(*values);
    const RouteFacts& facts = m_proxy->routeFacts(index);
    if (!admitsRoute(host(), facts, *m_command, params, reply)) {
        return reply.status();
    }
    // A controller this server does not have is answered by the row's own
    // check first, where it has one.
    if (decideHandlerTarget(host(), facts, *m_command, params) && facts.before != nullptr &&
        !facts.before(params, reply)) {
        return reply.status();
    }
    // The body the row declares, before the handler can send anything (or
    // by the handler, after the openings its resource answers first).
    params.declareBody(facts.contract);
    if (facts.contract != nullptr && facts.contract->checked == support::Checked::BeforeHandler &&
        !support::keepsContract(*facts.contract, request, params, *m_command, reply)) {
        return reply.status();
    }
    // A client's request (a batch's sub-request too), not one made in
    // process (whose maker answers for it).
    if (m_command->isClientsRequest() && describedOperation(m_proxy->getSupportedRestApis()[index]) &&
        !keepsOfferNow(index, facts.contract, request, params, reply)) {
        return reply.status();
    }
    return m_invoke(*this, m_routes, index, params, request, response);
}

bool BasePlugin::keepsOfferNow(std::size_t index, const support::BodyContract* contract,
                               const json::Object& request, const RequestTarget& params,
                               support::Reply& reply)
{
    // The descriptor's row: the GET of the same template in this plugin,
    // answered for the caller the POST admitted (its access decided).
    const std::vector<http::RestApi>& rows = m_proxy->getSupportedRestApis();
    std::size_t get = 0;
    while (get < rows.size() && !(rows[get].get_verb() == http::RestApi::GET &&
                                  rows[get].get_uri() == rows[index].get_uri() && m_proxy->hasHandler(get))) {
        ++get;
    }
    json::Object descriptor;
    if (get == rows.size() || m_invoke(*this, m_routes, get, params, json::Object(), descriptor) !=
                                  http::HTTPCommand::HTTP_SUCCESS_OK) {
        return true;
    }
    // The element has answered for itself: a body the handler would refuse
    // is refused for its own fault first.
    if (contract != nullptr && contract->checked == support::Checked::ByHandler &&
        contract->content == support::Content::Json &&
        !support::keepsContract(*contract, request, params, *m_command, reply)) {
        return false;
    }
    static const std::vector<support::OfferedMember> none;
    support::OfferRefusals refusals;
    if (contract != nullptr) {
        refusals = {contract->refusal, contract->stateRefusal};
    }
    return support::keepsDescribedOffer(descriptor, request, contract != nullptr ? contract->offers : none,
                                        refusals, m_command->getRequestURI(), reply);
}

void BasePlugin::executeHttpcommand()
{
    LOG_FUNCTION_ENTRY();
    // The handler writes the command's own response body.
    const http::HTTPCommand::HTTPStatus_ status =
        executeRestApi(m_command->getRequestBody(), m_command->getResponseBody());
    m_command->setResponseStatus(status);
}

void BasePlugin::doGET()
{
    LOG_FUNCTION_ENTRY();
    executeHttpcommand();
}

void BasePlugin::doPOST()
{
    LOG_FUNCTION_ENTRY();
    executeHttpcommand();
}

void BasePlugin::doPUT()
{
    LOG_FUNCTION_ENTRY();
    executeHttpcommand();
}

void BasePlugin::doDELETE()
{
    LOG_FUNCTION_ENTRY();
    executeHttpcommand();
}

http::HTTPCommand::HTTPStatus_ BasePlugin::runChild(http::HTTPCommand* child, json::Object* response,
                                                    const char* logText) const
{
    host().execute(child);
    const http::HTTPCommand::HTTPStatus_ status = child->getResponseStatus();
    utils::formatted_log_t(utils::DEBUG, logText) % status;
    if (response != nullptr) {
        // The child ends with this call: its body is taken, not copied.
        *response = std::move(child->getResponseBody());
    }
    return status;
}

http::HTTPCommand::HTTPStatus_ BasePlugin::executePlugin(const http::RestApi* restApi) const
{
    LOG_FUNCTION_ENTRY();
    std::unique_ptr<http::HTTPCommand> child(m_command->clone(*restApi));
    return runChild(child.get(), nullptr, "httpStatus in BasePlugin::executePlugin11111:%1%");
}

http::HTTPCommand::HTTPStatus_ BasePlugin::executePlugin(const http::RestApi* restApi,
                                                         json::Object& response) const
{
    LOG_FUNCTION_ENTRY();
    std::unique_ptr<http::HTTPCommand> child(m_command->clone(*restApi));
    return runChild(child.get(), &response, "httpStatus in BasePlugin::executePlugin22222:%1%");
}

http::HTTPCommand::HTTPStatus_ BasePlugin::executePlugin(const http::RestApi* restApi, json::Object& response,
                                                         http::HTTPCommand*& child) const
{
    LOG_FUNCTION_ENTRY();
    std::unique_ptr<http::HTTPCommand> made(m_command->clone(*restApi));
    const http::HTTPCommand::HTTPStatus_ status =
        runChild(made.get(), nullptr, "httpStatus in BasePlugin::executePlugin33333333:%1%");
    // The caller keeps the child with its body.
    response = made->getResponseBody();
    child = made.release();
    return status;
}

http::HTTPCommand::HTTPStatus_ BasePlugin::executePlugin(const http::RestApi* restApi,
                                                         const json::Object& request,
                                                         json::Object& response) const
{
    LOG_FUNCTION_ENTRY();
    std::unique_ptr<http::HTTPCommand> child(m_command->clone(*restApi, request));
    return runChild(child.get(), &response, "httpStatus in BasePlugin::executePlugin44444:%1%");
}

http::HTTPCommand::HTTPStatus_ BasePlugin::executePluginWithResponse(const http::RestApi* restApi,
                                                                     const json::Object& request,
                                                                     json::Object& response) const
{
    LOG_FUNCTION_ENTRY();
    std::unique_ptr<http::HTTPCommand> child(m_command->clone(*restApi, request, json::Object()));
    // The response goes to the child and comes back with the child's answer.
    child->getResponseBody() = std::move(response);
    // What the child's handler throws goes on to the caller, with the response the child held given back.
    try {
        return runChild(child.get(), &response, "httpStatus in BasePlugin::executePlugin5555:%1%");
    } catch (...) {
        response = std::move(child->getResponseBody());
        throw;
    }
}

} // namespace plugins
