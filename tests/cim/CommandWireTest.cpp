// The command wire format of the CIM command library: the request bytes of
// each command kind, the copy of an answer back into the record per return
// code and within the request's own sizes, and base64 both ways.
#include "cim/CommandWire.h"
#include "cim/Base64.h"
#include "cim/OstrelResults.h"

#include "controllerlib/LibCommand.h"
#include "controllerlib/RecordAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes 0, 1, 2, ... of a given size, starting at `first`.
Bytes ramp(std::size_t size, std::uint8_t first = 1)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The value wraps after 255, so ramp(256, 0) holds each byte value once.
        bytes[i] = std::uint8_t(first + i);
    }
    return bytes;
}

// Writes four little-endian bytes; the caller must leave room for them at the offset.
void put32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    drovex::storeLE(bytes.data() + at, 4, value);
}

// The parameter bytes count up from 0xA0, so a shifted or missing byte shows in a comparison.
// dataSize is taken as given and need not match the buffer, which several tests rely on.
drovex::LibCommandParam record(std::uint8_t type, std::uint8_t cmd, std::uint32_t dataSize, void* data)
{
    drovex::LibCommandParam param;
    std::memset(&param, 0, sizeof(param));
    param.cmdType = type;
    param.cmd = cmd;
    param.ctrlId = 0x04000002;
    for (std::size_t i = 0; i < drovex::kCmdParamSize; ++i) {
        param.cmdParam[i] = std::uint8_t(0xA0 + i);
    }
    param.dataSize = dataSize;
    param.pData = data;
    return param;
}

// The 32 bytes of the head as they must travel.
Bytes headOf(const drovex::LibCommandParam& param)
{
    // Built by hand, independently of the serialiser: type at 0, command at 1, controller id at 4,
    // parameters from 8 and data size at 28. Bytes not set here, such as 2 and 3, must travel as
    // zero.
    Bytes head(32, 0);
    head[0] = param.cmdType;
    head[1] = param.cmd;
    put32(head, 4, param.ctrlId);
    std::memcpy(head.data() + 8, param.cmdParam, drovex::kCmdParamSize);
    put32(head, 28, param.dataSize);
    return head;
}

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A pass-through block of `header` bytes whose length fields say the payload sizes.
Bytes block(std::size_t header, std::size_t at1, std::uint32_t len1, std::size_t at2, std::uint32_t len2)
{
    // The ramp fills header and payload, then the length fields are written over it. For example,
    // block(24, 16, 5, 20, 7) gives 36 bytes with 5 at offset 16 and 7 at offset 20. An at2 of 0
    // means that there is only one length field.
    Bytes bytes = ramp(header + len1 + len2, 0x10);
    put32(bytes, at1, len1);
    if (at2 != 0) {
        put32(bytes, at2, len2);
    }
    return bytes;
}

TEST(CommandWire, EachCommandKindTravelsAsHeadPlusItsBody)
{
    struct Case {
        const char* what;
        std::uint8_t cmd;
        Bytes block;
    };
    const std::vector<Case> blocks = {
        {"SCSI: 64 + L", 0, block(64, 60, 9, 0, 0)},
        {"SMP: 24 + R + S", 1, block(24, 16, 5, 20, 7)},
        {"STP: 40 + A + B", 2, block(40, 32, 3, 36, 11)},
    };
    for (const Case& c : blocks) {
        SCOPED_TRACE(c.what);
        Bytes data = c.block;
        data.resize(data.size() + 16, 0xEE); // behind the block: never sent
        // The data size of 999 matches no block, so the body length has to come from the block's
        // own length fields. The SCSI row has 64 + 9 = 73 bytes to send, and 999 itself appears
        // only in the head.
        drovex::LibCommandParam param = record(drovex::kTypePassthrough, c.cmd, 999, data.data());
        Bytes wire;
        ASSERT_EQ(0, ostrel::serialiseCommand(&param, wire));
        EXPECT_EQ(concat(headOf(param), c.block), wire);
    }

    Bytes data = ramp(40);
    // The buffer has 40 bytes but the record says 24, so the wire must be 32 + 24 = 56 bytes long.
    drovex::LibCommandParam plain = record(drovex::kTypeController, 2, 24, data.data());
    Bytes wire;
    ASSERT_EQ(0, ostrel::serialiseCommand(&plain, wire));
    EXPECT_EQ(concat(headOf(plain), Bytes(data.begin(), data.begin() + 24)), wire) << "data size bytes only";
}

TEST(CommandWire, DcmdSendsTheFrameFirst28BytesThenItsData)
{
    for (std::uint32_t n : {0u, 6u}) {
        SCOPED_TRACE(n);
        // The four extra bytes lie behind the data and must not be sent. They also keep the buffer
        // from being empty when n is 0.
        Bytes buffer = ramp(n + 4, 0x50);
        drovex::DcmdFrame frame;
        std::memset(&frame, 0, sizeof(frame));
        frame.length = n;
        frame.opcode = 0x01010000;
        frame.direction = drovex::kDirFromController;
        frame.mbox[0] = 7;
        frame.pData = buffer.data();
        drovex::LibCommandParam param = record(drovex::kTypePassthrough, drovex::kPassthroughDcmd, 0, &frame);
        Bytes expected = headOf(param);
        // Only the first 28 bytes of the frame travel, so the data pointer does not. The length is
        // at 0, the opcode at 4, the direction at 12 and the mailbox from 16; with n = 6 the whole
        // wire is 32 + 28 + 6 = 66 bytes.
        Bytes frameBytes(28, 0);
        put32(frameBytes, 0, n);
        put32(frameBytes, 4, 0x01010000);
        frameBytes[12] = drovex::kDirFromController;
        frameBytes[16] = 7;
        expected = concat(concat(expected, frameBytes), Bytes(buffer.begin(), buffer.begin() + n));
        Bytes wire;
        ASSERT_EQ(0, ostrel::serialiseCommand(&param, wire));
        EXPECT_EQ(expected, wire);
    }
}

TEST(CommandWire, PassThroughWithoutBlockOrWithUnknownCode)
{
    // Covers the four known pass-through codes, DCMD included, each with a null data pointer.
    for (std::uint8_t cmd = 0; cmd <= 3; ++cmd) {
        drovex::LibCommandParam param = record(drovex::kTypePassthrough, cmd, 64, nullptr);
        Bytes wire;
        EXPECT_EQ(ostrel::kNoPassthroughBlock, ostrel::serialiseCommand(&param, wire)) << int(cmd);
    }
    Bytes data = ramp(64);
    drovex::LibCommandParam unknown = record(drovex::kTypePassthrough, 4, 64, data.data());
    // Starts with two bytes so that the check below proves the serialiser clears old content. The
    // status is still 0, so a caller has to look at the empty wire to notice.
    Bytes wire = {1, 2};
    EXPECT_EQ(0, ostrel::serialiseCommand(&unknown, wire));
    EXPECT_TRUE(wire.empty()) << "nothing to send, so the encoding fails";
}

TEST(CommandWire, AnswerIsCopiedBackOnlyForItsReturnCodes)
{
    for (std::uint32_t code : {0u, 89u, 116u, 132u}) {
        EXPECT_TRUE(ostrel::copiesBack(code)) << code;
    }
    for (std::uint32_t code : {1u, 3u, 88u, 2308u}) {
        EXPECT_FALSE(ostrel::copiesBack(code)) << code;
    }
}

TEST(CommandWire, CopyBackNeverWritesPastTheRequestsSizes)
{
    // Plain data: the answer claims 64 bytes, the request had 8.
    Bytes data(8 + 8, 0);
    // Eight bytes belong to the request and the eight zero bytes behind them are a guard that must
    // stay untouched.
    drovex::LibCommandParam plain = record(drovex::kTypeController, 2, 8, data.data());
    Bytes head = headOf(plain);
    // Parameters start at offset 8 of the head, so byte 20 is cmdParam[12], checked below.
    head[20] = 0x77;
    put32(head, 28, 64);
    ostrel::copyBack(concat(head, ramp(64, 0x30)), &plain);
    EXPECT_EQ(concat(ramp(8, 0x30), Bytes(8, 0)), data);
    EXPECT_EQ(0x77, plain.cmdParam[12]) << "the head is copied";
    void* const dataPointer = plain.pData;
    EXPECT_EQ(data.data(), dataPointer) << "the data pointer stays";

    // SCSI: the answer's block is larger than the request's 64 + 4.
    Bytes scsi = block(64, 60, 4, 0, 0);
    scsi.resize(scsi.size() + 8, 0xEE);
    drovex::LibCommandParam pass = record(drovex::kTypePassthrough, 0, 0, scsi.data());
    // The answer claims 40 payload bytes where the request has room for 4. Copying must end after
    // 64 + 4 = 68 bytes, just before the 0xEE guard.
    ostrel::copyBack(concat(headOf(pass), block(64, 60, 40, 0, 0)), &pass);
    EXPECT_EQ(Bytes(8, 0xEE), Bytes(scsi.end() - 8, scsi.end()));

    // DCMD: frame bytes and at most the request's N data bytes; pointer kept.
    Bytes buffer(4 + 4, 0xEE);
    drovex::DcmdFrame frame;
    std::memset(&frame, 0, sizeof(frame));
    frame.length = 4;
    frame.pData = buffer.data();
    drovex::LibCommandParam dcmd = record(drovex::kTypePassthrough, 3, 0, &frame);
    Bytes answerFrame(28, 0);
    // The answer claims 20 data bytes against the request's 4, so only 0x60 to 0x63 may reach the
    // buffer. The request's length has to be taken before the answer's frame overwrites it.
    put32(answerFrame, 0, 20);
    answerFrame[16] = 9;
    ostrel::copyBack(concat(concat(headOf(dcmd), answerFrame), ramp(20, 0x60)), &dcmd);
    EXPECT_EQ(concat(ramp(4, 0x60), Bytes(4, 0xEE)), buffer);
    EXPECT_EQ(9, frame.mbox[0]);
    void* const framePointer = frame.pData;
    EXPECT_EQ(buffer.data(), framePointer);

    // A short answer copies only what it has.
    Bytes small(8, 0);
    drovex::LibCommandParam shortOne = record(drovex::kTypeController, 2, 8, small.data());
    Bytes shortHead = headOf(shortOne);
    put32(shortHead, 28, 8);
    // The head promises 8 bytes but only 3 follow, so the last five bytes of the buffer keep their
    // zeros.
    ostrel::copyBack(concat(shortHead, ramp(3, 0x40)), &shortOne);
    EXPECT_EQ(concat(ramp(3, 0x40), Bytes(5, 0)), small);
}

TEST(CommandWire, Base64BothWays)
{
    struct Case {
        Bytes bytes;
        const char* text;
    };
    // Lengths 0 to 3 cover no padding, two padding characters and one. The last row starts with
    // 0xFB 0xFF so that its first two groups of six bits are 62 and 63, the characters "+" and
    // "/".
    const std::vector<Case> cases = {{{}, ""},
                                     {{'f'}, "Zg=="},
                                     {{'f', 'o'}, "Zm8="},
                                     {{'f', 'o', 'o'}, "Zm9v"},
                                     {{0xFB, 0xFF, 0x00, 0x3E}, "+/8APg=="}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, ostrel::encodeBase64(c.bytes));
        EXPECT_EQ(c.bytes, ostrel::decodeBase64(c.text)) << c.text;
    }
    EXPECT_EQ((Bytes{'f', 'o', 'o'}), ostrel::decodeBase64("Zm\n9v\r\n")) << "outside the alphabet: skipped";
    EXPECT_EQ((Bytes{'f'}), ostrel::decodeBase64("Zg==Zm9v")) << "stops after the padded group";
    // Round trip over every byte value; 256 is 85 * 3 + 1, so the text also ends in a padded
    // group.
    const Bytes all = ramp(256, 0);
    EXPECT_EQ(all, ostrel::decodeBase64(ostrel::encodeBase64(all)));
}

} // namespace
