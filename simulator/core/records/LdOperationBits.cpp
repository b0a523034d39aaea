// The fields of LDInfo that the drive-group operations read: which of them
// the logical drive allows now, and whether a reconstruction runs.
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/LogicalDrive.h"

#include <algorithm>

namespace drovexsim {

using namespace drovex;

namespace {

// Every member drive of the logical drive's arrays can encrypt.
bool allMembersSecurityCapable(const Controller& c, const VirtualDrive& v)
{
    bool any = false;
    for (std::uint16_t ref : v.arrays) {
        const auto array =
            std::find_if(c.arrays.begin(), c.arrays.end(), [&](const DriveGroup& a) { return a.ref == ref; });
        if (array == c.arrays.end()) {
            return false;
        }
        for (std::uint16_t id : array->members) {
            const auto drive = std::find_if(c.drives.begin(), c.drives.end(),
                                            [&](const Drive& d) { return d.deviceId == id; });
            if (drive == c.drives.end() || !drive->securityCapable) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

} // namespace

void writeLdOperationBits(const MutableRecord& r, const Controller& c, const VirtualDrive& v)
{
    r.set(ldinfo::kAllowSecurity, (!v.secured && allMembersSecurityCapable(c, v)) ? 1 : 0);
    r.set(ldinfo::kAllowDisablePi, v.dataProtection != 0 ? 1 : 0);
    r.set(ldinfo::kAllowHide, v.hidden ? 0 : 1);
    r.set(ldinfo::kAllowUnhide, v.hidden ? 1 : 0);
    r.set(ldinfo::kReconstruction, v.recon.active ? 1 : 0);
}

} // namespace drovexsim
