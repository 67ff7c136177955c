#pragma once

// What a pool needs of the project that owns it: the project's root for its
// media, the project folder, and a way to tell the project's events that
// media were relinked.

class FNPath;
class MRoot;

class PPoolOwner {
public:
    PPoolOwner() = default;
    PPoolOwner(const PPoolOwner&) = delete;
    PPoolOwner& operator=(const PPoolOwner&) = delete;
    virtual ~PPoolOwner() = default;

    virtual MRoot* getPoolRoot() = 0;
    // The project folder (not retained by the caller), or null.
    virtual FNPath* getProjectFolder() const = 0;
    // Retains the new folder and releases the old one.
    virtual void setProjectFolder(FNPath* folder) = 0;
    // Sends a message by name through the project's event tree ("CheckRebuilds").
    virtual void sendTreeMessage(const char* name) = 0;
};
