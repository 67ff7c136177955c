#pragma once

// Audio lanes on the headless window system: the track view list of
// TrackViewTest with audio tracks whose lanes and headers come from the
// component registry, and clips over files sox makes, their waveform images
// built.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/PAudioClip.h"
#include "audio/editors/PAudioTrackView.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/timeedit/TrackViewFixture.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioLaneTest : public TrackViewTest {
protected:
    static constexpr double sampleRate { 44100.0 };

    void SetUp() override;
    void TearDown() override;

    // A new audio track at the end of the project, its lane made.
    MAudioTrackFolder* addAudioTrack(const char* name, bool stereo = false);
    // A clip over the file sox makes with the effects (synth ...), its image built.
    PAudioClip* soxClip(const std::string& name, const std::string& format, const std::string& effects);
    // An audio event on the clip at start seconds, length and offset in frames (length 0: the whole clip).
    MAudioEvent* addAudioEvent(MAudioTrackFolder* track, PAudioClip* clip, double start, double length = 0.0,
                               double offset = 0.0);
    PAudioTrackView* audioLane(int index) const;
    // The frames of a file as sox reads them: 16-bit, interleaved.
    std::vector<std::int16_t> soxSamples(const std::string& path) const;
    std::string file(const std::string& name) const { return folder.file(name); }

    testsupport::TemporaryFolder folder;
    std::vector<FSharedHolder<PAudioClip>> clips;
};
