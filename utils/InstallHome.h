#pragma once

// The install home: the folder that holds bin/, lib/, plugins/, conf/ and Logs/.
//
// It comes from the environment variable ORVIKHOME when that is set and not
// empty, else from the parent of the folder of the running program
// (/proc/self/exe). The lookup sits behind InstallHomeSource so that tests can
// make the home unknown or point it elsewhere:
//
//     std::string home;
//     if (utils::InstallHome::getHomePath(home) == 0) { ... home is known ... }
//
// The results keep the convention of the rest of the system: 0 when the home
// is known (the out text is set), 1 when it is not (the out text is unchanged).

#include "utility_export.h"

#include <memory>
#include <string>

namespace utils {

// Finds the install home; true and the path when it is known.
class UTILITY_EXPORT InstallHomeSource {
public:
    virtual ~InstallHomeSource();
    virtual bool find(std::string& home) const = 0;
};

// ORVIKHOME, else the parent of the program's folder.
class UTILITY_EXPORT ProcessInstallHome : public InstallHomeSource {
public:
    bool find(std::string& home) const override;
    // The parent of the folder of the running program; false when
    // /proc/self/exe cannot be read.
    static bool fromExecutable(std::string& home);
    // The running program's own path (/proc/self/exe); false when it cannot
    // be read.
    static bool runningProgram(std::string& path);
};

class UTILITY_EXPORT InstallHome {
public:
    static const char* const HOME_VARIABLE;      // "ORVIKHOME"
    static const char* const CONFIGURATION_FILE; // "/conf/Orvik.conf"

    // 0 and the home in `home`, or 1 with `home` unchanged. Looked up anew on
    // every call.
    static int getHomePath(std::string& home);
    // 0 and home + "/conf/Orvik.conf", or 1 with `path` unchanged.
    static int getConfigurationPath(std::string& path);

    // Replaces the lookup for the whole process (nullptr restores the process
    // default) and returns the one it replaces. Thread-safe.
    static std::shared_ptr<const InstallHomeSource>
    setSource(std::shared_ptr<const InstallHomeSource> source);
    static std::shared_ptr<const InstallHomeSource> source();
};

// Sets a lookup for the life of the object and restores the previous one.
class UTILITY_EXPORT ScopedInstallHome {
public:
    explicit ScopedInstallHome(std::shared_ptr<const InstallHomeSource> source);
    ~ScopedInstallHome();
    ScopedInstallHome(const ScopedInstallHome&) = delete;
    ScopedInstallHome& operator=(const ScopedInstallHome&) = delete;

private:
    std::shared_ptr<const InstallHomeSource> m_previous;
};

// A fixed answer: the given home, or unknown when it is empty.
class UTILITY_EXPORT FixedInstallHome : public InstallHomeSource {
public:
    explicit FixedInstallHome(std::string home);
    bool find(std::string& home) const override;

private:
    std::string m_home;
};

} // namespace utils
