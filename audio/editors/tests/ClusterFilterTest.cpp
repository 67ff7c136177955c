// The object filter that turns an audio event into the audio it plays,
// checked against sox's own trim of the clip's file.

#include "audio/MAudioEvent.h"
#include "audio/MRegionMarker.h"
#include "audio/editors/sample/UClusterFilter.h"
#include "audio/editors/tests/SampleEditorFixture.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmIterator.h"
#include "gui/dragdrop/UConverter.h"
#include "testsupport/RunCommand.h"

#include <gtest/gtest.h>

namespace {

using ClusterFilterTest = SampleEditorTest;

TEST_F(ClusterFilterTest, AnEventConvertsToExactlyTheFramesItPlays) {
    PAudioClip* clip = poolClip("noise.wav", "-r 44100 -b 16 -c 1", "synth 0.2 whitenoise");
    ASSERT_NE(clip, nullptr);
    MAudioTrackFolder* track = addAudioTrack("Audio 1");
    MAudioEvent* event = addAudioEvent(track, clip, 1.0, 2000, 1000);
    ASSERT_NE(event, nullptr);
    UClusterFilter filter;
    ASSERT_TRUE(filter.accepts(event));
    FSharedHolder<AudioCluster> cluster(static_cast<AudioCluster*>(filter.convert(event)));
    ASSERT_NE(cluster.get(), nullptr);
    EXPECT_EQ(cluster->getLength(), 2000);
    testsupport::runCommand("sox '" + file("project/Audio/noise.wav") + "' '" + file("trimmed.wav") +
                            "' trim 1000s 2000s 2>/dev/null");
    EXPECT_EQ(clusterFrames(cluster.get()), soxSamples(file("trimmed.wav")));
}

TEST_F(ClusterFilterTest, OnlyAudioEventsWithAClipAreAccepted) {
    PAudioClip* clip = poolClip("tone.wav", "-r 44100 -b 16 -c 1", "synth 0.1 sine 300");
    ASSERT_NE(clip, nullptr);
    UClusterFilter filter;
    FSharedHolder<MAudioEvent> lone(new MAudioEvent);
    FSharedHolder<MRegionMarker> region(new MRegionMarker("R"));
    EXPECT_FALSE(filter.accepts(lone.get()));
    EXPECT_EQ(filter.convert(lone.get()), nullptr);
    EXPECT_FALSE(filter.accepts(clip));
    EXPECT_FALSE(filter.accepts(region.get()));
    EXPECT_EQ(filter.convert(clip), nullptr);
}

TEST_F(ClusterFilterTest, TheStartUpHookAddsOneFilter) {
    // The program's converter, or one of the test's when an earlier suite ended it.
    FSharedHolder<UConverter> own;
    if (!UConverter::getCurrent()) own.reset(new UConverter);
    UConverter* converter = UConverter::getCurrent();
    ASSERT_NE(converter, nullptr);
    auto count = [&] {
        int found = 0;
        for (auto it = converter->createObjectConverterIterator(); it && !it->isDone(); it->next())
            if (it->current() && it->current()->isKindOf("UClusterFilter")) ++found;
        return found;
    };
    UClusterFilter::startUp();
    UClusterFilter::startUp();
    EXPECT_EQ(count(), 1);
}

}  // namespace
