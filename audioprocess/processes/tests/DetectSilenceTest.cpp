// Detect Silence: regions of sox's bursts to the frame, the strict open and
// inclusive close, gaps, rolls, names, many regions, the preview's strip, the
// action handed to the editor, the alert, the view's rules and the record.

#include "audio/MAudioEvent.h"
#include "audio/PDbValue.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/processes/PEvtDetectionView.h"
#include "audioprocess/processes/PEvtdetection.h"
#include "audioprocess/tests/ProcessPeer.h"
#include "collect/CmContainer.h"
#include "collect/CmIterator.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FStreamArchive.h"
#include "graphed/GAction.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"

#include <utility>

namespace {

using Span = std::pair<std::int64_t, std::int64_t>;

// Keeps what an editor is handed.
class ActionTarget : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        if (!message->isId(GAction::submitMessage)) return 0;
        auto* action = dynamic_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (!action) return 0;
        name = action->getName().getChars();
        category = action->getCategory().getChars();
        asRegions = action->getIntAttribute("AddAsRegions");
        asEvents = action->getIntAttribute("AddAsEvents");
        event = action->getObjectAttribute("AudioEvent");
        regions.clear();
        if (auto* list = dynamic_cast<CmContainer*>(action->getObjectAttribute("ListRegions")))
            for (auto walk = list->createIterator(); !walk->isDone();)
                if (auto* region = dynamic_cast<MRegionMarker*>(walk->next()))
                    regions.emplace_back(region->getName()->getChars(),
                                         Span { static_cast<std::int64_t>(region->getStart()),
                                                static_cast<std::int64_t>(region->getLength()) });
        return 1;
    }
    std::string name;
    std::string category;
    std::intptr_t asRegions { -1 };
    std::intptr_t asEvents { -1 };
    CmObject* event { nullptr };
    std::vector<std::pair<std::string, Span>> regions;
};

class DetectSilenceTest : public ProcessPeerTest {
protected:
    // A detection over the whole clip; thresholds in thousandths, times in ms.
    FSharedHolder<PEvtdetection> detection(std::int32_t open, std::int32_t close, std::int32_t minOpen,
                                           std::int32_t minClose) {
        FSharedHolder<PEvtdetection> work(new PEvtdetection);
        work->setDetectionRange(clip.get(), 0, clip->getFrameCount());
        PEvtDetectionSettings& s = work->getSettings();
        s.openThreshold = open;
        s.closeThreshold = close;
        s.minOpen = minOpen;
        s.minClose = minClose;
        s.preRoll = s.postRoll = 0;
        s.regionName = "Region";
        s.autoNumberStart = 1;
        return work;
    }
    static std::vector<Span> spans(const PEvtdetection& work) {
        std::vector<Span> found;
        for (const auto& region : work.getRegions())
            found.emplace_back(static_cast<std::int64_t>(region->getStart()),
                               static_cast<std::int64_t>(region->getLength()));
        return found;
    }
    static std::vector<float> level(std::initializer_list<std::pair<int, float>> runs) {
        std::vector<float> samples;
        for (const auto& [count, value] : runs) samples.insert(samples.end(), static_cast<std::size_t>(count), value);
        return samples;
    }
};

}  // namespace

TEST_F(DetectSilenceTest, SoxBurstsGiveRegionsToTheFramePeer) {
    // Twice: 1000 silent frames, a 4410-frame square burst, 5000 silent frames.
    // The rate goes before -n so that the square is made at it, not resampled.
    const std::string one = file("one.wav");
    run("sox -D -r 44100 -n -b 16 -c 1 '" + one + "' synth 4410s square 100 vol 0.5 pad 1000s 5000s");
    run("sox '" + one + "' '" + one + "' '" + file("bursts.wav") + "'");
    openClip(file("bursts.wav"));
    ASSERT_EQ(clip->getFrameCount(), 2 * 10410);
    FSharedHolder<PEvtdetection> work = detection(175, 75, 10, 10);
    ASSERT_TRUE(work->compute());
    // Each ends at the first silent frame once open 441 frames.
    EXPECT_EQ(spans(*work), (std::vector<Span> { { 1000, 4410 }, { 11410, 4410 } }));
    EXPECT_STREQ(work->getRegions()[1]->getName()->getChars(), "Region 2");
}

TEST_F(DetectSilenceTest, OpensAboveTheOpenThresholdAndClosesAtTheCloseOne) {
    // 0.25 and 0.125 are exact in floats: thresholds 250 and 125.
    openClip(floatWave("edges.wav",
                       level({ { 100, 0.25f }, { 10, 0.2501f }, { 50, 0.2f }, { 1, 0.125f }, { 100, 0.0f } }), 1));
    FSharedHolder<PEvtdetection> work = detection(250, 125, 1, 0);
    ASSERT_TRUE(work->compute());
    EXPECT_EQ(spans(*work), (std::vector<Span> { { 100, 60 } })) << "opens at 100 exactly, closes at 160";

    // Stereo: either channel opens; a signal to the end ends the region there.
    std::vector<float> stereo(400, 0.0f);
    for (int f = 150; f < 200; ++f) stereo[static_cast<std::size_t>(2 * f + 1)] = 0.5f;
    openClip(floatWave("right.wav", stereo, 2));
    FSharedHolder<PEvtdetection> right = detection(250, 125, 0, 0);
    ASSERT_TRUE(right->compute());
    EXPECT_EQ(spans(*right), (std::vector<Span> { { 150, 50 } }));
    openClip(floatWave("tail.wav", level({ { 100, 0.0f }, { 100, 0.5f } }), 1));
    FSharedHolder<PEvtdetection> tail = detection(250, 125, 0, 0);
    ASSERT_TRUE(tail->compute());
    EXPECT_EQ(spans(*tail), (std::vector<Span> { { 100, 100 } }));
}

TEST_F(DetectSilenceTest, ShortGapsJoinShortBurstsLastTheMinimumAndRollsMerge) {
    // 1 ms = 44 frames. Two bursts 20 frames apart with a minimum close of 1 ms: one region.
    openClip(
        floatWave("gap.wav", level({ { 100, 0.0f }, { 100, 0.5f }, { 20, 0.0f }, { 100, 0.5f }, { 300, 0.0f } }), 1));
    FSharedHolder<PEvtdetection> joined = detection(250, 125, 1, 1);
    ASSERT_TRUE(joined->compute());
    EXPECT_EQ(spans(*joined), (std::vector<Span> { { 100, 220 } }));

    // A 5-frame burst with a 1 ms minimum open lasts 44 - 1 frames... and closes at the first quiet frame after.
    openClip(floatWave("short.wav", level({ { 50, 0.0f }, { 5, 0.5f }, { 200, 0.0f } }), 1));
    FSharedHolder<PEvtdetection> brief = detection(250, 125, 1, 0);
    ASSERT_TRUE(brief->compute());
    EXPECT_EQ(spans(*brief), (std::vector<Span> { { 50, 43 } }));

    // Rolls: 1 ms each side; the first region starts at 0, touching ones merge, ends stay in the range.
    openClip(floatWave("rolls.wav", level({ { 10, 0.5f }, { 60, 0.0f }, { 10, 0.5f }, { 20, 0.0f } }), 1));
    FSharedHolder<PEvtdetection> rolled = detection(250, 125, 0, 0);
    rolled->getSettings().preRoll = 1;
    rolled->getSettings().postRoll = 1;
    ASSERT_TRUE(rolled->compute());
    EXPECT_EQ(spans(*rolled), (std::vector<Span> { { 0, 100 } }));
}

TEST_F(DetectSilenceTest, SixThousandBurstsGiveSixThousandNamedRegions) {
    std::vector<float> samples;
    for (int b = 0; b < 6000; ++b) {
        samples.insert(samples.end(), 20, 0.5f);
        samples.insert(samples.end(), 20, 0.0f);
    }
    openClip(floatWave("many.wav", samples, 1));
    FSharedHolder<PEvtdetection> work = detection(250, 125, 0, 0);
    work->getSettings().regionName = "";
    ASSERT_TRUE(work->compute());
    ASSERT_EQ(work->getRegions().size(), 6000u);
    EXPECT_EQ(spans(*work).back(), (Span { 5999 * 40, 20 }));
    EXPECT_STREQ(work->getRegions()[0]->getName()->getChars(), " 1");
    EXPECT_STREQ(work->getRegions()[1]->getName()->getChars(), " 2");
}

TEST_F(DetectSilenceTest, ConfirmingHandsTheRegionsToTheEditorOrAlerts) {
    openClip(floatWave("silent.wav", std::vector<float>(500, 0.0f), 1));
    FSharedHolder<PEvtdetection> silent = detection(250, 125, 0, 0);
    ActionTarget target;
    silent->setActionContext(nullptr, &target);
    EXPECT_FALSE(silent->compute()) << "no region: the run fails";
    EXPECT_FALSE(silent->confirm());
    EXPECT_EQ(user.texts, std::vector<std::string> { "No region detected!" });
    EXPECT_TRUE(target.name.empty());

    openClip(floatWave("one.wav", level({ { 100, 0.0f }, { 50, 0.5f }, { 100, 0.0f } }), 1));
    struct Case {
        bool events, regions;
        const char* name;
    };
    for (const Case& c : { Case { true, false, "Strip Silence" }, Case { false, true, "Regions from Detect Silence" },
                           Case { true, true, "Events+Regions from Detect Silence" } }) {
        FSharedHolder<PEvtdetection> work = detection(250, 125, 0, 0);
        work->setDetectionRange(clip.get(), 20, 200);
        work->getSettings().addEvent = c.events;
        work->getSettings().addRegion = c.regions;
        work->getSettings().autoNumberStart = 5;
        work->setActionContext(nullptr, &target);
        EXPECT_TRUE(work->handleCommand(PEvtdetection::computeCommand));
        ASSERT_TRUE(work->confirm());
        EXPECT_EQ(target.name, c.name);
        EXPECT_EQ(target.category, "Audio");
        EXPECT_EQ(target.asEvents, c.events ? 1 : 0);
        EXPECT_EQ(target.asRegions, c.regions ? 1 : 0);
        ASSERT_EQ(target.regions.size(), 1u);
        EXPECT_EQ(target.regions[0].first, "Region 5");
        EXPECT_EQ(target.regions[0].second, (Span { 100, 50 })) << "in clip frames";
        EXPECT_EQ(spans(*work), (std::vector<Span> { { 80, 50 } })) << "from the work start";
    }
}

TEST_F(DetectSilenceTest, ThePreviewSilencesAllButTheRegionsEndsIncluded) {
    openClip(floatWave("strip.wav", level({ { 10, 0.0f }, { 10, 0.5f }, { 10, 0.0f } }), 1));
    FSharedHolder<PEvtdetection> work = detection(250, 125, 0, 0);
    std::vector<float> block(30, 0.3f);
    {
        PEvtdetectionProcessor processor(work.get(), work->getSettings(), 44100.0);
        ASSERT_TRUE(processor.begin());
        processor.process(block.data(), 30);
        EXPECT_EQ(block, std::vector<float>(30, 0.3f)) << "no regions: unchanged";
    }
    ASSERT_TRUE(work->compute());
    ASSERT_EQ(spans(*work), (std::vector<Span> { { 10, 10 } }));
    PEvtdetectionProcessor processor(work.get(), work->getSettings(), 44100.0);
    ASSERT_TRUE(processor.begin());
    processor.process(block.data(), 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(block[static_cast<std::size_t>(i)], i >= 10 && i <= 20 ? 0.3f : 0.0f) << i;
}

TEST_F(DetectSilenceTest, TheViewKeepsThresholdsInOrderAndOneTargetOn) {
    openClip(floatWave("view.wav", level({ { 100, 0.0f }, { 50, 0.5f }, { 100, 0.0f } }), 1));
    FSharedHolder<PEvtdetection> work = detection(175, 75, 0, 0);
    work->getSettings().modeLinked = 0;
    work->getSettings().addRegion = false;
    work->getSettings().addEvent = true;
    FSharedHolder<PEvtDetectionView> view(static_cast<PEvtDetectionView*>(work->createView(0)));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_STREQ(view->getCountText(), "0  Regions Detected");
    EXPECT_NEAR(view->getOpenValue()->getFloat(), -15.14f, 0.01f);
    FMessage test(PAudioProcessDialog::valueTestMessage);
    EXPECT_EQ(view->handleMessage(&test), 1);
    EXPECT_EQ(work->getSettings().openThreshold, 174);
    EXPECT_EQ(work->getSettings().closeThreshold, 75);

    view->getCloseValue()->userSetFloat(-10.0f);
    EXPECT_EQ(view->getOpenValue()->getFloat(), -10.0f) << "the open threshold rises with it";
    view->getOpenValue()->userSetFloat(-30.0f);
    EXPECT_EQ(view->getCloseValue()->getFloat(), -30.0f) << "the close threshold falls with it";
    view->getOpenValue()->userSetFloat(-20.0f);
    EXPECT_EQ(view->getCloseValue()->getFloat(), -30.0f);
    view->getLinked()->userSetValue(1);
    EXPECT_EQ(view->getCloseValue()->getFloat(), -20.0f);

    EXPECT_FALSE(view->getRegionName()->isEnabled());
    view->getAddEvent()->userSetValue(0);
    EXPECT_EQ(view->getAddRegion()->getValue(), 1) << "never both off";
    EXPECT_TRUE(view->getRegionName()->isEnabled());
    view->getAddRegion()->userSetValue(0);
    EXPECT_EQ(view->getAddEvent()->getValue(), 1);

    view->getMinOpen()->setValue(1);
    view->getOpenValue()->userSetFloat(-12.0f);
    view->getDetectValue()->userSetValue(1);
    EXPECT_STREQ(view->getCountText(), "1 Regions Detected");
    EXPECT_EQ(work->getSettings().mode, 0);
}

TEST(DetectSilenceRecord, EverySettingComesBack) {
    FSharedHolder<PEvtdetection> work(new PEvtdetection);
    PEvtDetectionSettings& s = work->getSettings();
    s.openThreshold = 300;
    s.closeThreshold = 40;
    s.preRoll = 12;
    s.addRegion = true;
    s.addEvent = false;
    s.regionName = "Take";
    s.autoNumberStart = 7;
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(writer.writeObject(work.get(), false));
    }
    stream.rewind();
    FStreamArchive reader(&stream, false);
    FSharedHolder<PEvtdetection> back(dynamic_cast<PEvtdetection*>(reader.readObject("PEvtdetection", false)));
    ASSERT_NE(back.get(), nullptr);
    const PEvtDetectionSettings& b = back->getSettings();
    EXPECT_EQ(b.openThreshold, 300);
    EXPECT_EQ(b.closeThreshold, 40);
    EXPECT_EQ(b.preRoll, 12);
    EXPECT_TRUE(b.addRegion);
    EXPECT_FALSE(b.addEvent);
    EXPECT_STREQ(b.regionName.getChars(), "Take");
    EXPECT_EQ(b.autoNumberStart, 7);
}
