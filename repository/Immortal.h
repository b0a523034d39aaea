#pragma once

// An object that lives in static storage and is never destroyed: the
// repository's process-wide state must outlive every thread that may still
// call in (an edition's event thread during shut-down), and it must hold no
// heap block of its own once cleaned up, so that unloading the library
// leaves nothing behind.
//
//     static Immortal<State> state;
//     state.get().mutex.lock();

#include <new>
#include <type_traits>
#include <utility>

namespace repository {

template <class T> class Immortal {
public:
    template <class... Args> explicit Immortal(Args&&... args)
    {
        new (&m_storage) T(std::forward<Args>(args)...);
    }
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(&m_storage)); }

private:
    std::aligned_storage_t<sizeof(T), alignof(T)> m_storage;
};

} // namespace repository
