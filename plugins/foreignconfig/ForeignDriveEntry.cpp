/*
 * Turns the answer of a drive's own resource into the flat entry of the older documents, reading
 * its members under "value" and "properties". driveEntry does not read the slot itself but takes
 * it from its caller, in the form slotOf can supply.
 */
#include "plugins/foreignconfig/ForeignDriveEntry.h"
#include "plugins/support/MemberReads.h"

#include "utils/Conversion.h"
#include "utils/Preferences.h"

#include <cstdint>

namespace plugins {
namespace foreignconfig {

namespace {

const char* const VALUE = "value";
const char* const PROPERTIES = "properties";

} // namespace

bool reportsForeign(const json::Object& driveAnswer)
{
    return support::booleanAt(driveAnswer, VALUE, PROPERTIES, "isForeign");
}

json::UnknownElement slotOf(const json::Object& driveAnswer)
{
    // The drive resource gives the slot as a text; the older documents give
    // slot numbers, as their member entries do.
    const json::UnknownElement slot = support::copyAt(driveAnswer, VALUE, PROPERTIES, "slot");
    // A text "12" becomes the number 12, while one that is no decimal or lies above 65535 is
    // returned unchanged.
    const support::StrictMember<std::uint64_t> number = support::strictDecimalText(&slot, 0, 0xFFFF);
    return number.valid() ? json::UnknownElement(json::Number(static_cast<double>(number.value))) : slot;
}

json::Object driveEntry(const json::Object& driveAnswer, bool dedicated,
                        const json::UnknownElement& slotNumber, const std::string& path)
{
    double size = 0;
    std::string unit;
    // The raw size counts 512-byte blocks, so 2048 stands for 1 MiB. The call sets both size and
    // unit, and the number means nothing without its unit.
    utils::Conversion::convertSizeInBlocksToSuitableUnits(
        static_cast<std::uint64_t>(
            support::numberAt(driveAnswer, VALUE, PROPERTIES, "size", "raw", "512blocks")),
        size, unit);
    json::Object entry;
    entry["state"] = support::copyAt(driveAnswer, VALUE, PROPERTIES, "state");
    entry["enclosure"] = support::copyAt(driveAnswer, VALUE, PROPERTIES, "enclosure");
    entry["dedicatedSpare"] = json::Boolean(dedicated);
    entry["slotNumber"] = slotNumber;
    entry["size"] = json::Number(size);
    entry["unit"] = json::String(unit);
    // The URI prefix is added here, so the path must come without it.
    entry["uri"] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + path);
    return entry;
}

} // namespace foreignconfig
} // namespace plugins
