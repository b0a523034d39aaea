#include "plugins/batch/BatchRules.h"

#include "utils/StringHelper.h"

namespace plugins {
namespace batch {

namespace {
const char* const REFUSED_TEMPLATES[] = {"/servers/{server_id}/batch", "/servers/{server_id}/login"};
} // namespace

bool refusedInBatch(const http::RestApi& registered)
{
    for (const http::RestApi::Segment& segment : registered.get_segments()) {
        if (!segment.text.empty() && segment.text.back() == '_') {
            return true;
        }
    }
    for (const char* refused : REFUSED_TEMPLATES) {
        if (utils::StringHelper::compare_ignore_case(registered.get_uri(), refused)) {
            return true;
        }
    }
    return false;
}

void splitSubRequestPath(const std::string& path, std::string& lowerPath, std::string& query)
{
    const std::string::size_type mark = path.find('?');
    lowerPath = path.substr(0, mark);
    utils::StringHelper::to_lower(lowerPath);
    query = mark == std::string::npos ? std::string() : path.substr(mark + 1);
}

} // namespace batch
} // namespace plugins
