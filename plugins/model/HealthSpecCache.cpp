#include "plugins/model/HealthSpecCache.h"

#include "plugins/model/HealthSpec.h"

#include "utils/Preferences.h"

#include <fstream>
#include <iterator>
#include <mutex>
#include <utility>

namespace plugins {
namespace health {

namespace {

struct LastParse {
    std::mutex mutex;
    std::string path;
    std::string text;
    std::shared_ptr<const json::Object> spec;
};

LastParse& lastParse()
{
    static LastParse last;
    return last;
}

} // namespace

std::shared_ptr<const json::Object> currentHealthSpec(const std::string& path)
{
    std::string text;
    if (!readHealthSpecText(path, text)) {
        return nullptr;
    }
    LastParse& last = lastParse();
    {
        std::lock_guard<std::mutex> lock(last.mutex);
        if (last.spec != nullptr && last.path == path && last.text == text) {
            return last.spec;
        }
    }
    json::Object spec;
    if (!parseHealthSpec(path, text, spec)) {
        return nullptr;
    }
    std::shared_ptr<const json::Object> parsed = std::make_shared<const json::Object>(std::move(spec));
    std::lock_guard<std::mutex> lock(last.mutex);
    last.path = path;
    last.text = std::move(text);
    last.spec = parsed;
    return parsed;
}

std::shared_ptr<const json::Object> currentLocaleHealthSpec()
{
    return currentHealthSpec(utils::Preferences::get_instance()->getHealthSpecFile("en-US"));
}

} // namespace health
} // namespace plugins
