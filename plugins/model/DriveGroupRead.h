#pragma once

// A drive group's document as another resource reads it in process
// (DriveGroupResource.h): its properties, or the status its own GET answers.

#include "http/HTTPCommand.h"
#include "json/Object.h"

namespace plugins {
namespace model {

struct DriveGroupRead {
    // 200 when read; else the status the drive group's own GET answers.
    http::HTTPCommand::HTTPStatus_ status = http::HTTPCommand::HTTP_SUCCESS_OK;
    // The document's "value"."properties" when read.
    json::Object properties;

    bool read() const { return status == http::HTTPCommand::HTTP_SUCCESS_OK; }
};

} // namespace model
} // namespace plugins
