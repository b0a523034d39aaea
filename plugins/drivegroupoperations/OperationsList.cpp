// The operations list of a drive group: every descriptor that answers, in a
// fixed order, each described with the scan document the list read once.
#include "plugins/drivegroupoperations/DriveGroupOperationPlugin.h"

#include "common/JsonConstants.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/Reply.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;
using HTTP = http::HTTPCommand;

// Opens the target in two stages, reads the scan once, then runs the describe methods in turn and
// keeps the answers that succeed.
DriveGroupOperationPlugin::Status
DriveGroupOperationPlugin::getDriveGroupOperations(const RequestTarget& params,
                                                   const json::Object& /*request*/, json::Object& response)
{
    // 1.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2.
    static const model::OpeningPolicy policy = model::driveGroupOpening(
        {model::OpeningStep::Server, model::OpeningStep::Table}, &support::Reply::schemaValidationError,
        &support::Reply::schemaValidationErrorNotFound);
    model::OperationTarget t;
    if (!model::readTarget(*getHTTPCommand(), params, policy, reply, t)) {
        return reply.status();
    }
    // Comes before the id checks below, so an unlisted controller is answered as not in the stack.
    if (!model::controllerListed(t)) {
        return reply.elementNotInStack();
    }
    static const model::OpeningPolicy ids = model::driveGroupOpening(
        {model::OpeningStep::Controller, model::OpeningStep::Element}, &support::Reply::schemaValidationError,
        &support::Reply::schemaValidationErrorNotFound);
    // Filled only to validate the controller and element ids; the code below goes on using t.
    model::OpenedTarget checked;
    if (!model::checkTarget(params, ids, reply, checked)) {
        return reply.status();
    }
    // 3.
    HTTP::HTTPStatus_ scanStatus = HTTP::HTTP_SUCCESS_OK;
    const json::Object scan = model::readScan(t, &scanStatus);
    json::Object entry;
    // Confirms that the group exists before any descriptor runs. The entry itself is not used
    // further, as descriptors look the group up again.
    if (!model::findByDisplayValue(scan, t.driveGroupText, entry)) {
        return reply.elementNotInStack();
    }
    // 4. A scan that did not answer 200 is read again by each descriptor.
    const json::Object* shared = scanStatus == HTTP::HTTP_SUCCESS_OK ? &scan : nullptr;
    // 5.
    using Describe = Status (DriveGroupOperationPlugin::*)(const RequestTarget&, const model::DescriptorCall&,
                                                           json::Object&);
    struct Descriptor {
        const char* type;
        Describe describe;
    };
    // The order here is the order of the answer. Each type is also the last segment of the
    // descriptor's URI, so it must match the text that descriptor cuts its own URI at, as
    // "MIGRATION" does.
    const Descriptor descriptors[] = {
        {JC::TYPE_SECURITY, &DriveGroupOperationPlugin::describeSecurity},
        {"MIGRATION", &DriveGroupOperationPlugin::describeMigration},
        {JC::TYPE_PROTECTION, &DriveGroupOperationPlugin::describeProtection},
        {JC::TYPE_CONFIGURATION, &DriveGroupOperationPlugin::describeConfiguration},
        {JC::TYPE_TRANSPORT_READY, &DriveGroupOperationPlugin::describeTransportReady},
        {JC::TYPE_HIDE, &DriveGroupOperationPlugin::describeHide},
    };
    // The query is dropped first, since the type is appended as a path segment.
    const std::string base = model::withoutQuery(t.requestUri);
    json::Array values;
    for (const Descriptor& d : descriptors) {
        // A fresh object for each descriptor keeps a refusal out of the list's own response.
        json::Object answer;
        const model::DescriptorCall call{base + "/" + d.type, shared};
        const Status described = (this->*d.describe)(params, call, answer);
        // A descriptor that refuses is left out without failing the list, for example MIGRATION on
        // a drive group of another family.
        if (described == HTTP::HTTP_SUCCESS_OK) {
            values.Insert(answer[JC::VALUE]);
        }
    }
    // 6.
    reply.success();
    // Counts what was kept: if one of the six refuses, the count is 5.
    response[JC::COUNT] = json::UInt64(values.Size());
    response[JC::VALUE_S] = values;
    return reply.status();
}

} // namespace plugins
