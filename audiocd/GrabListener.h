#pragma once

// Receives the reports of the CD grabber's jobs, on the job's thread. The
// grabber owns its listener; this base ignores every report.

class FNPath;

class GrabListener {
public:
    virtual ~GrabListener() = default;

    virtual void grabFinished() { }
    // Of the track being copied, 0 to 100.
    virtual void progress(float /*percent*/) { }
    virtual void fileStarted(const FNPath& /*path*/, int /*track*/) { }
    virtual void fileGrabbed(const FNPath& /*path*/) { }
};
