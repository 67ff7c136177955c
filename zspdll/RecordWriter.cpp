#include "zspdll/RecordWriter.h"

#include "zspdll/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zsp {

namespace {
constexpr int chunkSamples = 16384;
}  // namespace

RecordWriter::RecordWriter(Engine& owner) : engine(owner), scratch(chunkSamples) {
}

RecordWriter::~RecordWriter() {
    stopThread();
}

void RecordWriter::resize(int count) {
    std::lock_guard guard(filesMutex);
    channels.resize(count);
}

void RecordWriter::startThread() {
    worker.start(
        [this] {
            service();
            return !settled();
        },
        std::chrono::milliseconds(5));
}

void RecordWriter::stopThread() {
    worker.stop();
}

void RecordWriter::service() {
    std::lock_guard guard(filesMutex);
    for (int i = 0; i < static_cast<int>(channels.size()); ++i)
        if (channels[i] != nullptr) serviceChannel(i);
}

// A start wakes the thread; so does a drain of what a stop left behind.
bool RecordWriter::settled() {
    if (!engine.standing()) return false;
    std::lock_guard guard(filesMutex);
    return std::none_of(channels.begin(), channels.end(), [](const std::unique_ptr<RecordChannel>& record) {
        return record != nullptr && record->samples().readable() > 0;
    });
}

void RecordWriter::serviceChannel(int index) {
    RecordChannel& record = *channels[index];
    const int width = record.channels();
    const std::int64_t most = chunkSamples / width * width;
    for (;;) {
        const std::int64_t available = record.samples().readable() / width * width;
        if (available == 0) return;
        const std::int64_t count = record.samples().read(scratch.data(), std::min(available, most));
        int error = 0;
        bool tooLong = false;
        if (!record.write(scratch.data(), count, error, tooLong)) {
            engine.raise(tooLong ? VE_ErrorRecordFileTooLong : (VE_ErrorDiskTooSlow | VE_ErrorSystem), error);
            record.closeFile();
            continue;
        }
        if (VE_RecordCallback callback = engine.recordCallback())
            callback(index, scratch.data(), static_cast<int>(count / width));
    }
}

void RecordWriter::drain(int index) {
    RecordChannel* record = channel(index);
    if (record == nullptr) return;
    if (engine.threadless() || !worker.running()) {
        service();
        return;
    }
    // A busy machine slows the writer down; only a writer that stopped taking samples
    // ends the wait, for the take must hold them all.
    using namespace std::chrono_literals;
    std::int64_t left = record->samples().readable();
    for (int idle = 0; idle < 400 && left > 0; ++idle) {
        worker.wake();
        std::this_thread::sleep_for(5ms);
        const std::int64_t now = record->samples().readable();
        if (now < left) idle = 0;
        left = now;
    }
    // The writer may still hold the last chunk it took; wait for it to finish.
    std::lock_guard guard(filesMutex);
}

void RecordWriter::endTakeAt(int index, std::int64_t stamp) {
    std::lock_guard guard(filesMutex);
    RecordChannel* record = channel(index);
    if (record == nullptr || record->triggerNanoseconds.load() < 0.0) return;
    record->cutTo(stamp - record->trigger.load());
}

bool RecordWriter::setFile(int index, int fileChannels, const std::string& path, std::int64_t dataOffset,
                           const SampleKernels::StoredFormat& format) {
    if (index < 0 || index >= static_cast<int>(channels.size())) return false;
    drain(index);
    std::lock_guard guard(filesMutex);
    auto& record = channels[index];
    if (record == nullptr || record->channels() != fileChannels) return false;
    return record->open(path, dataOffset, format);
}

void RecordWriter::create(int index, int fileChannels) {
    drain(index);
    std::lock_guard guard(filesMutex);
    if (index >= 0 && index < static_cast<int>(channels.size()))
        channels[index] = std::make_unique<RecordChannel>(fileChannels, ringFrames);
}

}  // namespace zsp
