// The virtual drives of a drive group, native or foreign ("f" + number):
// GET /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/virtualdrives,
// also built in process for the drive group's members list.
#include "plugins/logicaldrive/LogicalDrivePlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/logicaldrive/DriveGroupRecords.h"
#include "plugins/model/ArrayHelperScan.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/ForeignIdentifier.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/ListEntry.h"
#include "plugins/support/ChildRequest.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/RepositoryBlock.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

#include <memory>
#include <vector>

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;
using Bytes = std::vector<std::uint8_t>;

// The "logicalDriveInfo" of the scan's group whose "displayValue" is `groupId`.
bool groupDrives(const json::Object& scan, const model::DriveGroupNumbering& numbering,
                 const std::string& groupId, json::Array& drives)
{
    const model::DriveGroupNumbering::Group* named = numbering.named(groupId);
    // The position is used as an index into "driveGroup" below, so it is checked against the
    // number of groups first.
    if (named == nullptr || named->position >= numbering.size()) {
        return false;
    }
    const json::Object& group = static_cast<const json::Array&>(scan["driveGroup"])[named->position];
    drives = support::arrayAt(group, "logicalDriveInfo");
    return true;
}

// The controller's array scan as its GET answers it on the path of this
// server and controller; a document without groups when the scan failed.
std::shared_ptr<const json::Object> arrayScan(const model::HandlerTarget& target,
                                              const ControllerId& controller)
{
    // The scan reports its failure into this local document, which is dropped, so nothing of it
    // reaches the answer of the list.
    json::Object failure;
    support::Reply reply(failure);
    const std::string path =
        support::childPath({"servers", target.serverId, "controller", controller.text(), "arrayhelper"});
    // A scan that throws lists no virtual drive: the list answers without groups, as for a failed scan.
    try {
        if (model::ArrayHelperCache::Document scan =
                model::scanArrays({target.serverId, controller, target.session,
                                   utils::Preferences::get_instance()->get_uri_prefix() + path},
                                  reply)) {
            return scan;
        }
    } catch (...) {
        utils::formatted_log_t(utils::ERROR, "the array scan of %1% failed") % path;
    }
    // An empty document rather than a null pointer: the caller dereferences the result without a
    // check and then finds no group in it.
    return std::make_shared<const json::Object>();
}

} // namespace

// Takes the URI and session from the running request and the ids from its path, then leaves the
// whole answer to driveGroupVirtualDrives. It passes no targetIds, as the GET has no use for them.
LogicalDrivePlugin::Status LogicalDrivePlugin::getDriveGroupVirtualDrives(const RequestTarget& params,
                                                                          const json::Object& /*request*/,
                                                                          json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    const model::HandlerTarget start = model::start(*getHTTPCommand());
    return driveGroupVirtualDrives(*this,
                                   {start.uri, start.session, params.serverId(), params.controller(),
                                    params.driveGroup().text(), m_builders.recommendedOperations},
                                   response);
}

// Builds the list from what `list` carries instead of from a request path, so it can also run in
// process. Entries come from the array scan, their details from the configuration records. When
// targetIds is given, it receives the target id of each drive put into the answer, in the same
// order.
LogicalDrivePlugin::Status LogicalDrivePlugin::driveGroupVirtualDrives(const BasePlugin& plugin,
                                                                       const model::GroupListTarget& list,
                                                                       json::Object& response,
                                                                       std::vector<std::uint8_t>* targetIds)
{
    // 1-2.
    support::Reply reply(response);
    model::HandlerTarget target;
    target.uri = list.uri;
    target.session = list.session;
    // The loop appends its drives to this array, so it is put in place before any of them is
    // built.
    response[JC::VALUE_S] = json::Array();
    support::RepositoryBlock config(nullptr);
    // 3-6.
    const std::string controllerText = list.controller.text();
    const std::string& groupText = list.groupText;
    target.serverId = list.serverId;
    ids::Controller controllerId;
    // The server id is checked before the controller id, and the second check is skipped when the
    // first fails, so the reply holds the status of the first failure.
    if (!support::serverIdNotEmpty(target.serverId, reply) ||
        !support::readControllerId(list.controller, reply, controllerId)) {
        return reply.status();
    }
    target.table = model::commandTable(reply);
    if (target.table == nullptr) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *target.table;
    // The group's text decides between the two kinds: "f0" is foreign, "0" is native. The empty
    // text is tested first and counts as native.
    const bool foreign = !groupText.empty() && groupText[0] == 'f';

    // 7-9. The scan lists native and foreign groups alike; a failed scan
    // lists no group.
    const std::shared_ptr<const json::Object> scan = arrayScan(target, list.controller);
    const model::DriveGroupNumbering groups(*scan);
    json::Array entries;
    // An unknown group and a failed scan end here alike, since the empty document of a failed scan
    // holds no group to find.
    if (!groupDrives(*scan, groups, groupText, entries)) {
        return reply.driveGroupNotScanned();
    }

    // 10-11.
    reply.success();
    response[JC::COUNT] = json::Number(static_cast<double>(entries.Size()));
    const model::VirtualDriveReads reads(table, controllerId, target.serverId, target.session);
    Bytes ctrlInfo;
    int status = reads.controllerInfo(ctrlInfo);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return model::commandFailure(reply, target, status);
    }
    const auto maxLds = drovex::ConstRecord(ctrlInfo.data(), ctrlInfo.size()).get(drovex::ctrlinfo::kMaxLDs);

    // 12.
    const std::string generation = reads.generationName();
    status = model::readConfigurationFor({foreign, 0}, table, controllerId, generation, target.serverId,
                                         target.session, config);
    if (status != 0) {
        // The status of the failed read is passed on for a native group only; the foreign answer
        // is made without it.
        return foreign ? reply.foreignConfigurationUnreadable() : reply.configurationUnreadable(status);
    }
    // The view is taken from the block in config, and the loop reads the drives' records through
    // it, so config is reset only after the last drive.
    const support::ConfigDataView view = config.configuration();

    // 13.
    const std::string uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string base = uriPrefix + support::childPath({"servers", target.serverId, "controllers",
                                                             controllerText, "virtualDrives"});
    // Kept outside the loop because it must carry over between entries: of two foreign entries on
    // one array whose records have no target id, the first gets the first record and the second
    // the next. Reset for each entry, both would get the same record.
    unsigned handedOut = 0;
    for (const json::UnknownElement& element : entries) {
        const json::Object& entry = element;
        const std::uint8_t targetId = static_cast<std::uint8_t>(support::numberAt(entry, "targetId"));
        const std::uint8_t arrayRef = static_cast<std::uint8_t>(support::numberAt(entry, "arrayRef"));
        // A fresh zeroed record for each entry, so nothing of the previous drive carries over. For
        // a foreign drive it stays zero, as no information is read for it.
        Bytes ldInfo(drovex::ldinfo::kSize, 0);
        if (!foreign) {
            table.getLogicalDriveInfo(controllerId.value(), targetId, ldInfo.data(), target.serverId.c_str(),
                                      target.session.c_str());
        }
        // The controller's maximum itself still passes: with a maximum of 64, id 64 is listed and
        // 65 is left out. The entry is dropped before the record lookup, so it does not advance
        // handedOut.
        if (targetId > maxLds) {
            continue;
        }
        // Target id 3 gives a path ending in "/3" for a native drive and "/f3" for a foreign one,
        // which is the form the foreign drive's own GET is named by.
        const std::string selfUri = base + "/" + (foreign ? "f" : "") + std::to_string(targetId);
        std::size_t index = 0;
        // An entry of the scan without a configuration record ends the whole list with an error;
        // it is not skipped like an id above the maximum.
        if (!vdrive::findDriveGroupRecord(view, foreign, ids::Target(targetId), ids::Array(arrayRef),
                                          handedOut, index)) {
            utils::formatted_log_t(utils::ERROR,
                                   foreign ? "error:  Foreign LD not found" : "error:  LD not found");
            return reply.elementNotFoundAtServerError(target.uri);
        }
        model::ListEntry drive(selfUri, JC::TYPE_VIRTUALDRIVE);
        json::Object& properties = drive.member(JC::PROPERTIES);
        json::Object& uris = drive.member(JC::URIS);
        // The records refer to ldInfo and the configuration view, so both have to stay alive until
        // the drive's document is filled.
        const vdrive::DriveRecords records{drovex::ConstRecord(ldInfo.data(), ldInfo.size()),
                                           view.logicalDrive(index), view, foreign, targetId};
        const vdrive::BuiltDocument built =
            fillVirtualDriveInfo(plugin, list.recommendedOperations, properties, uris, reads, records,
                                 {selfUri, uriPrefix, generation, groups});
        // A stop while one drive is filled becomes the answer of the whole request, with the code
        // and text the stop carries.
        if (built.stop) {
            return reply.readFailed(built.stop->code, built.stop->text);
        }
        drive.appendTo(response[JC::VALUE_S]);
        // Added only after the drive is in the answer, so an entry left out above adds no id.
        if (targetIds != nullptr) {
            targetIds->push_back(targetId);
        }
    }

    // 14.
    config.reset();
    return reply.success();
}

} // namespace plugins
