/*
 * Describes the enclosures in two layouts, one with a fixed number of places and one that grows
 * with the number of enclosures. Both take the same values from the controller and count the
 * drives of each enclosure by scanning the drive list. A field added to one layout usually has a
 * counterpart to keep equal in the other.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/Enclosure.h"

namespace drovexsim {

using namespace drovex;

namespace {
// Serves as allocation unit, as step between elements and as the size stored in each element; the
// three must stay equal.
constexpr std::size_t kExtElementSize = 32;

unsigned drivesIn(const Controller& c, std::uint16_t enclosure)
{
    unsigned n = 0;
    for (const auto& d : c.drives) {
        n += d.enclDeviceId == enclosure ? 1 : 0;
    }
    return n;
}
} // namespace

Bytes buildEnclosureList(const Controller& c)
{
    Bytes b(encllist::kSize, 0);
    MutableRecord r(b.data(), b.size());
    // The record has room for kMaxEntries. Further enclosures are left out, and the stored count
    // is the limited one, so it never exceeds the entries written.
    std::size_t n = std::min(c.enclosures.size(), encllist::kMaxEntries);
    r.set(encllist::kCount, n);
    for (std::size_t i = 0; i < n; ++i) {
        const Enclosure& e = c.enclosures[i];
        std::size_t at = encllist::kEntries + i * encllist::kEntrySize;
        auto put = [&](Field f, std::uint64_t v) { r.set(at + f.offset, f.width, v); };
        put(encllist::kDeviceId, e.deviceId);
        put(encllist::kSlotCount, e.slots);
        // An SGPIO enclosure reports no power supplies or fans; every other type reports two
        // supplies and three fans. The single temperature sensor is common to all.
        put(encllist::kPowerSupplyCount, e.type == kEnclSgpio ? 0 : 2);
        put(encllist::kFanCount, e.type == kEnclSgpio ? 0 : 3);
        put(encllist::kTempSensorCount, 1);
        put(encllist::kType, e.type);
        put(encllist::kPosition, e.position);
        put(encllist::kConnectorIndex, e.connector);
        put(encllist::kDriveCount, drivesIn(c, e.deviceId));
    }
    return b;
}

Bytes buildEnclosureListExt(const Controller& c)
{
    // Unlike the fixed list, this one holds every enclosure. Without any, just the header remains,
    // with a count of 0.
    Bytes b(encllistext::kEntries + c.enclosures.size() * kExtElementSize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(encllistext::kTotalSize, b.size());
    r.set(encllistext::kCount, c.enclosures.size());
    std::size_t at = encllistext::kEntries;
    for (const auto& e : c.enclosures) {
        auto put = [&](Field f, std::uint64_t v) { r.set(at + f.offset, f.width, v); };
        put(encllistext::kElementSize, kExtElementSize);
        put(encllistext::kDeviceId, e.deviceId);
        put(encllistext::kSlotCount, e.slots);
        put(encllistext::kPowerSupplyCount, e.type == kEnclSgpio ? 0 : 2);
        put(encllistext::kFanCount, e.type == kEnclSgpio ? 0 : 3);
        put(encllistext::kTempSensorCount, 1);
        put(encllistext::kType, e.type);
        put(encllistext::kPosition, e.position);
        put(encllistext::kConnectorIndex, e.connector);
        put(encllistext::kDriveCount, drivesIn(c, e.deviceId));
        at += kExtElementSize;
    }
    return b;
}

} // namespace drovexsim
