/*
 * Copies a properties write into the drive model field by field, splitting the access policy value
 * into a hidden flag, a blocked flag and an ordinary policy.
 */
#include "simulator/core/handlers/LogicalDriveProperties.h"

#include "controllerlib/records/ConfigData.h"

namespace drovexsim {

using namespace drovex;

namespace {

constexpr std::uint8_t kBlocked = 3;
constexpr std::uint8_t kHidden = 15;

bool bitOf(const ConstRecord& r, BitField f)
{
    // The shift binds tighter than the mask: with first = 2, a field value of 4 gives 1.
    return r.get(f.offset, f.width) >> f.first & 1U;
}

} // namespace

void applyLdProperties(VirtualDrive& v, const ConstRecord& properties)
{
    v.name = properties.text(configdata::kLdName);
    v.cachePolicy = static_cast<std::uint8_t>(properties.get(configdata::kLdDefaultCachePolicy));
    // The controller runs the new default policy at once.
    v.currentCachePolicy = v.cachePolicy;
    const auto access = static_cast<std::uint8_t>(properties.get(configdata::kLdAccessPolicy));
    v.hidden = access == kHidden;
    v.blocked = access == kBlocked;
    // Values 3 and 15 only set their flag and keep the old accessPolicy; a later write of 0 clears
    // both flags and stores 0.
    if (!v.hidden && !v.blocked) {
        v.accessPolicy = access;
    }
    v.diskCachePolicy = static_cast<std::uint8_t>(properties.get(configdata::kLdDiskCachePolicy));
    v.noBgi = properties.get(configdata::kLdNoBgi) != 0;
    v.tandrilExclusive = bitOf(properties, configdata::kLdTandrilExclusive);
    v.emulation = bitOf(properties, configdata::kLdEmulation);
}

} // namespace drovexsim
