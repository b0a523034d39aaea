#pragma once

// The four editions of the controller access library, loaded from the
// install home's bin/ folder, with their entry points by library type.

#include "controllerlib/EntryPoints.h"

#include <array>
#include <cstdint>
#include <string>

namespace repository {

class EditionSet {
public:
    EditionSet() = default;
    ~EditionSet();
    EditionSet(const EditionSet&) = delete;
    EditionSet& operator=(const EditionSet&) = delete;

    // Loads every edition file of <home>/bin/ and binds its entry point.
    // 0 when at least one entry point is bound; 1026 when no file could be
    // loaded (also when the install home is unknown); 1027 when files were
    // loaded but no entry point could be bound.
    int load();

    // The entry point serving a library type (16 is served by the main
    // edition); null when that edition is not bound or the type is unknown.
    drovex::ProcessLibCommandFn entry(uint8_t libraryType) const;
    static bool isKnownType(uint8_t libraryType);

    // Uninitialises every bound edition (command 0/9, which stops its event
    // delivery) and unloads it, in the order main, ZQ, GX2, GX3.
    void unloadAll();

private:
    struct Edition {
        void* handle = nullptr;
        drovex::ProcessLibCommandFn entry = nullptr;
    };

    void unload(uint8_t libraryType);

    std::array<Edition, 6> m_editions{}; // indexed by library type 0, 2, 4, 5
};

} // namespace repository
