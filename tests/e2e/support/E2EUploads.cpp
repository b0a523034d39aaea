#include "e2e/support/E2EUploads.h"

#include <sys/stat.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>

namespace e2e {

namespace {

std::uint64_t fnv1a(const std::string& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash = (hash ^ c) * 0x100000001b3ULL;
    }
    return hash;
}

} // namespace

std::string uploadRecordPath(const std::string& folder, const std::string& id)
{
    return folder + "/.records/" + id;
}

std::string storeUpload(const std::string& folder, const std::string& id, const std::string& image)
{
    const std::string sub = folder + "/" + id.substr(id.size() - 1);
    for (const std::string& made : {folder, sub, folder + "/.records"}) {
        ::mkdir(made.c_str(), 0700);
    }
    const std::string path = sub + "/" + id;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << image;
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    char line[128];
    std::snprintf(line, sizeof(line), "%zu %016" PRIx64 " %lld\n", image.size(), fnv1a(image), now);
    std::ofstream(uploadRecordPath(folder, id), std::ios::trunc) << line;
    return path;
}

} // namespace e2e
