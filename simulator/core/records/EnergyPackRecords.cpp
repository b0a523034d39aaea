/*
 * Builds the energy pack's records: status, capacity, design data, properties, modes, part data
 * and manufacturing codes. The pack type decides most of the content: a capacitor module reports
 * energy and has no modes, while battery packs report a gauge and charger state and offer one or
 * three modes. Builders return a full-size zeroed record when a pack or part does not apply, so
 * callers always get something to read. The absence of a pack is tested only in the status, TTY
 * state and manufacturing builders; the others go by type and stored values.
 */
#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/EnergyPack.h"
#include "controllerlib/records/WholeRecords.h"

namespace drovexsim {

using namespace drovex;

namespace {

bool capacitorModule(const EnergyPack& p)
{
    return p.type == bbustatus::kTypeCapacitorModule;
}

// One mode of a battery pack's mode list.
struct Mode {
    std::uint8_t id;
    std::uint8_t retentionHours;
    std::uint8_t serviceLifeYears;
    std::uint8_t temperatureRating;
    std::uint16_t flags; // bit 0: learn cycles are transparent
};

// A type-2 pack offers one mode, a type-5 pack three; the first is current.
std::vector<Mode> modesOf(const EnergyPack& p)
{
    // The order matters: buildBbuDesignInfo reports the first entry as the current mode. Types
    // without modes, such as the capacitor module, get an empty list.
    if (p.type == bbustatus::kTypeKoru6) {
        return {{1, 48, 3, 45, 1}, {2, 72, 5, 50, 0}, {3, 24, 2, 55, 1}};
    }
    if (p.type == bbustatus::kTypeBbu) {
        return {{1, 48, 3, 45, 1}};
    }
    return {};
}

// A VPD date word: bits 0-4 day, 5-8 month, 9-15 years since 1980.
std::uint16_t vpdDate(unsigned year, unsigned month, unsigned day)
{
    // 12 June 2019 gives 39 << 9 | 6 << 5 | 12 = 0x4ECC. With seven bits for the year, the range
    // is 1980 to 2107; an earlier year would wrap around.
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Two characters as a version word, the first in the low byte.
std::uint16_t chars(char low, char high)
{
    // Going through uint8_t first keeps a character with its top bit set from spreading ones into
    // the other byte. '1' and '2' give 0x3231.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(low) |
                                      (static_cast<std::uint8_t>(high) << 8));
}

} // namespace

Bytes buildBbuStatus(const Controller& c)
{
    Bytes b(bbustatus::kSize, 0);
    MutableRecord r(b.data(), b.size());
    const EnergyPack& p = c.energyPack;
    if (!p.present) {
        return b;
    }
    r.set(bbustatus::kType, p.type);
    r.set(bbustatus::kSubType, p.subType);
    r.set(bbustatus::kVoltage, p.voltage);
    // The current is negative during a learn cycle and stored as a 16-bit two's complement: -250
    // becomes 0xFF06.
    r.set(bbustatus::kCurrent, p.learn.active ? static_cast<std::uint16_t>(-250) : 0);
    r.set(bbustatus::kTemperature, p.temperature);
    r.set(bbustatus::kLearnActive, p.learn.active ? 1 : 0);
    if (capacitorModule(p)) {
        // Multiplies before dividing, as the percentage alone would truncate to 0 below 100. The
        // result is split over two fields: a capacity of 300 at 90 percent gives 270, stored as
        // low 0x0E and high 0x01.
        const unsigned energy = p.designCapacity * p.chargePercent / 100u;
        r.set(bbustatus::kPackEnergyLow, energy & 0xFF);
        r.set(bbustatus::kPackEnergyHigh, energy >> 8);
        r.set(bbustatus::kCapacitance, p.chargePercent);
        r.set(bbustatus::kReserveSpace, 10);
    } else {
        r.set(bbustatus::kGasGauge, p.learn.active ? 0x00C0 : 0x00E0);
        // Type 2: 1 complete, 2 charging; type 5: bit 0 charging.
        const bool charging = p.chargePercent < 100;
        if (p.type == bbustatus::kTypeBbu) {
            r.set(bbustatus::kCharger, charging ? 2 : 1);
        } else {
            r.set(bbustatus::kCharger, charging ? 1 : 0);
        }
    }
    return b;
}

Bytes buildBbuCapacity(const Controller& c)
{
    Bytes b(bbucapacity::kSize, 0);
    MutableRecord r(b.data(), b.size());
    const EnergyPack& p = c.energyPack;
    r.set(bbucapacity::kRelativeCharge, p.chargePercent);
    r.set(bbucapacity::kAbsoluteCharge, p.chargePercent);
    r.set(bbucapacity::kFullChargeCapacity, p.designCapacity);
    // A design capacity of 1500 at 80 percent leaves 1200. The two times to empty below are simple
    // multiples of the percentage, here 160 and 240.
    r.set(bbucapacity::kRemainingCapacity, p.designCapacity * p.chargePercent / 100);
    r.set(bbucapacity::kRunTimeToEmpty, std::uint64_t{2} * p.chargePercent);
    r.set(bbucapacity::kAverageTimeToEmpty, std::uint64_t{3} * p.chargePercent);
    r.set(bbucapacity::kAverageTimeToFull, p.chargePercent < 100 ? 90 : 0);
    r.set(bbucapacity::kCycleCount, p.cycleCount);
    r.set(bbucapacity::kErrorMargin, 3);
    return b;
}

Bytes buildBbuDesignInfo(const Controller& c)
{
    Bytes b(bbudesign::kSize, 0);
    MutableRecord r(b.data(), b.size());
    const EnergyPack& p = c.energyPack;
    r.set(bbudesign::kManufactureDate, 15u | (3u << 5) | (2017u << 9));
    r.set(bbudesign::kDesignCapacity, p.designCapacity);
    r.set(bbudesign::kDesignVoltage, p.voltage);
    r.set(bbudesign::kSerialNumber, 4711);
    r.setText(bbudesign::kVendor, "SIMPACK");
    r.setText(bbudesign::kDeviceName, capacitorModule(p) ? "EPM-05" : "EPB-09");
    r.setText(bbudesign::kChemistry, capacitorModule(p) ? "CAP" : "LION");
    const std::vector<Mode> modes = modesOf(p);
    // The test for an empty list is needed because front() on an empty vector is undefined; a pack
    // without modes reports mode 0.
    r.set(bbudesign::kCurrentModeId, modes.empty() ? 0 : modes.front().id);
    r.setText(bbudesign::kModuleVersion, capacitorModule(p) ? "V2.1.04" : "V1.0.7");
    return b;
}

Bytes buildBbuProperties(const Controller& c)
{
    Bytes b(bbuproperties::kSize, 0);
    copyPrefix(c.energyPack.properties, b);
    return b;
}

Bytes buildBbuModes(const Controller& c)
{
    const std::vector<Mode> modes = modesOf(c.energyPack);
    // The record is as long as its mode count requires, so a pack without modes yields only the
    // header with a count of 0.
    Bytes b(bbumodes::kEntries + modes.size() * bbumodes::kEntrySize, 0);
    MutableRecord r(b.data(), b.size());
    r.set(bbumodes::kCount, modes.size());
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const std::size_t at = bbumodes::kEntries + i * bbumodes::kEntrySize;
        r.setU8(at + bbumodes::kModeId.offset, modes[i].id);
        r.setU8(at + bbumodes::kRetentionHours.offset, modes[i].retentionHours);
        r.setU8(at + bbumodes::kServiceLifeYears.offset, modes[i].serviceLifeYears);
        r.setU8(at + bbumodes::kTemperatureRating.offset, modes[i].temperatureRating);
        r.setU16(at + bbumodes::kTransparentLearn.offset, modes[i].flags);
    }
    return b;
}

// The capacitor module has two parts (index 1 the board, 2 the module
// itself, whose version words hold characters); a type-5 pack one (index 0).
Bytes buildBbuVpd(const Controller& c, std::uint8_t index)
{
    Bytes b(bbuvpd::kSize, 0);
    MutableRecord r(b.data(), b.size());
    const EnergyPack& p = c.energyPack;
    namespace vpd = bbuvpdfields;
    // Type and index must both match one of the three branches; any other pair, such as a battery
    // pack asked for the module's board, falls through and returns the zeroed record.
    if (capacitorModule(p) && index == vpd::kIndexModuleBoard) {
        r.set(vpd::kPcbVersion, chars('1', '2'));
        r.set(vpd::kPackVersion, chars('0', '3'));
        r.set(vpd::kSerial, 0x3412);
        // The date word is addressed directly by offset 8 and width 2, in this and both other
        // branches.
        r.set(Field{8, 2}, vpdDate(2019, 6, 12));
        r.setText(vpd::kPcbAssembly, vpd::kPcbAssemblyWidth, "03-25444");
        r.setText(vpd::kPackAssembly, vpd::kPackAssemblyWidth, "49571-01");
    } else if (capacitorModule(p) && index == vpd::kIndexModule) {
        r.set(vpd::kPcbVersion, chars('B', '1'));
        r.set(vpd::kPackVersion, 0x0200);
        r.set(vpd::kSerial, 0x2900);
        r.set(Field{8, 2}, vpdDate(2019, 5, 2));
        r.setText(vpd::kPcbAssembly, vpd::kPcbAssemblyWidth, "03-25111");
        r.setText(vpd::kPackAssembly, vpd::kPackAssemblyWidth, "49501-02");
    } else if (p.type == bbustatus::kTypeKoru6 && index == vpd::kIndexPack) {
        r.set(vpd::kPcbVersion, 3);
        r.set(vpd::kPackVersion, 7);
        r.set(vpd::kSerial, 12345);
        r.set(Field{8, 2}, vpdDate(2018, 11, 20));
        r.setText(vpd::kPcbAssembly, vpd::kPcbAssemblyWidth, "03-24001");
        r.setText(vpd::kPackAssembly, vpd::kPackAssemblyWidth, "49001-05");
    }
    return b;
}

Bytes buildBbuTtyState(const Controller& c)
{
    return Bytes{static_cast<std::uint8_t>(c.energyPack.present ? 1 : 0)};
}

Bytes buildMfcMfg2(const Controller& c)
{
    Bytes b(mfcmfg2::kSize, 0);
    MutableRecord r(b.data(), b.size());
    if (c.energyPack.present) {
        // The text is given 8 bytes from the field's offset, enough for either code of seven
        // characters. The second code exists only for the capacitor module and stays zero for
        // other packs.
        r.setText(mfcmfg2::kFru.offset, 8, capacitorModule(c.energyPack) ? "L5-2501" : "FRU4711");
        if (capacitorModule(c.energyPack)) {
            r.setText(mfcmfg2::kVknFru, "VKN-2731");
        }
    }
    return b;
}

} // namespace drovexsim
