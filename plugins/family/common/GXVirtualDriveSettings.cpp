// The one settings profile of a GX-line configuration service: each
// virtual-drive setting with its default and allowed values from the "GX"
// vocabulary.
#include "plugins/family/common/GXRaidLevels.h"

#include "plugins/model/VirtualDrivePropertyMapper.h"

#include "utils/Logger.h"
#include "json/Elements.h"

#include <initializer_list>
#include <string>

namespace plugins {
namespace gx {

namespace {

using Mapper = model::VirtualDrivePropertyMapper;
using NameOf = Mapper::FindName;

const char* const DEFAULT = "default";
const char* const ALLOWED = "allowed";
// A code, not a size: the mapper turns it into the value and unit that clients see.
constexpr std::uint8_t STRIPE_64K = 7;
const char* const EMULATION_DEFAULT = "DEFAULT";
const char* const POWER_SAVING_NONE = "NONE";

json::Object stripeSize(std::uint8_t code)
{
    std::uint16_t value = 0;
    std::string unit;
    Mapper::getStripeSizeFromCode(code, value, unit);
    json::Object size;
    size["value"] = json::Number(value);
    size["unit"] = json::String(unit);
    return size;
}

// The allowed names are stored by list position, not by code: {0, 2} puts the name of code 0 at
// index 0 and that of code 2 at index 1. The default is not checked against the list, so callers
// have to include it themselves.
json::Object choice(const Mapper& mapper, NameOf name, std::uint8_t defaultCode,
                    std::initializer_list<std::uint8_t> allowedCodes)
{
    json::Object setting;
    setting[DEFAULT] = json::String(mapper.nameOr(name, defaultCode));
    std::size_t i = 0;
    for (std::uint8_t code : allowedCodes) {
        setting[ALLOWED][i++] = json::String(mapper.nameOr(name, code));
    }
    return setting;
}

// Codes 0 .. count - 1.
json::Object everyCode(const Mapper& mapper, NameOf name, std::size_t count)
{
    // With a count of 0 the loop never runs, so the setting has a default but no "allowed" member.
    json::Object setting;
    setting[DEFAULT] = json::String(mapper.nameOr(name, 0));
    for (std::size_t i = 0; i < count; ++i) {
        setting[ALLOWED][i] = json::String(mapper.nameOr(name, static_cast<std::uint8_t>(i)));
    }
    return setting;
}

} // namespace

// Settings with a full code range go through everyCode, those limited to certain codes through
// choice, and the rest are written by hand.
json::Object virtualDriveSettings()
{
    const Mapper mapper("GX");
    json::Object settings;
    settings["settingId"] = json::Number(1);

    // A reference into settings, so the writes below land in the result directly. It is finished
    // with before the next member is added, as are the two references further down.
    json::Object& stripe = settings["stripeSize"];
    stripe[DEFAULT] = stripeSize(STRIPE_64K);
    const std::uint8_t allowedStripes[] = {STRIPE_64K};
    std::size_t i = 0;
    for (std::uint8_t code : allowedStripes) {
        json::Object size = stripeSize(code);
        stripe[ALLOWED][i] = size;
        utils::formatted_log_t(utils::DEBUG, "allowedStripeSizes[ %1% ] = %2% ") % i %
            static_cast<double>(static_cast<const json::Number&>(size["value"]).Value());
        ++i;
    }

    settings["initialization"] =
        everyCode(mapper, &Mapper::findInitializationName, mapper.getInitializationCount());
    settings["encryption"] = everyCode(mapper, &Mapper::findEncryptionName, mapper.getEncryptionCount());
    // Code 1 is left out on purpose of the list: just the names of codes 0 and 2 are offered.
    settings["protection"] = choice(mapper, &Mapper::findProtectionName, 0, {0, 2});
    settings["readPolicy"] = choice(mapper, &Mapper::findReadPolicyName, 0, {0});
    settings["writePolicy"] = choice(mapper, &Mapper::findWritePolicyName, 0, {0});
    settings["ioCachePolicy"] = choice(mapper, &Mapper::findIOCachePolicyName, 0, {0});
    // The one policy here whose default is not code 0.
    settings["diskCachePolicy"] = choice(mapper, &Mapper::findDiskCachePolicyName, 2, {2});
    settings["accessPolicy"] = choice(mapper, &Mapper::findAccessPolicyName, 0, {0});

    json::Object& emulation = settings["emulation"];
    emulation[DEFAULT] = json::String(EMULATION_DEFAULT);
    // The explicit std::size_t marks an array position; a bare 0 is also a null pointer constant.
    emulation[ALLOWED][std::size_t{0}] = json::String(EMULATION_DEFAULT);
    json::Object& powerSaving = settings["powerSavingPolicy"];
    // Here the default is itself a one-element array, unlike the plain string used for emulation.
    powerSaving[DEFAULT][std::size_t{0}] = json::String(POWER_SAVING_NONE);
    powerSaving[ALLOWED][std::size_t{0}] = json::String(POWER_SAVING_NONE);
    return settings;
}

} // namespace gx
} // namespace plugins
