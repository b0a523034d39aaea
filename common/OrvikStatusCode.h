#pragma once

// The descriptions of the generic status codes 69633 to 69642 (0x11001 to
// 0x1100A) for the "description" member of a response's status object.

#include "common_export.h"

#include <string>

namespace plugins {

class COMMON_EXPORT OrvikStatusCode {
public:
    // The code's text (empty for an unknown code) followed by
    // "\n Operation Details : " details and "\n Element Details : " the
    // details cut before their first "/operations". Details are typically the
    // request URI.
    static std::string getOrvikStatusDesc(unsigned int code, const std::string& details);

    OrvikStatusCode() = delete;
};

} // namespace plugins
