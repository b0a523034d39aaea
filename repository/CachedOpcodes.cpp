#include "repository/CachedOpcodes.h"

namespace repository {

const std::vector<CachedOpcodeEntry>& cachedOpcodes()
{
    static const std::vector<CachedOpcodeEntry> table = {
        {0x01010000, 2384, true},
        {0x01020100, 64, false},
        {0x01030100, 1, false},
        {0x01040100, 20, false},
        {0x01040300, 264, false},
        {0x01070100, 16, false},
        {0x01070200, 208, false},
        {0x01080101, 8, false},
        {0x01080201, 4, false},
        {0x01090200, 4, false},
        {0x010A0100, 1, false},
        {0x010C0100, 64, false},
        {0x010C0300, 1032, false},
        {0x010E0100, 8, false},
        {0x010E0101, 8, false},
        {0x010E0201, 80, false},
        {0x010E0203, 80, false},
        {0x010E0301, 32, false},
        {0x010E0302, 32, false},
        {0x010E0400, 18, false},
        {0x01140100, 16, false},
        {0x01140200, 168, false},
        {0x01150200, 4, false},
        {0x01150301, 4, false},
        {0x01150800, 104, false},
        {0x01170200, 388, false},
        {0x01170400, 8, false},
        {0x01170600, 312, false},
        {0x011C0100, 24, false},
        {0x011C0300, 80, false},
        {0x02010000, 32, true},
        {0x02010100, 32, false},
        {0x02020000, 512, true},
        {0x02060000, 32, false},
        {0x020A0000, 4, false},
        {0x020A0100, 32776, false},
        {0x020D0100, 12, false},
        {0x02020100, 32, false},
        {0x03010000, 4104, false},
        {0x03010100, 16, false},
        {0x03010200, 40, false},
        {0x03020000, 384, false},
        {0x03020200, 28, false},
        {0x03030000, 32, false},
        {0x03070200, 136, false},
        {0x03080000, 36, false},
        {0x030B0000, 4, false},
        {0x030B0100, 1032, false},
        {0x030D0000, 8, false},
        {0x030E0100, 32, false},
        {0x030E0200, 8, false},
        {0x030F0800, 288, false},
        {0x030F0900, 144, false},
        {0x030F0A00, 152, false},
        {0x030F0B00, 16, false},
        {0x030F0C00, 40, false},
        {0x030F0E00, 8, false},
        {0x03100200, 16, false},
        {0x03100300, 20, false},
        {0x03150100, 16, false},
        {0x03150200, 32, false},
        {0x04010000, 872, true},
        {0x04070000, 4, false},
        {0x04070100, 16, false},
        {0x04060100, 196, false},
        {0x04060200, 872, false},
        {0x04060300, 872, false},
        {0x05010000, 64, false},
        {0x05020000, 48, false},
        {0x05030000, 64, false},
        {0x05050100, 32, false},
        {0x05070100, 12, false},
        {0x05070200, 64, false},
        {0x07010000, 392, false},
        {0x07020100, 5, false},
        {0x07030000, 168, false},
        {0x09010000, 4616, false},
        {PSEUDO_DRIVE_SERIAL, 1, false},
        {PSEUDO_DRIVE_TEMPERATURE, 1, false},
        {PSEUDO_PCI_INFO, 112, false},
        {PSEUDO_ENCLOSURE_STATUS, 1024, false},
        {PSEUDO_ENCLOSURE_STATUS_EXT, 1024, false},
    };
    return table;
}

const CachedOpcodeEntry* findCachedOpcode(uint32_t opcode)
{
    for (const CachedOpcodeEntry& entry : cachedOpcodes()) {
        if (entry.opcode == opcode) {
            return &entry;
        }
    }
    return nullptr;
}

bool isDcmdSupportedInGX(uint32_t opcode)
{
    return opcode == 0x010E0101 || opcode == 0x01130000 || opcode == 0x07010000 || opcode == 0x07040000;
}

} // namespace repository
