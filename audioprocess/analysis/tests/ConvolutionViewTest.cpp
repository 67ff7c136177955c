// The settings view of the convolution and its impulse display: loading
// impulses (too long, mono, stereo), the millisecond texts, the gain's two
// controls, what restarts a preview's pass, what the view stores, and the
// envelope the display draws and weighs the waveform with.

#include "audio/PAudioClip.h"
#include "audio/PDbValue.h"
#include "audio/tests/RecordingDevice.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/analysis/PClipInterpView.h"
#include "audioprocess/analysis/PConvolution.h"
#include "audioprocess/analysis/PConvolutionView.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/geometry/UPolygon.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringListValue.h"
#include "storage/FNPath.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"
#include "testsupport/media/ScriptedInteraction.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

class ConvolutionViewTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        registerAudioHandlers();
        PConvolution::startUp();
        PAudioRunState::passRestart = false;
        PAudioRunState::cancelRequested = false;
        source.reset(new PAudioClip(nativePath(sox("source.wav", "-r 44100 -c 1", "synth 0.5 sine 440")).get()));
        process.reset(new PConvolution);
        process->setSource(source.get());
        process->setLength(source->getFrameCount());
    }
    void TearDown() override {
        view.reset();
        process.reset();
        source.reset();
        PAudioRunState::passRestart = false;
        PAudioRunState::cancelRequested = false;
        WindowTest::TearDown();
    }
    std::string sox(const std::string& name, const std::string& format, const std::string& effects) const {
        const std::string path = folder.file(name);
        testsupport::runCommand("sox -D -n " + format + " '" + path + "' " + effects + " 2>&1");
        return path;
    }
    PConvolutionView* makeView() {
        view.reset(static_cast<PConvolutionView*>(process->createView(0)));
        return view.get();
    }
    bool load(const std::string& path) { return view->setImpulse(nativePath(path).get()); }

    testsupport::TemporaryFolder folder;
    ScriptedInteraction user;
    FSharedHolder<PAudioClip> source;
    FSharedHolder<PConvolution> process;
    FSharedHolder<PConvolutionView> view;
};

std::string rectsText(const std::vector<URect>& rects) {
    std::string text;
    for (const URect& r : rects)
        text += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                std::to_string(r.bottom) + ")";
    return text;
}

std::string pointsText(const UPolygon& polygon) {
    std::string text;
    for (int index = 0; index < polygon.getPointCount(); ++index)
        text += "(" + std::to_string(polygon.getPoint(index).x) + "," + std::to_string(polygon.getPoint(index).y) + ")";
    return text;
}

}  // namespace

TEST(ConvolutionView, BlockLengthAndMillisecondsFollowTheImpulseFrames) {
    struct Case {
        std::int64_t frames;
        std::int64_t block;
    };
    const Case cases[] { { 0, 0 }, { 1, 1 }, { 1000, 1024 }, { 1448, 1024 }, { 1449, 2048 }, { 44100, 32768 } };
    for (const Case& c : cases) EXPECT_EQ(PConvolutionView::impulseBlockLength(c.frames), c.block) << c.frames;
    EXPECT_EQ(PConvolutionView::lengthMilliseconds(100.0, 32768, 44100.0), 743);
    EXPECT_EQ(PConvolutionView::lengthMilliseconds(5.0, 32768, 44100.0), 37);
    EXPECT_EQ(PConvolutionView::lengthMilliseconds(5.0, 32768, 0.0), 0) << "no rate, no time";
}

TEST_F(ConvolutionViewTest, TheDialogShowsTheViewWithTheStoredSettings) {
    PConvolutionSettings& settings = process->getSettings();
    settings.firstReflections = 0.25;
    settings.reverbLength = 0.5;
    settings.gain = 0.5;
    settings.midBand = 40.0;
    settings.zoom = 300.0;
    bool result = false;
    FSharedHolder<PAudioProcessDialog> dialog(
        new PAudioProcessDialog(process->createView(0), process.get(), &result, false));
    auto* shown = dynamic_cast<PConvolutionView*>(dialog->findInSubtree(
        [](UView* candidate, void*) { return dynamic_cast<PConvolutionView*>(candidate) != nullptr; }, nullptr));
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->getTitle().getChars(), "Acoustic Stamp");
    EXPECT_GE(shown->getWidth(), PConvolutionView::width);
    EXPECT_GE(shown->getHeight(), PConvolutionView::height);
    EXPECT_FLOAT_EQ(shown->getFirstReflections()->getFloat(), 25.0f);
    EXPECT_FLOAT_EQ(shown->getReverbLength()->getFloat(), 50.0f);
    EXPECT_NEAR(shown->getGain()->getFloat(), -6.0f, 0.03f);
    EXPECT_EQ(shown->getGainSlider()->getValue(), -60);
    EXPECT_EQ(shown->getBand(1)->getValue(), 40);
    EXPECT_EQ(shown->getZoom()->getValue(), 300);
    EXPECT_FALSE(shown->getPlayButtonValue()->isEnabled()) << "no impulse yet";
    EXPECT_FALSE(shown->showsChannelMenu());
}

TEST_F(ConvolutionViewTest, ImpulsesSetTheLettersTheMenuAndTheTexts) {
    makeView();
    const std::string mono = sox("mono.wav", "-r 44100 -c 1", "synth 44100s sine 1000");
    const std::string stereo = sox("stereo.wav", "-r 44100 -c 2", "synth 0.1 sine 1000");
    struct Case {
        const std::string* path;
        bool menu;
        const char* letters[3];
    };
    const Case cases[] {
        { &stereo, true, { "R", "", "L" } },
        { &mono, false, { "", "M", "" } },
        { &stereo, true, { "R", "", "L" } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(*c.path)) << *c.path;
        EXPECT_EQ(view->showsChannelMenu(), c.menu) << *c.path;
        for (int index = 0; index < 3; ++index)
            EXPECT_STREQ(view->getLetter(index).getChars(), c.letters[index]) << *c.path << " letter " << index;
        EXPECT_EQ(view->getDisplay()->getClip()->getFrameCount(), view->getDisplay()->getLength());
    }
    ASSERT_TRUE(load(mono));
    view->getFirstReflectionLength()->userSetFloat(5.0f);
    EXPECT_STREQ(view->getNameText().getChars(), "Impulse: mono.wav");
    EXPECT_EQ(view->getBlockLength(), 32768);
    EXPECT_STREQ(view->getReverbText().getChars(), "743 ms");
    EXPECT_STREQ(view->getFirstReflectionText().getChars(), "37 ms");
    view->getReverbLength()->userSetFloat(50.0f);
    EXPECT_STREQ(view->getReverbText().getChars(), "372 ms") << "round(50 x 10 x 32768 / 44100) = 371.5";
}

TEST_F(ConvolutionViewTest, AnImpulseOverTwelveSecondsIsRefusedAndThePreviousStays) {
    makeView();
    const std::string shortOne = sox("short.wav", "-r 8000 -c 1", "synth 0.5 sine 300");
    const std::string longOne = sox("long.wav", "-r 8000 -c 1", "synth 12.01 sine 300");
    const std::string twelve = sox("twelve.wav", "-r 8000 -c 1", "synth 12 sine 300");
    ASSERT_TRUE(load(shortOne));
    EXPECT_FALSE(load(longOne));
    ASSERT_EQ(user.texts.size(), 1u);
    EXPECT_EQ(user.texts.back(), "The maximum duration allowed for impulse is 12 seconds");
    EXPECT_EQ(view->getDisplay()->getClip()->getFrameCount(), 4000) << "the previous impulse stays";
    EXPECT_STREQ(view->getNameText().getChars(), "Impulse: short.wav");
    EXPECT_TRUE(load(twelve)) << "twelve seconds exactly are allowed";
    EXPECT_EQ(user.texts.size(), 1u);
    EXPECT_FALSE(load(folder.file("missing.wav"))) << "no file, no impulse";
    EXPECT_EQ(view->getDisplay()->getClip()->getFrameCount(), 96000);
}

TEST_F(ConvolutionViewTest, LoadingStartsInTheStoredFolderAndEnablesPlay) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedHome = saved ? saved : "";
    setenv("XDG_DATA_HOME", folder.file("data").c_str(), 1);
    makeView();
    const std::string impulse = sox("room.wav", "-r 44100 -c 2", "synth 0.2 sine 500");
    user.fileGroups.push_back({ impulse });
    PAudioRunState::cancelRequested = false;
    view->getLoadButtonValue()->userSetValue(1);
    EXPECT_TRUE(PAudioRunState::cancelRequested) << "a running preview stops first";
    ASSERT_EQ(user.titles.size(), 1u);
    EXPECT_EQ(user.titles.back(), "Load Impulse File");
    ASSERT_EQ(user.startFolders.size(), 1u);
    EXPECT_NE(user.startFolders.back().find("/impulse"), std::string::npos)
        << "without a stored folder the application's impulse folder: " << user.startFolders.back();
    EXPECT_TRUE(view->getPlayButtonValue()->isEnabled());
    EXPECT_TRUE(view->showsChannelMenu());
    CmText stored;
    ASSERT_NE(process->getImpulsePath(), nullptr);
    process->getImpulsePath()->getFullPath(stored);
    EXPECT_EQ(std::string(stored.getChars()), impulse);

    // The next load starts where the last file came from; a cancelled choice changes nothing.
    view->getLoadButtonValue()->userSetValue(1);
    ASSERT_EQ(user.startFolders.size(), 2u);
    EXPECT_EQ(user.startFolders.back().rfind(folder.getPath(), 0), 0u) << user.startFolders.back();
    EXPECT_EQ(user.startFolders.back().find("/impulse"), std::string::npos);
    EXPECT_TRUE(view->showsChannelMenu());
    if (saved)
        setenv("XDG_DATA_HOME", savedHome.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST_F(ConvolutionViewTest, TheGainSliderAndBoxFollowEachOther) {
    makeView();
    struct Case {
        std::function<void()> change;
        float db;
        int slider;
    };
    const Case cases[] {
        { [&] { view->getGainSlider()->userSetValue(-600); }, -60.0f, -600 },
        { [&] { view->getGain()->userSetFloat(10.0f); }, 10.0f, 100 },
        { [&] { view->getGainSlider()->userSetValue(-123); }, -12.3f, -123 },
        { [&] { view->getGain()->userSetFloat(-3.5f); }, -3.5f, -35 },
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_NEAR(view->getGain()->getFloat(), c.db, 1e-4f);
        EXPECT_EQ(view->getGainSlider()->getValue(), c.slider);
    }
}

TEST_F(ConvolutionViewTest, ShapingChangesRestartThePassButPlayingDoesNot) {
    makeView();
    ASSERT_TRUE(load(sox("play.wav", "-r 44100 -c 1", "synth 0.1 sine 500")));
    const std::vector<std::pair<const char*, std::function<void()>>> restarting {
        { "first reflections", [&] { view->getFirstReflections()->userSetFloat(40.0f); } },
        { "after hall", [&] { view->getAfterHall()->userSetFloat(40.0f); } },
        { "first reflection length", [&] { view->getFirstReflectionLength()->userSetFloat(10.0f); } },
        { "reverb length", [&] { view->getReverbLength()->userSetFloat(60.0f); } },
        { "gain slider", [&] { view->getGainSlider()->userSetValue(-20); } },
        { "gain box", [&] { view->getGain()->userSetFloat(-4.0f); } },
        { "band", [&] { view->getBand(2)->userSetValue(30); } },
        { "reset", [&] { view->getResetButtonValue()->userSetValue(1); } },
    };
    for (const auto& [name, change] : restarting) {
        PAudioRunState::passRestart = false;
        change();
        EXPECT_TRUE(PAudioRunState::passRestart) << name;
    }
    PAudioRunState::passRestart = false;
    view->getPlayButtonValue()->userSetValue(1);
    EXPECT_FALSE(PAudioRunState::passRestart) << "auditioning the impulse leaves the pass alone";
}

TEST_F(ConvolutionViewTest, ResetAndValueTestStoreIntoTheProcess) {
    makeView();
    ASSERT_TRUE(load(sox("stamp.wav", "-r 44100 -c 2", "synth 0.1 sine 500")));
    view->getFirstReflections()->userSetFloat(30.0f);
    view->getAfterHall()->userSetFloat(20.0f);
    view->getFirstReflectionLength()->userSetFloat(12.5f);
    view->getReverbLength()->userSetFloat(80.0f);
    view->getGain()->userSetFloat(-6.0f);
    view->getBand(0)->userSetValue(10);
    view->getChannelChoice()->userSetValue(PConvolutionSettings::stereoImpulse);
    view->getZoom()->userSetValue(250);
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    const PConvolutionSettings& settings = process->getSettings();
    EXPECT_NEAR(settings.firstReflections, 0.30, 1e-6);
    EXPECT_NEAR(settings.afterHall, 0.20, 1e-6);
    EXPECT_NEAR(settings.firstReflectionLength, 0.125, 1e-6);
    EXPECT_NEAR(settings.reverbLength, 0.80, 1e-6);
    EXPECT_NEAR(settings.gain, 0.501187, 1e-4);
    EXPECT_EQ(settings.lowBand, 10.0);
    EXPECT_EQ(settings.channelMode, PConvolutionSettings::stereoImpulse);
    EXPECT_EQ(settings.zoom, 250.0);
    EXPECT_EQ(view->getDisplay()->getChannelMode(), PConvolutionSettings::stereoImpulse);
    ASSERT_NE(process->getImpulseStream(), nullptr) << "the shown impulse becomes the process's";
    EXPECT_EQ(process->getImpulseStream()->getChannelCount(), 2);

    view->getResetButtonValue()->userSetValue(1);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(settings.firstReflections, 1.0);
    EXPECT_EQ(settings.afterHall, 1.0);
    EXPECT_EQ(settings.reverbLength, 1.0);
    EXPECT_NEAR(settings.firstReflectionLength, 0.05, 1e-7);
    EXPECT_NEAR(settings.gain, 1.0, 1e-6);
    EXPECT_EQ(view->getGainSlider()->getValue(), 0);
    for (int band = 0; band < 3; ++band) EXPECT_EQ(view->getBand(band)->getValue(), 100);
    EXPECT_EQ(settings.zoom, 250.0) << "reset leaves the zoom";
}

TEST_F(ConvolutionViewTest, TheEnvelopeRisesFallsAndEndsWithTheKeptLength) {
    FSharedHolder<UIntValue> zoom(new UIntValue(1, 1000));
    zoom->setValue(50);
    FSharedHolder<UFloatValue> first(new UFloatValue(0.0f, 100.0f));
    FSharedHolder<UFloatValue> after(new UFloatValue(0.0f, 100.0f));
    FSharedHolder<UFloatValue> rise(new UFloatValue(0.0f, 25.0f));
    FSharedHolder<UFloatValue> kept(new UFloatValue(5.0f, 100.0f));
    first->setFloat(50.0f);
    after->setFloat(20.0f);
    rise->setFloat(10.0f);
    kept->setFloat(60.0f);
    const std::string stereo = sox("lanes.wav", "-r 44100 -c 2", "synth 0.5 sine 300");
    FSharedHolder<PAudioClip> impulse(new PAudioClip(nativePath(stereo).get()));
    PClipInterpView display(URect(0, 0, 200, 100), impulse.get(), zoom.get(), first.get(), after.get(), rise.get(),
                            kept.get(), PConvolutionSettings::stereoImpulse);
    // Rise over 20 columns from 0.5 to 1, fall to 0.2 at column 120, nothing after.
    EXPECT_DOUBLE_EQ(display.envelopeAt(0), 0.5);
    EXPECT_DOUBLE_EQ(display.envelopeAt(10), 0.75);
    EXPECT_DOUBLE_EQ(display.envelopeAt(20), 1.0);
    EXPECT_DOUBLE_EQ(display.envelopeAt(70), 0.6);
    EXPECT_DOUBLE_EQ(display.envelopeAt(120), 0.2);
    EXPECT_DOUBLE_EQ(display.envelopeAt(121), 0.0);
    EXPECT_DOUBLE_EQ(display.zoomFactor(), 0.5);

    struct Lanes {
        std::int32_t mode;
        std::vector<URect> lanes;
    };
    const Lanes modes[] {
        { PConvolutionSettings::leftImpulse, { URect(0, 50, 200, 100) } },
        { PConvolutionSettings::rightImpulse, { URect(0, 0, 200, 50) } },
        { PConvolutionSettings::stereoImpulse, { URect(0, 0, 200, 50), URect(0, 50, 200, 100) } },
    };
    for (const Lanes& m : modes) {
        display.setChannelMode(m.mode);
        EXPECT_EQ(rectsText(display.envelopeLanes()), rectsText(m.lanes)) << "mode " << m.mode;
    }
    // In the lower lane: from the centre (75) up to half level, to the top at the rise's end,
    // down to the after hall's level at the kept end and back to the centre.
    EXPECT_EQ(pointsText(display.envelopeOutline(URect(0, 50, 200, 100))), "(0,75)(0,63)(20,50)(120,70)(120,75)");

    // A kept length inside the rise ends the rising edge there.
    kept->setFloat(5.0f);
    rise->setFloat(20.0f);
    EXPECT_EQ(pointsText(display.envelopeOutline(URect(0, 0, 200, 100))), "(0,50)(0,25)(10,19)(10,50)");
}

TEST_F(ConvolutionViewTest, TheWaveformIsWeighedByEnvelopeAndZoomAndAMonoImpulseTakesTheWholeHeight) {
    makeView();
    ASSERT_TRUE(load(sox("flat.wav", "-r 44100 -c 1", "synth 1 square 100 gain -1")));
    PClipInterpView* display = view->getDisplay();
    EXPECT_EQ(rectsText(display->envelopeLanes()), rectsText({ URect(display->getWidth(), display->getHeight()) }))
        << "one lane for a mono impulse whatever the mode";
    view->getZoom()->userSetValue(100);
    view->getFirstReflections()->userSetFloat(0.0f);
    view->getFirstReflectionLength()->userSetFloat(25.0f);
    view->getAfterHall()->userSetFloat(100.0f);
    view->getReverbLength()->userSetFloat(50.0f);
    RecordingCanvas canvas(display->getWidth(), display->getHeight());
    ASSERT_TRUE(display->drawWaveform(canvas.port, URect(display->getWidth(), display->getHeight()), 0));
    const std::vector<std::uint8_t>& peaks = display->getPeakCache();
    const std::vector<std::uint8_t>& weighed = display->getWeightedCache();
    ASSERT_EQ(weighed.size(), peaks.size());
    const int width = display->getWidth();
    for (int column : { 0, width / 8, width / 4, width / 2 - 1, width / 2 + 1, width - 1 }) {
        const std::size_t at = static_cast<std::size_t>(column) * 2;
        EXPECT_EQ(weighed[at], PAudioClipViewer::limitedByte(peaks[at] * display->envelopeAt(column)))
            << "column " << column;
    }
    EXPECT_EQ(weighed[0], 0) << "the first reflections start from nothing";
    EXPECT_EQ(weighed[static_cast<std::size_t>(width - 1) * 2], 0) << "nothing beyond the kept length";
    EXPECT_GT(weighed[static_cast<std::size_t>(width / 3) * 2], 0);

    view->getZoom()->userSetValue(1000);
    ASSERT_TRUE(display->drawWaveform(canvas.port, URect(display->getWidth(), display->getHeight()), 0));
    EXPECT_EQ(display->getWeightedCache()[static_cast<std::size_t>(width / 3) * 2], 255) << "ten times is limited";
}

TEST_F(ConvolutionViewTest, WithoutAnImpulseTheDisplaySaysSo) {
    TestWindow* window = openWindow(URect(0, 0, 260, 140));
    auto* display = new PClipInterpView(URect(10, 10, 210, 110), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        PConvolutionSettings::leftImpulse);
    window->addSubview(display);
    display->invalidate();
    pump();
    bool drawn = false;
    for (int x = 40; x < 180 && !drawn; ++x)
        for (int y = 50; y < 70 && !drawn; ++y) drawn = clientPixelAt(window, x, y) != clientPixelAt(window, 12, 12);
    EXPECT_TRUE(drawn) << "the text is drawn in the middle";

    EXPECT_DOUBLE_EQ(display->zoomFactor(), 1.0) << "without a zoom value the waveform keeps its size";
    EXPECT_DOUBLE_EQ(display->envelopeAt(0), 1.0);
}
