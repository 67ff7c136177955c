#include "platform/stretch/StretchEngine.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

using RubberBand::RubberBandStretcher;

struct StretchEngine::Stretcher {
    Stretcher(const Settings& s, std::uint32_t options)
        : rubberBand(static_cast<std::size_t>(s.sampleRate), static_cast<std::size_t>(s.channels),
                     static_cast<RubberBandStretcher::Options>(options), s.timeRatio, s.pitchScale) { }
    RubberBandStretcher rubberBand;
    // Scratch planes for the lead-in and for dropping the start delay.
    std::vector<std::vector<float>> scratch;
    std::vector<float*> scratchPlanes;
    // Input gathered into the next block the stretcher is given.
    std::vector<std::vector<float>> pending;
    std::vector<float*> pendingPlanes;
};

std::uint32_t StretchEngine::optionsFor(int quality, int accuracy, bool keepFormants) {
    std::uint32_t options = RubberBandStretcher::OptionProcessRealTime;
    if (quality >= 2)
        options |= RubberBandStretcher::OptionEngineFiner;
    else
        options |= RubberBandStretcher::OptionEngineFaster;
    if (quality == 1) options |= RubberBandStretcher::OptionPitchHighQuality;
    if (accuracy <= -3)
        options |= RubberBandStretcher::OptionTransientsSmooth | RubberBandStretcher::OptionWindowLong;
    else if (accuracy <= -1)
        options |= RubberBandStretcher::OptionTransientsMixed;
    else if (accuracy <= 2)
        options |= RubberBandStretcher::OptionTransientsCrisp;
    else
        options |= RubberBandStretcher::OptionTransientsCrisp | RubberBandStretcher::OptionWindowShort;
    if (keepFormants) options |= RubberBandStretcher::OptionFormantPreserved;
    return options;
}

StretchEngine::StretchEngine(const Settings& settings)
    : stretcher(std::make_unique<Stretcher>(
          settings, optionsFor(std::clamp(settings.quality, 0, maxQuality),
                               std::clamp(settings.accuracy, minAccuracy, maxAccuracy), settings.keepFormants))),
      channels(settings.channels),
      timeRatio(settings.timeRatio),
      pitchScale(settings.pitchScale) {
    assert(settings.channels > 0);
    stretcher->rubberBand.setMaxProcessSize(maxBlock);
    stretcher->scratch.assign(static_cast<std::size_t>(channels), std::vector<float>(maxBlock, 0.0f));
    for (auto& plane : stretcher->scratch) stretcher->scratchPlanes.push_back(plane.data());
    stretcher->pending.assign(static_cast<std::size_t>(channels), std::vector<float>(feedBlock, 0.0f));
    for (auto& plane : stretcher->pending) stretcher->pendingPlanes.push_back(plane.data());
}

StretchEngine::~StretchEngine() = default;

void StretchEngine::setTimeRatio(double ratio) {
    if (ratio <= 0.0 || ratio == timeRatio) return;
    timeRatio = ratio;
    stretcher->rubberBand.setTimeRatio(ratio);
}

void StretchEngine::setPitchScale(double scale) {
    if (scale <= 0.0 || scale == pitchScale) return;
    pitchScale = scale;
    stretcher->rubberBand.setPitchScale(scale);
}

std::int32_t StretchEngine::getSamplesRequired() const {
    return feedBlock - pendingFrames;
}

void StretchEngine::process(const float* const* planes, std::int32_t frames, bool last) {
    assert(frames >= 0 && frames <= maxBlock);
    if (ended) return;
    if (!started) feedLeadIn();
    std::int32_t done = 0;
    while (done < frames) {
        const std::int32_t n = std::min(frames - done, feedBlock - pendingFrames);
        for (int c = 0; c < channels; ++c)
            std::copy_n(planes[c] + done, n, stretcher->pending[static_cast<std::size_t>(c)].data() + pendingFrames);
        pendingFrames += n;
        done += n;
        // A full block that ends the input waits for the end below, which gives it with the last flag.
        if (pendingFrames == feedBlock && !(last && done == frames)) feedPending(false);
    }
    expectedOutput += frames * timeRatio;
    if (last) feedPending(true);
    ended = ended || last;
    dropStartDelay();
}

// The lead-in of silence the stretcher asks for; its start delay is then dropped from the output.
void StretchEngine::feedLeadIn() {
    RubberBandStretcher& rb = stretcher->rubberBand;
    started = true;
    for (auto& plane : stretcher->scratch) std::fill(plane.begin(), plane.end(), 0.0f);
    std::int64_t pad = static_cast<std::int64_t>(rb.getPreferredStartPad());
    while (pad > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(pad, maxBlock));
        rb.process(stretcher->scratchPlanes.data(), n, false);
        pad -= static_cast<std::int64_t>(n);
    }
    delayLeft = static_cast<std::int64_t>(rb.getStartDelay());
}

void StretchEngine::feedPending(bool last) {
    stretcher->rubberBand.process(stretcher->pendingPlanes.data(), static_cast<std::size_t>(pendingFrames), last);
    pendingFrames = 0;
    dropStartDelay();
}

void StretchEngine::dropStartDelay() {
    RubberBandStretcher& rb = stretcher->rubberBand;
    while (delayLeft > 0) {
        const int ready = rb.available();
        if (ready <= 0) return;
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>({ delayLeft, ready, maxBlock }));
        rb.retrieve(stretcher->scratchPlanes.data(), n);
        delayLeft -= static_cast<std::int64_t>(n);
    }
}

std::int64_t StretchEngine::available() {
    dropStartDelay();
    if (delayLeft > 0) return 0;
    const std::int64_t ready = stretcher->rubberBand.available();
    const std::int64_t owed = std::llround(expectedOutput) - delivered;
    // What the stretcher flushes beyond the stretched length at the end is left out.
    if (ended && (ready < 0 || owed <= 0)) return -1;
    return std::min(ready, std::max<std::int64_t>(owed, 0));
}

std::int32_t StretchEngine::retrieve(float* const* planes, std::int32_t frames) {
    const std::int64_t ready = available();
    if (frames <= 0 || ready <= 0) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(frames, ready));
    const auto got = static_cast<std::int32_t>(stretcher->rubberBand.retrieve(planes, n));
    delivered += got;
    return got;
}
