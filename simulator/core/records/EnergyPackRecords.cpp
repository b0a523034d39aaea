#include "simulator/core/records/RecordBuilders.h"

#include "controllerlib/records/EnergyPack.h"

namespace drovexsim {

using namespace drovex;

Bytes buildBbuStatus(const Controller& c)
{
    Bytes b(bbustatus::kSize, 0);
    MutableRecord r(b.data(), b.size());
    const EnergyPack& p = c.energyPack;
    if (!p.present) {
        return b;
    }
    r.set(bbustatus::kType, p.type);
    r.set(bbustatus::kVoltage, p.voltage);
    r.set(bbustatus::kCurrent, p.learn.active ? static_cast<std::uint16_t>(-250) : 0);
    r.set(bbustatus::kTemperature, p.temperature);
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
    r.set(bbucapacity::kRemainingCapacity, p.designCapacity * p.chargePercent / 100);
    r.set(bbucapacity::kCycleCount, p.cycleCount);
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
    r.setText(bbudesign::kDeviceName, p.type == 6 ? "EPM-05" : "EPB-09");
    r.setText(bbudesign::kChemistry, p.type == 6 ? "CAP" : "LION");
    return b;
}

Bytes buildBbuProperties(const Controller& c)
{
    Bytes b(bbuproperties::kSize, 0);
    copyPrefix(c.energyPack.properties, b);
    return b;
}

} // namespace drovexsim
