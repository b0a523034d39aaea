// The shared little-endian field readers and writers.
#include "controllerlib/RecordAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace drovex;

// Checks the record readers and writers on small buffers: byte order, bit fields and text first,
// then accesses that leave the record, then writes that must keep their neighbours. A read outside
// gives zero or empty text, and a write outside returns false.
TEST(RecordAccess, ReadsLittleEndianIntegersBitsAndText)
{
    std::vector<std::uint8_t> b = {0x34, 0x12, 0x78, 0x56, 0xF0, 'a', 'b', 0, 'x'};
    ConstRecord r(b.data(), b.size());
    EXPECT_EQ(r.u16(0), 0x1234u);
    EXPECT_EQ(r.u32(0), 0x56781234u);
    // The field is bits 4 to 7 of the byte 0xF0, so 0xF0 shifted right by 4 gives 0xF.
    EXPECT_EQ(r.get(BitField{4, 1, 4, 4}), 0xFu);
    EXPECT_TRUE(r.bit(4, 1, 7));
    EXPECT_FALSE(r.bit(4, 1, 3));
    EXPECT_EQ(r.text(5, 4), "ab");
    EXPECT_EQ(r.text(TextField{5, 2}), "ab"); // no zero inside the field
}

TEST(RecordAccess, ReadsOutsideTheRecordGiveZeroAndWritesOutsideAreDropped)
{
    // Exactly sized heap block: an overrun is an ASan error.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[4]());
    MutableRecord r(block.get(), 4);
    // Needs bytes 1 to 4 of a block that ends at byte 3.
    EXPECT_EQ(r.u32(1), 0u);
    EXPECT_EQ(r.u64(0), 0u);
    EXPECT_EQ(r.text(2, 4), "");
    EXPECT_FALSE(r.setU32(1, 0xFFFFFFFF));
    EXPECT_FALSE(r.setText(0, 5, "abcd"));
    // The sum wraps to 1, so a plain check of offset + width against the size would let this write
    // through.
    EXPECT_FALSE(r.set(Field{static_cast<std::size_t>(-1), 2}, 1)); // offset + width wraps
    EXPECT_TRUE(r.setU32(0, 0xA1B2C3D4));
    EXPECT_EQ(block[0], 0xD4);
    EXPECT_EQ(block[3], 0xA1);

    MutableRecord none(nullptr, 100);
    // A null pointer makes the record empty, whatever size is passed with it.
    EXPECT_EQ(none.size(), 0u);
    EXPECT_FALSE(none.setU8(0, 1));
    EXPECT_EQ(none.u8(0), 0u);
}

TEST(RecordAccess, BitWritesKeepTheOtherBitsAndTextIsTerminated)
{
    std::vector<std::uint8_t> b(8, 0xFF);
    MutableRecord r(b.data(), b.size());
    EXPECT_TRUE(r.set(BitField{0, 2, 4, 4}, 0x3));
    // Bits 4 to 7 of 0xFFFF become 3, which gives 0xFF3F.
    EXPECT_EQ(r.u16(0), 0xFF3Fu);
    EXPECT_TRUE(r.setFlag(BitField{2, 1, 0, 1}, false));
    EXPECT_EQ(b[2], 0xFE);
    EXPECT_TRUE(r.setText(3, 4, "abcdef"));
    // Four bytes hold three characters and the ending zero; the byte after the field stays 0xFF.
    EXPECT_EQ(r.text(3, 4), "abc");
    EXPECT_EQ(b[6], 0);
    EXPECT_EQ(b[7], 0xFF);
}

} // namespace
