#pragma once

// One queued job of a worker pool or the job thread: the job and its argument.

class FJob;

struct FJobEntry {
    FJob* job { nullptr };
    void* argument { nullptr };
};
