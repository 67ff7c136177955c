#pragma once

// The writer side of recording: drains every recording channel's ring into its record
// file and tells the record callback what was written. Runs on a thread of its own, or
// on the driving thread when the driver has none.

#include "zspdll/RecordChannel.h"
#include "zspdll/ServiceThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zsp {

class Engine;

class RecordWriter {
public:
    explicit RecordWriter(Engine& engine);
    ~RecordWriter();

    // With the audio thread kept out.
    void resize(int channels);
    RecordChannel* channel(int index) {
        return index >= 0 && index < static_cast<int>(channels.size()) ? channels[index].get() : nullptr;
    }

    void startThread();
    void stopThread();
    void service();
    // Standing still with everything recorded on disk: nothing to do until woken.
    bool settled();
    void wake() { worker.wake(); }
    // The thread sleeps until woken.
    bool resting() const { return worker.resting(); }
    // Waits until what the channel recorded so far is on disk.
    void drain(int index);
    // After the drain of a stopped take: the take ends before the song sample of the input
    // stamp, as a stop the blocks had not reached would have ended it.
    void endTakeAt(int index, std::int64_t stamp);
    // With the audio thread kept out: a fresh recording side of fileChannels channels.
    void create(int index, int fileChannels);
    // Registers a record file on a channel made by create; the earlier take is
    // finished first.
    bool setFile(int index, int fileChannels, const std::string& path, std::int64_t dataOffset,
                 const SampleKernels::StoredFormat& format);

    double load() const { return worker.load(); }

    static constexpr std::int64_t ringFrames = 1 << 17;

private:
    void serviceChannel(int index);

    Engine& engine;
    std::vector<std::unique_ptr<RecordChannel>> channels;
    std::vector<float> scratch;
    std::mutex filesMutex;
    ServiceThread worker;
};

}  // namespace zsp
