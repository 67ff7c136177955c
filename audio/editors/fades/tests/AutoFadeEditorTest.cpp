// The auto fade editor: a track without a setting of its own shows the
// project's with "Use Project Settings" checked, switching back and forth
// keeps what was entered for the track, OK asks before it changes the
// project's setting, and the length box shows milliseconds within its range.

#include "audio/editors/fades/PAutoFadeEditor.h"
#include "audio/editors/fades/PAutoFadeView.h"
#include "audio/editors/fades/PCrossFadeEditView.h"
#include "audio/editors/fades/PCurveLink.h"
#include "audio/editors/fades/PFadeEditView.h"
#include "audio/editors/fades/tests/FadeEditorFixture.h"
#include "collect/FClassRegistry.h"
#include "collect/FMessage.h"
#include "engine/MAutoFadeSetting.h"
#include "engine/MLinearInterpolator.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UValue.h"
#include "platform/win/Keys.h"

#include <gtest/gtest.h>

namespace {

class AutoFadeEditorTest : public FadeEditorFixture {
protected:
    void SetUp() override {
        FadeEditorFixture::SetUp();
        MAutoFadeSetting::startUp();
        auto* project = MAutoFadeSetting::getDefaultSetting(true);
        project->setFlags(MAutoFadeSetting::autoFadeIn);
        project->setLength(0.02);
        root->setAutoFadeSettings(project);
    }
    MAudioTrackEvent* track() const { return trackFolder->getAudioTrackEvent(); }
    // Any other object: a data node.
    CmObject* left() const { return trackNode(); }
    static void press(PAutoFadeEditor& editor, std::int32_t tag, int value = 1) {
        FSharedHolder<UValue> sent(new UValue());
        sent->setClient(nullptr, tag);
        sent->setValue(value);
        editor.update(sent.get(), UValue::valueChanged);
    }
    static void toggle(PAutoFadeEditor& editor, bool on) {
        editor.getUseProjectSwitch()->setValue(on ? 1 : 0);
        press(editor, PAutoFadeEditor::useProjectTag, on ? 1 : 0);
    }
    static int lengthShown(PAutoFadeEditor& editor) { return editor.getView()->getLengthBox()->getValue(); }
    void answerAlert(int key) {
        backend->pressKey(key, key == win::VK_RETURN ? '\r' : 27, false, 50 * ms);
        backend->releaseKey(key, false, 51 * ms);
    }
};

TEST_F(AutoFadeEditorTest, ATrackWithoutItsOwnSettingShowsTheProjectsAndTogglingKeepsTheTrackValues) {
    ASSERT_EQ(track()->getAutoFadeSetting(), nullptr);
    PAutoFadeEditor editor(track());
    EXPECT_STREQ(editor.getTitle().getChars(), "Auto Fades - Track: Audio");
    ASSERT_NE(editor.getUseProjectSwitch(), nullptr);
    EXPECT_EQ(editor.getUseProjectSwitch()->getValue(), 1);
    EXPECT_EQ(editor.getView()->getSetting(), root->getAutoFadeSettings());
    EXPECT_EQ(lengthShown(editor), 20);

    toggle(editor, false);
    ASSERT_NE(editor.getPrivateSetting(), nullptr);
    EXPECT_EQ(editor.getView()->getSetting(), editor.getPrivateSetting());
    EXPECT_EQ(lengthShown(editor), 20) << "the track starts as a copy of the project";
    editor.getView()->getLengthBox()->setValue(120);
    editor.getView()->getSwitch(MAutoFadeSetting::autoCrossFades)->setValue(1);

    toggle(editor, true);
    EXPECT_EQ(lengthShown(editor), 20) << "the project's values again";
    EXPECT_EQ(editor.getView()->getSwitch(MAutoFadeSetting::autoCrossFades)->getValue(), 0);
    toggle(editor, false);
    EXPECT_EQ(lengthShown(editor), 120) << "what was entered for the track";
    EXPECT_EQ(editor.getView()->getSwitch(MAutoFadeSetting::autoCrossFades)->getValue(), 1);

    press(editor, PAutoFadeEditor::okTag);
    MAutoFadeSetting* own = track()->getAutoFadeSetting();
    ASSERT_NE(own, nullptr) << "OK gives the track its own setting";
    EXPECT_DOUBLE_EQ(own->getLength(), 0.12);
    EXPECT_TRUE(own->hasFlag(MAutoFadeSetting::autoCrossFades));
    EXPECT_EQ(editor.getPrivateSetting(), nullptr) << "the track took it";
    EXPECT_DOUBLE_EQ(root->getAutoFadeSettings()->getLength(), 0.02);
}

TEST_F(AutoFadeEditorTest, UsingTheProjectSettingAsksOnlyWhenItChanges) {
    track()->setAutoFadeSetting(MAutoFadeSetting::getDefaultSetting(true));
    {
        PAutoFadeEditor editor(track());
        EXPECT_EQ(editor.getUseProjectSwitch()->getValue(), 0) << "the track's own";
        toggle(editor, true);
        const std::int64_t before = backend->now();
        press(editor, PAutoFadeEditor::okTag);
        EXPECT_EQ(backend->now(), before) << "unchanged project values: no question";
        EXPECT_EQ(track()->getAutoFadeSetting(), nullptr) << "the track's own setting is gone";
    }
    track()->setAutoFadeSetting(MAutoFadeSetting::getDefaultSetting(true));
    PAutoFadeEditor editor(track());
    toggle(editor, true);
    editor.getView()->getLengthBox()->setValue(45);
    answerAlert(win::VK_ESCAPE);
    press(editor, PAutoFadeEditor::okTag);
    EXPECT_NE(track()->getAutoFadeSetting(), nullptr) << "Cancel keeps everything";
    EXPECT_DOUBLE_EQ(root->getAutoFadeSettings()->getLength(), 0.02);
    EXPECT_EQ(lengthShown(editor), 45) << "the dialog stays with the user's entries";

    answerAlert(win::VK_RETURN);
    press(editor, PAutoFadeEditor::okTag);
    EXPECT_EQ(track()->getAutoFadeSetting(), nullptr);
    EXPECT_DOUBLE_EQ(root->getAutoFadeSettings()->getLength(), 0.045) << "\"Go on\" changes the project";
}

TEST_F(AutoFadeEditorTest, TheProjectDialogStoresDirectlyAndTheLengthIsShownInItsRange) {
    struct Case {
        double seconds;
        int shown;
    };
    for (const Case c : { Case { 0.7, 500 }, Case { 0.0304, 30 }, Case { 0.0005, 1 }, Case { 0.0305, 31 } }) {
        root->getAutoFadeSettings()->setLength(c.seconds);
        PAutoFadeEditor editor(root.get());
        EXPECT_EQ(lengthShown(editor), c.shown) << c.seconds;
        EXPECT_EQ(editor.getUseProjectSwitch(), nullptr) << "never on the project's dialog";
    }
    PAutoFadeEditor editor(root.get());
    EXPECT_STREQ(editor.getTitle().getChars(), "Auto Fades - Project: Song");
    editor.getView()->getSwitch(MAutoFadeSetting::autoFadeOut)->setValue(1);
    press(editor, PAutoFadeEditor::okTag);
    EXPECT_TRUE(root->getAutoFadeSettings()->hasFlag(MAutoFadeSetting::autoFadeOut));
    EXPECT_TRUE(root->getAutoFadeSettings()->hasFlag(MAutoFadeSetting::autoFadeIn)) << "other bits kept";

    // The curves go in as copies; "As Default" stores only a complete setting.
    MInterpolator* shown = editor.getView()->getCrossFadeView()->getLink()->getLeftCurve();
    EXPECT_NE(root->getAutoFadeSettings()->getCrossFadeLeftCurve(), shown);
    EXPECT_TRUE(root->getAutoFadeSettings()->getCrossFadeLeftCurve()->isEqual(shown));
}

TEST_F(AutoFadeEditorTest, MadeByNameTheDialogRunsForTheModelItIsSent) {
    FSharedHolder<CmObject> maker(FClassRegistry::newInstance("PAutoFadeEditor"));
    ASSERT_TRUE(maker);
    FMessage message(PAutoFadeEditor::runMessage);
    message.addObjectAttribute(UDesktop::modelAttribute, root.get(), false);
    // The modal run ends at the scripted Escape: Cancel stores nothing.
    answerAlert(win::VK_ESCAPE);
    root->getAutoFadeSettings()->setLength(0.25);
    EXPECT_EQ(maker->handleMessage(&message), 1);
    EXPECT_DOUBLE_EQ(root->getAutoFadeSettings()->getLength(), 0.25);
    FMessage other(PAutoFadeEditor::runMessage);
    other.addObjectAttribute(UDesktop::modelAttribute, left(), false);
    EXPECT_EQ(maker->handleMessage(&other), 0) << "only a project or an audio track";
}

}  // namespace
