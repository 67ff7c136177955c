#include "audio/editors/tests/AudioLaneFixture.h"

#include "audio/MAudioTrackEvent.h"
#include "audio/PAudioImage.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "devices/PDeviceLink.h"
#include "engine/MDataNode.h"
#include "engine/MListNode.h"
#include "testsupport/RunCommand.h"

#include <cstdio>

void AudioLaneTest::SetUp() {
    registerAudioHandlers();
    TrackViewTest::SetUp();
    PAudioTrackView::registerViews();
    root->setSampleRate(static_cast<float>(sampleRate));
}

void AudioLaneTest::TearDown() {
    clips.clear();
    TrackViewTest::TearDown();
}

MAudioTrackFolder* AudioLaneTest::addAudioTrack(const char* name, bool stereo) {
    auto* track = new MAudioTrackFolder(root.get(), PDeviceLink(), name);
    if (stereo) track->setStereo(true);
    static_cast<MListNode*>(root->getNode())->insertEvent(track);
    tracksChanged();
    return track;
}

PAudioClip* AudioLaneTest::soxClip(const std::string& name, const std::string& format, const std::string& effects) {
    testsupport::runCommand("sox -D -n " + format + " '" + file(name) + "' " + effects + " 2>/dev/null");
    FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(file(name)).get()));
    clip->setRoot(root.get());
    if (PAudioImage* image = clip->getAudioImage(true)) image->getPeakData()->build(0, 0);
    clips.push_back(std::move(clip));
    return clips.back().get();
}

MAudioEvent* AudioLaneTest::addAudioEvent(MAudioTrackFolder* track, PAudioClip* clip, double start, double length,
                                          double offset) {
    auto* event = new MAudioEvent(clip);
    event->setStart(start);
    event->setOffset(offset);
    event->setLength(length > 0.0 ? length : static_cast<double>(clip->getFrameCount()) - offset);
    track->getAudioTrackEvent()->getNode()->insertEvent(event);
    settle();
    return event;
}

PAudioTrackView* AudioLaneTest::audioLane(int index) const {
    return dynamic_cast<PAudioTrackView*>(lane(index));
}

std::vector<std::int16_t> AudioLaneTest::soxSamples(const std::string& path) const {
    const std::string raw = file("samples.raw");
    testsupport::runCommand("sox -D '" + path + "' -t raw -e signed-integer -b 16 -L '" + raw + "' 2>/dev/null");
    std::vector<std::int16_t> samples;
    if (FILE* in = std::fopen(raw.c_str(), "rb")) {
        std::int16_t block[4096];
        std::size_t got = 0;
        while ((got = std::fread(block, sizeof block[0], 4096, in)) > 0)
            samples.insert(samples.end(), block, block + got);
        std::fclose(in);
    }
    std::remove(raw.c_str());
    return samples;
}
