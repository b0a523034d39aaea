/*
 * Appends header and message to a stdio stream and swaps the live file for a fresh one once it has
 * outgrown its size. A caller uses open() first and then write(), which may go on into rotate()
 * and reopen(). They share m_file, null while no file is open, and m_buffered, set while lines may
 * still wait in the stream.
 */
#include "utils/LogFile.h"

#include "utils/LogLevel.h"
#include "utils/LogText.h"
#include "utils/RegularFile.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace utils {

namespace {

constexpr long BYTES_PER_MB = 1048576L;

} // namespace

LogFile::LogFile(LogSettings settings, Clock clock)
    : m_settings(std::move(settings)),
      m_clock(clock ? std::move(clock) : Clock([] { return std::time(nullptr); })),
      m_rotation(m_settings.path), m_writeThrough(m_settings.cacheMode == 0)
{
}

LogFile::~LogFile()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

bool LogFile::open()
{
    m_rotation.trimAtStart(m_settings.fileCount);
    return reopen();
}

bool LogFile::reopen()
{
    std::string error;
    m_file = openRegularFileForAppend(m_settings.path, error);
    if (m_file == nullptr) {
        // Said once: the log retries its start with every message.
        static std::atomic<bool> said{false};
        if (!said.exchange(true)) {
            std::fprintf(stderr, "the log file cannot be written: %s\n", error.c_str());
        }
    }
    return m_file != nullptr;
}

const std::string& LogFile::header(int level)
{
    std::time_t now = m_clock();
    // The date text is rebuilt only when the second changes. The test for an empty text covers a
    // clock that first gives -1, the start value of m_dateTime.
    if (now != m_dateTime || m_datePart.empty()) {
        m_datePart = logtext::datePart(logtext::localTime(now));
        m_dateTime = now;
    }
    m_header = m_datePart;
    m_header += logtext::threadId();
    m_header += logtext::levelText(level);
    return m_header;
}

bool LogFile::write(int level, const std::string& text)
{
    if (m_file == nullptr) {
        return false;
    }
    const std::string& line = header(level);
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fwrite(text.data(), 1, text.size(), m_file);
    if (m_writeThrough || level <= ERROR) {
        std::fflush(m_file);
        m_buffered = false;
    } else {
        m_buffered = true;
    }
    long position = std::ftell(m_file);
    // Tested after the write, so no line is split over two files. With 25 MiB the limit is
    // 26214400 bytes, and the line that passes it still belongs to the old file.
    if (position > static_cast<long>(m_settings.fileSizeMb) * BYTES_PER_MB) {
        return rotate();
    }
    return true;
}

bool LogFile::rotate()
{
    // Closing flushes the stream, so waiting lines reach the old file before it is renamed.
    std::fclose(m_file);
    m_file = nullptr;
    // A failed rename leaves the file as it is: nothing new to trim, and the
    // rotation is tried again after the next write.
    if (m_rotation.rotate(logtext::localTime(m_clock()))) {
        m_rotation.trimAfterRotation(m_settings.fileCount);
    }
    return reopen();
}

void LogFile::flushBuffered()
{
    if (m_file != nullptr && m_buffered) {
        std::fflush(m_file);
    }
    m_buffered = false;
}

void LogFile::flushAndWriteThrough()
{
    if (m_file != nullptr) {
        std::fflush(m_file);
    }
    m_buffered = false;
    m_writeThrough = true;
}

} // namespace utils
