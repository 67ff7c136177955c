#pragma once

// A project for the interchange writers' tests: tracks, events, fades,
// crossfades, gains and sources set up as plain values, and any accessor
// operation made to answer "not available" by its name.

#include "storage/PInterchangeEventList.h"
#include "storage/PInterchangeProject.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct FakeSource {
    std::string path;
    std::string uniqueId;
    std::optional<double> fileStart {};
    std::optional<std::int64_t> frames {};
};

struct FakeFade {
    double length { 0.0 };
    std::int32_t shape { PInterchangeEventList::linearShape };
    // Linear gains at 0.25, 0.5 and 0.75 of the length.
    std::array<double, 3> gains { 1.0, 1.0, 1.0 };
};

struct FakeEvent {
    int source { 0 };  // index into the project's sources
    double sourceOffset { 0.0 };
    double destinationIn { 0.0 };
    double destinationOut { 0.0 };
    bool muted { false };
    std::optional<FakeFade> fadeIn {};
    std::optional<FakeFade> fadeOut {};
    int partner { -1 };  // index of the crossfade partner on the same track
    std::optional<double> gain { 1.0 };
};

struct FakeTrack {
    std::string name;
    std::vector<FakeEvent> events {};
};

class FakeInterchangeProject : public PInterchangeProject {
public:
    int getSampleRate(float& rate) override;
    int getBitDepth(std::int32_t& depth) override;
    int getFrameRate(std::int32_t& framesPerSecond, bool& dropFrame) override;
    int getDestinationStart(PInterchangeTime& start) override;
    int getTitle(CmText& text) override;
    int getClipCount(int kind, std::int32_t& count) override;
    int getClip(int kind, int index, PInterchangeHandle& clip) override;
    int getFilePath(PInterchangeHandle source, CmText& path) override;
    int getSourceLength(PInterchangeHandle source, std::int64_t& frames) override;
    int getFileStart(PInterchangeHandle source, PInterchangeTime& start) override;
    int getUniqueId(PInterchangeHandle source, CmText& id) override;
    int getTrackCount(std::int32_t& count) override;
    int getTrack(int index, PInterchangeHandle& track) override;
    int getTrackName(PInterchangeHandle track, CmText& name) override;
    int getEventList(PInterchangeHandle track, int kind, std::unique_ptr<PInterchangeEventList>& list) override;

    // True when the operation of that name is to answer "not available".
    bool fails(const char* operation) const { return failing.count(operation) != 0; }

    float sampleRate { 48000.0F };
    std::int32_t bitDepth { 24 };
    std::int32_t framesPerSecond { 25 };
    bool dropFrame { false };
    double destinationStart { 0.0 };
    std::string title { "Session" };
    std::vector<FakeTrack> tracks {};
    std::vector<FakeSource> sources {};
    // Indices into sources of the audio clips in the pool.
    std::vector<int> poolClips {};
    // Event times are handed out as sample counts with the sample rate as
    // divisor, the way the project stores them.
    bool timesInSamples { false };
    std::set<std::string> failing {};
};
