#include "storage/tests/FakeInterchangeProject.h"

#include "collect/CmText.h"

#include <cmath>

namespace {

const FakeEvent* eventOf(PInterchangeHandle event) {
    return static_cast<const FakeEvent*>(event);
}

class FakeEventList : public PInterchangeEventList {
public:
    FakeEventList(const FakeInterchangeProject* project, const FakeTrack* track) : project(project), track(track) { }

    int nextEvent(PInterchangeHandle& event) override {
        if (next >= track->events.size()) return 1;
        event = &track->events[next++];
        return 0;
    }
    int rewind() override {
        next = 0;
        return answer("rewind");
    }
    int getDestinationIn(PInterchangeHandle event, PInterchangeTime& time) override {
        return timeOf("getDestinationIn", eventOf(event)->destinationIn, time);
    }
    int getDestinationOut(PInterchangeHandle event, PInterchangeTime& time) override {
        return timeOf("getDestinationOut", eventOf(event)->destinationOut, time);
    }
    int getSourceOffset(PInterchangeHandle event, PInterchangeTime& time) override {
        return timeOf("getSourceOffset", eventOf(event)->sourceOffset, time);
    }
    int isMuted(PInterchangeHandle event, bool& muted) override {
        muted = eventOf(event)->muted;
        return answer("isMuted");
    }
    int getGain(PInterchangeHandle event, double& gain) override {
        if (!eventOf(event)->gain) return 1;
        gain = *eventOf(event)->gain;
        return answer("getGain");
    }
    int getSource(PInterchangeHandle event, PInterchangeHandle& source) override {
        source = &project->sources.at(static_cast<std::size_t>(eventOf(event)->source));
        return answer("getSource");
    }
    int hasFadeIn(PInterchangeHandle event, bool& present) override {
        present = eventOf(event)->fadeIn.has_value();
        return answer("hasFadeIn");
    }
    int hasFadeOut(PInterchangeHandle event, bool& present) override {
        present = eventOf(event)->fadeOut.has_value();
        return answer("hasFadeOut");
    }
    int getFadeInLength(PInterchangeHandle event, PInterchangeTime& length) override {
        return timeOf("getFadeInLength", eventOf(event)->fadeIn.value().length, length);
    }
    int getFadeOutLength(PInterchangeHandle event, PInterchangeTime& length) override {
        return timeOf("getFadeOutLength", eventOf(event)->fadeOut.value().length, length);
    }
    int getFadeInShape(PInterchangeHandle event, std::int32_t& shape) override {
        shape = eventOf(event)->fadeIn.value().shape;
        return answer("getFadeInShape");
    }
    int getFadeOutShape(PInterchangeHandle event, std::int32_t& shape) override {
        shape = eventOf(event)->fadeOut.value().shape;
        return answer("getFadeOutShape");
    }
    int getFadeInGain(PInterchangeHandle event, double position, double& gain) override {
        return gainOf("getFadeInGain", eventOf(event)->fadeIn.value(), position, gain);
    }
    int getFadeOutGain(PInterchangeHandle event, double position, double& gain) override {
        return gainOf("getFadeOutGain", eventOf(event)->fadeOut.value(), position, gain);
    }
    int getCrossfadePartner(PInterchangeHandle event, PInterchangeHandle& partner) override {
        const int index = eventOf(event)->partner;
        partner = index >= 0 ? &track->events.at(static_cast<std::size_t>(index)) : nullptr;
        return answer("getCrossfadePartner");
    }

private:
    int answer(const char* operation) const { return project->fails(operation) ? 1 : 0; }

    int timeOf(const char* operation, double seconds, PInterchangeTime& time) const {
        time = PInterchangeTime {};
        time.value = seconds;
        if (project->timesInSamples) {
            time.divisor = project->sampleRate;
            time.value = seconds * project->sampleRate;
            time.needsDivision = PInterchangeTime::divide;
        }
        return answer(operation);
    }

    // Only the three points a curved fade is written with are known.
    int gainOf(const char* operation, const FakeFade& fade, double position, double& gain) const {
        const double index = position * 4.0 - 1.0;
        if (index < 0.0 || index > 2.0 || index != std::floor(index)) return 1;
        gain = fade.gains[static_cast<std::size_t>(index)];
        return answer(operation);
    }

    const FakeInterchangeProject* project { nullptr };
    const FakeTrack* track { nullptr };
    std::size_t next { 0 };
};

const FakeSource* sourceOf(PInterchangeHandle source) {
    return static_cast<const FakeSource*>(source);
}

}  // namespace

int FakeInterchangeProject::getSampleRate(float& rate) {
    rate = sampleRate;
    return fails("getSampleRate") ? 1 : 0;
}

int FakeInterchangeProject::getBitDepth(std::int32_t& depth) {
    depth = bitDepth;
    return fails("getBitDepth") ? 1 : 0;
}

int FakeInterchangeProject::getFrameRate(std::int32_t& rate, bool& drop) {
    rate = framesPerSecond;
    drop = dropFrame;
    return fails("getFrameRate") ? 1 : 0;
}

int FakeInterchangeProject::getDestinationStart(PInterchangeTime& start) {
    start = PInterchangeTime {};
    start.value = destinationStart;
    return fails("getDestinationStart") ? 1 : 0;
}

int FakeInterchangeProject::getTitle(CmText& text) {
    text = title.c_str();
    return fails("getTitle") ? 1 : 0;
}

int FakeInterchangeProject::getClipCount(int kind, std::int32_t& count) {
    count = static_cast<std::int32_t>(poolClips.size());
    return kind != poolAudioClips || fails("getClipCount") ? 1 : 0;
}

int FakeInterchangeProject::getClip(int kind, int index, PInterchangeHandle& clip) {
    if (kind != poolAudioClips || index < 0 || static_cast<std::size_t>(index) >= poolClips.size()) return 1;
    clip = &sources.at(static_cast<std::size_t>(poolClips[static_cast<std::size_t>(index)]));
    return fails("getClip") ? 1 : 0;
}

int FakeInterchangeProject::getFilePath(PInterchangeHandle source, CmText& path) {
    path = sourceOf(source)->path.c_str();
    return fails("getFilePath") ? 1 : 0;
}

int FakeInterchangeProject::getSourceLength(PInterchangeHandle source, std::int64_t& frames) {
    if (!sourceOf(source)->frames) return 1;
    frames = *sourceOf(source)->frames;
    return fails("getSourceLength") ? 1 : 0;
}

int FakeInterchangeProject::getFileStart(PInterchangeHandle source, PInterchangeTime& start) {
    if (!sourceOf(source)->fileStart) return 1;
    start = PInterchangeTime {};
    start.value = *sourceOf(source)->fileStart;
    return fails("getFileStart") ? 1 : 0;
}

int FakeInterchangeProject::getUniqueId(PInterchangeHandle source, CmText& id) {
    id = sourceOf(source)->uniqueId.c_str();
    return fails("getUniqueId") ? 1 : 0;
}

int FakeInterchangeProject::getTrackCount(std::int32_t& count) {
    count = static_cast<std::int32_t>(tracks.size());
    return fails("getTrackCount") ? 1 : 0;
}

int FakeInterchangeProject::getTrack(int index, PInterchangeHandle& track) {
    if (index < 0 || static_cast<std::size_t>(index) >= tracks.size() || fails("getTrack")) return 1;
    track = &tracks[static_cast<std::size_t>(index)];
    return 0;
}

int FakeInterchangeProject::getTrackName(PInterchangeHandle track, CmText& name) {
    name = static_cast<const FakeTrack*>(track)->name.c_str();
    return fails("getTrackName") ? 1 : 0;
}

int FakeInterchangeProject::getEventList(PInterchangeHandle track, int kind,
                                         std::unique_ptr<PInterchangeEventList>& list) {
    if (kind != audioEvents || fails("getEventList")) return 1;
    list = std::make_unique<FakeEventList>(this, static_cast<const FakeTrack*>(track));
    return 0;
}
