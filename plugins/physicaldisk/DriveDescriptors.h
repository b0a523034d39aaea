#pragma once

// The descriptors of the drive operations, each built over an opened drive
// request, so that a drive's own GET of one descriptor and the lists that
// hold every descriptor of a drive build them alike: the GET of
// .../physicalDevices/{physical_device_id}/operations/<NAME> runs the opening
// and then the descriptor's body (answerDescriptorRequest); a list runs the
// bodies in its order over one opening and one set of kept records
// (OperationReads). A body takes "self"."uri" from `drive.uri`, reads what it
// needs through DriveOperation.h and answers as the GET answers: 200 with
// "value", or the failure of its first failed read.

#include "plugins/framework/BasePlugin.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/Reply.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace physicaldisk {

using DescriptorBody = support::Reply::Status (*)(const BasePlugin& plugin, const DriveRequest& drive,
                                                  const json::Object& request, support::Reply& reply,
                                                  json::Object& response);

support::Reply::Status rebuildDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                         const json::Object& request, support::Reply& reply,
                                         json::Object& response);
support::Reply::Status patrolReadDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                            const json::Object& request, support::Reply& reply,
                                            json::Object& response);
support::Reply::Status copybackDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                          const json::Object& request, support::Reply& reply,
                                          json::Object& response);
support::Reply::Status stateChangeDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                             const json::Object& request, support::Reply& reply,
                                             json::Object& response);
support::Reply::Status clearDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                       const json::Object& request, support::Reply& reply,
                                       json::Object& response);
support::Reply::Status locateDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                        const json::Object& request, support::Reply& reply,
                                        json::Object& response);
support::Reply::Status removalDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                         const json::Object& request, support::Reply& reply,
                                         json::Object& response);
support::Reply::Status spareDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                       const json::Object& request, support::Reply& reply,
                                       json::Object& response);
support::Reply::Status eraseDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                       const json::Object& request, support::Reply& reply,
                                       json::Object& response);
support::Reply::Status securityDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                          const json::Object& request, support::Reply& reply,
                                          json::Object& response);
support::Reply::Status initializationDescriptor(const BasePlugin& plugin, const DriveRequest& drive,
                                                const json::Object& request, support::Reply& reply,
                                                json::Object& response);

// The GET of one descriptor: the entry log line of `handler`, the opening
// (Opening::Get, with `plugin`'s neighbours) and `body`; anything that
// escapes answers 500 {1, "failure"}.
support::Reply::Status answerDescriptorRequest(const PhysicalDiskPlugin& plugin,
                                               const http::HTTPCommand& command, const RequestTarget& params,
                                               const json::Object& request, json::Object& response,
                                               const char* handler, DescriptorBody body);

// The body of the descriptor named `name` exactly as its row names it
// ("REBUILD"), with what its failure is logged as; false for a name that is
// no drive operation's.
bool descriptorBodyOf(const std::string& name, DescriptorBody& body, const char*& handler);

// Every descriptor of the opened drive `drive`, in the list's order (a
// software-RAID controller leaves six out), each taken only from a 200 of its
// body; "self"."uri" of each is `operationsUri` + "/" + its name. Reads
// through `drive.reads` when set.
HUBREX_EXPORT json::Array operationDescriptors(const BasePlugin& plugin, DriveRequest drive,
                                               const std::string& operationsUri, const json::Object& request);

// The drive's operations list: 200 {"status", "count", "values"} with the
// descriptors of operationDescriptors.
HUBREX_EXPORT support::Reply::Status answerOperations(const BasePlugin& plugin, const DriveRequest& drive,
                                                      const std::string& operationsUri,
                                                      const json::Object& request, support::Reply& reply,
                                                      json::Object& response);

} // namespace physicaldisk
} // namespace plugins
