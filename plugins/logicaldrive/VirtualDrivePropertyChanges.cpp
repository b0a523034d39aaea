#include "plugins/logicaldrive/VirtualDrivePropertyChanges.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/MemberReads.h"
#include "utils/Exceptions.h"
#include "json/Elements.h"

#include <cstring>
#include <optional>
#include <vector>

namespace plugins {
namespace vdrive {

namespace {

constexpr std::size_t MAX_NAME_LENGTH = 15;
constexpr std::uint8_t READ_AHEAD = 0x04;
const char* const NAME_TOO_LONG = "Character length exceeds allowed limit of 15";
const char* const INVALID_INPUT = "Invalid Input";

// A member the change may name: false when it is absent; a member of another
// kind refuses the whole change before anything is written.
template <typename T> bool named(const support::StrictMember<T>& member)
{
    if (member.refused()) {
        throw utils::InputException(__FILE__, __LINE__, INVALID_INPUT);
    }
    return member.valid();
}

// The code of a name the vocabulary holds; a name it does not hold refuses
// the whole change before anything is written.
std::uint8_t known(const std::optional<std::uint8_t>& code)
{
    if (!code) {
        throw utils::InputException(__FILE__, __LINE__, INVALID_INPUT);
    }
    return *code;
}

// The changes onto a copy of the properties; the count of members acted on.
unsigned changeCopy(const json::Object& request, const drovex::MutableRecord& record)
{
    using support::memberOf;
    using support::strictText;
    unsigned changes = 0;
    const support::StrictMember<std::string> name = strictText(memberOf(request, "name"));
    if (named(name)) {
        ++changes;
        if (name.value.size() > MAX_NAME_LENGTH) {
            throw utils::InputException(__FILE__, __LINE__, NAME_TOO_LONG);
        }
        if (support::holdsLineBreak(name.value)) {
            // The record's name field would end at a NUL (the name stored
            // cut); a name is one line.
            throw utils::InputException(__FILE__, __LINE__, INVALID_INPUT);
        }
        record.setText(drovex::configdata::kLdName, name.value);
    }
    const model::VirtualDrivePropertyMapper mapper("BK");
    const support::StrictMember<bool> enableBgi = support::strictBoolean(memberOf(request, "enableBGI"));
    if (named(enableBgi)) {
        ++changes;
        record.set(drovex::configdata::kLdNoBgi, enableBgi.value ? 0 : 1);
    }
    const support::StrictMember<const json::Object*> settingMember =
        support::strictObject(memberOf(request, "setting"));
    if (named(settingMember)) {
        const json::Object& setting = *settingMember.value;
        std::uint8_t policy = READ_AHEAD;
        const support::StrictMember<std::string> readPolicy = strictText(memberOf(setting, "readPolicy"));
        if (named(readPolicy)) {
            ++changes;
            policy = known(mapper.findReadPolicyCode(readPolicy.value));
        }
        const support::StrictMember<std::string> writePolicy = strictText(memberOf(setting, "writePolicy"));
        if (named(writePolicy)) {
            ++changes;
            policy |= known(mapper.findWritePolicyCode(writePolicy.value));
        }
        const support::StrictMember<std::string> ioCachePolicy =
            strictText(memberOf(setting, "ioCachePolicy"));
        if (named(ioCachePolicy)) {
            ++changes;
            policy |= known(mapper.findIOCachePolicyCode(ioCachePolicy.value));
        }
        record.set(drovex::configdata::kLdDefaultCachePolicy, policy);
        const support::StrictMember<std::string> accessPolicy = strictText(memberOf(setting, "accessPolicy"));
        if (named(accessPolicy)) {
            ++changes;
            record.set(drovex::configdata::kLdAccessPolicy,
                       known(mapper.findAccessPolicyCode(accessPolicy.value)));
        }
    }
    const support::StrictMember<std::string> clusterAccess = strictText(memberOf(request, "clusterAccess"));
    if (named(clusterAccess)) {
        ++changes;
        record.set(drovex::configdata::kLdTandrilExclusive,
                   known(mapper.findClusterAccessCode(clusterAccess.value)) & 1U);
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
    const unsigned changes = changeCopy(request, drovex::MutableRecord(copy.data(), copy.size()));
    properties.setBytes(0, copy.data(), copy.size());
    return changes;
}

} // namespace vdrive
} // namespace plugins
