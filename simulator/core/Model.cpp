/*
 * Maps controller families to editions and printable names, and finds a controller's parts by id.
 * Each lookup walks its vector and returns a pointer to the first match, or null. The pointer
 * refers to the stored element, so it can dangle once that vector grows or loses elements.
 */
#include "simulator/core/Model.h"

namespace drovexsim {

Edition editionOf(Family family)
{
    switch (family) {
    case Family::ZQ:
        return Edition::ZQ;
    case Family::GX3:
        return Edition::GX3;
    case Family::GX2:
        return Edition::GX2;
    // BK and YGV land here, as would a value outside the enumeration.
    default:
        return Edition::Main;
    }
}

const char* familyName(Family family)
{
    switch (family) {
    case Family::BK:
        return "BK";
    case Family::YGV:
        return "YGV";
    case Family::ZQ:
        return "ZQ";
    case Family::GX3:
        return "GX3";
    case Family::GX2:
        return "GX2";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "?";
}

const char* editionName(Edition edition)
{
    switch (edition) {
    case Edition::Main:
        return "main";
    case Edition::ZQ:
        return "ZQ";
    case Edition::GX3:
        return "GX3";
    case Edition::GX2:
        return "GX2";
    }
    return "?";
}

Drive* Controller::findDrive(std::uint16_t deviceId)
{
    for (auto& d : drives) {
        if (d.deviceId == deviceId) {
            return &d;
        }
    }
    return nullptr;
}

Enclosure* Controller::findEnclosure(std::uint16_t deviceId)
{
    for (auto& e : enclosures) {
        if (e.deviceId == deviceId) {
            return &e;
        }
    }
    return nullptr;
}

VirtualDrive* Controller::findVd(std::uint8_t targetId)
{
    for (auto& v : virtualDrives) {
        if (v.targetId == targetId) {
            return &v;
        }
    }
    return nullptr;
}

DriveGroup* Controller::findArray(std::uint16_t ref)
{
    // With duplicate refs the first group wins here, whereas freeBlocksOf in LdOperationEnds.cpp
    // keeps the last.
    for (auto& a : arrays) {
        if (a.ref == ref) {
            return &a;
        }
    }
    return nullptr;
}

} // namespace drovexsim
