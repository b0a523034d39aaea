/*
 * Sets up the command table on two simulated controllers and picks out of the trace what the table
 * sent. SetUp() starts the repository, fetches the table and clears the trace last, so a test
 * begins with an empty trace. ids() reads through the table and can therefore add entries of its
 * own; a test that counts commands calls it before clearing the trace.
 */
#include "CommandTableFixture.h"

#include "repository/commands/CommandTable.h"
#include "simulator/core/Simulator.h"

#include "controllerlib/RecordAccess.h"

namespace repository::test {

std::string commandTableHardware()
{
    // ids() names drives, enclosures and the virtual drive by number, so a change here has to be
    // made there too. On the first controller 5 and 6 are members, 7 is unused, 8 is already a hot
    // spare, 9 is an SSD and 10 is foreign. On the second 0 to 2 are members, 3 is unused and 4 is
    // foreign.
    return R"JSON({
  "tickMs": 0,
  "controllers": [
    {
      "family": "BK", "id": 0, "pci": [3, 0, 0], "productName": "Brimlok RAID 7720",
      "enclosures": [{"deviceId": 252, "type": 3, "position": 1, "connector": 0, "slots": 12}],
      "drives": [
        {"deviceId": 5, "enclosure": 252, "slot": 0, "sizeGB": 600},
        {"deviceId": 6, "enclosure": 252, "slot": 1, "sizeGB": 600},
        {"deviceId": 7, "enclosure": 252, "slot": 2, "sizeGB": 600},
        {"deviceId": 8, "enclosure": 252, "slot": 3, "sizeGB": 600, "state": "hotspare"},
        {"deviceId": 9, "enclosure": 252, "slot": 4, "sizeGB": 480, "media": "SSD"},
        {"deviceId": 10, "enclosure": 252, "slot": 5, "sizeGB": 600, "foreign": true}
      ],
      "arrays": [{"ref": 0, "drives": [5, 6]}],
      "virtualDrives": [{"targetId": 0, "raid": 1, "arrays": [0], "name": "system"}],
      "energyPack": {"type": 6, "voltage": 9480, "temperature": 29, "chargePercent": 100, "designCapacity": 288},
      "events": {"newest": 100}
    },
    {
      "family": "GX3", "id": 0, "pci": [6, 0, 0], "productName": "GX-3 Model 16",
      "enclosures": [{"deviceId": 62, "type": 3, "position": 1, "slots": 8}],
      "drives": [
        {"deviceId": 0, "enclosure": 62, "slot": 0, "sizeGB": 1800},
        {"deviceId": 1, "enclosure": 62, "slot": 1, "sizeGB": 1800},
        {"deviceId": 2, "enclosure": 62, "slot": 2, "sizeGB": 1800},
        {"deviceId": 3, "enclosure": 62, "slot": 3, "sizeGB": 1800},
        {"deviceId": 4, "enclosure": 62, "slot": 4, "sizeGB": 1800, "foreign": true}
      ],
      "arrays": [{"ref": 0, "drives": [0, 1, 2]}],
      "virtualDrives": [{"targetId": 0, "raid": 5, "arrays": [0], "name": "vol0"}],
      "energyPack": {"type": 6, "voltage": 9480, "temperature": 31, "chargePercent": 90, "designCapacity": 288},
      "events": {"newest": 10}
    }
  ]
})JSON";
}

void CommandTableTest::SetUp()
{
    start(commandTableHardware());
    m_table = commands::initRepositoryHelper();
    // table() dereferences this pointer without a check, so the test must not go on without it.
    ASSERT_NE(m_table, nullptr);
    clearTrace();
}

ControllerIds CommandTableTest::ids(uint32_t index)
{
    ControllerIds ids;
    ids.index = index;
    ids.spareDrive = index == kPassthrough ? 7 : 3;
    ids.memberDrive = index == kPassthrough ? 5 : 0;
    ids.targetId = 0;
    ids.enclosure = index == kPassthrough ? 252 : 62;
    std::vector<uint8_t> record(512, 0);
    EXPECT_EQ(table().getPhysicalDeviceInfo(index, ids.spareDrive, record.data(), "0", "unknown"), 0);
    // The sequence number is the 16-bit field at offset 2, in the drive records and in the
    // logical-drive record alike.
    ids.spareSeq = drovex::ConstRecord(record.data(), record.size()).u16(2);
    EXPECT_EQ(table().getPhysicalDeviceInfo(index, ids.memberDrive, record.data(), "0", "unknown"), 0);
    ids.memberSeq = drovex::ConstRecord(record.data(), record.size()).u16(2);
    // Zero-filled, as the status of the next read is deliberately not checked: if nothing is
    // written, the sequence number is 0.
    std::vector<uint8_t> ld(384, 0);
    // (After a test deleted it, the virtual drive has no record.)
    table().getLogicalDriveInfo(index, ids.targetId, ld.data(), "0", "unknown");
    ids.targetSeq = drovex::ConstRecord(ld.data(), ld.size()).u16(2);
    return ids;
}

std::vector<drovexsim::TraceEntry> CommandTableTest::sent()
{
    return drovexsim::Simulator::instance().trace();
}

std::vector<drovexsim::TraceEntry> CommandTableTest::sentDcmd(uint32_t opcode)
{
    std::vector<drovexsim::TraceEntry> found;
    for (const drovexsim::TraceEntry& e : sent()) {
        // The form is compared as well, so an entry of the other form can't match by its opcode
        // field alone. Matches keep the order of the trace, which tests of command sequences rely
        // on.
        if (e.form == drovexsim::Form::Dcmd && e.opcode == opcode) {
            found.push_back(e);
        }
    }
    return found;
}

std::vector<drovexsim::TraceEntry> CommandTableTest::sentLegacy(uint8_t type, uint8_t cmd)
{
    std::vector<drovexsim::TraceEntry> found;
    for (const drovexsim::TraceEntry& e : sent()) {
        if (e.form == drovexsim::Form::Legacy && e.type == type && e.cmd == cmd) {
            found.push_back(e);
        }
    }
    return found;
}

} // namespace repository::test
