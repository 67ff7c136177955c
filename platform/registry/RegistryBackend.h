#pragma once

// Where the registry store keeps its roots between runs. The store calls it
// with its own lock held; a change runs from beginChange to endChange.

class RegistryKey;

class RegistryBackend {
public:
    RegistryBackend() = default;
    RegistryBackend(const RegistryBackend&) = delete;
    RegistryBackend& operator=(const RegistryBackend&) = delete;
    virtual ~RegistryBackend() = default;

    // Brings a root's tree up to date before it is read.
    virtual void refresh(int root, RegistryKey& tree) = 0;
    // Gives the caller the root to change, up to date and safe from other
    // writers until endChange. False: no change may be made now.
    virtual bool beginChange(int root, RegistryKey& tree) = 0;
    // Ends a change; with `changed` the tree is stored first. False when it
    // could not be stored: the next refresh then brings back what was stored.
    virtual bool endChange(int root, RegistryKey& tree, bool changed) = 0;
};
