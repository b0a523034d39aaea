#pragma once

// One log file: writes lines (date part, thread id, level text, message),
// rotates the file by size and trims its rotated copies. Not thread-safe: the
// process log serialises its calls.

#include "utility_export.h"
#include "utils/LogRotation.h"

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

namespace utils {

struct LogSettings {
    unsigned char level = 2;       // threshold: messages above it are not written
    unsigned char cacheMode = 1;   // 0 writes every line through, else buffered
    unsigned char fileCount = 4;   // files kept, the live one included
    unsigned char fileSizeMb = 25; // rotation size in MiB
    std::string path;

    bool writes(int messageLevel) const { return messageLevel <= static_cast<int>(level); }
};

class UTILITY_EXPORT LogFile {
public:
    using Clock = std::function<std::time_t()>;

    // `clock` gives the current time (tests set their own).
    explicit LogFile(LogSettings settings, Clock clock = Clock());
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Trims old files and opens the file for appending; false when it cannot
    // be opened, or is no regular file (a FIFO or device is never opened).
    bool open();
    bool isOpen() const { return m_file != nullptr; }

    // Writes the header and the text (taken as it is) and rotates when the
    // file has passed its size. A buffered file still writes critical and
    // error lines (and lines without a level) through, with the lines
    // before them. False when the file could not be reopened after a
    // rotation: the file is closed then.
    bool write(int level, const std::string& text);

    // Flushes the lines still in the buffer.
    void flushBuffered();
    // Flushes buffered lines and writes every later line through.
    void flushAndWriteThrough();

    const LogSettings& settings() const { return m_settings; }
    const LogRotation& rotation() const { return m_rotation; }

private:
    // Opens the path for appending (utils/RegularFile.h); says once on
    // standard error why it cannot.
    bool reopen();
    const std::string& header(int level);
    bool rotate();

    LogSettings m_settings;
    Clock m_clock;
    LogRotation m_rotation;
    std::FILE* m_file = nullptr;
    bool m_writeThrough = false;
    bool m_buffered = false; // lines wait in the buffer
    std::time_t m_dateTime = -1;
    std::string m_datePart;
    std::string m_header;
};

} // namespace utils
