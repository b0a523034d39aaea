#include "plugins/family/bk/SSCDLdList.h"

#include "controllerlib/records/FlashCache.h"
#include "json/Elements.h"

#include <cmath>

namespace plugins {
namespace bk {

bool buildSSCDLdList(const json::Array& ldList, Bytes& record)
{
    using namespace drovex::sscdldlist;
    record.assign(kCapacity, 0);
    if (ldList.Size() > kMaxTargetIds) {
        return false;
    }
    drovex::MutableRecord list(record.data(), record.size());
    std::size_t index = 0;
    for (const json::UnknownElement& element : ldList) {
        if (!element.Is<json::Number>()) {
            return false;
        }
        const double cut = std::trunc(element.CastTo<json::Number>().Value());
        if (!(cut >= 0.0 && cut <= 255.0)) {
            return false;
        }
        list.setU8(kTargetIds + index, static_cast<std::uint8_t>(cut));
        ++index;
    }
    list.set(kCount, index);
    list.set(kSize, kTargetIds + index);
    return true;
}

} // namespace bk
} // namespace plugins
