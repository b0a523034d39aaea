/*
 * Looks up a library's "getHelperInstance" export by name, calls it and passes on the table
 * pointer it returns.
 */
#include "utils/CacheHelper.h"

#include "utils/Logger.h"
#include "utils/System.h"

namespace utils {

CacheHelper* CacheHelper::get_instance()
{
    LOG_FUNCTION_ENTRY();
    static CacheHelper helper;
    return &helper;
}

CacheHelper::~CacheHelper() = default;

const _COMMAND_HELPER_INFO* CacheHelper::getCommandHelperInstance(void* repositoryHandle) const
{
    LOG_FUNCTION_ENTRY();
    void* address = System::get_instance()->getLibraryProcessAddress(repositoryHandle, "getHelperInstance");
    formatted_log_t(DEBUG, "getHelperInstance object :'%1%'") % address;
    if (address == nullptr) {
        return nullptr;
    }
    // dlsym gives an object pointer; POSIX guarantees the conversion.
    auto getHelperInstance = reinterpret_cast<GetHelperInstanceFn>(address);
    // An exception from the library stops here and becomes the same null as a missing export, so
    // only the log tells the two apart.
    try {
        return getHelperInstance();
    } catch (...) {
        formatted_log_t(ERROR, "Library failed to get the getHelperInstance");
        return nullptr;
    }
}

} // namespace utils
