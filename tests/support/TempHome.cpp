/*
 * Builds a uniquely named folder tree on disk for the lifetime of one object and reads and writes
 * files by their path inside it. The constructor keeps the root in m_path, which the other methods
 * build on, and the destructor deletes the tree with whatever the test put there.
 */
#include "support/TempHome.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = boost::filesystem;

namespace testsupport {

TempHome::TempHome()
{
    fs::path dir = fs::temp_directory_path() / fs::unique_path("orvik-home-%%%%-%%%%-%%%%");
    fs::create_directories(dir);
    for (const char* sub : {"bin", "conf", "Logs", "plugins", "lib"}) {
        fs::create_directories(dir / sub);
    }
    m_path = dir.string();
}

TempHome::~TempHome()
{
    // With an error_code, remove_all reports a file system error there instead of throwing out of
    // the destructor.
    boost::system::error_code ec;
    fs::remove_all(m_path, ec);
}

std::string TempHome::file(const std::string& relative) const
{
    return (fs::path(m_path) / relative).string();
}

void TempHome::write(const std::string& relative, const std::string& text) const
{
    fs::path p = fs::path(m_path) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p.string(), std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + p.string());
    }
    out << text;
}

std::string TempHome::read(const std::string& relative) const
{
    std::ifstream in(file(relative), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testsupport
