/*
 * Builds the description for a status code: the code's fixed sentence from a small table, then the
 * details as given, then the element they concern, which is the details without their operations
 * part.
 */
#include "common/OrvikStatusCode.h"

#include <cstddef>

namespace plugins {

namespace {

struct StatusText {
    unsigned int code;
    const char* text;
};

// The apostrophe of 0x11009 is U+2019 in UTF-8, so that every answer stays valid UTF-8.
const StatusText STATUS_TEXTS[] = {
    {0x11001, "Schema validation error"},
    {0x11002, "Requested element not found in the stack."},
    {0x11003, "Requested element is missing from the stack."},
    {0x11004, "Current state of the target element does not support the operation."},
    {0x11005, "Operation is either not allowed or not supported."},
    {0x11006, "Operation already in progress"},
    {0x11007,
     "Element does not contain the expected parameters, so the requested operation cannot be performed"},
    {0x11008, "Another operation is in progress. The system cannot perform the requested operation now"},
    {0x11009, "Maximum limit is reached, can\xE2\x80\x99t perform the requested operation"},
    {0x1100A, "User action may require to complete the performed operation"},
};

const char* textOf(unsigned int code)
{
    // An unknown code gives an empty text and not null, because the caller appends to the result
    // without a check.
    for (const StatusText& entry : STATUS_TEXTS) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return "";
}

} // namespace

std::string OrvikStatusCode::getOrvikStatusDesc(unsigned int code, const std::string& details)
{
    std::string element = details;
    // For "/a/b/operations/7" the element is "/a/b"; without "/operations" it equals the whole
    // details.
    const std::size_t operations = element.find("/operations");
    if (operations != std::string::npos) {
        element.erase(operations);
    }
    return textOf(code) + ("\n Operation Details : " + details) + "\n Element Details : " + element;
}

} // namespace plugins
