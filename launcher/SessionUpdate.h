#pragma once

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

namespace launcher {

// Marks the command's session busy for its lifetime (call count and last
// access time); the plugin manager makes one around every plugin call. An
// expired session is left as it is, so that a call that needs no
// authentication (a login, say) cannot bring it back to life.
class HUBREX_EXPORT SessionUpdate {
public:
    explicit SessionUpdate(const http::HTTPCommand* command);
    ~SessionUpdate();
    SessionUpdate(const SessionUpdate&) = delete;
    SessionUpdate& operator=(const SessionUpdate&) = delete;

private:
    void update(bool entering);
    const http::HTTPCommand* m_command;
    bool m_counted = false;
};

} // namespace launcher
