#include "audioprocess/analysis/PHitpointProcessor.h"

#include "audioprocess/PAudioWork.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int roundedTempo(int interval) {
    int bpm = static_cast<int>(60000.0 / interval + 0.5);
    while (bpm > 160) bpm /= 2;
    while (bpm > 0 && bpm < 80) bpm *= 2;
    return bpm;
}

}  // namespace

PHitpointProcessor::PHitpointProcessor(PAudioWork* work, const PHitpointSettings& chosen, double rate,
                                       Delivery delivery)
    : PAudioBlockProcessor(work),
      settings(chosen),
      delivery(std::move(delivery)),
      sampleRate(rate > 0 ? rate : 44100.0) {
    release = 0.8 + (100 - settings.sensitivity) * 0.0018181818181818182;
    attackRatio = 1.1 + settings.attack * 0.00909090909090909;
    thresholdFactor = settings.threshold * 0.02;
    // The view keeps 1 .. 1000 events a second; a stored 0 would divide by zero.
    settings.eventsPerSecond = std::clamp(settings.eventsPerSecond, 1, 1000);
    stepMs = stepFrames / sampleRate * 1000.0;
}

int PHitpointProcessor::process(float* frames, int count) {
    const int channels = std::max(getChannelCount(), 1);
    const std::size_t samples = static_cast<std::size_t>(count) * static_cast<std::size_t>(channels);
    const std::size_t step = static_cast<std::size_t>(stepFrames) * static_cast<std::size_t>(channels);
    std::vector<float> envelope;
    envelope.reserve(samples / step + 1);
    for (std::size_t from = 0; from < samples; from += step) {
        const auto end = frames + std::min(samples, from + step);
        const auto [low, high] = std::minmax_element(frames + from, end);
        envelope.push_back((std::abs(*high) + std::abs(*low)) / 2.0f);
    }
    detectOnsets(envelope, getPosition() == 0);
    blockOffsetMs = static_cast<int>(static_cast<double>(getPosition() + count) * 1000.0 / sampleRate);
    if (!work || getPosition() + count < work->getLength()) return goOn;
    finish();
    return onsets.empty() ? failed : goOn;
}

double PHitpointProcessor::measureLevel(const std::vector<float>& envelope, std::size_t index) const {
    while (index + 1 < envelope.size() && envelope[index + 1] > envelope[index]) ++index;
    return 127.0 * std::log(1.0 + 1.7182818 * envelope[index]);
}

void PHitpointProcessor::detectOnsets(const std::vector<float>& envelope, bool firstBlock) {
    std::size_t i = 0;
    if (firstBlock) {
        if (envelope.empty()) return;
        follower = envelope[0];
        i = 1;
    }
    const double halfStep = stepMs / 2.0;
    for (; i < envelope.size(); ++i) {
        const float e = envelope[i];
        if (follower * attackRatio < e) {
            const int time = static_cast<int>(static_cast<double>(i) * stepMs + halfStep + 0.5) + blockOffsetMs;
            onsets.push_back({ time, static_cast<int>(measureLevel(envelope, i) + 0.5) });
            follower = e;
        } else {
            follower = std::max(static_cast<float>(follower * release), e);
        }
    }
}

void PHitpointProcessor::removeWeakEvents(std::vector<Onset>& events, double factor) {
    if (events.empty()) return;
    long long sum = 0;
    for (const Onset& event : events) sum += event.level;
    const long long average = sum / static_cast<long long>(events.size());
    const int limit = static_cast<int>(static_cast<double>(average) * factor);
    std::erase_if(events, [limit](const Onset& event) { return event.level < limit; });
}

void PHitpointProcessor::limitEventRate(std::vector<Onset>& events, int window, int attraction) {
    for (;;) {
        std::size_t first = 0;
        bool found = false;
        for (std::size_t j = 1; j < events.size(); ++j) {
            const int gap = events[j].time - events[j - 1].time;
            if (gap > 0 && gap < window) {
                first = j - 1;
                found = true;
                break;
            }
        }
        if (!found) return;
        std::size_t end = first + 1;
        while (end < events.size() && events[end].time - events[end - 1].time <= window &&
               events[end].time - events[first].time <= window)
            ++end;
        Onset merged;
        if (attraction == PHitpointSettings::strongerAttack) {
            auto strongest = std::max_element(events.begin() + static_cast<std::ptrdiff_t>(first),
                                              events.begin() + static_cast<std::ptrdiff_t>(end),
                                              [](const Onset& a, const Onset& b) { return a.level < b.level; });
            if (strongest->level != 0) merged = *strongest;
        } else if (attraction == PHitpointSettings::gravityAttack) {
            long long levels = 0;
            long long weighted = 0;
            for (std::size_t k = first; k < end; ++k) {
                levels += events[k].level;
                weighted += static_cast<long long>(events[k].level) * events[k].time;
            }
            if (levels != 0)
                merged = { static_cast<int>(weighted / levels),
                           static_cast<int>(levels / static_cast<long long>(end - first)) };
        } else {
            merged = events[first];
            if (merged.level == 0) merged.time = 0;
        }
        for (std::size_t k = first; k < end; ++k) events[k] = merged;
    }
}

void PHitpointProcessor::removeDuplicates(std::vector<Onset>& events) {
    events.erase(
        std::unique(events.begin(), events.end(), [](const Onset& a, const Onset& b) { return a.time == b.time; }),
        events.end());
}

PHitpointProcessor::Tempo PHitpointProcessor::estimateTempo(const std::vector<Onset>& events) {
    std::vector<int> histogram(histogramSize, 0);
    for (std::size_t k = 1; k < events.size(); ++k) {
        const int d = events[k].time - events[k - 1].time;
        if (d >= 0 && d < histogramSize) ++histogram[static_cast<std::size_t>(d)];
    }
    const auto highest = std::max_element(histogram.begin(), histogram.end());
    const int b = *highest;
    const int m = static_cast<int>(highest - histogram.begin());
    // An interval of 0 ms has no tempo.
    if (b == 0 || m == 0) return {};
    const int f = roundedTempo(m);
    double closeWeight = b, closeValue = static_cast<double>(b) * f;
    double allWeight = b, allValue = static_cast<double>(b) * f;
    for (int i = 1; i < histogramSize; ++i) {
        const int o = histogram[static_cast<std::size_t>(i)];
        if (i == m || o == 0 || o < b / 2) continue;
        const int a = roundedTempo(i);
        allWeight += o;
        allValue += static_cast<double>(o) * a;
        if (static_cast<double>(std::max(a, f)) / std::min(a, f) < 1.1) {
            closeWeight += o;
            closeValue += static_cast<double>(o) * a;
        }
    }
    return { static_cast<float>(closeValue / closeWeight), static_cast<float>(allValue / allWeight) };
}

void PHitpointProcessor::snapToTempoGrid(std::vector<Onset>& events, float bpm, float synchro, int reference) {
    if (synchro == 0.0f || bpm <= 0.0f || events.empty()) return;
    const double grid = 60000.0 / bpm * 0.125;
    const double origin = events[0].time;
    int moved = 0;
    for (std::size_t i = 1; i < events.size(); ++i) {
        const auto k = static_cast<long long>((events[i].time - origin) / grid + 0.5);
        const int g = static_cast<int>(origin + static_cast<double>(k) * grid);
        if (events[i].level < reference && std::abs(events[i].time - g) < synchro && moved < 100005) {
            events[i].time = g;
            ++moved;
        } else {
            moved = 0;
        }
    }
}

void PHitpointProcessor::finish() {
    removeWeakEvents(onsets, thresholdFactor);
    limitEventRate(onsets, 1000 / settings.eventsPerSecond, settings.gravity);
    removeDuplicates(onsets);
    tempoFound = onsets.size() > 1;
    if (tempoFound) {
        tempo = estimateTempo(onsets);
        snapToTempoGrid(onsets, tempo.strongTempi, static_cast<float>(settings.synchro), settings.reference);
    }
    if (delivery && !onsets.empty()) delivery(onsets, tempoFound, tempo);
}
