// A command record in the serialised form that travels to a VMware host's
// command service (32-byte head, then the body of its kind), run on an
// edition and answered in the same form. The remote-host stand-in of the
// tests (the CIM server fixture) calls it; this decoding is written apart
// from the encoding of the CIM command library on purpose.
#include "simulator/core/Simulator.h"

#include "controllerlib/LibCommand.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/RecordAccess.h"

#include <cstring>
#include <vector>

namespace {

using drovex::loadLE;

constexpr std::size_t kHead = 32;
constexpr std::size_t kFrame = 28;

std::uint32_t u32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return at + 4 <= bytes.size() ? std::uint32_t(loadLE(bytes.data() + at, 4)) : 0;
}

// Header size and the offsets of its (up to two) payload lengths per pass-through kind.
bool blockShape(std::uint8_t code, std::size_t& header, std::size_t& first, std::size_t& second)
{
    switch (code) {
    case 0:
        header = 64, first = 60, second = 0;
        return true;
    case 1:
        header = 24, first = 16, second = 20;
        return true;
    case 2:
        header = 40, first = 32, second = 36;
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" DROVEXSIM_EXPORT int DrovexSimProcessWire(int edition, const std::uint8_t* request,
                                                     std::size_t size, std::uint8_t* answer,
                                                     std::size_t capacity, std::size_t* answerSize)
{
    if (request == nullptr || size < kHead || answer == nullptr || answerSize == nullptr) {
        return drovex::kStatusInvalidParameter;
    }
    const std::vector<std::uint8_t> in(request, request + size);
    std::vector<std::uint8_t> block(in.begin() + kHead, in.end()); // the body as it came
    std::vector<std::uint8_t> dcmdData;
    drovex::LibCommandParam param;
    std::memset(&param, 0, sizeof(param));
    param.cmdType = in[0];
    param.cmd = in[1];
    param.cmdFlag = in[2];
    param.ctrlId = u32(in, 4);
    std::memcpy(param.cmdParam, in.data() + 8, drovex::kCmdParamSize);
    param.dataSize = u32(in, 28);
    drovex::DcmdFrame frame;
    std::memset(&frame, 0, sizeof(frame));
    const bool passthrough = param.cmdType == drovex::kTypePassthrough;
    if (passthrough && param.cmd == drovex::kPassthroughDcmd) {
        if (block.size() < kFrame) {
            return drovex::kStatusInvalidParameter;
        }
        std::memcpy(&frame, block.data(), kFrame);
        dcmdData.assign(block.begin() + kFrame, block.end());
        dcmdData.resize(frame.length);
        frame.pData = dcmdData.empty() ? nullptr : dcmdData.data();
        param.pData = &frame;
    } else if (passthrough) {
        std::size_t header = 0, first = 0, second = 0;
        if (!blockShape(param.cmd, header, first, second) || block.size() < header) {
            return drovex::kStatusInvalidParameter;
        }
        block.resize(header + u32(block, first) + (second != 0 ? u32(block, second) : 0));
        param.pData = block.data();
    } else {
        block.resize(param.dataSize);
        param.pData = block.empty() ? nullptr : block.data();
    }
    const int status = DrovexSimProcess(edition, &param);

    std::vector<std::uint8_t> out(kHead);
    out[0] = param.cmdType;
    out[1] = param.cmd;
    out[2] = param.cmdFlag;
    drovex::storeLE(out.data() + 4, 4, param.ctrlId);
    std::memcpy(out.data() + 8, param.cmdParam, drovex::kCmdParamSize);
    drovex::storeLE(out.data() + 28, 4, param.dataSize);
    if (passthrough && param.cmd == drovex::kPassthroughDcmd) {
        const std::size_t at = out.size();
        out.resize(at + kFrame);
        std::memcpy(out.data() + at, &frame, kFrame);
        out.insert(out.end(), dcmdData.begin(), dcmdData.end());
    } else {
        out.insert(out.end(), block.begin(), block.end());
    }
    if (out.size() > capacity) {
        return drovex::kStatusInvalidParameter;
    }
    std::memcpy(answer, out.data(), out.size());
    *answerSize = out.size();
    return status;
}
