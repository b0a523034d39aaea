// The enclosures a controller's list shows, with the records a controller
// document has read already handed over in place of the table's reads: each
// handed-over read's status stops the listing as the table's own would.
#include "plugins/model/ListedEnclosures.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoFields.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace sl = drovex::encllist;
using Bytes = std::vector<std::uint8_t>;
using plugins::model::KnownReads;
using plugins::model::ListedEnclosures;

// Differs from the statuses 0, 5, 6 and 7 that the handed-over reads return, so a result shows
// whether its status came from the table or from them.
const int TABLE_FAILS = 99;

// Two enclosures that are multipath partners, on connectors 0 and 1.
int enclosureList(std::uint32_t, void* list, const char*, const char*)
{
    // The view spans the whole list record, so the caller's buffer must be at least sl::kSize
    // bytes long.
    const drovex::MutableRecord r(list, sl::kSize);
    r.set(sl::kCount, 2);
    for (std::uint16_t i = 0; i < 2; ++i) {
        // Entries lie back to back from sl::kEntries. The first gets device id 20 on connector 0,
        // the second 21 on connector 1, both at position 1.
        const std::size_t base = sl::kEntries + i * sl::kEntrySize;
        r.setU16(base + sl::kDeviceId.offset, static_cast<std::uint16_t>(20 + i));
        r.setU8(base + sl::kPosition.offset, 1);
        r.setU8(base + sl::kConnectorIndex.offset, static_cast<std::uint8_t>(i));
    }
    return 0;
}
// The failing stubs leave their output arguments untouched, so a listing that went on after such a
// status would work on whatever its buffers held before.
int failingRecord(std::uint32_t, void*, const char*, const char*)
{
    return TABLE_FAILS;
}
int failingList(std::uint32_t, void**, const char*, const char*)
{
    return TABLE_FAILS;
}
int failingDrive(std::uint32_t, std::uint16_t, void*, const char*, const char*)
{
    return TABLE_FAILS;
}
int freed(void*)
{
    return 0;
}

// A table whose only readable record is the enclosure list.
_COMMAND_HELPER_INFO enclosureListOnly()
{
    // The braces zero the entries that aren't set below, so a listing that called another function
    // of the table would call through a null pointer.
    _COMMAND_HELPER_INFO table{};
    table.getEnclosureList = enclosureList;
    table.getControllerInfo = failingRecord;
    table.getPhysicalDevicesList = failingList;
    table.freePhysicalDevicesList = freed;
    table.getPhysicalDeviceInfo = failingDrive;
    return table;
}

// Handed-over reads that succeed unless told otherwise: a controller that
// pairs multipath enclosures, and drives 20 and 21 each other's partner.
KnownReads known(int driveList, int controllerRecord, int driveRecord)
{
    // The lambdas capture by copy, so the returned reads stay valid after the arguments of this
    // function are gone.
    KnownReads reads;
    reads.driveList = [=] { return driveList; };
    // The caller has to size the record before the read. The multipath flag is written even when a
    // failure is returned, so the status alone must stop the listing.
    reads.controllerRecord = [=](Bytes& record) {
        EXPECT_EQ(record.size(), drovex::ctrlinfo::kSize);
        drovex::MutableRecord(record.data(), record.size())
            .set(drovex::ctrlinfo::kAdapterOperationsSupportMultipath, 1);
        return controllerRecord;
    };
    reads.driveRecord = [=](plugins::ids::Device deviceId, Bytes& record) {
        EXPECT_EQ(record.size(), drovex::pdinfo::kSize);
        // Device 20 names 21 as its partner and any other id names 20, which makes the pairing
        // mutual.
        drovex::MutableRecord(record.data(), record.size())
            .set(drovex::pdinfo::kEnclPartnerDeviceId, deviceId.value() == 20 ? 21 : 20);
        return driveRecord;
    };
    return reads;
}

TEST(ListedEnclosures, HandedOverReadsStandForTheTablesOwn)
{
    struct Case {
        const char* name;
        KnownReads reads;
        int status;
        bool controllerRecordRead;
        bool partnerUnread;
        std::vector<std::uint16_t> deviceIds;
    };
    // In the first row 20 and 21 are partners, and 21 is dropped because connector 1 is larger
    // than 0. The rows also show the order of the reads: a failed drive list leaves the controller
    // record unread. A failed partner record is reported through its own flag, with the status
    // still 0 and no device ids.
    const Case cases[] = {
        {"every read handed over: the partner on the larger connector goes",
         known(0, 0, 0),
         0,
         true,
         false,
         {20}},
        {"the drive list failed", known(5, 0, 0), 5, false, false, {}},
        {"the controller record failed", known(0, 6, 0), 6, false, false, {}},
        {"a partner's drive record failed", known(0, 0, 7), 0, true, true, {}},
        {"nothing handed over: the table's drive list fails", KnownReads(), TABLE_FAILS, false, false, {}},
    };
    // One table serves the whole set of rows, so the differences between them come from the
    // handed-over reads.
    const _COMMAND_HELPER_INFO table = enclosureListOnly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ListedEnclosures listed =
            plugins::model::listedEnclosures(table, plugins::ids::Controller(0), "0", "session", c.reads);
        EXPECT_EQ(listed.status, c.status);
        EXPECT_EQ(listed.controllerRecordRead, c.controllerRecordRead);
        EXPECT_EQ(listed.partnerUnread, c.partnerUnread);
        // A status of 0 isn't enough to use the list: when a partner's record is unread, listed()
        // has to be false too.
        EXPECT_EQ(listed.listed(), c.status == 0 && !c.partnerUnread);
        EXPECT_EQ(listed.deviceIds, c.deviceIds);
    }
}

} // namespace
