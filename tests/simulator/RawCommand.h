#pragma once

// Command records built byte by byte from the documented offsets, so that a
// wrong offset in the shared layouts cannot hide on both sides of a test.

#include "controllerlib/LibCommand.h"
#include "controllerlib/RecordAccess.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace simtest {

// LibCommandParam: 0 cmdType, 1 cmd, 2 cmdFlag, 4 ctrlId, 8 parameters (20
// bytes), 28 dataSize, 32 data pointer.
// DcmdFrame: 0 length, 4 opcode, 12 direction, 16 mailbox (12 bytes), 28 data pointer.
class RawCommand {
public:
    static RawCommand legacy(std::uint8_t type, std::uint8_t cmd, std::uint32_t ctrlId, void* data,
                             std::uint32_t size,
                             std::initializer_list<std::pair<std::size_t, std::uint8_t>> params = {})
    {
        RawCommand c;
        c.m_param[0] = type;
        c.m_param[1] = cmd;
        drovex::storeLE(c.m_param + 4, 4, ctrlId);
        for (const auto& p : params) {
            c.m_param[8 + p.first] = p.second;
        }
        drovex::storeLE(c.m_param + 28, 4, size);
        c.m_data = data;
        return c;
    }

    static RawCommand dcmd(std::uint32_t ctrlId, std::uint32_t opcode, std::uint8_t direction, void* data,
                           std::uint32_t length, std::initializer_list<std::uint8_t> mbox = {})
    {
        RawCommand c;
        c.m_param[0] = 6;
        c.m_param[1] = 3;
        drovex::storeLE(c.m_param + 4, 4, ctrlId);
        drovex::storeLE(c.m_param + 28, 4, sizeof(drovex::DcmdFrame));
        drovex::storeLE(c.m_frame + 0, 4, length);
        drovex::storeLE(c.m_frame + 4, 4, opcode);
        c.m_frame[12] = direction;
        std::size_t i = 0;
        for (std::uint8_t b : mbox) {
            c.m_frame[16 + i++] = b;
        }
        std::memcpy(c.m_frame + 28, &data, sizeof(data));
        c.m_isDcmd = true;
        return c;
    }

    RawCommand(const RawCommand& other) { *this = other; }
    RawCommand& operator=(const RawCommand& other)
    {
        std::memcpy(m_param, other.m_param, sizeof(m_param));
        std::memcpy(m_frame, other.m_frame, sizeof(m_frame));
        m_data = other.m_data;
        m_isDcmd = other.m_isDcmd;
        return *this;
    }

    void setParam(std::size_t byte, std::uint8_t value) { m_param[8 + byte] = value; }
    void setCmdFlag(std::uint8_t value) { m_param[2] = value; }
    void setDataSize(std::uint32_t size) { drovex::storeLE(m_param + 28, 4, size); }
    void setPointerParam(const void* p) { std::memcpy(m_param + 16, &p, sizeof(p)); }

    // The record to hand to an entry point; its data pointer is set here so
    // that copies of the command stay valid.
    drovex::LibCommandParam* param()
    {
        void* data = m_isDcmd ? static_cast<void*>(m_frame) : m_data;
        std::memcpy(m_param + 32, &data, sizeof(data));
        return reinterpret_cast<drovex::LibCommandParam*>(m_param);
    }

    std::uint32_t ctrlIdAfter() const { return static_cast<std::uint32_t>(drovex::loadLE(m_param + 4, 4)); }

private:
    RawCommand() = default;

    alignas(8) std::uint8_t m_param[sizeof(drovex::LibCommandParam)] = {};
    alignas(8) std::uint8_t m_frame[sizeof(drovex::DcmdFrame)] = {};
    void* m_data = nullptr;
    bool m_isDcmd = false;
};

} // namespace simtest
