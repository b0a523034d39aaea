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
using support::sizeObject;

namespace {

const char* const KB = "KB";
const char* const MB = "MB";
const std::uint8_t NO_READING = 0xFF;

json::Object fieldSize(const ConstRecord& info, Field field, const char* unit)
{
    return sizeObject(static_cast<double>(info.get(field)), unit);
}

json::Object temperature(const ConstRecord& info, BitField sensor, Field reading)
{
    auto value = static_cast<std::uint8_t>(info.get(reading));
    bool valid = info.flag(sensor) && value != NO_READING;
    return support::temperatureObject(valid ? value : 0);
}

void writeAdapterStatus(const ConstRecord& info, json::Object& properties)
{
    json::Object& status = properties[JC::ADP_STATUS];
    status[JC::IS_LCK_KEY_ASSIGN] = json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyAssigned));
    status[JC::IS_LCK_KEY_FAIL] = json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyFailed));
    status[JC::IS_BIOS_NOT_DETECT] = json::Boolean(!info.flag(ctrlinfo::kAdapterStatusBiosNotDetected));
    status[JC::IS_CACHE_PINN] = json::Boolean(info.flag(ctrlinfo::kAdapterStatusCacheIsPinned));
    status[JC::IS_LCK_KEY_RBT_REQ] = json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyRebootRequired));
    status[JC::IS_SAFE_MODE_BOOT] = json::Boolean(info.flag(ctrlinfo::kAdapterStatusSafeModeBoot));
    status[JC::IS_MAINTAINENCE_MODE] = json::Boolean(info.get(ctrlinfo::kAdapterStatusMaintenanceMode) != 0);
}

} // namespace

json::Array hardwarePresentList(std::uint32_t hwPresent)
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
    json::Array list;
    for (const auto& e : kEntries) {
        if (hwPresent & (1u << e.bit)) {
            list.Insert(json::String(*e.text));
        }
    }
    return list;
}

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

void writeHardware(BKDocumentContext& context, json::Object& properties)
{
    LOG_FUNCTION_ENTRY();
    const ConstRecord& info = context.ctrlInfo;
    bool full = !context.softwareRaid;
    if (full) {
        properties[JC::HW_PRESENT] =
            hardwarePresentList(static_cast<std::uint32_t>(info.get(ctrlinfo::kHwPresent)));
        properties[JC::NVRAM_SIZE] = fieldSize(info, ctrlinfo::kNvramSize, KB);
    }
    properties[JC::MEMORY_SIZE] = fieldSize(info, ctrlinfo::kMemorySize, MB);
    if (full) {
        properties[JC::CACHE_MEM_SZ] = fieldSize(info, ctrlinfo::kCacheMemorySize, MB);
        properties[JC::FLASH_SIZE] = fieldSize(info, ctrlinfo::kFlashSize, MB);
    }
    properties[JC::DDF_SZ] = fieldSize(info, ctrlinfo::kDdfSize, MB);

    json::Object configuration;
    getConfigurationInfo(context.access, configuration);
    properties[JC::STORAGE_SIZE] = configuration[JC::STORAGE];
    properties[JC::METADATA_SZ] = fieldSize(info, ctrlinfo::kDdfSize, MB);
    writeAdapterStatus(info, properties);

    Bytes time(ctrltime::kSize, 0);
    if (context.access.getControllerTime(time) == 0) {
        properties[JC::CURRENT_FW_DATE_TIME] =
            json::String(controllerTimeText(ConstRecord(time.data(), time.size())));
    }
    if (full) {
        properties[JC::TEMPERATURE] =
            temperature(info, ctrlinfo::kHwPresentTempSensorCtrl, ctrlinfo::kTemperatureCtrl);
        properties[JC::TEMPERATURE_ROC] =
            temperature(info, ctrlinfo::kHwPresentTempSensorRoc, ctrlinfo::kTemperatureROC);
    }
}

} // namespace bk
} // namespace plugins
