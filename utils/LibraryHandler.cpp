/*
 * Wraps dlopen and dlsym behind one shared handler; handles go to the caller, and nothing here
 * closes them.
 */
#include "utils/LibraryHandler.h"

#include "utils/Logger.h"

#include <dlfcn.h>

namespace utils {

LibraryHandler* LibraryHandler::get_instance()
{
    LOG_FUNCTION_ENTRY();
    return DlLibraryHandler::get_instance();
}

DlLibraryHandler* DlLibraryHandler::get_instance()
{
    LOG_FUNCTION_ENTRY();
    static DlLibraryHandler handler;
    return &handler;
}

void* DlLibraryHandler::loadLibrary(const std::string& path)
{
    LOG_FUNCTION_ENTRY();
    // RTLD_NOW makes unresolved symbols fail here, not at a later call; RTLD_LOCAL keeps the
    // exports out of other libraries' symbol lookup.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Read once and kept, because dlerror clears its message when called.
        const char* error = ::dlerror();
        formatted_log_t(ERROR, "cannot load library %1%: %2%") % path % (error ? error : "");
    }
    return handle;
}

void* DlLibraryHandler::getProcessAddress(void* handle, const char* name)
{
    LOG_FUNCTION_ENTRY();
    if (handle == nullptr || name == nullptr) {
        return nullptr;
    }
    ::dlerror();
    return ::dlsym(handle, name);
}

} // namespace utils
