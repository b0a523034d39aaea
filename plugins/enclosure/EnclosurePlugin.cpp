// The enclosure document (GET .../enclosures/{enclosure_id}).
#include "plugins/enclosure/EnclosurePlugin.h"

#include "plugins/enclosure/EnclosureConnectionSection.h"
#include "plugins/enclosure/EnclosureDisksSection.h"
#include "plugins/enclosure/EnclosureDocumentContext.h"
#include "plugins/enclosure/EnclosureIdentitySection.h"
#include "plugins/enclosure/EnclosureStatusSection.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

namespace {

const char* const TYPE_ENCLOSURE = "ENCLOSURE";

} // namespace

EnclosurePlugin::EnclosurePlugin(http::HTTPCommand* command, const BasePluginProxy* proxy)
    : BasePlugin(command, proxy)
{
    // Binding in the constructor ties the table's member functions to this object before any
    // request can reach it.
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::EnclosurePlugin::initializePluginApis");
    bindRoutes(this, routes());
}

EnclosurePlugin::~EnclosurePlugin() = default;

// The table is a function-local static, built on the first call and shared by every plugin object,
// so the returned reference stays valid after any one plugin is gone.
const RouteTable<EnclosurePlugin>& EnclosurePlugin::routes()
{
    using http::RestApi;
    using P = EnclosurePlugin;
    static const RouteTable<P> table = {
        {RestApi::GET, "/servers/{server_id}/controllers/{controller_id}/enclosures/{enclosure_id}",
         Access::Session, &P::getEnclosureInfo},
    };
    return table;
}

// Fills a context from the request and leaves the rest to answerEnclosure. The id readers put
// their own failure into `reply` and return false, so this method then only hands back the status
// already set there.
EnclosurePlugin::Status EnclosurePlugin::getEnclosureInfo(const RequestTarget& params,
                                                          const json::Object& /*request*/,
                                                          json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    try {
        // request checks
        enclosure::EnclosureDocumentContext context;
        context.uri = getHTTPCommand()->getRequestURI();
        // The server id is checked before the controller and enclosure ids, so a request with
        // several bad ids is answered for the first of them in this order.
        if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, context.server)) {
            return reply.status();
        }
        context.session = support::sessionIdText(*getHTTPCommand());
        // The `||` stops at the first reader that fails, so a bad controller id is not followed by
        // a second answer for the enclosure id.
        if (!support::readControllerId(params, reply, context.controller) ||
            !support::readId(params.enclosure(), reply, &support::Reply::schemaValidationErrorNotFound,
                             context.enclosure)) {
            return reply.status();
        }
        // Both fields have to be set: the status commands are sent to `device`, while the
        // document's "deviceId" is taken from `enclosure`.
        context.device = context.enclosure.value();
        // command table
        context.table = support::commandTable();
        // Has to precede answerEnclosure, which dereferences the table in its failure answers
        // without testing it.
        if (context.table == nullptr) {
            return reply.repositoryNotInitialized();
        }
        // The display id is the text of the path, not the parsed number, so the document repeats
        // the id as the request wrote it.
        return answerEnclosure(context, params.enclosure().text(), reply, response);
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "plugins::EnclosurePlugin::getEnclosureInfo failed: %1%") %
            error.what();
        return reply.internalFailure();
    }
}

// Runs the reads first and builds the document in locals afterwards. JC::VALUE is stored only just
// before success, so a failing return hands over no half-built document; listedEnclosure uses the
// presence of that member to tell the two outcomes apart.
EnclosurePlugin::Status EnclosurePlugin::answerEnclosure(enclosure::EnclosureDocumentContext& context,
                                                         const std::string& displayId, support::Reply& reply,
                                                         json::Object& response)
{
    const std::string& uri = context.uri;
    const auto failed = [&](int status) {
        return support::answerCommandFailure(reply, *context.table, status, uri);
    };
    // controller information, the list form, the enclosure device
    int status = enclosure::readEnclosureList(context);
    if (status != 0) {
        return failed(status);
    }
    status = enclosure::readEnclosureDevice(context);
    if (status != 0) {
        // A failed device read goes through the bad-request variant, unlike the list and
        // connection failures, which use `failed`.
        return support::answerCommandFailureBadRequest(reply, *context.table, status, uri);
    }
    // Separate from the status test: here the commands returned 0, but the enclosure asked for was
    // not among what they delivered.
    if (!context.found) {
        return reply.elementNotFoundAt(uri);
    }
    // Returns no status to test. It runs before the document is built because the position and the
    // status section take their values from `context.details`.
    enclosure::readInventory(context);

    // building the document
    json::Object root;
    root[JC::SELF][JC::URI] = json::String(uri);
    root[JC::SELF][JC::TYPE] = json::String(TYPE_ENCLOSURE);
    json::Object properties;
    properties["displayId"] = json::String(displayId);
    properties["deviceId"] = json::Number(context.enclosure.value());
    // "position" is written only for the standard list form; with the extended form the member is
    // absent rather than empty.
    if (!context.extended) {
        properties["position"] = context.details["enclPosition"];
    }
    // The one section writer whose status is checked. A failure here discards the properties
    // gathered so far, since they are still local.
    status = enclosure::writeConnection(context, properties);
    if (status != 0) {
        return failed(status);
    }
    enclosure::writeIdentity(context, properties);
    enclosure::writeStatus(context, properties);
    enclosure::writeDisksAndHealth(context, properties);
    properties["hostExposure"]["isExposed"] = json::Boolean(false);
    // No resource lists the controllers of one enclosure, and an enclosure
    // has no operations: "controllers" names the server's controllers, as a
    // drive's link does, and there is no "operations" link.
    json::Object uris;
    uris["controllers"] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/" +
                                       JC::SERVERS + "/" + context.server + "/" + JC::CONTROLLERS);
    uris["physicalDevices"] = json::String(uri + "/physicalDevices");
    // The moves are the last use of `properties`, `uris` and `root`; anything added to the
    // document has to be written above them.
    root[JC::PROPERTIES] = std::move(properties);
    root[JC::URIS] = std::move(uris);
    response[JC::VALUE] = std::move(root);
    return reply.success();
}

} // namespace plugins
