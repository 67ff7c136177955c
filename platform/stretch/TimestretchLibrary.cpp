// The built-in stretcher library: one StretchEngine per live record, found by the
// record's address.

#include "platform/stretch/StretchEngine.h"
#include "platform/stretch/TimestretchRecord.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct TimestretchLive {
    std::unique_ptr<StretchEngine> engine;
    std::int64_t fed { 0 };
    std::vector<std::vector<float>> output;
    std::vector<float*> planes;
};

std::mutex timestretchLock;
std::map<const TimestretchRecord*, std::unique_ptr<TimestretchLive>>& timestretchLiveRecords() {
    static std::map<const TimestretchRecord*, std::unique_ptr<TimestretchLive>> records;
    return records;
}

TimestretchLive* timestretchFind(const TimestretchRecord* record) {
    const std::lock_guard<std::mutex> hold(timestretchLock);
    auto& records = timestretchLiveRecords();
    const auto found = records.find(record);
    return found == records.end() ? nullptr : found->second.get();
}

// Hands whatever the engine has ready to the record's callback, in pieces of a block.
std::int32_t timestretchDeliver(TimestretchRecord* record, TimestretchLive* live) {
    std::int32_t answer = 0;
    while (live->engine->available() > 0) {
        const std::int32_t got = live->engine->retrieve(live->planes.data(), StretchEngine::maxBlock);
        if (got <= 0) break;
        if (record->gain != 1.0f)
            for (float* plane : live->planes)
                std::transform(plane, plane + got, plane, [g = record->gain](float x) { return x * g; });
        if (record->output && record->output(record, live->planes.data(), got) != 0) answer = -1;
    }
    return answer;
}

}  // namespace

extern "C" std::int32_t NewTimestretch(TimestretchRecord* record) {
    if (record == nullptr || record->channels < 1 || record->sampleRate < 1.0 || record->timeFactor <= 0.0f ||
        record->pitchFactor <= 0.0f)
        return -1;
    StretchEngine::Settings settings;
    settings.sampleRate = record->sampleRate;
    settings.channels = record->channels;
    settings.quality = static_cast<int>(record->quality);
    settings.accuracy = static_cast<int>(record->accuracy);
    settings.keepFormants = record->formant != 0.0f;
    settings.timeRatio = record->timeFactor;
    settings.pitchScale = record->pitchFactor;
    auto live = std::make_unique<TimestretchLive>();
    live->engine = std::make_unique<StretchEngine>(settings);
    live->output.assign(static_cast<std::size_t>(record->channels), std::vector<float>(StretchEngine::maxBlock));
    for (auto& plane : live->output) live->planes.push_back(plane.data());
    const std::lock_guard<std::mutex> hold(timestretchLock);
    auto [where, made] = timestretchLiveRecords().try_emplace(record, std::move(live));
    return made ? 0 : -1;
}

extern "C" std::int32_t ProcessTimestretch(TimestretchRecord* record, float* const* planes, std::int32_t frames,
                                           std::int32_t* scratch) {
    TimestretchLive* live = timestretchFind(record);
    if (live == nullptr || planes == nullptr || frames < 0 || frames > StretchEngine::maxBlock) return -1;
    live->engine->setTimeRatio(record->timeFactor);
    live->engine->setPitchScale(record->pitchFactor);
    std::int32_t answer = 0;
    std::int32_t done = 0;
    std::vector<const float*> from(static_cast<std::size_t>(record->channels));
    // The engine takes what it asks for at a time, so that its own buffers never grow.
    while (done < frames) {
        if (timestretchDeliver(record, live) != 0) answer = -1;
        const std::int32_t n = std::min(frames - done, std::max<std::int32_t>(live->engine->getSamplesRequired(), 1));
        for (std::size_t c = 0; c < from.size(); ++c) from[c] = planes[c] + done;
        // The range's last frame ends the input here: the finer engine flushes only behind input.
        live->fed += n;
        live->engine->process(from.data(), n, live->fed >= record->frames);
        done += n;
        if (timestretchDeliver(record, live) != 0) answer = -1;
    }
    if (scratch) *scratch = done;
    return answer;
}

extern "C" std::int32_t DeleteTimestretch(TimestretchRecord* record) {
    TimestretchLive* live = timestretchFind(record);
    if (live == nullptr) return -1;
    if (!live->engine->hasEnded()) live->engine->process(nullptr, 0, true);
    timestretchDeliver(record, live);
    const std::lock_guard<std::mutex> hold(timestretchLock);
    timestretchLiveRecords().erase(record);
    return 0;
}
