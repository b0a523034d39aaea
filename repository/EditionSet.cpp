/*
 * Opens the controller library editions found under the install home, keeps each handle and entry
 * point in a slot picked by library type, and shuts them down again. load() has to run before
 * entry() can return anything but null. A slot is filled only after both the file and its entry
 * point were found, so a non-null entry pointer means "bound", and entry() and unload() both rely
 * on that. The destructor goes through unloadAll(), so an owner need not unload first.
 */
#include "repository/EditionSet.h"

#include "repository/RepositoryStatus.h"
#include "utils/InstallHome.h"
#include "utils/Logger.h"

#include <dlfcn.h>

#include <cstring>

namespace repository {

namespace {

const char* editionName(uint8_t type)
{
    switch (type) {
    case drovex::kLibMain:
        return "Brimlok SAS Controller";
    case drovex::kLibZQ:
        return "Skerrow ZQ Controller";
    case drovex::kLibGX3:
        return "GX-3 Controller";
    default:
        return "GX-2 Controller";
    }
}

// One line at start: which editions serve, or that none does (then every
// controller resource answers that the repository is not initialised).
void logLoaded(const std::string& bound)
{
    if (bound.empty()) {
        utils::formatted_log_t(utils::ERROR, " [%1%] Controller library editions loaded: none ") %
            "startupQDLibrary";
    } else {
        utils::formatted_log_t(utils::INFO, " [%1%] Controller library editions loaded: %2% ") %
            "startupQDLibrary" % bound;
    }
}

} // namespace

EditionSet::~EditionSet()
{
    try {
        unloadAll();
    } catch (...) {
        // A destructor must not throw; the editions are unloaded by then.
    }
}

bool EditionSet::isKnownType(uint8_t libraryType)
{
    return libraryType == drovex::kLibMain || libraryType == drovex::kLibGX2 ||
           libraryType == drovex::kLibGX3 || libraryType == drovex::kLibZQ;
}

// An edition that fails is passed over and the loop goes on, so one missing file does not cost the
// others. anyLoaded and bound tell the two failures apart: no file opened, or files opened but no
// entry point found in them.
int EditionSet::load()
{
    LOG_FUNCTION_ENTRY();
    std::string home;
    if (utils::InstallHome::getHomePath(home) != 0) {
        // Never fall back to paths relative to the working folder.
        utils::formatted_log_t(utils::ERROR, " [%1%] Install home unknown: no library loaded. ") %
            "startupQDLibrary";
        logLoaded("");
        return STATUS_NO_LIBRARY_LOADED;
    }
    bool anyLoaded = false;
    std::string bound;
    for (const drovex::EditionInfo& info : drovex::kEditions) {
        const std::string path = home + "/bin/" + info.fileName;
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL
        // keeps one edition's symbols from being used to resolve another's.
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            utils::formatted_log_t(utils::ERROR, " [%1%] Failed to load library for %2%. ") %
                "startupQDLibrary" % editionName(info.type);
            continue;
        }
        anyLoaded = true;
        utils::formatted_log_t(utils::DEBUG, " [%1%] Library loaded for %2%. ") % "startupQDLibrary" %
            editionName(info.type);
        void* symbol = ::dlsym(handle, info.entryPoint);
        // The handle is closed at once because no slot holds it yet, so unload() could not reach
        // it later.
        if (symbol == nullptr) {
            ::dlclose(handle);
            continue;
        }
        Edition& edition = m_editions[info.type];
        edition.handle = handle;
        std::memcpy(&edition.entry, &symbol, sizeof(symbol));
        bound += (bound.empty() ? "" : ", ") + std::string(editionName(info.type));
    }
    logLoaded(bound);
    if (!anyLoaded) {
        utils::formatted_log_t(utils::ERROR, " [%1%] No library could be loaded. ") % "startupQDLibrary";
        return STATUS_NO_LIBRARY_LOADED;
    }
    if (bound.empty()) {
        utils::formatted_log_t(utils::ERROR, " [%1%] Unable to get entry point function address. Exiting..") %
            "startupQDLibrary";
        unloadAll();
        return STATUS_NO_ENTRY_POINT;
    }
    return STATUS_SUCCESS;
}

drovex::ProcessLibCommandFn EditionSet::entry(uint8_t libraryType) const
{
    // Type 16 must be mapped before the lookup: it lies beyond the six slots, and isKnownType()
    // would turn it into null.
    if (libraryType == drovex::kLibSoftRaid) {
        libraryType = drovex::kLibMain;
    }
    return isKnownType(libraryType) ? m_editions[libraryType].entry : nullptr;
}

void EditionSet::unload(uint8_t libraryType)
{
    Edition& edition = m_editions[libraryType];
    // An empty slot is skipped, so a second unload does nothing.
    if (edition.entry == nullptr) {
        return;
    }
    // The library's own shutdown command must run while its code is still mapped, hence before
    // dlclose. A failing status is only logged; the edition is closed and its slot cleared anyway.
    drovex::LibCommandParam param{};
    param.cmdType = drovex::kTypeLibrary;
    param.cmd = 9;
    const int status = edition.entry(&param);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR,
                               " [%1%] Uninitializing library failed for libType=%2%: retVal 0x%3$X ") %
            "unloadLibrary" % static_cast<int>(libraryType) % status;
    }
    ::dlclose(edition.handle);
    edition = Edition{};
}

void EditionSet::unloadAll()
{
    for (uint8_t type : {drovex::kLibMain, drovex::kLibZQ, drovex::kLibGX2, drovex::kLibGX3}) {
        unload(type);
    }
}

} // namespace repository
