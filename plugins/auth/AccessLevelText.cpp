/*
 * Turns an access level into its name by a switch without a default, so a value outside the four
 * cases ends as "InValidUser".
 */
#include "plugins/auth/AccessLevelText.h"

namespace plugins {
namespace auth {

std::string accessLevelText(utils::System::AccessLevel_ level)
{
    switch (level) {
    case utils::System::UnKnown:
        return "UnKnown";
    case utils::System::READACCESS:
        return "READACCESS";
    case utils::System::FULLACCESS:
        return "FULLACCESS";
    case utils::System::InternalUser:
        return "InternalUser";
    }
    return "InValidUser";
}

} // namespace auth
} // namespace plugins
