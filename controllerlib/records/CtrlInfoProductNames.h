#pragma once

// The software-RAID product list: a main-edition controller whose CtrlInfo
// product name equals one of these texts exactly (letter case included) is a
// software-RAID (YGV) controller.

#include <algorithm>
#include <iterator>
#include <string>

namespace drovex {
namespace ctrlinfo {

inline bool isSoftwareRaidProductName(const std::string& productName)
{
    // The embedded software-RAID stacks and the driver-based ones.
    static const char* const kNames[] = {
        "YGV Embedded RAID 100", "YGV Embedded RAID 200", "YGV Embedded RAID 300", "YGV Embedded RAID 400",
        "YGV Embedded RAID 500", "YGV Embedded RAID 600", "YGV Host RAID 1000",    "YGV Host RAID 2000",
        "YGV Host RAID 3000",    "YGV Host RAID 4000",    "YGV Host RAID 5000",
    };
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](const char* name) { return productName == name; });
}

} // namespace ctrlinfo
} // namespace drovex
