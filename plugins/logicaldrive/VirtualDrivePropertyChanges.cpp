#include "plugins/logicaldrive/VirtualDrivePropertyChanges.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "utils/Exceptions.h"
#include "json/Elements.h"
#include "json/Exception.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace plugins {
namespace vdrive {

namespace {

constexpr std::size_t MAX_NAME_LENGTH = 15;
constexpr std::uint8_t READ_AHEAD = 0x04;
const char* const NAME_TOO_LONG = "Character length exceeds allowed limit of 15";
const char* const INVALID_INPUT = "Invalid Input";

bool has(const json::Object& object, const char* name)
{
    return object.Find(name) != object.end();
}

std::string textOf(const json::Object& object, const char* name)
{
    return static_cast<const json::String&>(object[name]).Value();
}

// The changes onto a copy of the properties; the count of members acted on.
unsigned changeCopy(const json::Object& request, const drovex::MutableRecord& record)
{
    unsigned changes = 0;
    if (has(request, "name")) {
        const std::string name = textOf(request, "name");
        ++changes;
        if (name.size() > MAX_NAME_LENGTH) {
            throw utils::InputException(__FILE__, __LINE__, NAME_TOO_LONG);
        }
        record.setText(drovex::configdata::kLdName, name);
    }
    const VirtualDrivePropertyMapper mapper("BK");
    if (has(request, "enableBGI")) {
        const bool enable = static_cast<const json::Boolean&>(request["enableBGI"]).Value();
        ++changes;
        record.set(drovex::configdata::kLdNoBgi, enable ? 0 : 1);
    }
    if (has(request, "setting")) {
        const json::Object& setting = request["setting"];
        std::uint8_t policy = READ_AHEAD;
        std::uint8_t code = 0;
        if (has(setting, "readPolicy")) {
            ++changes;
            mapper.getReadPolicyCode(code, textOf(setting, "readPolicy"));
            policy = code;
        }
        if (has(setting, "writePolicy")) {
            ++changes;
            mapper.getWritePolicyCode(code, textOf(setting, "writePolicy"));
            policy |= code;
        }
        if (has(setting, "ioCachePolicy")) {
            ++changes;
            mapper.getIOCachePolicyCode(code, textOf(setting, "ioCachePolicy"));
            policy |= code;
        }
        record.set(drovex::configdata::kLdDefaultCachePolicy, policy);
        if (has(setting, "accessPolicy")) {
            ++changes;
            mapper.getAccessPolicyCode(code, textOf(setting, "accessPolicy"));
            record.set(drovex::configdata::kLdAccessPolicy, code);
        }
    }
    if (has(request, "clusterAccess")) {
        ++changes;
        std::uint8_t code = 0;
        mapper.getClusterAccessCode(code, textOf(request, "clusterAccess"));
        record.set(drovex::configdata::kLdTandrilExclusive, code & 1U);
    }
    return changes;
}

} // namespace

unsigned applyPropertyChanges(const json::Object& request, const drovex::MutableRecord& properties)
{
    std::vector<std::uint8_t> copy(drovex::ldproperties::kSize, 0);
    const std::uint8_t* original = properties.bytes(0, copy.size());
    if (original == nullptr) {
        throw utils::InputException(__FILE__, __LINE__, INVALID_INPUT);
    }
    std::memcpy(copy.data(), original, copy.size());
    unsigned changes = 0;
    try {
        changes = changeCopy(request, drovex::MutableRecord(copy.data(), copy.size()));
    } catch (const json::Exception&) {
        throw utils::InputException(__FILE__, __LINE__, INVALID_INPUT);
    } catch (const std::out_of_range&) {
        throw utils::InputException(__FILE__, __LINE__, INVALID_INPUT);
    }
    properties.setBytes(0, copy.data(), copy.size());
    return changes;
}

} // namespace vdrive
} // namespace plugins
