#pragma once

// What the caller's session may see or do, as the dispatch decided it from
// the route row before the handler runs (RouteAccess.h: decidedAccess). A
// handler reads it from its target (RequestTarget::access) and never asks
// the session itself:
//
//   - a row with the term ContentByAccess: the session's own level;
//   - a row of access Full: full access, which the row demanded;
//   - any other row: neither, whatever the session holds.

namespace plugins {

struct CallerAccess {
    // The session has full access: what it may change shows as allowed.
    bool full = false;
    // The monitor's own session: the secrets only the monitor reads show.
    bool monitor = false;
};

} // namespace plugins
