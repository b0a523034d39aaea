#pragma once

// The last parse of files that are read again and again (specifications,
// localization tables, configuration) while they hardly ever change. Each
// file's status (device, inode, size, modification and change times to the
// nanosecond) is taken on every call: while it stays as it was at the last
// read, the parse of that read answers without reading the file again. A file
// modified too recently to tell a later edit of the same size apart (an edit
// within the file system's clock step) is read again on each call until its
// modification time is older, and parsed again only when its text differs, so
// an edited file counts at once while an unchanged one costs a status.
//
//     static utils::ParsedFileCache<Table> tables(
//         [](const std::string& path, const std::string& text) { return parseTable(path, text); });
//     std::shared_ptr<const Table> table = tables.current(path); // nullptr: see current()
//
// A cache is shared by every thread that asks it; the parses it hands out are
// never changed. Files are read as regular files only, up to the cache's
// bound (utils/RegularFile.h): a FIFO, device, link or larger file reads as
// unreadable at once.

#include "utility_export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace utils {

// How often a cache has read a file's text and parsed one.
struct ParsedFileWork {
    std::uint64_t reads = 0;
    std::uint64_t parses = 0;
};

// The cache over parses of any type (see ParsedFileCache).
class UTILITY_EXPORT ParsedFiles {
public:
    using Parse =
        std::function<std::shared_ptr<const void>(const std::string& path, const std::string& text)>;

    ParsedFiles(Parse parse, std::uint64_t maxBytes);
    ~ParsedFiles();
    ParsedFiles(const ParsedFiles&) = delete;
    ParsedFiles& operator=(const ParsedFiles&) = delete;

    std::shared_ptr<const void> current(const std::string& path);
    ParsedFileWork work() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

template <class T> class ParsedFileCache {
public:
    // The parse of a file's text; nullptr keeps nothing.
    using Parse = std::function<std::shared_ptr<const T>(const std::string& path, const std::string& text)>;

    // `maxBytes`: the largest file of this kind (utils/FileBounds.h).
    ParsedFileCache(Parse parse, std::uint64_t maxBytes)
        : m_files(
              [parse](const std::string& path, const std::string& text) -> std::shared_ptr<const void> {
                  return parse(path, text);
              },
              maxBytes)
    {
    }

    // The parse of the file as it is now; nullptr when the file cannot be
    // read (missing, unreadable, no regular file, too large) or the parse answers nullptr for
    // its text, which is then parsed again on the next call.
    std::shared_ptr<const T> current(const std::string& path)
    {
        return std::static_pointer_cast<const T>(m_files.current(path));
    }

    ParsedFileWork work() const { return m_files.work(); }

private:
    ParsedFiles m_files;
};

} // namespace utils
