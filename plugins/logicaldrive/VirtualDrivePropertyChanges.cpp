#include "plugins/logicaldrive/VirtualDrivePropertyChanges.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/LogicalDrive.h"
#include "plugins/model/VirtualDrivePropertyMapper.h"
#include "plugins/support/MemberReads.h"
#include "json/Elements.h"

#include <cstring>
#include <optional>
#include <vector>

namespace plugins {
namespace vdrive {

namespace {

constexpr std::size_t MAX_NAME_LENGTH = 15;
constexpr std::uint8_t READ_AHEAD = 0x04;

// A member the change may name: false when it is absent; a member of another
// kind refuses the whole change.
template <typename T> bool named(const support::StrictMember<T>& member, support::Reply& reply)
{
    if (member.refused()) {
        reply.invalidInput();
        return false;
    }
    return member.valid();
}

// The code of a name the vocabulary holds; a name it does not hold refuses
// the whole change.
std::uint8_t known(const std::optional<std::uint8_t>& code, support::Reply& reply)
{
    if (!code) {
        reply.invalidInput();
        return 0;
    }
    return *code;
}

// The changes onto a copy of the properties; the count of members acted on.
// The first refusal met is the one `reply` keeps; the copy is then of no use.
unsigned changeCopy(const json::Object& request, const drovex::MutableRecord& record, support::Reply& reply)
{
    using support::memberOf;
    using support::strictText;
    unsigned changes = 0;
    const support::StrictMember<std::string> name = strictText(memberOf(request, "name"));
    if (named(name, reply)) {
        ++changes;
        if (name.value.size() > MAX_NAME_LENGTH) {
            reply.nameTooLong();
        } else if (support::holdsLineBreak(name.value)) {
            // The record's name field would end at a NUL (the name stored
            // cut); a name is one line.
            reply.invalidInput();
        } else {
            record.setText(drovex::configdata::kLdName, name.value);
        }
    }
    const model::VirtualDrivePropertyMapper mapper("BK");
    const support::StrictMember<bool> enableBgi = support::strictBoolean(memberOf(request, "enableBGI"));
    if (named(enableBgi, reply)) {
        ++changes;
        record.set(drovex::configdata::kLdNoBgi, enableBgi.value ? 0 : 1);
    }
    const support::StrictMember<const json::Object*> settingMember =
        support::strictObject(memberOf(request, "setting"));
    if (named(settingMember, reply)) {
        const json::Object& setting = *settingMember.value;
        std::uint8_t policy = READ_AHEAD;
        const support::StrictMember<std::string> readPolicy = strictText(memberOf(setting, "readPolicy"));
        if (named(readPolicy, reply)) {
            ++changes;
            policy = known(mapper.findReadPolicyCode(readPolicy.value), reply);
        }
        const support::StrictMember<std::string> writePolicy = strictText(memberOf(setting, "writePolicy"));
        if (named(writePolicy, reply)) {
            ++changes;
            policy |= known(mapper.findWritePolicyCode(writePolicy.value), reply);
        }
        const support::StrictMember<std::string> ioCachePolicy =
            strictText(memberOf(setting, "ioCachePolicy"));
        if (named(ioCachePolicy, reply)) {
            ++changes;
            policy |= known(mapper.findIOCachePolicyCode(ioCachePolicy.value), reply);
        }
        record.set(drovex::configdata::kLdDefaultCachePolicy, policy);
        const support::StrictMember<std::string> accessPolicy = strictText(memberOf(setting, "accessPolicy"));
        if (named(accessPolicy, reply)) {
            ++changes;
            record.set(drovex::configdata::kLdAccessPolicy,
                       known(mapper.findAccessPolicyCode(accessPolicy.value), reply));
        }
    }
    const support::StrictMember<std::string> clusterAccess = strictText(memberOf(request, "clusterAccess"));
    if (named(clusterAccess, reply)) {
        ++changes;
        record.set(drovex::configdata::kLdTandrilExclusive,
                   known(mapper.findClusterAccessCode(clusterAccess.value), reply) & 1U);
    }
    return changes;
}

} // namespace

bool applyPropertyChanges(const json::Object& request, const drovex::MutableRecord& properties,
                          support::Reply& reply, unsigned& changes)
{
    std::vector<std::uint8_t> copy(drovex::ldproperties::kSize, 0);
    const std::uint8_t* original = properties.bytes(0, copy.size());
    if (original == nullptr) {
        reply.invalidInput();
        return false;
    }
    std::memcpy(copy.data(), original, copy.size());
    const unsigned counted = changeCopy(request, drovex::MutableRecord(copy.data(), copy.size()), reply);
    if (reply.failed()) {
        return false;
    }
    properties.setBytes(0, copy.data(), copy.size());
    changes = counted;
    return true;
}

} // namespace vdrive
} // namespace plugins
