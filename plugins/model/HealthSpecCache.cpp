/*
 * Hands out parsed health-spec files from one process-wide cache keyed by path. The locale and
 * default lookups only choose the path and then share currentHealthSpec, so the work counters
 * cover both files together.
 */
#include "plugins/model/HealthSpecCache.h"

#include "plugins/model/HealthSpec.h"

#include "utils/FileBounds.h"
#include "utils/ParsedFileCache.h"
#include "utils/Preferences.h"

#include <utility>

namespace plugins {
namespace model {

namespace {

// The local static is built at the first call, once even when threads race for it, and serves
// every later call.
utils::ParsedFileCache<json::Object>& healthSpecs()
{
    static utils::ParsedFileCache<json::Object> specs(
        [](const std::string& path, const std::string& text) -> std::shared_ptr<const json::Object> {
            json::Object spec;
            if (!parseHealthSpec(path, text, spec)) {
                // A null result is how a failed parse reaches the caller, in place of the emptied
                // object parseHealthSpec leaves.
                return nullptr;
            }
            return std::make_shared<const json::Object>(std::move(spec));
        },
        utils::filebounds::SPECIFICATION_FILE_BYTES);
    return specs;
}

} // namespace

std::shared_ptr<const json::Object> currentHealthSpec(const std::string& path)
{
    return healthSpecs().current(path);
}

std::shared_ptr<const json::Object> currentLocaleHealthSpec()
{
    return currentHealthSpec(utils::Preferences::get_instance()->getHealthSpecFile("en-US"));
}

std::shared_ptr<const json::Object> currentDefaultHealthSpec()
{
    return currentHealthSpec(utils::Preferences::get_instance()->getHealthSpecFile());
}

HealthSpecWork healthSpecWork()
{
    const utils::ParsedFileWork work = healthSpecs().work();
    HealthSpecWork counts;
    counts.reads = work.reads;
    counts.parses = work.parses;
    return counts;
}

} // namespace model
} // namespace plugins
