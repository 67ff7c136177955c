// The process dialog on headless windows: the option rows and how they follow
// each other, the buttons a work gets, and closing while a preview runs.

#include "audio/PAudioClip.h"
#include "audiofile/tests/AudioTestSupport.h"
#include "audiofile/tests/FakePreviewHost.h"
#include "audioprocess/PAudioAnalyze.h"
#include "audioprocess/PAudioProcessDialog.h"
#include "audioprocess/PAudioRunState.h"
#include "audioprocess/tests/TestProcesses.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UTextButton.h"
#include "gui/values/UIntValue.h"
#include "gui/views/UFrame.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"

#include <chrono>
#include <thread>

namespace {

// A settings view that answers "ValueTest" and notes on which thread it was asked.
class SettingsView : public UView {
public:
    SettingsView() : UView(URect(0, 0, 200, 60), "Settings") { }
    int handleMessage(FMessage* message) override {
        if (message->isNamed(PAudioProcessDialog::valueTestMessage)) {
            ++valueTests;
            if (std::this_thread::get_id() != guiThread) ++offThread;
            return valueAnswer;
        }
        return UView::handleMessage(message);
    }
    int valueTests { 0 };
    int offThread { 0 };
    int valueAnswer { 1 };
    std::thread::id guiThread { std::this_thread::get_id() };
};

class ProcessDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        previewHost.engineThread = true;
        registerAudioHandlers();
        std::vector<float> samples(44100, 0.25f);
        FSharedHolder<AudioFile> wave(audioFileAt(folder.file("one-second.wav")));
        wave->setSampleType(AudioStream::floatSamples);
        ASSERT_TRUE(writeWave(wave.get(), WaveFormat { 44100.0f, 32, 1 }, samples.data(), 44100));
        clip.reset(new PAudioClip(nativePath(folder.file("one-second.wav")).get()));
        process.reset(new TestGainProcess());
        process->setSource(clip.get());
        process->setStart(0);
        process->setLength(44100);
        PAudioRunState::cancelRequested = false;
    }
    void TearDown() override {
        process.reset();
        clip.reset();
        WindowTest::TearDown();
    }
    FSharedHolder<PAudioProcessDialog> dialogFor(PAudioWork* work, bool noPreview = false) {
        view = new SettingsView();
        return FSharedHolder<PAudioProcessDialog>(new PAudioProcessDialog(view, work, &result, noPreview));
    }
    static UControl* controlTagged(UView* parent, std::int32_t tag) {
        for (UView* sub = parent->getFirstSubview(); sub; sub = parent->getNextSubview(sub)) {
            auto* control = dynamic_cast<UControl*>(sub);
            if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) return control;
            if (UControl* inner = controlTagged(sub, tag)) return inner;
        }
        return nullptr;
    }
    static void press(UView* dialog, std::int32_t tag) {
        UControl* control = controlTagged(dialog, tag);
        ASSERT_NE(control, nullptr) << tag;
        control->getValueObject()->userSetValue(1);
    }
    static void idle(UView* dialog) {
        FSharedHolder<FMessage> tick(new FMessage(UController::idleTickMessage));
        dialog->handleMessage(tick.get());
    }
    // Idle ticks until the condition holds or two seconds passed.
    static bool tickUntil(UView* dialog, const std::function<bool()>& condition) {
        for (int n = 0; n < 400 && !condition(); ++n) {
            idle(dialog);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return condition();
    }
    void expectMix(float wet, float dry) const {
        float w = 0.0f;
        float d = 0.0f;
        process->getMix(w, d);
        EXPECT_FLOAT_EQ(w, wet);
        EXPECT_FLOAT_EQ(d, dry);
    }

    // The preview plays through a host whose engine thread takes its frames.
    audiofile::test::FakePreviewHost previewHost;
    TemporaryFolder folder;
    FSharedHolder<PAudioClip> clip;
    FSharedHolder<TestGainProcess> process;
    SettingsView* view { nullptr };
    bool result { false };
};

TEST_F(ProcessDialogTest, WetThirtySetsDryToSeventyButNotWithAlt) {
    process->setFlags(PAudioProcess::mixOption);
    auto dialog = dialogFor(process.get());
    UIntValue* wet = dialog->getRowValue(PAudioProcessDialog::wetTag);
    UIntValue* dry = dialog->getRowValue(PAudioProcessDialog::dryTag);
    ASSERT_NE(wet, nullptr);
    ASSERT_NE(dry, nullptr);
    EXPECT_EQ(wet->getValue(), 100);
    wet->userSetValue(30);
    EXPECT_EQ(dry->getValue(), 70);
    expectMix(0.3f, 0.7f);
    dry->userSetValue(40);
    EXPECT_EQ(wet->getValue(), 60);
    backend->pressKey(win::VK_MENU);
    pump();
    wet->userSetValue(50);
    EXPECT_EQ(dry->getValue(), 40) << "Alt moves one slider alone";
    expectMix(0.5f, 0.4f);
    backend->releaseKey(win::VK_MENU);
    pump();
}

TEST_F(ProcessDialogTest, LinkedMixHasOneRowAndDryFollowsWet) {
    process->setFlags(PAudioProcess::mixOption | PAudioProcess::linkedMixOption);
    auto dialog = dialogFor(process.get());
    EXPECT_EQ(dialog->getRowValue(PAudioProcessDialog::dryTag), nullptr);
    dialog->getRowValue(PAudioProcessDialog::wetTag)->userSetValue(25);
    expectMix(0.25f, 0.75f);
}

TEST_F(ProcessDialogTest, TheCrossfadesNeverExceedTheRange) {
    process->setFlags(PAudioProcess::crossfadeOption);
    auto dialog = dialogFor(process.get());
    UIntValue* pre = dialog->getRowValue(PAudioProcessDialog::preTag);
    UIntValue* post = dialog->getRowValue(PAudioProcessDialog::postTag);
    pre->userSetValue(700);
    post->userSetValue(600);  // on a range of 1000 ms
    EXPECT_EQ(pre->getValue(), 400);
    EXPECT_EQ(process->getPreCrossfadeLength(), 400);
    EXPECT_EQ(process->getPostCrossfadeLength(), 600);
    process->setTailEnabled(true);
    process->setTailLength(500);
    pre->userSetValue(900);  // 1500 ms with the tail: 600 still fit
    EXPECT_EQ(post->getValue(), 600);
}

TEST_F(ProcessDialogTest, ButtonsFollowTheWork) {
    struct Case {
        const char* what;
        std::int32_t flags;
        bool analysis;
        bool noPreview;
        bool panel;
        bool preview;
        bool previewEnabled;
    };
    const Case cases[] {
        { "options", PAudioProcess::defaultFlags, false, false, true, true, true },
        { "no options (the fades)", 0, false, false, false, true, true },
        { "an analysis", 0, true, false, false, false, false },
        { "preview disabled by the caller", PAudioProcess::defaultFlags, false, true, true, true, false },
    };
    FSharedHolder<PAudioAnalyze> analysis(new PAudioAnalyze());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        process->setFlags(c.flags);
        auto dialog = dialogFor(c.analysis ? static_cast<PAudioWork*>(analysis.get()) : process.get(), c.noPreview);
        EXPECT_EQ(dialog->getOptionPanel() != nullptr, c.panel);
        EXPECT_EQ(dialog->getMoreButton() != nullptr, c.panel);
        UControl* preview = controlTagged(dialog.get(), PAudioProcessDialog::previewTag);
        EXPECT_EQ(preview != nullptr, c.preview);
        if (preview) {
            EXPECT_EQ(!preview->isDisabled(), c.previewEnabled);
        }
    }
}

TEST_F(ProcessDialogTest, SettingsAreStoredAfterEveryDialogAndOnlyThen) {
    EXPECT_TRUE(process->execute(0)) << "a work without view runs at once";
    EXPECT_EQ(process->settingsStored, 0);
    process->makeView = [] { return new SettingsView(); };
    ModalScript script(controller, [](UWindow* front) {
        EXPECT_EQ(front->getTitle(), "Double Gain - \"one-second\"");
        press(front, PAudioProcessDialog::cancelTag);
    });
    EXPECT_FALSE(process->execute(0));
    EXPECT_EQ(process->settingsStored, 1) << "a cancelled dialog stores the settings too";
    EXPECT_FALSE(PAudioProcessDialog::rememberedExpanded()) << "Cancel leaves the remembered state";
}

TEST_F(ProcessDialogTest, MoreShowsThePanelAndProcessRemembersIt) {
    PAudioProcessDialog::setRememberedExpanded(false);
    process->makeView = [] { return new SettingsView(); };
    ModalScript script(controller, [](UWindow* front) {
        auto* dialog = static_cast<PAudioProcessDialog*>(front);
        const int collapsed = dialog->getHeight();
        press(dialog, PAudioProcessDialog::moreTag);
        EXPECT_TRUE(dialog->isExpanded());
        // The panel whole, its frame included.
        EXPECT_EQ(dialog->getHeight(), collapsed + dialog->getOptionPanel()->getFrame().getHeight() + 4);
        press(dialog, PAudioProcessDialog::processTag);
    });
    EXPECT_TRUE(process->execute(0));
    EXPECT_TRUE(PAudioProcessDialog::rememberedExpanded());
    PAudioProcessDialog::setRememberedExpanded(false);
}

TEST_F(ProcessDialogTest, CancelDuringAPreviewClosesAfterTheThreadEnded) {
    process->makeView = [] { return new SettingsView(); };
    process->setLength(4410);  // 0.1 s a pass
    ModalScript script(controller, [this](UWindow* front) {
        auto* dialog = static_cast<PAudioProcessDialog*>(front);
        press(dialog, PAudioProcessDialog::previewTag);
        EXPECT_TRUE(dialog->isPreviewActive());
        EXPECT_TRUE(tickUntil(dialog, [this] { return process->blocks >= 3; })) << "passes run";
        // The sliders move while the preview plays.
        if (UIntValue* wet = dialog->getRowValue(PAudioProcessDialog::wetTag)) wet->userSetValue(40);
        press(dialog, PAudioProcessDialog::cancelTag);
        EXPECT_TRUE(tickUntil(dialog, [] { return !PAudioRunState::previewRunning; }));
        idle(dialog);
    });
    process->setFlags(PAudioProcess::mixOption);
    EXPECT_FALSE(process->execute(0));
    EXPECT_FALSE(PAudioRunState::previewRunning);
    EXPECT_TRUE(process->waitForPreview(0)) << "the thread has ended";
}

TEST_F(ProcessDialogTest, ProcessDuringAPreviewStopsItFirst) {
    SettingsView* shown = nullptr;
    process->makeView = [&shown] { return shown = new SettingsView(); };
    process->setLength(4410);
    ModalScript script(controller, [this](UWindow* front) {
        auto* dialog = static_cast<PAudioProcessDialog*>(front);
        press(dialog, PAudioProcessDialog::previewTag);
        EXPECT_TRUE(tickUntil(dialog, [this] { return process->blocks >= 2; }));
        press(dialog, PAudioProcessDialog::processTag);
    });
    EXPECT_TRUE(process->execute(0));
    EXPECT_FALSE(PAudioRunState::previewRunning);
    EXPECT_TRUE(process->waitForPreview(0));
}

}  // namespace
