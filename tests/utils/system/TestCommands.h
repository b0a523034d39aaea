#pragma once

// Small helpers for the system-layer tests: a temporary folder, running a
// program with input, a free loopback port.

#include <string>
#include <vector>

namespace systemtest {

// A fresh folder under the system's temporary folder, removed with its
// content when the object goes away.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& relative) const { return m_path + "/" + relative; }
    // Writes a file under the folder, creating its folders.
    void write(const std::string& relative, const std::string& text) const;
    void writeBytes(const std::string& relative, const std::vector<unsigned char>& bytes) const;

private:
    std::string m_path;
};

// Starts argv (no shell; argv[0] searched along PATH) with `input` on its
// standard input and its output and errors appended to `log` ("" discards
// them); returns the process id, or -1.
int startProcess(const std::vector<std::string>& argv, const std::string& log = std::string(),
                 const std::string& input = std::string());
// Waits for a started process; its exit status, or -1.
int waitProcess(int pid);
// startProcess and waitProcess.
int runWithInput(const std::vector<std::string>& argv, const std::string& input = std::string(),
                 const std::string& log = std::string());

// A TCP port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort();

// True when something accepts connections on 127.0.0.1:port.
bool portAccepts(int port);

} // namespace systemtest
