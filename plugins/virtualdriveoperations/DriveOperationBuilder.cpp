/*
 * Answers a virtual drive's erase and initialization requests for callers that hold a
 * model::VirtualDriveOperationTarget rather than the plugin object. Each entry point pairs a frame
 * policy with a step function, and the shared helper runs that step through runFrameAt with the
 * target's command, URI and parameters. The step fills the caller's response and its status is
 * returned unchanged. Nothing is kept between calls.
 */
#include "plugins/virtualdriveoperations/DriveOperationBuilder.h"

#include "plugins/virtualdriveoperations/InitializationSteps.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"

namespace plugins {
namespace vdops {

namespace {

// The frames of the GET and POST handlers these stand for.
const FramePolicy ERASE_POLICY = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveSecureErase"};
const FramePolicy INITIALIZATION_POLICY = {"plugins::VirtualDriveOperationsPlugin::getVirtualDriveInitOp"};
const FramePolicy INITIALIZE_POLICY = {"plugins::VirtualDriveOperationsPlugin::setVirtualDriveInitOp"};

// The body runs inside this call, which is why the callers' lambdas can capture their arguments by
// reference.
Status inFrame(const model::VirtualDriveOperationTarget& target, const FramePolicy& policy,
               json::Object& response, const FrameBody& body)
{
    return runFrameAt(target.command, target.uri, policy, target.params, response, body);
}

} // namespace

Status answerEraseDescriptor(const model::VirtualDriveOperationTarget& target,
                             const json::Object& /*request*/, json::Object& response)
{
    // Runs the same eraseDescriptor as the plugin's own GET, so a change there shows in both
    // answers.
    return inFrame(target, ERASE_POLICY, response, [&](const VirtualDriveRequest& r, support::Reply& reply) {
        return eraseDescriptor(r, reply, response);
    });
}

Status answerInitializationDescriptor(const model::VirtualDriveOperationTarget& target,
                                      const json::Object& /*request*/, json::Object& response)
{
    return inFrame(target, INITIALIZATION_POLICY, response,
                   [&](const VirtualDriveRequest& r, support::Reply& reply) {
                       return initializationDescriptor(r, reply, response);
                   });
}

Status answerInitialization(const model::VirtualDriveOperationTarget& target, const json::Object& request,
                            json::Object& response)
{
    return inFrame(target, INITIALIZE_POLICY, response,
                   [&](const VirtualDriveRequest& r, support::Reply& reply) {
                       // The POST steps also need the parameters and the command, which the two
                       // descriptors do without.
                       return initialization(r, reply, request, target.params, target.command);
                   });
}

} // namespace vdops
} // namespace plugins
