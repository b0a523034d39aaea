#pragma once

// Finds the repository's command table: the export "getHelperInstance" of
// the repository library, called afresh on every request.
//
//     const _COMMAND_HELPER_INFO* table =
//         utils::CacheHelper::get_instance()->getCommandHelperInstance(repositoryHandle);
//     if (table != nullptr) { ... }

#include "utility_export.h"

struct _COMMAND_HELPER_INFO;

namespace utils {

class UTILITY_EXPORT CacheHelper {
public:
    // The export's signature.
    typedef const _COMMAND_HELPER_INFO* (*GetHelperInstanceFn)();

    static CacheHelper* get_instance();

    virtual ~CacheHelper();

    // The table, or null when the handle is null, the library lacks the
    // export, or the export throws.
    const _COMMAND_HELPER_INFO* getCommandHelperInstance(void* repositoryHandle) const;

private:
    CacheHelper() = default;
};

} // namespace utils
