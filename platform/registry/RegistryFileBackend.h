#pragma once

// Keeps each registry root in a text file of its own (RegistryFileFormat) in
// one folder, normally $XDG_CONFIG_HOME/Velmorant.
//
// A file is replaced as a whole: written to a temporary file, synced, given
// mode 0600 and renamed over the old one, so a reader sees the old or the new
// file, never a mix. Changes run under an exclusive lock on a lock file beside
// it and start from what is on disk, so two processes writing at once lose
// nothing of each other's. A file that cannot be read is renamed aside and
// reported; the root then starts empty. Temporary files that saves cut short
// left behind (.<name>.XXXXXX) are removed by the next save of their root.

#include "platform/registry/RegistryBackend.h"

#include <array>
#include <functional>
#include <string>
#include <sys/stat.h>

class RegistryFileBackend : public RegistryBackend {
public:
    using Reporter = std::function<void(const std::string&)>;

    static constexpr const char* vendorFolder = "Velmorant";
    static constexpr const char* lockSuffix = ".lock";
    // A damaged file becomes <name>.damaged-<date>-<time>[-n].
    static constexpr const char* damagedSuffix = ".damaged-";
    // How long a change waits for another process's lock before it gives up.
    static constexpr int defaultLockTimeout = 5000;  // milliseconds

    // The folder need not exist yet: the first change makes it (mode 0700).
    explicit RegistryFileBackend(std::string folder);
    ~RegistryFileBackend() override;

    // $XDG_CONFIG_HOME/Velmorant, else $HOME/.config/Velmorant; empty when neither is known.
    static std::string defaultFolder();
    // The file name of a root (machine.reg, user.reg, classes.reg).
    static const char* fileNameOf(int root);

    // Told about every damaged file moved aside; by default a line on stderr.
    void setReporter(Reporter newReporter) { reporter = std::move(newReporter); }
    void setLockTimeout(int milliseconds) { lockTimeout = milliseconds; }
    std::string pathOf(int root) const;
    const std::string& getFolder() const { return folder; }

    void refresh(int root, RegistryKey& tree) override;
    bool beginChange(int root, RegistryKey& tree) override;
    bool endChange(int root, RegistryKey& tree, bool changed) override;

private:
    static constexpr int rootCount = 3;

    struct RootFile {
        // The file last read or written, kept open so that its inode number
        // cannot be reused by a later file and mistaken for it.
        int loadedHandle { -1 };
        struct stat loadedStatus { };
        bool loaded { false };
        // The loaded file is damaged and still waits to be moved aside.
        bool damaged { false };
        int lockHandle { -1 };
    };
    enum class AsideResult { moved, replaced, leftAlone };

    bool isCurrent(const RootFile& file, const struct stat& status) const;
    // Reads the file into the tree; a damaged file leaves the tree empty.
    void load(int root, RegistryKey& tree);
    void forget(RootFile& file);
    void keep(RootFile& file, int handle, const struct stat& status);
    bool lock(int root);
    void unlock(int root);
    bool store(int root, const RegistryKey& tree);
    std::string temporaryPrefixOf(int root) const;
    // Removes the root's temporary files; only while the root's lock is held.
    void removeStaleTemporaries(int root) const;
    // Renames a damaged file aside under the lock, unless it was replaced meanwhile.
    AsideResult moveAside(int root, int damagedHandle, const std::string& problem);
    bool makeFolder() const;

    std::string folder;
    std::array<RootFile, rootCount> files {};
    Reporter reporter;
    int lockTimeout { defaultLockTimeout };
};
