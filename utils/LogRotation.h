#pragma once

// Names, rotation and trimming of the log file and its rotated copies.
//
// For the path "<folder>/orvik.txt" the pattern is "orvik"; a rotated copy is
// "<folder>/orvik_DDMM_hhmmss.txt". Only names of exactly that form are
// counted and deleted as rotated files; the live file counts toward the
// maximum file count but is never deleted.

#include "utility_export.h"

#include <ctime>
#include <string>
#include <vector>

namespace utils {

class UTILITY_EXPORT LogRotation {
public:
    explicit LogRotation(const std::string& path);

    const std::string& path() const { return m_path; }
    const std::string& folder() const { return m_folder; }
    const std::string& pattern() const { return m_pattern; }
    const std::string& liveName() const { return m_liveName; }

    // The path less its last four characters, "_DDMM_hhmmss", then ".txt".
    std::string rotatedPath(const std::tm& local) const;
    // pattern + "_" + 4 digits + "_" + 6 digits + ".txt"
    bool isRotatedName(const std::string& name) const;

    // Renames the live file to its rotated name without replacing an
    // existing file; false when the rename fails.
    bool rotate(const std::tm& local) const;

    // The rotated files of this log, oldest first (ties by name).
    std::vector<std::string> rotatedFiles() const;
    // Rotated files plus the live file when it exists.
    std::size_t fileCount() const;

    // Before opening: deletes the oldest rotated files while more than
    // `maxFiles` remain; stops when a deletion fails.
    void trimAtStart(unsigned int maxFiles) const;
    // After a rotation: deletes the oldest rotated file once when at least
    // `maxFiles` remain.
    void trimAfterRotation(unsigned int maxFiles) const;

private:
    bool deleteOldest() const;

    std::string m_path;
    std::string m_folder;
    std::string m_pattern;
    std::string m_liveName;
};

// rename(2) that fails instead of replacing an existing target.
UTILITY_EXPORT bool renameWithoutReplacing(const std::string& from, const std::string& to);

} // namespace utils
