// Audio clips over files sox writes: what the clip reports of its format, the
// loop range written back to the file's first region (read back by
// sndfile-info), files left untouched by loading, and zero crossings.

#include "audio/MAudioClipAccessor.h"
#include "audio/MRegionMarker.h"
#include "audio/tests/ClipFixtures.h"
#include "audiofile/AudioCluster.h"
#include "audiofile/AudioFile.h"
#include "marker/MMarkerEvent.h"

#include <cstdlib>
#include <regex>

namespace {

class PAudioClipPeerTest : public ClipFixture { };

TEST_F(PAudioClipPeerTest, FormatAndInfoTextFollowTheFile) {
    struct Case {
        const char* format;
        double rate;
        int bits;
        int channels;
        std::int64_t frames;
        const char* info;
    };
    const Case cases[] = {
        { "-r 48000 -b 24 -c 1", 48000.0, 24, 1, 24000,
          "48.000 kHz   24 bits   Mono   48.000 kHz   24000 Frames   0.500 s" },
        { "-r 44100 -b 16 -c 2", 44100.0, 16, 2, 22050,
          "44.100 kHz   16 bits   Stereo   44.100 kHz   22050 Frames   0.500 s" },
        { "-r 22050 -b 16 -c 6", 22050.0, 16, 6, 11025,
          "22.050 kHz   16 bits   6 Channels   22.050 kHz   11025 Frames   0.500 s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto clip = clipOf(sox("tone.wav", c.format, "synth 0.5 sine 441"));
        EXPECT_DOUBLE_EQ(clip->getSampleRate(), c.rate);
        EXPECT_EQ(clip->getBitsPerSample(), c.bits);
        EXPECT_EQ(clip->getChannelCount(), c.channels);
        EXPECT_EQ(clip->getFrameCount(), c.frames);
        EXPECT_EQ(clip->getTimeDomain().getKind(), TTimeDomain::samples);
        EXPECT_DOUBLE_EQ(clip->getTimeDomain().convertTo(TTimeDomain::secondsDomain, c.rate), 1.0);
        CmText info;
        EXPECT_TRUE(clip->getInfoText(info));
        EXPECT_EQ(std::string(info.getChars()), c.info);
        CmText type;
        EXPECT_TRUE(clip->getFormatText(type));
        EXPECT_FALSE(type.isEmpty());
        EXPECT_EQ(clip->getFileCount(), 1);
        EXPECT_TRUE(clip->fileExists(0));
        EXPECT_TRUE(clip->fileExists(-1));
    }
}

TEST_F(PAudioClipPeerTest, MovingLoopRightRewritesRegionZeroOfTheFile) {
    const std::string path = waveWithRoom("loop.wav", 44100);
    {
        auto clip = clipOf(path);
        clip->setMarkerPosition(PAudioClip::loopLeft, 1000.0);
        clip->setMarkerPosition(PAudioClip::loopRight, 20000.0);
    }
    const std::string first = run("sndfile-info '" + path + "'");
    EXPECT_NE(first.find("cue "), std::string::npos) << first;
    // The two cue points fill the chunk: no size weirdness.
    EXPECT_EQ(first.find("***"), std::string::npos) << first;
    {
        auto clip = clipOf(path);
        EXPECT_DOUBLE_EQ(clip->getMarkerPosition(PAudioClip::loopLeft), 1000.0);
        EXPECT_DOUBLE_EQ(clip->getMarkerPosition(PAudioClip::loopRight), 20000.0);
        clip->setMarkerPosition(PAudioClip::loopRight, 30000.0);
    }
    const std::string second = run("sndfile-info '" + path + "'");
    EXPECT_NE(second.find("30000"), std::string::npos) << second;
    EXPECT_EQ(second.find("20000"), std::string::npos) << second;
    auto reread = clipOf(path);
    EXPECT_DOUBLE_EQ(reread->getMarkerPosition(PAudioClip::loopLeft), 1000.0);
    EXPECT_DOUBLE_EQ(reread->getMarkerPosition(PAudioClip::loopRight), 30000.0);
    EXPECT_EQ(reread->getFrameCount(), 44100);
}

TEST_F(PAudioClipPeerTest, LoadingAClipNeverWritesToItsFile) {
    const std::string path = waveWithRoom("keep.wav", 13230, 2);
    {
        // A file that carries a loop range already.
        auto clip = clipOf(path);
        clip->setMarkerPosition(PAudioClip::loopLeft, 10.0);
        clip->setMarkerPosition(PAudioClip::loopRight, 900.0);
    }
    const std::string plain = sox("plain.wav", "-r 44100 -b 24 -c 1", "synth 0.3 sine 441");
    for (const std::string& name : { path, plain }) {
        SCOPED_TRACE(name);
        const std::string before = contentsOf(name);
        {
            auto clip = clipOf(name);
            EXPECT_EQ(clip->getEventCount(), name == path ? 2 : 0);
            auto copy = FSharedHolder<PAudioClip>(static_cast<PAudioClip*>(clip->clone()));
            EXPECT_TRUE(copy->isEqual(clip.get()));
            clip->loadMarkersFromFile();
            clip->getMarkerPosition(PAudioClip::syncPoint);
        }
        EXPECT_EQ(contentsOf(name), before);
    }
}

TEST_F(PAudioClipPeerTest, MarkersStayInTheProjectWhenTheFileCannotTakeThem) {
    // sox writes no cue chunk, so its files have no room for a region.
    const std::string full = sox("full.wav", "-r 44100 -b 16 -c 1", "synth 0.2 sine 441");
    const std::string unchanged = contentsOf(full);
    {
        auto clip = clipOf(full);
        clip->setMarkerPosition(PAudioClip::loopLeft, 100.0);
        clip->setMarkerPosition(PAudioClip::loopRight, 300.0);
        EXPECT_DOUBLE_EQ(clip->getMarkerPosition(PAudioClip::loopRight), 300.0);
    }
    EXPECT_EQ(contentsOf(full), unchanged);
    const std::string path = waveWithRoom("left.wav", 8820);
    const std::string before = contentsOf(path);
    {
        auto clip = clipOf(path);
        clip->setMarkerPosition(PAudioClip::loopLeft, 100.0);
        clip->setMarkerPosition(PAudioClip::syncPoint, 400.0);
        EXPECT_DOUBLE_EQ(clip->getMarkerPosition(PAudioClip::loopRight), 0.0) << "a missing type answers 0";
        auto accessor = FSharedHolder<MAudioClipAccessor>(static_cast<MAudioClipAccessor*>(clip->createAccessor(1)));
        MMarkerEvent* sync = accessor->findMarker(PAudioClip::syncPoint);
        ASSERT_NE(sync, nullptr);
        EXPECT_TRUE(sync->getName()->isEmpty()) << "a sync point has no name";
        EXPECT_EQ(std::string(accessor->findMarker(PAudioClip::loopLeft)->getName()->getChars()), "Loop Left");
        EXPECT_TRUE(clip->hasMediaFlag(PAudioClip::beingEditedFlag));
    }
    EXPECT_EQ(contentsOf(path), before) << "only Loop Left: nothing written";
}

// A 441 Hz sine at 44.1 kHz crosses zero every 50 frames; padded silence
// answers the position itself.
TEST_F(PAudioClipPeerTest, ZeroCrossingsOfASineAndInSilence) {
    auto clip = clipOf(sox("sine.wav", "-r 44100 -b 16 -c 2", "synth 0.5 sine 441 pad 0 0.2"));
    struct Case {
        std::int64_t position;
        std::int64_t nearest;
    };
    const Case cases[] = { { 0, 0 }, { 20, 0 }, { 30, 50 }, { 149, 150 }, { 1010, 1000 }, { 21960, 21950 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const std::int64_t found = clip->findZeroCrossing(c.position);
        EXPECT_LE(std::llabs(found - c.nearest), 1) << found;
    }
    for (std::int64_t position : { 22050 + 100, 22050 + 4000, 22050 + 8000 })
        EXPECT_EQ(clip->findZeroCrossing(position), position);
    FSharedHolder<PAudioClip> empty(new PAudioClip());
    EXPECT_EQ(empty->findZeroCrossing(77), 77) << "no stream: the position";
}

TEST_F(PAudioClipPeerTest, ANewClusterScalesKeepsOrReloadsTheMarkers) {
    const std::string at44 = sox("a44.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 441");
    const std::string at22 = sox("a22.wav", "-r 22050 -b 16 -c 1", "synth 1 sine 441");
    const std::string other44 = sox("b44.wav", "-r 44100 -b 16 -c 1", "synth 1 sine 441");
    auto clip = clipOf(at44);
    clip->setMarkerPosition(PAudioClip::syncPoint, 4410.0);
    FSharedHolder<AudioFile> same(new AudioFile(nativePath(other44).get()));
    EXPECT_TRUE(clip->setAudioCluster(same.get(), true));
    EXPECT_DOUBLE_EQ(clip->getMarkerPosition(PAudioClip::syncPoint), 4410.0) << "same rate: kept";
    EXPECT_TRUE(clip->getFile(0)->isEqual(nativePath(other44).get()));
    FSharedHolder<AudioFile> half(new AudioFile(nativePath(at22).get()));
    EXPECT_TRUE(clip->setAudioCluster(half.get(), true));
    EXPECT_DOUBLE_EQ(clip->getMarkerPosition(PAudioClip::syncPoint), 2205.0) << "half the rate: scaled";
    EXPECT_FALSE(clip->setAudioCluster(clip->getAudioCluster(), true)) << "the same cluster again";
    FSharedHolder<AudioFile> plain(new AudioFile(nativePath(at44).get()));
    EXPECT_TRUE(clip->setAudioCluster(plain.get(), false));
    EXPECT_EQ(clip->getEventCount(), 0) << "reloaded from a file without markers";
    EXPECT_EQ(clip->getFrameCount(), 44100);
}

}  // namespace
