#include "launcher/PluginLibraryPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace launcher {

namespace {

bool ownedSafely(const std::string& path, bool folder, std::string& reason)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        reason = path + ": " + std::strerror(errno);
        return false;
    }
    if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
        reason = path + " belongs to another user";
        return false;
    }
    // In a sticky folder others may add files but not replace ours, and a
    // file of theirs is refused by the owner check.
    const bool stickyFolder = folder && (info.st_mode & S_ISVTX) != 0;
    if (!stickyFolder && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = path + " is writable by other users";
        return false;
    }
    return true;
}

} // namespace

std::string pluginLibraryPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

bool pluginLibraryTrusted(const std::string& folder, const std::string& path, std::string& reason)
{
    return ownedSafely(folder.empty() ? std::string(".") : folder, true, reason) &&
           ownedSafely(path, false, reason);
}

} // namespace launcher
