#pragma once

// The owner of one SLP handle: SLPClose runs when the owner lets it go
// (reset, a new open, the end of its life), whatever the calls made on the
// handle answered.

#include "compat/slp/slp.h"

namespace discovery {

class SlpHandle {
public:
    SlpHandle() = default;
    ~SlpHandle() { reset(); }
    SlpHandle(const SlpHandle&) = delete;
    SlpHandle& operator=(const SlpHandle&) = delete;

    // Closes the handle held, then opens a synchronous "en" handle; empty
    // when SLPOpen fails (its answer is returned).
    SLPError open()
    {
        reset();
        return SLPOpen("en", SLP_FALSE, &m_handle);
    }
    void reset()
    {
        if (m_handle != nullptr) {
            SLPClose(m_handle);
            m_handle = nullptr;
        }
    }
    SLPHandle get() const { return m_handle; }
    bool empty() const { return m_handle == nullptr; }

private:
    SLPHandle m_handle = nullptr;
};

} // namespace discovery
