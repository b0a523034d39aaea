// The operations of a controller's virtual drives for the lists that gather
// them (plugins/model/OperationLists.h): a drive's operations list and one
// operation's descriptor as their GETs answer them, each in its own frame
// over the template values of its path, over one set of records kept for the
// whole request.
#include "plugins/virtualdriveoperations/VirtualDriveOperationsBuilder.h"

#include "plugins/support/ChildRequest.h"
#include "plugins/virtualdriveoperations/KeptReads.h"
#include "plugins/virtualdriveoperations/VirtualDriveDescriptors.h"

#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <exception>

namespace plugins {
namespace vdops {

namespace {

const FramePolicy LIST_POLICY = {"plugins::VirtualDriveOperationsPlugin::getLogicalDriveOperations"};
const FramePolicy DESCRIPTOR_POLICY = {"plugins::VirtualDriveOperationsPlugin::descriptor"};

void logEscaped(const char* what)
{
    utils::formatted_log_t(utils::ERROR, "the operations of a virtual drive failed: %1%") % what;
}

class VirtualDriveOperationLists : public model::VirtualDriveOperations {
public:
    VirtualDriveOperationLists(const http::HTTPCommand& command, model::ControllerTarget target)
        : m_command(command), m_target(std::move(target))
    {
    }

    Status list(const std::string& driveText, json::Object& response) override
    {
        return guarded(response, [&]() {
            return inFrame(driveText, "", LIST_POLICY, response,
                           [&](const VirtualDriveRequest& r, support::Reply& reply) {
                               return answerOperations(r, reply, response);
                           });
        });
    }

    Status descriptor(const std::string& driveText, const std::string& operation,
                      json::Object& response) override
    {
        const DescriptorBody body = descriptorBody(operation);
        if (body == nullptr) {
            return support::Reply(response).refusedWithoutBodyNotFound();
        }
        return guarded(response, [&]() {
            return inFrame(driveText, "/" + operation, DESCRIPTOR_POLICY, response,
                           [&](const VirtualDriveRequest& r, support::Reply& reply) {
                               return body(r, reply, response);
                           });
        });
    }

private:
    // The frame of GET .../virtualdrives/<driveText>/operations<tail>, the
    // request's records kept.
    Status inFrame(const std::string& driveText, const std::string& tail, const FramePolicy& policy,
                   json::Object& response, const FrameBody& body)
    {
        RequestTarget params(ParameterMap{{RequestTarget::SERVER_ID, m_target.serverId},
                                          {RequestTarget::CONTROLLER_ID, m_target.controllerText},
                                          {RequestTarget::VIRTUAL_DRIVE_ID, driveText}});
        params.decideAccess(m_target.access);
        const std::string uri =
            utils::Preferences::get_instance()->get_uri_prefix() +
            support::childPath({"servers", m_target.serverId, "controllers", m_target.controllerText,
                                "virtualdrives", driveText, "operations"}) +
            tail;
        return runFrameAt(m_command, uri, policy, params, response,
                          [&](const VirtualDriveRequest& r, support::Reply& reply) {
                              VirtualDriveRequest kept = r;
                              kept.reads = &m_reads;
                              return body(kept, reply);
                          });
    }

    // What escapes, the server's own fault (the descriptors answer their
    // failures by status), answers 500 as the request core answers it.
    template <class Work> static Status guarded(json::Object& response, Work&& work)
    {
        try {
            return work();
        } catch (const std::exception& error) {
            logEscaped(error.what());
        } catch (...) {
            logEscaped("unknown exception");
        }
        response = json::Object();
        return support::Reply(response).internalFailure();
    }

    const http::HTTPCommand& m_command;
    const model::ControllerTarget m_target;
    KeptReads m_reads;
};

} // namespace

std::unique_ptr<model::VirtualDriveOperations>
controllerVirtualDriveOperations(const BasePlugin& /*plugin*/, const http::HTTPCommand& command,
                                 const model::ControllerTarget& target)
{
    return std::make_unique<VirtualDriveOperationLists>(command, target);
}

} // namespace vdops
} // namespace plugins
