/*
 * Keeps a bounded history of requests with their status, and appends each as a text line to a file
 * when one is set. record() turns a request into an entry, line() formats it, and the count
 * methods search what is still held. No lock is taken here, so callers must not let calls overlap.
 */
#include "simulator/core/Trace.h"

#include "controllerlib/DcmdOpcodes.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace drovexsim {

namespace {

// Drive-security sends carry a key, a pass phrase or a verification.
bool carriesKeyMaterial(std::uint32_t opcode)
{
    return opcode == drovex::dcmd::kSecurityCreateKey || opcode == drovex::dcmd::kSecurityChangeKey ||
           opcode == drovex::dcmd::kSecurityAuthenticateKey;
}

} // namespace

std::string TraceEntry::line() const
{
    char head[160];
    if (form == Form::Dcmd) {
        std::snprintf(head, sizeof(head),
                      "%s ctrl=0x%08X dcmd=0x%08X dir=%u len=%u mbox=", editionName(edition), ctrlId, opcode,
                      direction, length);
    } else {
        std::snprintf(head, sizeof(head), "%s ctrl=0x%08X %s=%u/%u len=%u param=", editionName(edition),
                      ctrlId, form == Form::Scsi ? "scsi" : "cmd", type, cmd, length);
    }
    std::string text = head;
    // Two digits and the terminating null need three bytes.
    char hex[4];
    for (std::uint8_t b : mbox) {
        std::snprintf(hex, sizeof(hex), "%02X", b);
        text += hex;
    }
    text += " status=" + std::to_string(status);
    if (!data.empty()) {
        text += " data=";
        for (std::uint8_t b : data) {
            std::snprintf(hex, sizeof(hex), "%02X", b);
            text += hex;
        }
    }
    return text;
}

void Trace::record(const Request& req, std::uint16_t status)
{
    TraceEntry e;
    e.edition = req.edition;
    e.ctrlId = req.ctrlId;
    e.form = req.form;
    e.type = req.type;
    e.cmd = req.cmd;
    e.opcode = req.opcode;
    e.direction = req.direction;
    e.length = req.length;
    // Both request forms share this field, and line() labels it mbox= or param= by the form.
    std::memcpy(e.mbox, req.dcmd() ? req.mbox : req.params, sizeof(e.mbox));
    e.status = status;
    // Payload is kept only for direction 1 and up to kMaxTracedData bytes. Other entries,
    // including the key-carrying opcodes, are recorded without it, and their line has no data=
    // part.
    if (req.dcmd() && req.direction == 1 && req.data != nullptr && req.length <= TraceEntry::kMaxTracedData &&
        !carriesKeyMaterial(req.opcode)) {
        e.data.assign(req.data, req.data + req.length);
    }
    // The oldest entry makes room, so the counts below cover at most the last kMaxEntries
    // requests.
    if (m_entries.size() >= kMaxEntries) {
        m_entries.pop_front();
    }
    m_entries.push_back(e);
    if (m_file.is_open()) {
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::tm tm{};
        localtime_r(&now, &tm);
        std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S ", &tm);
        m_file << stamp << e.line() << '\n';
        // Flushing each line lets a reader follow the file while the simulator runs.
        m_file.flush();
    }
}

void Trace::setFile(const std::string& path)
{
    // An open stream cannot be opened again, so the old file is closed first. An empty path just
    // ends the file output, and an existing file is appended to.
    if (m_file.is_open()) {
        m_file.close();
    }
    if (!path.empty()) {
        m_file.open(path, std::ios::app);
    }
}

std::size_t Trace::count(std::uint32_t opcode) const
{
    std::size_t n = 0;
    for (const auto& e : m_entries) {
        n += (e.form == Form::Dcmd && e.opcode == opcode) ? 1 : 0;
    }
    return n;
}

std::size_t Trace::countLegacy(std::uint8_t type, std::uint8_t cmd) const
{
    std::size_t n = 0;
    for (const auto& e : m_entries) {
        n += (e.form != Form::Dcmd && e.type == type && e.cmd == cmd) ? 1 : 0;
    }
    return n;
}

} // namespace drovexsim
