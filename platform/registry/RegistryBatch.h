#pragma once

// A batch of changes to one registry root for a scope: stored once, at its end.

#include "platform/registry/RegistryStore.h"

class RegistryBatch {
public:
    RegistryBatch(RegistryStore& store, int root) : store(store), root(root) { store.beginBatch(root); }
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
    ~RegistryBatch() { finish(); }

    // Ends the batch now; false when its changes could not be stored.
    bool finish() {
        if (finished) return stored;
        finished = true;
        stored = store.endBatch(root);
        return stored;
    }

private:
    RegistryStore& store;
    int root { 0 };
    bool finished { false };
    bool stored { false };
};
