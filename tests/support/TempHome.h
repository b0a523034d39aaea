#pragma once

#include <string>

namespace testsupport {

// A fresh install home under the system's temporary folder, with the
// sub-folders the server expects (bin, conf, Logs, plugins). The folder and
// everything in it is removed when the object goes away.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return m_path; }
    // Path of a file or folder under the home, e.g. file("conf/Orvik.conf").
    std::string file(const std::string& relative) const;
    // Writes text into a file under the home, creating its folders.
    void write(const std::string& relative, const std::string& text) const;
    // Reads a whole file under the home; empty when it does not exist.
    std::string read(const std::string& relative) const;

private:
    std::string m_path;
};

// The home that TestMain created for this test process and exported as ORVIKHOME.
TempHome& processHome();

} // namespace testsupport
