#pragma once

// The descriptors of a virtual drive's operations, each built over a request
// the frame has checked (VirtualDriveFrame.h): a GET of
// .../virtualdrives/{virtualdrive_id}/operations/<TYPE> runs the frame and
// then its descriptor's body, and the lists that gather descriptors run the
// bodies over one frame. A body takes "self"."uri" from `r.target.uri` and
// answers as the GET answers: 200 with "value", or its failure.

#include "plugins/support/Reply.h"
#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace vdops {

using DescriptorBody = Status (*)(const VirtualDriveRequest& r, support::Reply& reply,
                                  json::Object& response);

Status deleteDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);
Status eraseDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);
Status locateDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);
Status consistencyCheckDescriptor(const VirtualDriveRequest& r, support::Reply& reply,
                                  json::Object& response);
Status initializationDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);
Status backgroundInitializationDescriptor(const VirtualDriveRequest& r, support::Reply& reply,
                                          json::Object& response);
Status torvaneDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);
Status expansionDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);
Status modifyDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);
Status hideDescriptor(const VirtualDriveRequest& r, support::Reply& reply, json::Object& response);

// The operations list of the drive (GET .../operations): 200 {"status",
// "count", "values"} with the descriptor of every operation the controller
// offers, each taken only from a 200 of its body, "self"."uri" of each the
// operations path of the template values + "/" + its type; a drive that
// cannot be read answers its failure, an exposed drive 400.
HUBREX_EXPORT Status answerOperations(const VirtualDriveRequest& r, support::Reply& reply,
                                      json::Object& response);

// The body of operation `type` of the list; null for a type it does not
// hold.
HUBREX_EXPORT DescriptorBody descriptorBody(const std::string& type);

} // namespace vdops
} // namespace plugins
