#pragma once

// What a process command needs of the offline process it applies to a clip: the
// work range, the run into the project's folder and what the run produced. The
// offline processes (a higher layer) implement it; the command finds it on the
// object it holds.

#include <cstdint>

class FNPath;
class PAudioClip;

class PClipProcess {
public:
    PClipProcess() = default;
    PClipProcess(const PClipProcess&) = default;
    PClipProcess& operator=(const PClipProcess&) = default;
    virtual ~PClipProcess() = default;

    virtual void setClip(PAudioClip* clip) = 0;
    virtual PAudioClip* getClip() const = 0;
    virtual void setRange(std::int64_t start, std::int64_t length) = 0;
    virtual std::int64_t getRangeStart() const = 0;
    virtual std::int64_t getRangeLength() const = 0;
    // Writes the result into a new edit file under the folder and splices it into
    // the clip's cluster; true on success.
    virtual bool runIntoFolder(FNPath* folder) = 0;
    // Frames the last run wrote.
    virtual std::int64_t getResultLength() const = 0;
    // The result overwrites the clip from the range start; the clip keeps its length.
    virtual bool overwritesInPlace() const = 0;
    // The range plus the tail the process adds after it.
    virtual std::int64_t getExtentLength() const = 0;
    // The name the edit history shows; empty for none.
    virtual const char* getProcessName() const = 0;
    // False for a process without settings: there is nothing to modify.
    virtual bool hasParameters() const = 0;
    // Shows the process's dialog; false when cancelled. Bit 0 of the flags disables its preview.
    virtual bool runInteractively(int flags) = 0;

    // The running request's "Create New Version" decision, which the process
    // dialogs show and may change; null outside such a request (GUI thread only).
    static bool* getNewVersionDecision() { return newVersionDecision; }
    static void setNewVersionDecision(bool* decision) { newVersionDecision = decision; }

private:
    static inline bool* newVersionDecision { nullptr };
};
