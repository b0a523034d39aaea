#pragma once

// Marks the command's session busy for its lifetime (call count and last
// access time, SessionStore::beginCall and endCall): the plugin manager makes
// one around every plugin call, the gateway around every forward.
//
//     const plugins::SessionUpdate busy(sessions, command);

#include "http/HTTPCommand.h"
#include "plugins/framework/SessionStore.h"

namespace plugins {

class SessionUpdate {
public:
    SessionUpdate(SessionStore& sessions, const http::HTTPCommand* command)
        : m_sessions(sessions), m_command(*command), m_counted(sessions.beginCall(m_command))
    {
    }
    ~SessionUpdate()
    {
        try {
            m_sessions.endCall(m_command, m_counted);
        } catch (...) {
            // Nothing leaves a destructor: the call's end is not recorded.
        }
    }
    SessionUpdate(const SessionUpdate&) = delete;
    SessionUpdate& operator=(const SessionUpdate&) = delete;

private:
    SessionStore& m_sessions;
    const http::HTTPCommand& m_command;
    const bool m_counted;
};

} // namespace plugins
