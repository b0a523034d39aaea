#!/usr/bin/env python3
"""Writes a controller simulator hardware file for scale runs: one Brimlok
controller with the given number of drives, 60 to an enclosure (enclosures
taking turns on the two connectors), the drives in RAID 5 arrays of 4 drives
with one virtual drive each, up to 64 (drives beyond stay unconfigured good).
Drives are device ids 0 up, enclosures 248 up; the controller clock is pinned.
The same count always gives the same bytes, and the server the same answers.

    bench/scale-hardware.py <drives> [file]      (standard output without a file)
"""
import json
import sys

SLOTS_PER_ENCLOSURE = 60
DRIVES_PER_ARRAY = 4
MAX_VIRTUAL_DRIVES = 64
MAX_DRIVES = 240
FIRST_ENCLOSURE_ID = 248


def line(value):
    return json.dumps(value, separators=(", ", ": "))


def hardware(drives):
    enclosures = (drives + SLOTS_PER_ENCLOSURE - 1) // SLOTS_PER_ENCLOSURE
    arrays = min(drives // DRIVES_PER_ARRAY, MAX_VIRTUAL_DRIVES)
    out = []
    out.append('{\n  "tickMs": 1000,\n  "opTicks": 30,\n  "controllers": [\n    {\n')
    out.append('      "family": "BK", "id": 0, "pci": [3, 0, 0],\n')
    out.append('      "productName": "Brimlok RAID 7720", "serial": "BRS%07d",\n' % drives)
    out.append('      "sasAddress": "500605B00D3A6C10", "memoryMB": 4096, "clock": "2024-02-29T12:00:00",\n')
    out.append('      "settings": {\n        "mfgDate": "2019-06-12", "oemId": 1,\n')
    out.append('        "profiles": [%s]\n      },\n' % line(
        {"id": 1, "maxPhysicalDevices": MAX_DRIVES, "maxVirtualDrives": MAX_VIRTUAL_DRIVES,
         "maxSataDevices": MAX_DRIVES}))
    out.append('      "enclosures": [\n')
    out.append(",\n".join(
        "        " + line({"deviceId": FIRST_ENCLOSURE_ID + e, "type": 3, "position": e // 2 + 1,
                           "connector": e % 2, "slots": SLOTS_PER_ENCLOSURE})
        for e in range(enclosures)))
    out.append('\n      ],\n      "drives": [\n')
    out.append(",\n".join(
        "        " + line({"deviceId": d, "enclosure": FIRST_ENCLOSURE_ID + d // SLOTS_PER_ENCLOSURE,
                           "slot": d % SLOTS_PER_ENCLOSURE, "connector": (d // SLOTS_PER_ENCLOSURE) % 2,
                           "sizeGB": 1200, "media": "HDD", "interface": "SAS"})
        for d in range(drives)))
    out.append('\n      ],\n      "arrays": [\n')
    out.append(",\n".join(
        "        " + line({"ref": a, "drives": list(range(a * DRIVES_PER_ARRAY, (a + 1) * DRIVES_PER_ARRAY))})
        for a in range(arrays)))
    out.append('\n      ],\n      "virtualDrives": [\n')
    out.append(",\n".join(
        "        " + line({"targetId": a, "raid": 5, "arrays": [a], "name": "vd%d" % a})
        for a in range(arrays)))
    out.append('\n      ],\n')
    out.append('      "energyPack": %s,\n' % line(
        {"type": 6, "voltage": 9480, "temperature": 29, "chargePercent": 100, "designCapacity": 288}))
    out.append('      "events": {"newest": 1000, "log": [%s]}\n' % line(
        {"code": 15, "desc": "Controller firmware initialised"}))
    out.append('    }\n  ]\n}\n')
    return "".join(out)


def main(argv):
    if len(argv) not in (2, 3) or not argv[1].isdigit() or not 1 <= int(argv[1]) <= MAX_DRIVES:
        sys.stderr.write("usage: scale-hardware.py <drives, 1 to %d> [file]\n" % MAX_DRIVES)
        return 2
    text = hardware(int(argv[1]))
    if len(argv) == 3:
        with open(argv[2], "w") as f:
            f.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
