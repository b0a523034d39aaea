/*
 * Answers one hot spare of a controller and builds the document that describes it. The path values
 * are checked first, then openSpares picks the caller's shared ControllerSpares or makes one and
 * makes sure that its configuration is read, and only then is the spare looked up by its drive id.
 * ControllerSpares holds the records the documents are built from and reads them when first
 * needed, so a list that reuses one object for its entries does not repeat those reads.
 */
#include "plugins/model/SpareDocument.h"

#include "plugins/model/DriveGroupReads.h"
#include "plugins/model/DriveResource.h"
#include "plugins/model/SpareConfiguration.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <utility>

namespace plugins {
namespace model {

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what lets other files use this one.
const char* const SPARE_ROUTE = "/servers/{server_id}/controllers/{controller_id}/spares/{spare_id}";

using constants::JsonConstants;

namespace {

// The device id of a spare record that names no drive. It is also 65535, the highest id a path may
// give, so a request for spare 65535 passes the check of the path value and then finds no spare.
constexpr std::uint16_t kNoDrive = 0xFFFF;

} // namespace

// Server id, controller text and session: every caller passes its request's own.
ControllerSpares::ControllerSpares(const support::RecommendedOperations& operations,
                                   const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                   // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                   const std::string& serverId, const std::string& controllerText,
                                   const std::string& session)
    : m_operations(operations), m_table(table), m_controllerId(controllerId), m_serverId(serverId),
      m_controllerText(controllerText), m_session(session), m_config(nullptr)
{
}

ControllerSpares::~ControllerSpares() = default;

// A failing status is remembered like a good one: later calls return it without reading again.
// Call this before configuration(), which does not read anything itself.
int ControllerSpares::configurationStatus()
{
    if (!m_read) {
        m_status = readSpareConfiguration(m_table, m_controllerId, m_serverId, m_session, m_config);
        m_read = true;
    }
    return m_status;
}

// The controller's text is compared as well as its id, because document() puts the text into the
// URIs: another spelling of the same number needs links of its own.
bool ControllerSpares::serves(const std::string& serverId, ids::Controller controllerId,
                              const std::string& controllerText) const
{
    return serverId == m_serverId && controllerId == m_controllerId && controllerText == m_controllerText;
}

// The scan is made at the first call and kept; document() asks for it only for a spare that lists
// arrays, so a controller with none is spared the read.
const model::DriveGroupNumbering& ControllerSpares::driveGroups()
{
    if (!m_groups) {
        m_groups = std::make_unique<model::DriveGroupNumbering>(
            model::readArrayHelper(m_serverId, m_controllerText, m_session));
    }
    return *m_groups;
}

json::Object ControllerSpares::document(const support::SpareRecordView& spare)
{
    LOG_FUNCTION_ENTRY();
    const std::string deviceText = std::to_string(spare.deviceId());
    // Kept without the URI prefix, because the links below put the prefix before it while the
    // drive-group entries use it as it is.
    const std::string controllerPath = "/" + std::string(JsonConstants::SERVERS) + "/" + m_serverId + "/" +
                                       JsonConstants::CONTROLLERS + "/" + m_controllerText;
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string selfUri = prefix + controllerPath + "/spares/" + deviceText;
    json::Object value;
    value[JsonConstants::SELF][JsonConstants::URI] = json::String(selfUri);
    value[JsonConstants::SELF][JsonConstants::TYPE] = json::String(JsonConstants::TYPE_SPARE);
    json::Object& properties = value[JsonConstants::PROPERTIES];
    properties[JsonConstants::DISPLAY_ID] = json::String(deviceText);
    properties[JsonConstants::SPARE_TYPE] = json::String(
        spare.dedicated() ? JsonConstants::SPARE_TYPE_DEDICATED : JsonConstants::SPARE_TYPE_GLOBAL);
    properties[JsonConstants::IS_REVERTIBLE] = json::Boolean(spare.revertible());
    properties[JsonConstants::IS_TRANSPORT_READY] = json::Boolean(false);
    // The drive's own document as its resource answers it (an empty object
    // when it answers none), over the drive records of these spares.
    const DriveContext drives{m_table, m_controllerId, m_serverId, m_session, &m_drives};
    json::Object driveValue;
    // The memo passed in `drives` is a member of this object, so the record looked up here is at
    // hand for the drive's document and for later spares.
    if (hasDriveDocument(m_drives.deviceInfo(drives, ids::Device(spare.deviceId())))) {
        const std::string driveUri =
            prefix + controllerPath + "/" + JsonConstants::PHYSICAL_DEVICES + "/" + deviceText;
        json::ObjectBuilder builder(driveValue);
        buildDriveResource(m_operations, builder, prefix, driveUri, drives, ids::Device(spare.deviceId()));
    }
    // Taken from the drive's document, not from the spare record, and so it must be read before
    // driveValue is moved into the properties below.
    const bool isForeign = support::booleanAt(driveValue, JsonConstants::PROPERTIES, "isForeign");
    properties[JsonConstants::LOCALITY] =
        json::String(isForeign ? JsonConstants::LOCALITY_FOREIGN : JsonConstants::LOCALITY_NATIVE);
    // A spare that lists no arrays gets no drive-groups member at all, rather than an empty list.
    if (spare.arrayCount() != 0) {
        json::Array groups;
        for (const model::DriveGroupNumbering::Group* group : driveGroups().holdingAny(spare.arrays())) {
            // These are paths without the prefix: array group 0 of controller 0 on server 1 is
            // named by a path starting at the servers segment, unlike the links under "uris".
            groups.Insert(
                json::String(controllerPath + "/" + JsonConstants::DRIVE_GROUPS + "/" + group->displayValue));
        }
        properties[JsonConstants::DRIVE_GROUPS] = std::move(groups);
    }
    // The last use of driveValue, which is empty after the move. When the drive has no document,
    // an empty object is stored here.
    properties[JsonConstants::PHYSICAL_DEVICE] = std::move(driveValue);
    // No resource lists the controllers, drive groups or virtual drives of
    // one spare: the links name the server's controllers and the
    // controller's drive groups and virtual drives.
    value["uris"]["controllers"] = json::String(prefix + "/" + JsonConstants::SERVERS + "/" + m_serverId +
                                                "/" + JsonConstants::CONTROLLERS);
    value["uris"]["driveGroups"] = json::String(prefix + controllerPath + "/" + JsonConstants::DRIVE_GROUPS);
    value["uris"]["virtualDrives"] =
        json::String(prefix + controllerPath + "/" + JsonConstants::VIRTUAL_DRIVE_S);
    return value;
}

// Searches the records in order and takes the first one that matches; `value` is left untouched
// when none does. Asking for the status first also makes sure that the configuration is read
// before it is viewed.
bool ControllerSpares::document(ids::Device spare, json::Object& value)
{
    if (configurationStatus() != 0) {
        return false;
    }
    const support::ConfigDataView view = configuration();
    for (std::size_t i = 0; i < view.spareCount(); ++i) {
        const support::SpareRecordView record = view.spare(i);
        if (isShownSpare(record) && record.deviceId() == spare.value()) {
            value = document(record);
            return true;
        }
    }
    return false;
}

bool isShownSpare(const support::SpareRecordView& spare)
{
    return spare.deviceId() != kNoDrive;
}

// URI and session: every caller passes its request's own.
ControllerSpares* openSpares(const support::RecommendedOperations& operations, const RequestTarget& params,
                             // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                             const std::string& uri, const std::string& session, ControllerSpares* shared,
                             std::unique_ptr<ControllerSpares>& own, support::Reply& reply)
{
    // The failures of the path values and of the repository answer 200.
    std::string serverId;
    ids::Controller controllerId;
    // The || stops at the first failure, so the controller is not examined once the server id was
    // refused and the reply holds one error only.
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationErrorWithOk, serverId) ||
        !support::readId(params.controller(), reply, &support::Reply::schemaValidationErrorWithOk,
                         controllerId)) {
        return nullptr;
    }
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        reply.repositoryNotInitializedWithOk();
        return nullptr;
    }
    const std::string controllerText = params.controller().text();
    ControllerSpares* spares = shared;
    // A shared object for another server or controller is passed over, not changed. The one made
    // instead belongs to the caller through `own`, which must outlive the pointer returned.
    if (spares == nullptr || !spares->serves(serverId, controllerId, controllerText)) {
        own = std::make_unique<ControllerSpares>(operations, *table, controllerId, serverId, controllerText,
                                                 session);
        spares = own.get();
    }
    // For a shared object already read this returns the kept status, so its earlier failure is
    // answered here again without another read.
    const int status = spares->configurationStatus();
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        support::answerCommandFailureBadRequest(reply, *table, status, uri);
        return nullptr;
    }
    return spares;
}

// Each step answers its own failure through `reply` and ends the request there; the response gets
// its "value" only once the whole document was built.
http::HTTPCommand::HTTPStatus_ answerSpare(const support::RecommendedOperations& operations,
                                           const RequestTarget& params, const std::string& uri,
                                           const std::string& session, ControllerSpares* shared,
                                           json::Object& response)
{
    support::Reply reply(response);
    // The spare id is a drive id: all digits, at most 65535, checked
    // before the configuration is read.
    ids::Device spareId;
    if (!support::readId(params.spare(), reply, &support::Reply::schemaValidationErrorWithOk, spareId)) {
        return reply.status();
    }
    // Holds the records for this one request when `shared` does not serve it; `spares` may point
    // into it until the function returns.
    std::unique_ptr<ControllerSpares> own;
    ControllerSpares* spares = openSpares(operations, params, uri, session, shared, own, reply);
    if (spares == nullptr) {
        return reply.status();
    }
    json::Object value;
    if (!spares->document(spareId, value)) {
        // Reached when no record names the drive. A failed read of the configuration was already
        // answered by openSpares.
        return reply.elementNotFoundAt(uri);
    }
    reply.success();
    response[JsonConstants::VALUE] = std::move(value);
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace model
} // namespace plugins
