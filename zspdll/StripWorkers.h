#pragma once

// The threads that share a block's audio strips with the audio thread. When the block core
// hands out a job, every thread runs its share of it and the audio thread runs the first
// share itself, then waits, spinning, until the other shares are done. Threads start and
// stop on the program's threads while no block runs; handing a job out neither allocates
// nor takes a lock (the threads sleep on the job counter between blocks).

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace zsp {

class StripWorkers {
public:
    // One share of a job: share 0 of shares runs on the audio thread.
    using Job = void (*)(void* context, int share, int shares);
    // More threads than this only wait on each other over the busses they sum.
    static constexpr int mostThreads { 3 };

    StripWorkers() = default;
    StripWorkers(const StripWorkers&) = delete;
    StripWorkers& operator=(const StripWorkers&) = delete;
    ~StripWorkers() { stop(); }

    // Starts the threads beside the audio thread (at most mostThreads); false when none started.
    bool start(int threads);
    void stop();
    bool running() const { return !threads.empty(); }
    // The audio thread and the threads beside it.
    int shares() const { return static_cast<int>(threads.size()) + 1; }

    // Runs the job's shares, the first on the calling thread; returns once all are done.
    void run(Job job, void* context);

private:
    void loop(int share, std::uint32_t seen);

    std::vector<std::thread> threads;
    // Counts the jobs handed out; the threads sleep on it.
    std::atomic<std::uint32_t> generation { 0 };
    std::atomic<int> remaining { 0 };
    std::atomic<bool> stopping { false };
    // Written before the generation moves on, read after the threads see it move.
    Job job { nullptr };
    void* context { nullptr };
    int jobShares { 1 };
};

}  // namespace zsp
