#include "simulator/core/DefaultHardware.h"

namespace drovexsim {

// Shape of a hardware description (every member optional):
//   tickMs      period of the background-operation ticker (0: only the "tick" control command)
//   opTicks     ticks a background operation takes from 0 to 100 %
//   trace       file that receives one line per command (DROVEX_SIM_TRACE overrides it)
//   control     UNIX socket of the control interface (DROVEX_SIM_CONTROL overrides it)
//   controllers list of:
//     family "BK"|"YGV"|"ZQ"|"GX3"|"GX2", id (the ZQ/GX3/GX2 type byte is added),
//     pci [bus, device, function], pciVendorId, pciDeviceId, productName, serial,
//     sasAddress (hex text), packageVersion, firmwareVersion, driverVersion, memoryMB,
//     alarmPresent, alarm, selfReset (resets itself after a firmware flash; default true),
//     pinnedCache (holds pinned cache until a discard), ttyLog (the TTY log text; default
//     some 10 KB of lines), ttyChunk (the bytes one TTY-log read hands out, default 4096),
//     enclosures [{deviceId, type, position, connector, slots}],
//     drives [{deviceId, enclosure, slot, sizeGB, media "HDD"|"SSD", interface "SAS"|"SATA",
//              state "online"|"ugood"|"ubad"|"hotspare"|"offline"|"failed"|"rebuild"|"jbod",
//              foreign, fde, dedicatedTo [array refs], revertible (a spare that hands back),
//              blockSize (512 or 4096), vendor, product, revision, serial, temperature,
//              osPartition (the host's system partition is on its disk: command 0/8 shows it)}],
//     arrays [{ref, drives [device ids]}],
//     virtualDrives [{targetId, raid (10, 50, 60: spanned over the arrays), arrays [refs], sizeGB,
//                     startGB (first block of its spans; else right after the drives before it),
//                     secured (encrypted),
//                     name, state, stripeCode, rlq, diskCache, emulation, powerSaving,
//                     powerSavingCurrent, powerSavingOptions, dataProtection,
//                     osVolume (the host boots from it: commands 1/12 and 0/8 show it),
//                     cachePolicy, currentCachePolicy (bits: 1 write back, 4 read ahead, 8 adaptive,
//                     16 write back without BBU, 96 cached IO), accessPolicy, initState, consistent,
//                     noBgi, created (seconds since 2000-01-01), sscd (an SSD-cache drive),
//                     cached (in the SSD-cache list), epd (the volume of an exposed drive),
//                     transportReady}],
//     energyPack {type (2 battery, 5 battery with VPD, 6 capacitor module), subType, voltage,
//                 temperature, chargePercent, designCapacity, cycleCount,
//                 properties (the 32-byte learn properties record as hex)},
//     events {newest, clear, shutdown, boot, generate (that many logged events before
//             the log), log [{code, class, locale, kind, id, desc}]},
//     settings {mfgDate, reworkDate "YYYY-MM-DD", personality, pendingPersonality
//               "NONE"|"RAID"|"HBA"|"SDS"|"JBOD", behaviorMode, currentProfile,
//               profiles [{id, personality, maxPhysicalDevices, maxVirtualDrives, maxSataDevices,
//                          maxPcieDevices, default}],
//               oemId, subOemId, chipRevision, temperatureCtrl, clusterNodes, keyId,
//               pcieLaneSpeeds [supported-speed masks], sesAssociationByPort, bootMode, verboseMode,
//               ekmStatus, patrolRead and consistencyCheck {mode, maxConcurrent, includeSsd,
//               startTime, interval}}: what the controller's settings records show,
//     blobs {"0x010E0201": "hex bytes", "1/19": "...", "0x01990000": {"hex": "...", "sizeAt": 0}}:
//           raw answers of reads not modelled, also of commands without a handler (a blob
//           also replaces the record that "settings" would give; "sizeAt" writes the
//           record's length there as a 32-bit word),
//     overrides [{record, offset, width + value | bit + value | hex, device}]: fields
//           written over the answered records (Overrides.h),
//     clock "YYYY-MM-DDTHH:MM:SS": the controller clock pinned there;
//     drives, enclosures and virtualDrives also take
//       records {"0x02020100": "hex bytes"}: raw answers for that device,
//       overrides [...]: overrides for that device
//   faults [{ctrl (position; absent: any), command, status, mbox, device,
//            count | nth | from}]: faults from the start (Faults.h)
const std::string& defaultHardwareJson()
{
    static const std::string text = R"JSON({
  "tickMs": 1000,
  "opTicks": 30,
  "controllers": [
    {
      "family": "BK", "id": 0, "pci": [3, 0, 0],
      "productName": "Brimlok RAID 7720", "serial": "BRA1234567",
      "sasAddress": "500605B00D3A6C10", "memoryMB": 4096,
      "settings": {
        "mfgDate": "2019-06-12", "oemId": 1,
        "profiles": [{"id": 1, "maxPhysicalDevices": 240, "maxVirtualDrives": 64, "maxSataDevices": 240}],
        "patrolRead": {"mode": 0, "maxConcurrent": 4, "startTime": 631152000, "interval": 604800},
        "consistencyCheck": {"mode": 1, "maxConcurrent": 2, "startTime": 631238400, "interval": 2592000}
      },
      "enclosures": [
        {"deviceId": 252, "type": 3, "position": 1, "connector": 0, "slots": 12},
        {"deviceId": 253, "type": 2, "position": 2, "connector": 1, "slots": 8}
      ],
      "drives": [
        {"deviceId": 8,  "enclosure": 252, "slot": 0,  "sizeGB": 600,  "media": "HDD", "interface": "SAS"},
        {"deviceId": 9,  "enclosure": 252, "slot": 1,  "sizeGB": 600,  "media": "HDD", "interface": "SAS"},
        {"deviceId": 10, "enclosure": 252, "slot": 2,  "sizeGB": 1200, "media": "HDD", "interface": "SAS"},
        {"deviceId": 11, "enclosure": 252, "slot": 3,  "sizeGB": 1200, "media": "HDD", "interface": "SAS"},
        {"deviceId": 12, "enclosure": 252, "slot": 4,  "sizeGB": 1200, "media": "HDD", "interface": "SAS"},
        {"deviceId": 13, "enclosure": 252, "slot": 5,  "sizeGB": 1200, "media": "HDD", "interface": "SAS"},
        {"deviceId": 14, "enclosure": 252, "slot": 6,  "sizeGB": 2000, "media": "HDD", "interface": "SATA"},
        {"deviceId": 15, "enclosure": 252, "slot": 7,  "sizeGB": 2000, "media": "HDD", "interface": "SATA"},
        {"deviceId": 16, "enclosure": 252, "slot": 8,  "sizeGB": 2000, "media": "HDD", "interface": "SATA"},
        {"deviceId": 17, "enclosure": 252, "slot": 9,  "sizeGB": 2000, "media": "HDD", "interface": "SATA"},
        {"deviceId": 18, "enclosure": 252, "slot": 10, "sizeGB": 800,  "media": "SSD", "interface": "SAS", "fde": true},
        {"deviceId": 19, "enclosure": 252, "slot": 11, "sizeGB": 1200, "media": "HDD", "interface": "SAS", "state": "hotspare"},
        {"deviceId": 20, "enclosure": 253, "slot": 0,  "sizeGB": 480,  "media": "SSD", "interface": "SATA"},
        {"deviceId": 21, "enclosure": 253, "slot": 1,  "sizeGB": 480,  "media": "SSD", "interface": "SATA"},
        {"deviceId": 22, "enclosure": 253, "slot": 2,  "sizeGB": 1000, "media": "HDD", "interface": "SATA", "foreign": true},
        {"deviceId": 23, "enclosure": 253, "slot": 3,  "sizeGB": 1000, "media": "HDD", "interface": "SATA", "foreign": true}
      ],
      "arrays": [
        {"ref": 0, "drives": [8, 9]},
        {"ref": 1, "drives": [10, 11, 12, 13]},
        {"ref": 2, "drives": [14, 15, 16, 17]},
        {"ref": 3, "drives": [18]}
      ],
      "virtualDrives": [
        {"targetId": 0, "raid": 1, "arrays": [0], "name": "system"},
        {"targetId": 1, "raid": 5, "arrays": [1], "name": "data"},
        {"targetId": 2, "raid": 6, "arrays": [2], "name": "archive"},
        {"targetId": 3, "raid": 0, "arrays": [3], "name": "scratch"}
      ],
      "energyPack": {"type": 6, "voltage": 9480, "temperature": 29, "chargePercent": 100, "designCapacity": 288},
      "events": {
        "newest": 1000,
        "log": [
          {"code": 44, "desc": "Time established since power on"},
          {"code": 15, "desc": "Controller firmware initialised"},
          {"code": 91, "locale": 2, "kind": 10, "id": 22, "desc": "Inserted: PD 22"},
          {"code": 91, "locale": 2, "kind": 10, "id": 23, "desc": "Inserted: PD 23"},
          {"code": 153, "locale": 8, "desc": "Energy pack present"}
        ]
      }
    },
    {
      "family": "ZQ", "id": 0, "pci": [5, 0, 0], "pciDeviceId": "0097",
      "productName": "Skerrow ZQ 7400", "serial": "ZQA7654321", "sasAddress": "500605B000000100",
      "enclosures": [{"deviceId": 8, "type": 3, "position": 1, "slots": 8}],
      "drives": [
        {"deviceId": 0, "enclosure": 8, "slot": 0, "sizeGB": 960, "media": "SSD", "interface": "SATA"},
        {"deviceId": 1, "enclosure": 8, "slot": 1, "sizeGB": 960, "media": "SSD", "interface": "SATA"},
        {"deviceId": 2, "enclosure": 8, "slot": 2, "sizeGB": 4000, "media": "HDD", "interface": "SAS", "state": "jbod"},
        {"deviceId": 3, "enclosure": 8, "slot": 3, "sizeGB": 4000, "media": "HDD", "interface": "SAS", "state": "jbod"}
      ],
      "arrays": [{"ref": 0, "drives": [0, 1]}],
      "virtualDrives": [{"targetId": 0, "raid": 1, "arrays": [0], "name": "boot"}],
      "events": {"newest": 200, "log": [{"code": 15, "desc": "Controller firmware initialised"}]}
    },
    {
      "family": "GX3", "id": 0, "pci": [6, 0, 0], "pciDeviceId": "0014",
      "productName": "GX-3 Model 16", "serial": "GX3A000111", "sasAddress": "500605B000000200", "alarmPresent": false,
      "enclosures": [{"deviceId": 62, "type": 3, "position": 1, "slots": 8}],
      "drives": [
        {"deviceId": 0, "enclosure": 62, "slot": 0, "sizeGB": 1800, "media": "HDD", "interface": "SAS"},
        {"deviceId": 1, "enclosure": 62, "slot": 1, "sizeGB": 1800, "media": "HDD", "interface": "SAS"},
        {"deviceId": 2, "enclosure": 62, "slot": 2, "sizeGB": 1800, "media": "HDD", "interface": "SAS"},
        {"deviceId": 3, "enclosure": 62, "slot": 3, "sizeGB": 1800, "media": "HDD", "interface": "SAS"}
      ],
      "arrays": [{"ref": 0, "drives": [0, 1, 2]}],
      "virtualDrives": [{"targetId": 0, "raid": 5, "arrays": [0], "name": "vol0"}],
      "events": {"newest": 50}
    },
    {
      "family": "GX2", "id": 0, "pci": [7, 0, 0], "pciDeviceId": "0073",
      "productName": "GX-2 Model 8", "serial": "GX2B000222", "sasAddress": "500605B000000300", "alarmPresent": false,
      "enclosures": [{"deviceId": 30, "type": 2, "position": 1, "slots": 12}],
      "drives": [
        {"deviceId": 0, "enclosure": 30, "slot": 0, "sizeGB": 600, "media": "HDD", "interface": "SAS"},
        {"deviceId": 1, "enclosure": 30, "slot": 1, "sizeGB": 600, "media": "HDD", "interface": "SAS"}
      ],
      "arrays": [{"ref": 0, "drives": [0, 1]}],
      "virtualDrives": [{"targetId": 0, "raid": 1, "arrays": [0], "name": "mirror"}],
      "events": {"newest": 10}
    }
  ]
})JSON";
    return text;
}

} // namespace drovexsim
