#pragma once

// The run state every offline work, the process dialog and the preview thread
// share: four flags, each written by one thread and polled by the other, the
// progress display nested runs share.

#include <atomic>
#include <functional>

class UProgressTarget;

class PAudioRunState {
public:
    // A run is going on (between beginProgress and finishProgress, or closed by the dialog).
    static inline std::atomic<bool> processingActive { false };
    // A preview thread runs.
    static inline std::atomic<bool> previewRunning { false };
    // Raised by the progress dialog's abort and by the process dialog; cleared when a run starts.
    static inline std::atomic<bool> cancelRequested { false };
    // Ends the current pass of the block loop with success; cleared when a pass starts.
    static inline std::atomic<bool> passRestart { false };

    // Makes the progress display of the outermost run; the progress dialog by default.
    using ProgressFactory = std::function<UProgressTarget*(const char* title)>;
    static ProgressFactory setProgressFactory(ProgressFactory factory);
    static UProgressTarget* makeProgressDisplay(const char* title);

    // The shared progress display and the count of runs that use it (GUI thread only).
    static inline UProgressTarget* progress { nullptr };
    static inline int progressUsers { 0 };
    // The display's abort button raises this; the runs pass it on to cancelRequested.
    static inline bool abortPressed { false };
};
