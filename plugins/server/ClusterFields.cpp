/*
 * Reads the cluster fields out of a controller information record and turns two of them into text.
 * clusterFieldsOf() takes the fields through a size-bounded record view and has clusterIdText()
 * format the identifier. clusterTopology() is a separate step on the mode word, which the caller
 * passes in.
 */
#include "plugins/server/ClusterFields.h"

#include "common/JsonConstants.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"

#include <cstdio>

namespace plugins {
namespace server {

namespace {

constexpr std::uint32_t TOPOLOGY_SELECT_BIT = 1u << 7;
constexpr unsigned TOPOLOGY_KIND_SHIFT = 9;
constexpr std::uint32_t TOPOLOGY_KIND_MASK = 0x3;
constexpr std::uint32_t TQHA_KIND = 1;
constexpr std::uint8_t DROPPED_BYTE = 0xFF;

} // namespace

ClusterFields clusterFieldsOf(const std::uint8_t* ctrlInfo, std::size_t size)
{
    const drovex::ConstRecord record(ctrlInfo, size);
    ClusterFields fields;
    fields.nodes = static_cast<std::uint8_t>(record.get(drovex::ctrlinfo::kClusterPermitted));
    fields.modeWord = static_cast<std::uint32_t>(record.get(drovex::ctrlinfo::kClusterWord));
    const drovex::TextField id = drovex::ctrlinfo::kClusterId;
    // A record too short for the identifier gives no bytes, and the text stays empty.
    if (const std::uint8_t* bytes = record.bytes(id.offset, id.width)) {
        fields.identifier = clusterIdText(bytes, id.width);
    }
    return fields;
}

std::string clusterIdText(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // "%x" does not pad, so the leading zero of a one-digit byte is added by hand.
        if (bytes[i] < 16) {
            text += '0';
        }
        if (bytes[i] != DROPPED_BYTE) {
            // Room for two digits and the terminator, enough for a byte.
            char digits[3] = {};
            std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(bytes[i]));
            text += digits;
        }
    }
    return text;
}

// 0x280 has bit 7 set and (0x280 >> 9) & 3 is 1, so it reads TQHA. 0x80 has kind 0 and gives "",
// while 0x200 has bit 7 clear and gives HA whatever its kind bits say.
std::string clusterTopology(std::uint32_t modeWord)
{
    using JC = constants::JsonConstants;
    if ((modeWord & TOPOLOGY_SELECT_BIT) == 0) {
        return JC::HA;
    }
    return ((modeWord >> TOPOLOGY_KIND_SHIFT) & TOPOLOGY_KIND_MASK) == TQHA_KIND ? JC::TQHA : "";
}

} // namespace server
} // namespace plugins
