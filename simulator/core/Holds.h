#pragma once

// Held answers: a command that matches a hold runs and is traced as any
// other, but its caller gets the answer only once the holds are released.
// A test keeps a request in the middle of its commands this way, e.g. one
// firmware flash of a controller while a second one comes in, without
// depending on how fast either runs.

#include "simulator/core/Faults.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace drovexsim {

class HoldList {
public:
    // A hold matches as a fault does (its status is not used).
    void add(const Fault& match);
    // After the command ran, with the simulator's lock held: true when its
    // caller is to wait, with the ticket to wait with. The caller counts as
    // waiting from here on.
    bool take(const Request& req, std::uint64_t& ticket);
    // Outside the simulator's lock: returns once the holds are released.
    void wait(std::uint64_t ticket);
    // Removes every hold and lets every waiting caller have its answer.
    void release();
    // The callers waiting for their answer.
    std::size_t waiting() const;
    std::string list() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::vector<Fault> m_holds;
    std::uint64_t m_releases = 0;
    std::size_t m_waiting = 0;
};

} // namespace drovexsim
