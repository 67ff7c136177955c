// The crossfade editor in a real window on an Xvfb server of the suite's own:
// xdotool drags a point of the left curve with "Equal Gain" on, and a
// screenshot (ImageMagick's import) shows the mirrored right curve and a
// straight sum line at half the mix view's height.

#include "audio/MAudioEvent.h"
#include "audio/MAudioTrackEvent.h"
#include "audio/MAudioTrackFolder.h"
#include "audio/MCrossFade.h"
#include "audio/PAudioClip.h"
#include "audio/PAudioImage.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/fades/PCrossFadeEditView.h"
#include "audio/editors/fades/PCrossFadeEditor.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeMixView.h"
#include "audiofile/AudioImage.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "collect/CmArray.h"
#include "collect/FDependencies.h"
#include "devices/PDeviceLink.h"
#include "engine/MContext.h"
#include "engine/MInterpolator.h"
#include "engine/MListNode.h"
#include "engine/MRoot.h"
#include "gui/controls/UCheckBox.h"
#include "gui/drawing/UColor.h"
#include "gui/values/UValue.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/SdlScreenFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

using testsupport::runCommand;

namespace {

// Every pixel of a screen rectangle by colour (0xRRGGBB).
std::map<std::pair<int, int>, std::uint32_t> pixelsOf(const std::string& shot, const URect& area) {
    const std::string text = runCommand("timeout 60 convert " + shot + " -crop " + std::to_string(area.getWidth()) +
                                        "x" + std::to_string(area.getHeight()) + "+" + std::to_string(area.left) + "+" +
                                        std::to_string(area.top) + " -depth 8 txt:- 2>/dev/null");
    std::map<std::pair<int, int>, std::uint32_t> pixels;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        int x = 0;
        int y = 0;
        int r = 0;
        int g = 0;
        int b = 0;
        if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) != 5) continue;
        pixels[{ x, y }] = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
    }
    return pixels;
}

class CrossFadeScreenPeerTest : public SdlScreenFixture {
protected:
    void SetUp() override {
        SdlScreenFixture::SetUp();
        registerAudioHandlers();
        root.reset(new MRoot("Song"));
        root->setSampleRate(44100.0f);
        track = new MAudioTrackFolder(root.get(), PDeviceLink(), "Vox");
        static_cast<MListNode*>(root->getNode())->insertEvent(track);
        rootContext.reset(new MContext(root.get()));
        folderContext.reset(new MContext(rootContext.get(), track));
        context.reset(new MContext(folderContext.get(), track->getAudioTrackEvent()));
        first = clipOf("first.wav", "synth 2 sine 330 vol 0.6");
        second = clipOf("second.wav", "synth 2 sine 660 vol 0.6");
        left = place(first.get(), 0.0, 0);
        right = place(second.get(), 0.5, 4410);
        crossFade = FSharedHolder<MCrossFade>(new MCrossFade(right));
        left->setCrossFade(crossFade.get());
    }
    void TearDown() override {
        SdlScreenFixture::TearDown();
        crossFade.reset();
        context.reset();
        folderContext.reset();
        rootContext.reset();
        root.reset();
    }
    FSharedHolder<PAudioClip> clipOf(const std::string& name, const std::string& effects) {
        runCommand("timeout 60 sox -D -n -r 44100 -b 16 -c 1 '" + folder.file(name) + "' " + effects + " 2>/dev/null");
        FSharedHolder<PAudioClip> clip(new PAudioClip(nativePath(folder.file(name)).get()));
        clip->getAudioImage(true)->getPeakData()->build(0, 0);
        return clip;
    }
    MAudioEvent* place(PAudioClip* clip, double start, double offset) {
        auto* event = new MAudioEvent(clip);
        event->setStart(start);
        event->setOffset(offset);
        event->setLength(44100.0);
        static_cast<MListNode*>(track->getAudioTrackEvent()->getNode())->insertEvent(event);
        return event;
    }
    static std::string screenOf(UView* view, int x, int y) {
        UPoint point(x, y);
        view->localToScreen(point);
        return std::to_string(point.x) + " " + std::to_string(point.y);
    }

    testsupport::TemporaryFolder folder;
    FSharedHolder<MRoot> root;
    MAudioTrackFolder* track { nullptr };
    FSharedHolder<MContext> rootContext;
    FSharedHolder<MContext> folderContext;
    FSharedHolder<MContext> context;
    FSharedHolder<PAudioClip> first;
    FSharedHolder<PAudioClip> second;
    MAudioEvent* left { nullptr };
    MAudioEvent* right { nullptr };
    FSharedHolder<MCrossFade> crossFade;
};

TEST_F(CrossFadeScreenPeerTest, XdotoolDragsALeftPointAndTheScreenShowsTheMirrorAndAStraightSum) {
    PAudioFunctions(nullptr, nullptr).openCrossFadeEditor(left, context.get(), nullptr);
    CmArray found;
    UDesktop::get()->collectWindows(PAudioFunctions::crossFadeEditorClass, &found);
    ASSERT_EQ(found.getCount(), 1);
    auto* editor = dynamic_cast<PCrossFadeEditor*>(found.at(0));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(pumpUntil(
        [] { return !runCommand("xdotool search --onlyvisible --name '^Crossfade: ' 2>/dev/null").empty(); }));
    PCrossFadeEditView* view = editor->getView();
    view->getEqualGainSwitch()->getValueObject()->userSetValue(1);
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pumpFor(300);

    // Press on the left curve a third of the way in and drag the new point down.
    PFadeCurveEditor* curveEditor = view->getLeftEditor();
    const int w = curveEditor->getWidth();
    const int h = curveEditor->getHeight();
    const int x = w / 3;
    const int y = static_cast<int>(h - view->getLink()->getLeftCurve()->getValue(100.0 / 3) * h / 100.0);
    ASSERT_TRUE(runBeside("xdotool mousemove " + screenOf(curveEditor, x, y) + " sleep 0.3 mousedown 1 sleep 0.2 " +
                          "mousemove " + screenOf(curveEditor, x, y + 5) + " sleep 0.2 mousemove " +
                          screenOf(curveEditor, x, h - 10) + " sleep 0.3 mouseup 1 sleep 0.3"));
    FDependencies::getGlobal()->flushDeferred(nullptr);
    pumpFor(500);

    MInterpolator* l = view->getLink()->getLeftCurve();
    MInterpolator* r = view->getLink()->getRightCurve();
    ASSERT_GE(l->getPointCount(), 3) << "the drag added a point";
    ASSERT_EQ(r->getPointCount(), l->getPointCount()) << "mirrored";
    for (int i = 0; i < l->getPointCount(); ++i) {
        const double px = l->getPoint(i)->x;
        EXPECT_NEAR(l->getValue(px) + r->getValue(px), 100.0, 1e-9) << "at " << px;
    }
    EXPECT_LT(l->getValue(100.0 / 3), 40.0) << "the point went down";

    const std::string shot = folder.file("crossfade.png");
    runCommand("timeout 60 import -window root '" + shot + "' 2>&1");
    PFadeMixView* mix = view->getMixView();
    UPoint origin(0, 0);
    mix->localToScreen(origin);
    const URect area(origin.x, origin.y, origin.x + mix->getWidth(), origin.y + mix->getHeight());
    const std::uint32_t sumColour = UColor(PFadeMixView::averageColour).getRgb() & 0xFFFFFF;
    std::set<int> rows;
    int count = 0;
    for (const auto& [point, colour] : pixelsOf(shot, area))
        if (colour == sumColour) {
            rows.insert(point.second);
            ++count;
        }
    EXPECT_GT(count, mix->getWidth() / 2) << "the sum line is on the screen";
    EXPECT_EQ(rows, (std::set<int> { mix->getHeight() / 2 })) << "straight at half height";
}

}  // namespace
