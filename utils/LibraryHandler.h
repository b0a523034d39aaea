#pragma once

// Loads run-time libraries and finds their exports (dlopen, dlsym).
//
//     void* handle = utils::LibraryHandler::get_instance()->loadLibrary(path);
//     void* entry = utils::LibraryHandler::get_instance()->getProcessAddress(handle, "getID");

#include "utility_export.h"

#include <string>

namespace utils {

class UTILITY_EXPORT LibraryHandler {
public:
    // The one handler of the process.
    static LibraryHandler* get_instance();

    virtual ~LibraryHandler() = default;
    // The library's handle, or null when it cannot be loaded (the loader's
    // text is logged). A path without "/" is searched as the loader searches.
    virtual void* loadLibrary(const std::string& path) = 0;
    // The export's address, or null when the handle is null or lacks it.
    virtual void* getProcessAddress(void* handle, const char* name) = 0;
};

// The handler on the dynamic loader: RTLD_NOW | RTLD_LOCAL.
class UTILITY_EXPORT DlLibraryHandler : public LibraryHandler {
public:
    static DlLibraryHandler* get_instance();

    void* loadLibrary(const std::string& path) override;
    void* getProcessAddress(void* handle, const char* name) override;
};

} // namespace utils
