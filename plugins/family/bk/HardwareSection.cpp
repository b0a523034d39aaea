/*
 * Writes the hardware part of the controller document: fitted devices, memory sizes, storage size,
 * adapter status, controller clock and temperatures. Most values are taken from the controller
 * record already in the context, while the storage size and the clock each need a further read
 * through the context's access object. Failure of either read affects just its own member and the
 * section carries on. A software RAID controller gets a shorter set, without the device list, the
 * NVRAM, cache and flash sizes, and the temperatures.
 */
#include "plugins/family/bk/HardwareSection.h"

#include "plugins/family/bk/CountsSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/CtrlInfo.h"
#include "plugins/support/DocumentValues.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cstdio>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;
using support::addSize;

namespace {

const char* const KB = "KB";
const char* const MB = "MB";
// A temperature byte with this value counts as no reading, even when the sensor bit is set.
const std::uint8_t NO_READING = 0xFF;

void addFieldSize(json::ObjectBuilder& properties, json::Name name, const ConstRecord& info, Field field,
                  const char* unit)
{
    addSize(properties, name, static_cast<double>(info.get(field)), unit);
}

void addTemperature(json::ObjectBuilder& properties, json::Name name, const ConstRecord& info,
                    BitField sensor, Field reading)
{
    // Narrowed to one byte so that it can be compared with NO_READING. The member is written in
    // either case: with the sensor bit set, 45 gives 45 and 255 gives 0; with the bit clear, 45
    // gives 0. A reader of the document therefore cannot tell a missing sensor from a real zero.
    auto value = static_cast<std::uint8_t>(info.get(reading));
    bool valid = info.flag(sensor) && value != NO_READING;
    addSize(properties, name, valid ? value : 0, JC::CELSIUS);
}

void writeAdapterStatus(const ConstRecord& info, json::ObjectBuilder& properties)
{
    json::ObjectBuilder status = properties.AddObject(JC::ADP_STATUS);
    status.Add(JC::IS_LCK_KEY_ASSIGN, json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyAssigned)));
    status.Add(JC::IS_LCK_KEY_FAIL, json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyFailed)));
    status.Add(JC::IS_BIOS_NOT_DETECT, json::Boolean(!info.flag(ctrlinfo::kAdapterStatusBiosNotDetected)));
    status.Add(JC::IS_CACHE_PINN, json::Boolean(info.flag(ctrlinfo::kAdapterStatusCacheIsPinned)));
    status.Add(JC::IS_LCK_KEY_RBT_REQ,
               json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyRebootRequired)));
    status.Add(JC::IS_SAFE_MODE_BOOT, json::Boolean(info.flag(ctrlinfo::kAdapterStatusSafeModeBoot)));
    // Read as a number instead of a flag: any non-zero value of the field counts as maintenance
    // mode.
    status.Add(JC::IS_MAINTAINENCE_MODE,
               json::Boolean(info.get(ctrlinfo::kAdapterStatusMaintenanceMode) != 0));
}

// "storageSize": the storage of the configuration; null when the drive list
// cannot be read.
void writeStorageSize(BKControllerAccess& access, json::ObjectBuilder& properties)
{
    gx3::StorageSizes sizes;
    // The sizes are used only after a zero status; on failure the member stays present as null, so
    // it is not mistaken for a size of zero.
    if (readConfigurationInfo(access, sizes) != 0) {
        properties.Add(JC::STORAGE_SIZE, json::UnknownElement());
        return;
    }
    json::ObjectBuilder storage = properties.AddObject(JC::STORAGE_SIZE);
    gx3::writeStorage(sizes, storage);
}

} // namespace

// The table order, not the bit order, sets the order of the list. For example 0x03 has bits 0 and
// 1 set and gives the alarm first, then the energy pack. Bits without a row, such as 8 and 9, are
// ignored, and a word of zero leaves the list empty.
void writeHardwarePresent(std::uint32_t hwPresent, json::ArrayBuilder& list)
{
    static const struct {
        unsigned bit;
        const char* const* text;
    } kEntries[] = {
        {1, &JC::TYPE_ALARM},
        {0, &JC::TYPE_ENERGYPACK},
        {7, &JC::TYPE_EXPANDER},
        {5, &JC::TYPE_FLASH},
        {4, &JC::TYPE_MEMORY},
        {2, &JC::TYPE_NVRAM},
        {13, &JC::TYPE_POWER_MONITOR},
        {12, &JC::TYPE_SSM},
        {11, &JC::TYPE_TEMP_SENSOR},
        {10, &JC::TYPE_TEMP_SENSOR_ROC},
        {6, &JC::TYPE_TPM},
        {3, &JC::TYPE_UART},
    };
    for (const auto& e : kEntries) {
        if (hwPresent & (1u << e.bit)) {
            list.Add(json::String(*e.text));
        }
    }
}

// The record stores the year as an offset, so a field of 24 prints as kYearBase + 24. Months and
// the smaller units are padded to two digits, 7 becoming "07". Nothing is range-checked: a zeroed
// month prints as "00". snprintf bounds the text to the buffer and terminates it.
std::string controllerTimeText(const ConstRecord& time)
{
    char text[64];
    std::snprintf(
        text, sizeof text, "%4u-%02u-%02uT%02u:%02u:%02uZ",
        static_cast<unsigned>(time.get(ctrltime::kYear)) + ctrltime::kYearBase,
        static_cast<unsigned>(time.get(ctrltime::kMonth)), static_cast<unsigned>(time.get(ctrltime::kDay)),
        static_cast<unsigned>(time.get(ctrltime::kHour)), static_cast<unsigned>(time.get(ctrltime::kMinute)),
        static_cast<unsigned>(time.get(ctrltime::kSecond)));
    return text;
}

void writeHardware(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    const ConstRecord& info = context.ctrlInfo;
    bool full = !context.softwareRaid;
    if (full) {
        {
            // The inner block ends the array builder's life before the next member is added to the
            // same object.
            json::ArrayBuilder list = properties.AddArray(JC::HW_PRESENT);
            writeHardwarePresent(static_cast<std::uint32_t>(info.get(ctrlinfo::kHwPresent)), list);
        }
        addFieldSize(properties, JC::NVRAM_SIZE, info, ctrlinfo::kNvramSize, KB);
    }
    addFieldSize(properties, JC::MEMORY_SIZE, info, ctrlinfo::kMemorySize, MB);
    if (full) {
        addFieldSize(properties, JC::CACHE_MEM_SZ, info, ctrlinfo::kCacheMemorySize, MB);
        addFieldSize(properties, JC::FLASH_SIZE, info, ctrlinfo::kFlashSize, MB);
    }
    addFieldSize(properties, JC::DDF_SZ, info, ctrlinfo::kDdfSize, MB);
    writeStorageSize(context.access, properties);
    addFieldSize(properties, JC::METADATA_SZ, info, ctrlinfo::kDdfSize, MB);
    writeAdapterStatus(info, properties);

    Bytes time(ctrltime::kSize, 0);
    // When the clock cannot be read the member is left out, unlike the storage size, which turns
    // null.
    if (context.access.getControllerTime(time) == 0) {
        properties.Add(JC::CURRENT_FW_DATE_TIME,
                       json::String(controllerTimeText(ConstRecord(time.data(), time.size()))));
    }
    // For software RAID both temperatures are absent, which differs from the 0 written when a
    // sensor is missing.
    if (full) {
        addTemperature(properties, JC::TEMPERATURE, info, ctrlinfo::kHwPresentTempSensorCtrl,
                       ctrlinfo::kTemperatureCtrl);
        addTemperature(properties, JC::TEMPERATURE_ROC, info, ctrlinfo::kHwPresentTempSensorRoc,
                       ctrlinfo::kTemperatureROC);
    }
}

} // namespace bk
} // namespace plugins
