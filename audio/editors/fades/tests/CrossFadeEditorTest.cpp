// The crossfade editor: equal gain mirroring, the equal power pair and its
// controls, the length's own format kept across dialogs and the control
// swapped for the musical format, the dialog's own apply, closing when the
// right event goes, and the whole-crossfade preview against python3's mix
// of sox-made sources.

#include "audio/MCrossFade.h"
#include "audio/editors/PAudioFunctions.h"
#include "audio/editors/fades/MEqualPowerInterpolator.h"
#include "audio/editors/fades/PClipInterpolatorView.h"
#include "audio/editors/fades/PCrossFadeEditView.h"
#include "audio/editors/fades/PCrossFadeEditor.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeCurveEditor.h"
#include "audio/editors/fades/PFadeMixView.h"
#include "audio/editors/fades/PFadeShapes.h"
#include "audio/editors/fades/tests/FadeEditorFixture.h"
#include "audiofile/AudioAccessor.h"
#include "audiofile/AudioCluster.h"
#include "collect/CmArray.h"
#include "collect/CmIterator.h"
#include "collect/FDependencies.h"
#include "devices/PPreviewer.h"
#include "devices/PStudio.h"
#include "engine/MFramedSpline.h"
#include "engine/MLinearInterpolator.h"
#include "engine/MPoint.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UValue.h"
#include "media/PMediaDescriptor.h"
#include "testsupport/RunCommand.h"
#include "transport/TTimeControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::vector<PCrossFadeEditor*> openCrossFadeEditors() {
    std::vector<PCrossFadeEditor*> editors;
    CmArray found;
    UDesktop::get()->collectWindows(PAudioFunctions::crossFadeEditorClass, &found);
    for (auto walk = found.createIterator(); !walk->isDone();)
        if (auto* editor = dynamic_cast<PCrossFadeEditor*>(walk->next())) editors.push_back(editor);
    return editors;
}

void deliverChanges() {
    if (FDependencies* table = FDependencies::getGlobal()) table->flushDeferred(nullptr);
}

void userSets(UControl* control, int value) {
    control->getValueObject()->userSetValue(value);
    deliverChanges();
}

class CrossFadeEditorTest : public FadeEditorFixture {
protected:
    void SetUp() override {
        FadeEditorFixture::SetUp();
        high = clipWithPeaks(sox("xhigh.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 880 vol 0.5"));
        low = clipWithPeaks(sox("xlow.wav", "-r 44100 -b 16 -c 1", "synth 2 sine 220 vol 0.5"));
        left = place(high.get(), 0.0, 1.0, 0, "Left");
        right = place(low.get(), 0.9, 1.0, 2205, "Right");
        crossFade = FSharedHolder<MCrossFade>(new MCrossFade(right));
        left->setCrossFade(crossFade.get());
    }
    PCrossFadeEditor* open() {
        PAudioFunctions(nullptr, nullptr).openCrossFadeEditor(left, context.get(), nullptr);
        const auto editors = openCrossFadeEditors();
        return editors.empty() ? nullptr : editors.front();
    }
    static void press(PCrossFadeEditor* editor, std::int32_t tag) {
        FSharedHolder<UValue> value(new UValue());
        value->setClient(nullptr, tag);
        editor->update(value.get(), UValue::valueChanged);
    }

    FSharedHolder<PAudioClip> high;
    FSharedHolder<PAudioClip> low;
    MAudioEvent* left { nullptr };
    MAudioEvent* right { nullptr };
    FSharedHolder<MCrossFade> crossFade;
};

TEST_F(CrossFadeEditorTest, OkClickedOrReturnAppliesTheChangedCurvesAndCloses) {
    for (const bool byKey : { false, true }) {
        SCOPED_TRACE(byKey ? "Return" : "OK clicked");
        PCrossFadeEditor* editor = open();
        ASSERT_NE(editor, nullptr);
        pump();
        const MInterpolator* before = crossFade->getLeftCurve();
        PFadeShapes::applyTableShape(editor->getView()->getLink()->getLeftCurve(), PFadeShapes::falling, byKey ? 2 : 0);
        const int points = editor->getView()->getLink()->getLeftCurve()->getPointCount();
        chooseOk(editor, byKey);
        ASSERT_NE(crossFade->getLeftCurve(), before) << "the changed curve applied";
        EXPECT_EQ(crossFade->getLeftCurve()->getPointCount(), points);
        EXPECT_TRUE(openCrossFadeEditors().empty()) << "OK closes the dialog";
    }
}

TEST_F(CrossFadeEditorTest, OpensOnBothCurvesAndClipsOverTheOverlap) {
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    EXPECT_STREQ(editor->getTitle().getChars(), "Crossfade: Left (xhigh) -> Right (xlow)");
    PCrossFadeEditView* view = editor->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getLeftEditor()->getClipView()->getClip(), high.get());
    EXPECT_EQ(view->getRightEditor()->getClipView()->getClip(), low.get());
    const double length = crossFade->getLength(context.get());
    EXPECT_GT(length, 0.0);
    EXPECT_EQ(view->getLeftEditor()->getClipView()->getLength(), static_cast<std::int64_t>(length * rate));
    EXPECT_EQ(view->getRightEditor()->getClipView()->getStart(),
              std::llround(crossFade->getRightOffset(context.get()) * rate));
    EXPECT_NEAR(view->getLength(), length, 1e-9);
    EXPECT_EQ(view->getLink()->getLeftCurve()->getMaxX(), 100.0);
}

TEST_F(CrossFadeEditorTest, EqualGainMirrorsADraggedPointSoThePairSumsToAHundred) {
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    PCrossFadeEditView* view = editor->getView();
    userSets(view->getEqualGainSwitch(), 1);
    PCurveLink* pair = view->getLink();
    // Drag the left curve's middle as the editor would: a new point, then the curve's notice.
    MInterpolator* leftCurve = pair->getLeftCurve();
    leftCurve->addPoint(MPoint(30, 85));
    leftCurve->update();
    deliverChanges();
    MInterpolator* rightCurve = view->getLink()->getRightCurve();
    EXPECT_EQ(view->getLastEdited(), PCrossFadeEditView::leftEdited);
    ASSERT_EQ(rightCurve->getPointCount(), leftCurve->getPointCount()) << "the mirrored point arrived at once";
    for (int i = 0; i < leftCurve->getPointCount(); ++i) {
        const double x = leftCurve->getPoint(i)->x;
        EXPECT_NEAR(leftCurve->getValue(x) + rightCurve->getValue(x), 100.0, 1e-9) << "at " << x;
    }
    EXPECT_EQ(view->getLink()->getLeftCurve(), leftCurve) << "the edited curve stays the user's";
}

TEST_F(CrossFadeEditorTest, EqualPowerInstallsThePowerPairAndOffRestoresTheKinds) {
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    PCrossFadeEditView* view = editor->getView();
    userSets(view->getEqualGainSwitch(), 1);
    const int leftKind = view->getKindSwitch(0)->getSelection();
    const int rightKind = view->getKindSwitch(1)->getSelection();
    userSets(view->getEqualPowerSwitch(), 1);
    EXPECT_EQ(view->getEqualGainSwitch()->getValue(), 0) << "Equal Gain unchecked";
    EXPECT_FALSE(view->getKindSwitch(0)->getSelectionValue()->isEnabled());
    EXPECT_FALSE(view->getKindSwitch(1)->getSelectionValue()->isEnabled());
    EXPECT_EQ(view->getMixView()->getSumLineMode(), PFadeMixView::powerLine);
    auto* l = dynamic_cast<MEqualPowerInterpolator*>(view->getLink()->getLeftCurve());
    auto* r = dynamic_cast<MEqualPowerInterpolator*>(view->getLink()->getRightCurve());
    ASSERT_TRUE(l && r);
    EXPECT_NEAR(l->getValue(50), 70.71, 0.005);
    EXPECT_NEAR(r->getValue(25), 50.0, 1e-9);
    EXPECT_EQ(view->getLeftEditor()->getModel(), l) << "the editors show the pair";
    EXPECT_EQ(view->getLeftEditor()->getMinPointCount(), 3);
    EXPECT_EQ(view->getEqualPowerSwitch()->getValue(), 1) << "the pair keeps the switch on";

    userSets(view->getEqualPowerSwitch(), 0);
    EXPECT_TRUE(view->getKindSwitch(0)->getSelectionValue()->isEnabled());
    MInterpolator* back = view->getLink()->getLeftCurve();
    EXPECT_EQ(PFadeShapes::curveKind(back), leftKind) << "the kind the switch shows";
    EXPECT_EQ(PFadeShapes::curveKind(view->getLink()->getRightCurve()), rightKind);
    ASSERT_EQ(back->getPointCount(), 3) << "the same three points";
    EXPECT_NEAR(back->getPoint(1)->y, 70.71, 0.005);
    EXPECT_EQ(view->getMixView()->getSumLineMode(), PFadeMixView::averageLine);
    EXPECT_EQ(view->getLeftEditor()->getMinPointCount(), 2);
}

TEST_F(CrossFadeEditorTest, TheOwnLengthFormatSurvivesReopeningAndMusicalSwapsTheControl) {
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    PCrossFadeEditView* view = editor->getView();
    EXPECT_NE(dynamic_cast<TTimeControl*>(view->getLengthControl()), nullptr) << "seconds at first";
    userSets(view->getDomainMenu(), TTimeDomain::kindCount + 2);  // "Use Own Domain"
    EXPECT_TRUE(view->isOwnDomain());
    userSets(view->getDomainMenu(), TTimeDomain::samples);
    EXPECT_EQ(view->getLengthDomain(), TTimeDomain::samples);
    view->setLengthDomain(TTimeDomain::seconds, false);
    EXPECT_EQ(view->getLengthDomain(), TTimeDomain::samples) << "the opening editor's format does not reach it";

    const double length = view->getLength();
    view->setLengthDomain(PCrossFadeEditView::musicalFormat, true);
    EXPECT_NE(dynamic_cast<UTextEdit*>(view->getLengthControl()), nullptr) << "musical: an edit field";
    EXPECT_NEAR(view->getLength(), length, 1e-6);
    view->setLengthDomain(TTimeDomain::seconds, true);
    EXPECT_NE(dynamic_cast<TTimeControl*>(view->getLengthControl()), nullptr);
    view->setLengthDomain(TTimeDomain::samples, true);

    editor->close();
    pump();
    PCrossFadeEditor* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->getView()->isOwnDomain());
    EXPECT_EQ(again->getView()->getLengthDomain(), TTimeDomain::samples);
}

TEST_F(CrossFadeEditorTest, TheOwnApplyIgnoresTheNextNodeChangeAndDeletingTheRightEventCloses) {
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    PClipInterpolatorView* strip = editor->getView()->getLeftEditor()->getClipView();
    const std::int64_t synced = strip->getStart();
    press(editor, PCrossFadeEditor::applyTag);
    EXPECT_FALSE(editor->isAppliedByMe()) << "unchanged curves: no command";

    PFadeShapes::applyTableShape(editor->getView()->getLink()->getLeftCurve(), PFadeShapes::falling, 1);
    deliverChanges();
    press(editor, PCrossFadeEditor::applyTag);
    EXPECT_TRUE(editor->isAppliedByMe());
    EXPECT_EQ(crossFade->getLeftCurve()->getPointCount(), 5) << "the command took the curve";
    MDataNode* node = context->getNode();
    strip->setStart(synced + 7);
    node->extendRange(left->getStart(), left->getStart() + left->getLength(), true);
    editor->update(node, 0);
    EXPECT_EQ(strip->getStart(), synced + 7) << "the first change after the own apply is ignored";
    editor->update(node, 0);
    EXPECT_EQ(strip->getStart(), synced) << "the next one resynchronises";

    trackNode()->removeEvent(right);
    node->extendRange(right->getStart(), right->getStart() + right->getLength(), true);
    editor->update(node, 0);
    pump();
    EXPECT_TRUE(openCrossFadeEditors().empty());
    node->changeDone();
    right->release();
}

// A clip player that notes what it is handed and plays until stopped.
class NotingPreviewer : public PPreviewer {
public:
    void play(CmObject* medium, std::int64_t first, std::int64_t count, CmObject* owner, float gain) override {
        played.push_back({ medium, first, count });
        PPreviewer::play(medium, first, count, owner, gain);
    }
    struct Played {
        CmObject* medium;
        std::int64_t first;
        std::int64_t count;
    };
    std::vector<Played> played;
};

TEST_F(CrossFadeEditorTest, PreviewsPlayEachSideAndTheButtonsFollowThePlayer) {
    PStudio studio;
    ASSERT_EQ(PStudio::get(), &studio);
    FSharedHolder<NotingPreviewer> player(new NotingPreviewer());
    ASSERT_TRUE(studio.registerPreviewer(player.get(), PMediaDescriptor::audioClipClass));
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    PCrossFadeEditView* view = editor->getView();
    PClipInterpolatorView* leftStrip = view->getLeftEditor()->getClipView();

    userSets(view->getPlayButton(PCrossFadeEditView::playLeftFadeTag), 1);
    ASSERT_EQ(player->played.size(), 1U);
    EXPECT_EQ(player->played[0].medium, view->getPreviewClip()) << "a rendered clip of its own";
    EXPECT_EQ(player->played[0].first, 0);
    EXPECT_EQ(player->played[0].count, leftStrip->getLength());
    UTextButton* fade = view->getPlayButton(PCrossFadeEditView::playLeftFadeTag);
    EXPECT_EQ(fade->getTitle(), "Stop");
    EXPECT_EQ(fade->getValueObject()->getTag(), PCrossFadeEditView::stopTag);
    EXPECT_TRUE(view->getPlayButton(PCrossFadeEditView::playLeftDryTag)->isDisabled());
    press(editor, PCrossFadeEditor::cancelTag);
    pump();
    EXPECT_EQ(openCrossFadeEditors().size(), 1U) << "Cancel waits while a preview plays";

    userSets(fade, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(fade->getTitle(), "Play Fade");
    EXPECT_EQ(fade->getValueObject()->getTag(), PCrossFadeEditView::playLeftFadeTag);
    EXPECT_FALSE(view->getPlayButton(PCrossFadeEditView::playLeftDryTag)->isDisabled());
    EXPECT_EQ(view->getPreviewClip(), nullptr) << "released once the player stops";

    userSets(view->getPlayButton(PCrossFadeEditView::playRightDryTag), 1);
    ASSERT_EQ(player->played.size(), 2U);
    EXPECT_EQ(player->played[1].medium, low.get()) << "dry: the clip itself";
    EXPECT_EQ(player->played[1].first, view->getRightEditor()->getClipView()->getStart());
    player->stop();
    editor->close();
    pump();
    studio.unregisterPreviewer(player.get());
}

// Frames of a mono stream as floats.
std::vector<float> floatFrames(AudioStream* stream) {
    FSharedHolder<AudioAccessor> accessor(new AudioAccessor(stream, 0, false));
    accessor->setSampleType(AudioStream::floatSamples);
    accessor->setBitsPerSample(32);
    accessor->setChannelLayout(AudioStream::interleaved);
    std::vector<float> frames(static_cast<std::size_t>(stream->getLength()));
    accessor->setPosition(0);
    const std::int64_t read = accessor->readFrames(stream->getLength(), frames.data());
    frames.resize(static_cast<std::size_t>(std::max<std::int64_t>(read, 0)));
    return frames;
}

TEST_F(CrossFadeEditorTest, ThePowerPairPreviewEqualsTheSquareRootMixOfTheSources) {
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    PCrossFadeEditView* view = editor->getView();
    userSets(view->getEqualPowerSwitch(), 1);
    FSharedHolder<PAudioClip> preview(view->renderPreview(PCrossFadeEditView::playCrossfadeTag));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->getPool(), nullptr) << "a preview clip never enters a pool";
    const std::vector<float> ours = floatFrames(preview->getAudioCluster());
    const std::int64_t leftStart = view->getLeftEditor()->getClipView()->getStart();
    const std::int64_t rightStart = view->getRightEditor()->getClipView()->getStart();
    const std::int64_t length = view->getLeftEditor()->getClipView()->getLength();
    ASSERT_EQ(static_cast<std::int64_t>(ours.size()), length);
    const std::string script = folder.file("mix.py");
    std::ofstream(script) << "import wave, struct, math, sys\n"
                             "def frames(p):\n"
                             "    w = wave.open(p); d = w.readframes(w.getnframes())\n"
                             "    return [s / 32768.0 for s in struct.unpack('<%dh' % (len(d) // 2), d)]\n"
                             "l = frames(sys.argv[1]); r = frames(sys.argv[2])\n"
                             "ls, rs, n = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])\n"
                             "for i in range(n):\n"
                             "    w = i / n\n"
                             "    print('%.9f' % (math.sqrt(w) * r[rs + i] + math.sqrt(1 - w) * l[ls + i]))\n";
    const std::string expected = testsupport::runCommand(
        "timeout 60 python3 '" + script + "' '" + folder.file("xhigh.wav") + "' '" + folder.file("xlow.wav") + "' " +
        std::to_string(leftStart) + " " + std::to_string(rightStart) + " " + std::to_string(length));
    std::istringstream lines(expected);
    double value = 0.0;
    std::size_t n = 0;
    double worst = 0.0;
    while (lines >> value && n < ours.size()) worst = std::max(worst, std::abs(value - ours[n++]));
    EXPECT_EQ(n, ours.size());
    // The 16-bit sources reach the mix as floats: within one of their steps.
    EXPECT_LT(worst, 1.0 / 32768) << "largest difference";
}

}  // namespace

namespace {

// The kind switch of the rising curve: linear shows a straight curve in its editor, and the fade
// it previews follows straight lines between the same points.
TEST_F(CrossFadeEditorTest, TheKindSwitchChangesTheCurveShownAndThePreviewHeard) {
    PCrossFadeEditor* editor = open();
    ASSERT_NE(editor, nullptr);
    PCrossFadeEditView* view = editor->getView();
    // A shape with points between its ends, where a spline and straight lines part.
    PFadeShapes::applyTableShape(view->getLink()->getRightCurve(), PFadeShapes::rising, 2);
    deliverChanges();
    URadioGroup* kind = view->getKindSwitch(1);
    const int before = kind->getSelection();
    const int wanted = before == 0 ? 1 : 0;
    FSharedHolder<PAudioClip> first(view->renderPreview(PCrossFadeEditView::playRightFadeTag));
    ASSERT_TRUE(first);
    // As a click on the switch's button turns it on.
    UControl* button = kind->getControlAt(wanted);
    ASSERT_NE(button, nullptr);
    button->getValueObject()->userSetValue(button->getMax());
    deliverChanges();
    MInterpolator* curve = view->getLink()->getRightCurve();
    EXPECT_EQ(PFadeShapes::curveKind(curve), wanted) << "the curve takes the kind chosen";
    EXPECT_EQ(view->getRightEditor()->getModel(), curve) << "the editor shows it";
    EXPECT_EQ(kind->getSelection(), wanted);
    FSharedHolder<PAudioClip> second(view->renderPreview(PCrossFadeEditView::playRightFadeTag));
    ASSERT_TRUE(second);
    const std::vector<float> a = floatFrames(first->getAudioCluster());
    const std::vector<float> b = floatFrames(second->getAudioCluster());
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(b.empty());
    // The dry clip under the curve as the kind chosen gives it, frame by frame.
    const std::int64_t start = view->getRightEditor()->getClipView()->getStart();
    const std::vector<float> source = floatFrames(low->getAudioCluster());
    double changed = 0.0;
    double worst = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double x = 100.0 * static_cast<double>(i) / static_cast<double>(b.size());
        const double expected = source[static_cast<std::size_t>(start) + i] * curve->getValue(x) / 100.0;
        worst = std::max(worst, std::abs(expected - b[i]));
        changed = std::max(changed, static_cast<double>(std::abs(a[i] - b[i])));
    }
    EXPECT_GT(changed, 4e-3) << "the preview heard changes with the kind";
    EXPECT_LT(worst, 2e-3) << "the preview follows the curve shown";
}

}  // namespace
