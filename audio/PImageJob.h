#pragma once

// One request of the background image builder: brings the peak data of one
// waveform image up to date, builds it, builds and saves it, or saves it, and
// announces the change to the image's dependents on the GUI thread.

#include "collect/FJob.h"

class PAudioImage;
class PImageWorkerThread;

class PImageJob final : public FJob {
public:
    // Retains the image.
    PImageJob(PAudioImage* image, PImageWorkerThread* builder);
    PImageJob(const PImageJob&) = delete;
    PImageJob& operator=(const PImageJob&) = delete;

    // The argument is the work code.
    void run(void* argument) override;
    // Clears the image's busy bit, releases it and deletes the job.
    void finish() override;
    // A cancelled job is only released.
    void cancel() override { }

    // The work itself, on the calling thread; the result of the last step run.
    static bool perform(PAudioImage* image, int code);

private:
    ~PImageJob() = default;

    PAudioImage* image { nullptr };
    PImageWorkerThread* builder { nullptr };
};
