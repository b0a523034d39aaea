#include "plugins/model/LocateTime.h"

#include "utils/Preferences.h"

#include <algorithm>

namespace plugins {
namespace model {

namespace {

constexpr unsigned COMMAND_SECONDS = 255; // the command's one byte

} // namespace

unsigned longestLocateSeconds()
{
    return std::min(utils::Preferences::get_instance()->getDriveLocateTimeInterval(), COMMAND_SECONDS);
}

} // namespace model
} // namespace plugins
