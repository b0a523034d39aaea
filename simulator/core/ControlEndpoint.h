#pragma once

// Where control lines come in from another process while the simulator's
// threads run. The simulator says when to listen and on which path; the
// endpoint (ControlLines.cpp: the control socket and the parser of its lines)
// is given to it when the library loads.

#include <string>

namespace drovexsim {

class ControlEndpoint {
public:
    virtual ~ControlEndpoint() = default;
    virtual void start(const std::string& path) = 0;
    virtual void stop() = 0;
};

} // namespace drovexsim
