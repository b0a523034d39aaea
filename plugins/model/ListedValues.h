#pragma once

// A list that a resource shows inside its own document, asked in process of
// the list's builder: its entries, or its own GET's failure status with what
// that answer held under "values" when it failed.

#include "http/HTTPCommand.h"
#include "json/Elements.h"
#include "json/Object.h"

#include "hubrex_export.h"

namespace plugins {
namespace model {

struct ListedValues {
    // 200 when listed; else the status the list's own GET answers.
    http::HTTPCommand::HTTPStatus_ status = http::HTTPCommand::HTTP_SUCCESS_OK;
    // The entries; of a failed list, what its answer held under "values"
    // (null when it held none).
    json::UnknownElement values;
    // A failed list's answer, its status objects among them ("values", when
    // it held them, taken out and left null).
    json::Object failure;

    bool listed() const { return status == http::HTTPCommand::HTTP_SUCCESS_OK; }
};

// The list a builder answered into `answer` with `status`, its "values"
// taken out of `answer`.
HUBREX_EXPORT ListedValues listedValues(http::HTTPCommand::HTTPStatus_ status, json::Object& answer);

} // namespace model
} // namespace plugins
