// Pitch shift: resampling against sox, the engines against rubberband and numpy,
// the mixing of further voices and the silence after a short delivery, the
// volume scale, the pitch curve, and the stored record of both class versions.

#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PSkelvorithPitchProcess.h"
#include "audioprocess/processes/tests/StretchPeer.h"
#include "collect/FMemoryStream.h"
#include "collect/FStreamArchive.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/values/UIntValue.h"
#include "program/PPresetPointer.h"

#include <cmath>

namespace {

class PitchShiftTest : public StretchPeerTest { };

FSharedHolder<PSkelvorithPitchProcess> pitchOf(std::int32_t semitones, bool timeCorrection, int quality) {
    FSharedHolder<PSkelvorithPitchProcess> process(new PSkelvorithPitchProcess);
    process->setVoiceCount(1);
    process->setTranspose(0, semitones);
    process->setFineTune(0, 0);
    process->setVolume(0, 100);
    process->setTimeCorrection(timeCorrection);
    process->setQuality(quality);
    process->setMultiShift(false);
    process->setPage(0);
    process->setAccuracy(-5);
    return process;
}

// A stand-in library that hands every block straight back (times the gain) and
// keeps back the last frames of each stretcher.
constexpr std::int32_t pitchHeldBack { 10 };

std::int32_t identityNew(TimestretchRecord*) {
    return 0;
}

std::int32_t identityProcess(TimestretchRecord* record, float* const* planes, std::int32_t frames, std::int32_t*) {
    const std::int64_t total = record->frames;
    static std::int64_t seen = 0;
    if (record->output == nullptr) return -1;
    std::vector<std::vector<float>> out(static_cast<std::size_t>(record->channels));
    std::vector<float*> outPlanes;
    for (int c = 0; c < record->channels; ++c) {
        out[static_cast<std::size_t>(c)].assign(planes[c], planes[c] + frames);
        for (float& x : out[static_cast<std::size_t>(c)]) x *= record->gain;
        outPlanes.push_back(out[static_cast<std::size_t>(c)].data());
    }
    seen += frames;
    std::int32_t deliver = frames;
    if (seen >= total) {
        deliver -= pitchHeldBack;
        seen = 0;
    }
    return deliver > 0 ? record->output(record, outPlanes.data(), deliver) : 0;
}

std::int32_t identityDelete(TimestretchRecord*) {
    return 0;
}

}  // namespace

TEST_F(PitchShiftTest, WithoutTimeCorrectionAnOctaveUpIsHalfAsLongAsSoxSpeedPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 2", "synth 2 sine 1000 vol 0.5");
    openClip(source);
    FSharedHolder<PSkelvorithPitchProcess> process = pitchOf(12, false, 1);
    ASSERT_TRUE(runOver(process.get()));
    const Measure ours = measure(exportClip(clip.get(), "ours.wav"));
    const Measure tool = measure(soxOf(source, "speed.wav", "speed 2"));
    EXPECT_NEAR(ours.frames, 44100, 441);
    EXPECT_NEAR(ours.frames, tool.frames, 441);
    EXPECT_NEAR(ours.hertz, 2000.0, 1.0);
    EXPECT_NEAR(tool.hertz, 2000.0, 1.0);
}

TEST_F(PitchShiftTest, EnginesKeepTheLengthAndMatchRubberbandPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 500 vol 0.5");
    run("rubberband -q --realtime -3 -p 7 '" + source + "' '" + file("tool.wav") + "'");
    const Measure tool = measure(file("tool.wav"));
    const double fifth = 500.0 * std::pow(2.0, 7.0 / 12.0);
    ASSERT_GT(tool.frames, 0) << "rubberband did not answer";
    EXPECT_NEAR(tool.hertz, fifth, 1.0);
    for (const int quality : { 2, PSkelvorithPitchProcess::kitQuality }) {
        SCOPED_TRACE(quality);
        openClip(source);
        FSharedHolder<PSkelvorithPitchProcess> process = pitchOf(7, true, quality);
        ASSERT_TRUE(runOver(process.get()));
        const Measure ours = measure(exportClip(clip.get(), "ours.wav"));
        EXPECT_EQ(ours.frames, 88200) << "the length stays";
        EXPECT_NEAR(ours.hertz, tool.hertz, 1.0);
    }
}

TEST_F(PitchShiftTest, FurtherVoicesJoinAtAShareOfTheVoiceCountAndShortOutputIsPadded) {
    openClip(floatWave("flat.wav", std::vector<float>(2 * 20000, 0.3f), 2));
    FSharedHolder<PSkelvorithPitchProcess> process = pitchOf(0, true, 0);
    process->setMultiShift(true);
    process->setVoiceCount(3);
    process->setVolume(1, 100);
    process->setVolume(2, 50);
    recordLibraryCalls();
    PSkelvorithProcess::setEntryPoints({ &identityNew, &identityProcess, &identityDelete });
    ASSERT_TRUE(runOver(process.get()));
    const std::vector<float> out = framesOf(clip.get());
    ASSERT_EQ(out.size(), 2u * 20000u) << "padded to the range";
    const float half = static_cast<float>(PSkelvorithPitchProcess::volumeToGain(50));
    EXPECT_NEAR(out[0], 0.3f + 0.3f / 3.0f + 0.3f * half / 3.0f, 1e-5f);
    EXPECT_NEAR(out[2 * 12345 + 1], out[0], 1e-6f);
    const std::size_t silentFrom = 2u * (20000u - pitchHeldBack);
    EXPECT_NEAR(out[silentFrom - 1], out[0], 1e-6f);
    for (std::size_t i = silentFrom; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST_F(PitchShiftTest, EveryVoiceCallsTheLibraryWithItsRatioAndGain) {
    openClip(floatWave("flat.wav", std::vector<float>(30000, 0.1f), 1));
    FSharedHolder<PSkelvorithPitchProcess> process = pitchOf(0, true, 0);
    process->setMultiShift(true);
    process->setVoiceCount(3);
    process->setTranspose(1, 4);
    process->setTranspose(2, -7);
    process->setFineTune(2, -50);
    process->setVolume(1, 0);
    recordLibraryCalls();
    ASSERT_TRUE(runOver(process.get()));
    std::vector<LibraryCall> created;
    for (const LibraryCall& call : calls)
        if (call.kind == 'n') created.push_back(call);
    ASSERT_EQ(created.size(), 3u);
    EXPECT_FLOAT_EQ(created[0].pitchFactor, 1.0f);
    EXPECT_FLOAT_EQ(created[1].pitchFactor, static_cast<float>(std::pow(2.0, 4.0 / 12.0)));
    EXPECT_FLOAT_EQ(created[2].pitchFactor, static_cast<float>(std::pow(2.0, -7.5 / 12.0)));
    EXPECT_FLOAT_EQ(created[1].gain, 1e-4f) << "-80 dB";
    EXPECT_EQ(process->getLastResultLength(), 30000);
}

TEST(PitchShiftValues, VolumesMapOntoDecibels) {
    struct Case {
        std::int32_t volume;
        double decibels;
    };
    for (const Case& c : { Case { 0, -80.0 }, Case { 1, -20.0 }, Case { 25, -13.0 }, Case { 50, -6.0 },
                           Case { 51, -6.0 }, Case { 75, -3.0 }, Case { 100, 0.0 } })
        EXPECT_NEAR(20.0 * std::log10(PSkelvorithPitchProcess::volumeToGain(c.volume)), c.decibels, 1e-9) << c.volume;
}

TEST_F(PitchShiftTest, ThePitchCurveIsFollowedWithoutTimeCorrectionPeer) {
    const std::string source = sox("tone.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 1000 vol 0.5");
    openClip(source);
    FSharedHolder<PSkelvorithPitchProcess> process = pitchOf(0, false, 1);
    process->setPage(PSkelvorithPitchProcess::envelopePage);
    process->setRange(12);
    // The whole curve at the top: an octave up, though voice 0 itself stays put.
    MLinearInterpolator* top = MLinearInterpolator::makeRamp(1.0, 1.0);
    top->setRanges(0.0, 1.0, 0.0, 1.0);
    process->getCurveHolder()->setPreset(top);
    top->release();
    ASSERT_TRUE(runOver(process.get()));
    EXPECT_NEAR(process->envelopeRatio(1000), 2.0, 1e-9);
    const Measure ours = measure(exportClip(clip.get(), "ours.wav"));
    EXPECT_NEAR(ours.frames, 44100, 441);
    EXPECT_NEAR(ours.hertz, 2000.0, 1.0);
    process->publishPosition();
    EXPECT_EQ(process->getPositionValue()->getValue(), 0) << "set back after the pass";
    EXPECT_EQ(process->getPositionValue()->getMax(), 88200);
}

TEST_F(PitchShiftTest, PreviewOfMultiShiftOnTheTransposePageIsRefused) {
    openClip(floatWave("flat.wav", std::vector<float>(1000, 0.1f), 1));
    FSharedHolder<PSkelvorithPitchProcess> process = pitchOf(2, true, 0);
    process->setMultiShift(true);
    process->setSource(clip.get());
    process->setLength(1000);
    recordLibraryCalls();
    PAudioRunState::previewRunning = true;
    EXPECT_FALSE(process->processRange(nullptr, nullptr));
    PAudioRunState::previewRunning = false;
    EXPECT_TRUE(calls.empty());
}

namespace {

// An archive that says it holds the first class version of every class.
class FirstVersionArchive : public FStreamArchive {
public:
    using FStreamArchive::FStreamArchive;
    int getClassVersion(const char*) const override { return 0; }
};

}  // namespace

TEST(PitchShiftRecord, BothVersionsComeBackAndCountsAreClamped) {
    FSharedHolder<PSkelvorithPitchProcess> process(new PSkelvorithPitchProcess);
    process->setVoiceCount(2);
    process->setTranspose(0, 5);
    process->setTranspose(1, -3);
    process->setFineTune(1, 150);
    process->setVolume(1, 40);
    process->setRoot(60);
    process->setMultiShift(true);
    process->setPage(1);
    process->setRange(7);
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(process.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PSkelvorithPitchProcess> back(
        dynamic_cast<PSkelvorithPitchProcess*>(reader.readObject("PSkelvorithPitchProcess", false)));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->getVoiceCount(), 2);
    EXPECT_EQ(back->getTranspose(1), -3);
    EXPECT_EQ(back->getFineTune(1), 150);
    EXPECT_EQ(back->getVolume(1), 40);
    EXPECT_EQ(back->getRoot(), 60);
    EXPECT_EQ(back->getPage(), 1);
    EXPECT_EQ(back->getRange(), 7);
    EXPECT_NE(back->getCurve(), nullptr);

    // A first-version record ends after multi shift; the voices hold too many and too far.
    FMemoryStream old;
    {
        FStreamArchive writer(&old, true);
        ASSERT_TRUE(process->PAudioProcess::writeTo(&writer));
        FStream* out = writer.getStream();
        out->writeInt32(40);
        for (int list = 0; list < 3; ++list)
            for (int v = 0; v < 40; ++v) out->writeInt32(list == 0 ? 99 : (list == 1 ? -999 : 500));
        out->writeInt16(48);
        for (const std::int32_t field : { 1, 0, 1, 2, 1 }) out->writeInt32(field);
    }
    old.rewind();
    FSharedHolder<PSkelvorithPitchProcess> fresh(new PSkelvorithPitchProcess);
    fresh->setPage(0);
    fresh->setRange(3);
    MInterpolator* curve = fresh->getCurve();
    FirstVersionArchive firstReader(&old, false);
    ASSERT_TRUE(fresh->readFrom(&firstReader));
    EXPECT_EQ(fresh->getVoiceCount(), PSkelvorithPitchProcess::maxVoices);
    EXPECT_EQ(fresh->getTranspose(14), PSkelvorithPitchProcess::maxTranspose);
    EXPECT_EQ(fresh->getFineTune(0), -PSkelvorithPitchProcess::maxCents);
    EXPECT_EQ(fresh->getVolume(3), 100);
    EXPECT_EQ(fresh->getQuality(), 2);
    EXPECT_TRUE(fresh->getMultiShift());
    EXPECT_EQ(fresh->getPage(), 0) << "kept";
    EXPECT_EQ(fresh->getRange(), 3) << "kept";
    EXPECT_EQ(fresh->getCurve(), curve) << "kept";
}
