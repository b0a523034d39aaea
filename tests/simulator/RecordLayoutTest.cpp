// The shared record layouts against bytes laid out by hand at the documented offsets.
#include "controllerlib/EventRecords.h"
#include "controllerlib/LibCommand.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/RemoteServerRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace drovex;

// Fills each shared structure by field name, copies it to plain bytes and checks the values at
// offsets written as numbers. A moved field, changed padding or another byte order therefore fails
// here. bytesOf() makes the copy and le() reads integers from it. The structures are zeroed before
// they are filled, so that gaps and unset fields have known bytes.
template <typename T> std::vector<std::uint8_t> bytesOf(const T& value)
{
    std::vector<std::uint8_t> b(sizeof(T));
    std::memcpy(b.data(), &value, sizeof(T));
    return b;
}

// Does not check the range: offset + width must lie within the bytes.
std::uint64_t le(const std::vector<std::uint8_t>& b, std::size_t offset, std::size_t width)
{
    return loadLE(b.data() + offset, width);
}

TEST(RecordLayout, LibCommandParamFieldsSitAtTheirOffsets)
{
    LibCommandParam p;
    std::memset(&p, 0, sizeof(p));
    p.cmdType = 0x11;
    p.cmd = 0x22;
    p.cmdFlag = 1;
    p.ctrlId = 0x05000003;
    p.cmdParam[0] = 0xA0;
    p.cmdParam[19] = 0xA9;
    // The parameters take bytes 8 to 27, so their last byte, index 19, is at 27 and dataSize
    // follows directly at 28.
    p.dataSize = 0x01020304;
    // A made-up address with a different value in each byte. It is only stored and compared, never
    // followed.
    void* marker = reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x1122334455667788ull));
    p.pData = marker;
    auto b = bytesOf(p);
    EXPECT_EQ(b[0], 0x11);
    EXPECT_EQ(b[1], 0x22);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 0);
    EXPECT_EQ(le(b, 4, 4), 0x05000003u);
    EXPECT_EQ(b[8], 0xA0);
    EXPECT_EQ(b[27], 0xA9);
    EXPECT_EQ(le(b, 28, 4), 0x01020304u);
    void* stored = nullptr;
    std::memcpy(&stored, b.data() + 32, sizeof(stored));
    EXPECT_EQ(stored, marker);
    // Nothing follows the pointer: 32 + 8 = 40 bytes where pointers have 8 bytes.
    EXPECT_EQ(b.size(), 32 + sizeof(void*));
}

TEST(RecordLayout, DcmdFrameFieldsSitAtTheirOffsets)
{
    DcmdFrame f;
    std::memset(&f, 0, sizeof(f));
    f.length = 2384;
    f.opcode = 0x01010000;
    f.direction = kDirFromController;
    f.mbox[0] = 0x5A;
    f.mbox[11] = 0xA5;
    auto b = bytesOf(f);
    EXPECT_EQ(le(b, 0, 4), 2384u);
    EXPECT_EQ(le(b, 4, 4), 0x01010000u);
    EXPECT_EQ(le(b, 8, 4), 0u);
    EXPECT_EQ(b[12], 2);
    EXPECT_EQ(b[16], 0x5A);
    EXPECT_EQ(b[27], 0xA5);
    // The data pointer starts at 28, which is no multiple of 8. With the usual 8-byte alignment it
    // would move to 32, so this size also checks that the frame is packed.
    EXPECT_EQ(b.size(), 28 + sizeof(void*));
}

TEST(RecordLayout, ScsiFrameHeaderAndInitAnswer)
{
    ScsiPassthruFrame s;
    std::memset(&s, 0, sizeof(s));
    s.deviceId = 0x0102;
    s.flag1 = 1;
    s.direction = 2;
    s.timeout = 10;
    s.cdbLength = 6;
    s.cdb[0] = 0x12;
    s.dataLength = 256;
    auto b = bytesOf(s);
    EXPECT_EQ(le(b, 0, 2), 0x0102u);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[4], 2);
    EXPECT_EQ(le(b, 8, 2), 10u);
    EXPECT_EQ(b[11], 6);
    EXPECT_EQ(b[12], 0x12);
    // The data length closes the header: 60 + 4 = 64 bytes, with no pointer after it.
    EXPECT_EQ(le(b, 60, 4), 256u);
    EXPECT_EQ(b.size(), 64u);

    ControllerIdList list;
    std::memset(&list, 0, sizeof(list));
    list.count = 2;
    list.ctrlId[1] = 0x04000001;
    auto l = bytesOf(list);
    EXPECT_EQ(le(l, 0, 2), 2u);
    // The ids start at 4 with 4 bytes each, so the second one is at 8. The size of 260 leaves room
    // for 64 ids.
    EXPECT_EQ(le(l, 4 + 4, 4), 0x04000001u);
    EXPECT_EQ(l.size(), 260u);
}

TEST(RecordLayout, EventNoticeOffsetsReadByTheRepository)
{
    EventNotice n;
    std::memset(&n, 0, sizeof(n));
    n.flags = 1;
    n.ctrlId = 0x02000000;
    n.detail.sequence = 1001;
    n.detail.timeStamp = 0xFF000010;
    n.detail.code = 114;
    n.detail.locale = kLocalePd;
    n.detail.eventClass = -1;
    n.detail.argKind = kArgPdState;
    // The arguments of a drive's state change: its number in two bytes, then from byte 4 two words
    // with the states, here 24 and 17, the values OverrideTest uses for online and failed.
    storeLE(n.detail.args + 0, 2, 9);
    storeLE(n.detail.args + 4, 4, 24);
    storeLE(n.detail.args + 8, 4, 17);
    std::strcpy(n.detail.description, "State change");
    auto b = bytesOf(n);
    // 12 bytes in front and 256 bytes of event detail. The offsets below 12 belong to the notice;
    // the others are 12 plus the offset in the detail, so the arguments at 32 are found at 44.
    ASSERT_EQ(b.size(), 268u);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(le(b, 4, 4), 0x02000000u);
    EXPECT_EQ(le(b, 12, 4), 1001u);
    EXPECT_EQ(le(b, 16, 4), 0xFF000010u);
    EXPECT_EQ(le(b, 20, 4), 114u);
    EXPECT_EQ(le(b, 24, 2), 2u);
    // Class -1 is one signed byte and is stored as 0xFF.
    EXPECT_EQ(b[27], 0xFF);
    EXPECT_EQ(b[28], 15);
    EXPECT_EQ(le(b, 44, 2), 9u);
    EXPECT_EQ(le(b, 48, 4), 24u);
    EXPECT_EQ(le(b, 52, 4), 17u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 12 + 128)), "State change");
}

TEST(RecordLayout, AenRegistrationAndItsPointerParameter)
{
    AenRegistration r;
    std::memset(&r, 0, sizeof(r));
    r.count = 1;
    // The second entry is filled, not the first, so that the entry size of 12 is checked along
    // with the offsets inside it.
    r.entries[1].ctrlId = 7;
    r.entries[1].filter.locale = 0xFFFF;
    r.entries[1].filter.eventClass = -1;
    r.entries[1].firstSequence = 1001;
    auto b = bytesOf(r);
    // The count, 64 entries of 12 bytes and a pointer. The pointer starts at 772, no multiple of
    // 8, so padding in front of it would show in the size.
    EXPECT_EQ(b.size(), 4 + 64 * 12 + sizeof(void*));
    EXPECT_EQ(le(b, 0, 4), 1u);
    EXPECT_EQ(le(b, 4 + 12, 4), 7u);
    EXPECT_EQ(le(b, 4 + 12 + 4, 2), 0xFFFFu);
    EXPECT_EQ(b[4 + 12 + 6], 0);
    EXPECT_EQ(b[4 + 12 + 7], 0xFF);
    EXPECT_EQ(le(b, 4 + 12 + 8, 4), 1001u);

    LibCommandParam p;
    std::memset(&p, 0, sizeof(p));
    setAenRegistration(p, &r);
    auto pb = bytesOf(p);
    const AenRegistration* stored = nullptr;
    // The pointer lies in the parameters from their byte 8 on, which is 8 + 8 = 16 in the command;
    // RawCommand::setPointerParam() writes to the same place.
    std::memcpy(&stored, pb.data() + 16, sizeof(stored));
    EXPECT_EQ(stored, &r);
    EXPECT_EQ(getAenRegistration(p), &r);
}

TEST(RecordLayout, RemoteServerRecordOffsets)
{
    RemoteServerRecord r;
    std::memset(&r, 0, sizeof(r));
    r.brokerType = 1;
    r.port = 5989;
    std::strcpy(r.sessionToken, "tok");
    std::strcpy(r.serverId, "srv");
    std::strcpy(r.ipAddress, "10.0.0.1");
    std::strcpy(r.userName, "root");
    std::strcpy(r.password, "pw");
    std::strcpy(r.cimNamespace, "root/cimv2");
    std::strcpy(r.cimInteropNamespace, "root/interop");
    auto b = bytesOf(r);
    // Reads up to the first zero byte, which is there because the record was cleared before the
    // short texts were copied in.
    auto text = [&](std::size_t off) { return std::string(reinterpret_cast<const char*>(b.data() + off)); };
    EXPECT_EQ(b.size(), 1328u);
    EXPECT_EQ(le(b, 0, 4), 1u);
    EXPECT_EQ(le(b, 4, 2), 5989u);
    // The distance to the next offset is the room a text has: 134 - 6 = 128 bytes for the token,
    // 302 - 262 = 40 for the address, 558 - 302 = 256 for the user name.
    EXPECT_EQ(text(6), "tok");
    EXPECT_EQ(text(134), "srv");
    EXPECT_EQ(text(262), "10.0.0.1");
    EXPECT_EQ(text(302), "root");
    EXPECT_EQ(text(558), "pw");
    EXPECT_EQ(text(814), "root/cimv2");
    EXPECT_EQ(text(1070), "root/interop");
}

} // namespace
