#pragma once

// The control interface over a UNIX-domain stream socket, for a simulator
// that runs inside another process (the server under an end-to-end test, or
// a server started by hand). One line per connection; the answer is "ok" or
// "error", a newline, then the answer text of the line's handler (SimulatorControl).

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace drovexsim {

class ControlSocket {
public:
    using Handler = std::function<bool(const std::string& line, std::string& answer)>;

    explicit ControlSocket(Handler handler) : m_handler(std::move(handler)) {}
    ~ControlSocket() { stop(); }
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // Listens on the path (owner-only access); false when it cannot.
    bool start(const std::string& path);
    void stop();

private:
    void run();
    void serve(int fd);

    Handler m_handler;
    std::string m_path;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace drovexsim
