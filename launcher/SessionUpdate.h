#pragma once

#include "http/HTTPCommand.h"

#include "hubrex_export.h"

namespace launcher {

// Marks the command's session busy for its lifetime (call count and last
// access time); the plugin manager makes one around every plugin call.
class HUBREX_EXPORT SessionUpdate {
public:
    explicit SessionUpdate(const http::HTTPCommand* command);
    ~SessionUpdate();
    SessionUpdate(const SessionUpdate&) = delete;
    SessionUpdate& operator=(const SessionUpdate&) = delete;

private:
    void update(bool entering);
    const http::HTTPCommand* m_command;
};

} // namespace launcher
