#pragma once

// The arithmetic of one run of an offline work on blocks of interleaved 32-bit
// float frames. A run makes it, begins it, hands it block after block and
// deletes it, which ends the work's progress display.

#include <cstdint>

class PAudioWork;

class PAudioBlockProcessor {
public:
    static constexpr int defaultBlockSize { 16384 };
    // Answers of process.
    static constexpr int failed { 0 };
    static constexpr int goOn { 1 };
    static constexpr int stop { 2 };

    explicit PAudioBlockProcessor(PAudioWork* work) : work(work) { }
    PAudioBlockProcessor(const PAudioBlockProcessor&) = delete;
    PAudioBlockProcessor& operator=(const PAudioBlockProcessor&) = delete;
    virtual ~PAudioBlockProcessor();

    // False without work or source; otherwise starts the progress display and takes the channel count.
    virtual bool begin();
    // Changes count frames in place: failed, goOn or stop (the run ends successfully at once).
    virtual int process(float* frames, int count);

    // Frames of the range done before the current block; passed on to the progress display.
    void setPosition(std::int64_t frames);
    void advance(std::int64_t frames) { setPosition(position + frames); }
    std::int64_t getPosition() const { return position; }
    void setBlockSize(int frames) { blockSize = frames > 0 ? frames : defaultBlockSize; }
    int getBlockSize() const { return blockSize; }
    int getChannelCount() const { return channels; }
    PAudioWork* getWork() const { return work; }

protected:
    PAudioWork* work { nullptr };  // not retained

private:
    std::int64_t position { 0 };
    int channels { 1 };
    int blockSize { defaultBlockSize };
    bool begun { false };
};
