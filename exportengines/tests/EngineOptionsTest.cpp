// The export engines' option panels and options dialog on the headless window system: the
// switches and popups the user sees are the engine's settings, and the Broadcast Wave
// options dialog hands its texts and time code back only on OK.

#include "collect/CmString.h"
#include "collect/FMessage.h"
#include "exportengines/CommonEngine.h"
#include "exportengines/POptionDialog.h"
#include "exportengines/WaveBroadcastEngine.h"
#include "exportengines/WaveEngine.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UValue.h"
#include "gui/views/UFrame.h"
#include "storage/FDefaults.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TTime.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

UControl* controlTagged(UView* parent, std::int32_t tag) {
    for (UView* sub = parent->getFirstSubview(); sub != nullptr; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<UControl*>(sub);
        if (control != nullptr && control->getValueObject() != nullptr && control->getValueObject()->getTag() == tag)
            return control;
        if (UControl* inner = controlTagged(sub, tag)) return inner;
    }
    return nullptr;
}

std::vector<std::string> titlesOf(UView* parent) {
    std::vector<std::string> titles;
    for (UView* sub = parent->getFirstSubview(); sub != nullptr; sub = parent->getNextSubview(sub))
        if (!sub->getTitle().isEmpty()) titles.emplace_back(sub->getTitle().getChars());
    return titles;
}

std::vector<std::string> itemsOf(UControl* popup) {
    std::vector<std::string> items;
    UMenu* menu = static_cast<UOptionMenu*>(popup)->getMenu();
    for (int i = 0; i < menu->getItemCount(); ++i) items.emplace_back(menu->getItemAt(i)->getText().getChars());
    return items;
}

// The user's click on a control: its value at once, as the control sets it.
void choose(UView* panel, std::int32_t tag, int value) {
    UControl* control = controlTagged(panel, tag);
    ASSERT_NE(control, nullptr) << "tag " << tag;
    control->getValueObject()->userSetValue(value);
}

int shownValue(UView* panel, std::int32_t tag) {
    UControl* control = controlTagged(panel, tag);
    return control != nullptr ? control->getValueObject()->getValue() : -1;
}

// A sample file engine that offers no float resolution, as the Sound Designer engine.
class IntegerOnlyEngine : public CommonEngine {
public:
    IntegerOnlyEngine() { floatAllowed = false; }
    CmObject* clone() const override { return nullptr; }
};

class EngineOptionsTest : public WindowTest {
protected:
    static int metric(int index) { return UScheme::getCurrent()->getMetric(index); }
};

TEST_F(EngineOptionsTest, TheIncludeAndImportGroupsSitOnThePanelsFirstRowInTheirSize) {
    FSharedHolder<WaveEngine> engine(new WaveEngine);
    FSharedHolder<UView> panel(engine->createOptionView(true));
    EXPECT_EQ(panel->getFrame(), URect(0, 0, 407, 170));
    const int m = metric(0);
    const int h = metric(9);
    const std::vector<std::string> groups { "Include", "Import to", "Channels", "Resolution", "Sample Rate" };
    EXPECT_EQ(titlesOf(panel.get()), groups);
    for (UView* group = panel->getFirstSubview(); group != nullptr; group = panel->getNextSubview(group))
        EXPECT_EQ(group->getFrame().getWidth(), (407 - 3 * m) / 3) << group->getTitle().getChars();
    UView* include = panel->getFirstSubview();
    EXPECT_EQ(include->getFrame().getHeight(), 3 * m + 2 * h + 7);
    EXPECT_EQ(static_cast<UFrame*>(include)->getStyle(), UFrame::etchedStyle);
    EXPECT_EQ(titlesOf(include), (std::vector<std::string> { "Automation", "Effects" }));
    EXPECT_EQ(controlTagged(include, CoderEngine::effectsTag)->getFrame().top -
                  controlTagged(include, CoderEngine::automationTag)->getFrame().top,
              h + 3);

    FSharedHolder<UView> plain(engine->createOptionView(false));
    EXPECT_EQ(titlesOf(plain.get()), (std::vector<std::string> { "Channels", "Resolution", "Sample Rate" }));
    EXPECT_EQ(plain->getFirstSubview()->getFrame().top, 0) << "without the Include row the format row is first";
}

TEST_F(EngineOptionsTest, TheSwitchesShowTheSettingsAndPoolAndTrackStayCoupled) {
    FDefaults* section = defaults->getSection(WaveEngine::defaultsSection, 0);
    section->setInt(CoderEngine::automationKey, 0);
    section->setInt(CoderEngine::importToPoolKey, 1);
    FSharedHolder<WaveEngine> engine(new WaveEngine);
    FSharedHolder<UView> panel(engine->createOptionView(true));
    EXPECT_EQ(shownValue(panel.get(), CoderEngine::automationTag), 0);
    EXPECT_EQ(shownValue(panel.get(), CoderEngine::effectsTag), 1);
    EXPECT_EQ(shownValue(panel.get(), CoderEngine::poolTag), 1);
    EXPECT_EQ(shownValue(panel.get(), CoderEngine::trackTag), 0);

    struct Step {
        std::int32_t tag;
        int value;
        bool pool;
        bool track;
    };
    const Step steps[] {
        { CoderEngine::trackTag, 1, true, true },       { CoderEngine::poolTag, 0, false, false },
        { CoderEngine::trackTag, 1, true, true },       { CoderEngine::trackTag, 0, true, false },
        { CoderEngine::poolTag, 0, false, false },      { CoderEngine::poolTag, 1, true, false },
        { CoderEngine::automationTag, 1, true, false },
    };
    for (const Step& step : steps) {
        choose(panel.get(), step.tag, step.value);
        const std::string at = "after tag " + std::to_string(step.tag) + " = " + std::to_string(step.value);
        EXPECT_EQ(engine->importsToPool(), step.pool) << at;
        EXPECT_EQ(engine->importsToTrack(), step.track) << at;
        EXPECT_EQ(shownValue(panel.get(), CoderEngine::poolTag), step.pool ? 1 : 0) << at;
        EXPECT_EQ(shownValue(panel.get(), CoderEngine::trackTag), step.track ? 1 : 0) << at;
    }
    EXPECT_TRUE(engine->includesAutomation());

    engine->setImportEnabled(false);
    EXPECT_FALSE(controlTagged(panel.get(), CoderEngine::poolTag)->isEnabled());
    EXPECT_FALSE(controlTagged(panel.get(), CoderEngine::trackTag)->isEnabled());
    EXPECT_TRUE(controlTagged(panel.get(), CoderEngine::automationTag)->isEnabled());
    engine->setImportEnabled(true);
    EXPECT_TRUE(controlTagged(panel.get(), CoderEngine::trackTag)->isEnabled());
}

TEST_F(EngineOptionsTest, ThePopupsOfferWhatTheOutputAllows) {
    FSharedHolder<WaveEngine> stereo(new WaveEngine);
    stereo->setMaxChannels(2);
    FSharedHolder<UView> panel(stereo->createOptionView(false));
    EXPECT_EQ(itemsOf(controlTagged(panel.get(), CommonEngine::channelsTag)),
              (std::vector<std::string> { "Mono", "Stereo Split", "Stereo Interleaved" }));
    EXPECT_EQ(itemsOf(controlTagged(panel.get(), CommonEngine::resolutionTag)),
              (std::vector<std::string> { "8 Bit", "16 Bit", "24 Bit", "32 Bit (float)" }));
    const std::vector<std::string> rates = itemsOf(controlTagged(panel.get(), CommonEngine::rateTag));
    ASSERT_EQ(rates.size(), 14u);
    EXPECT_EQ(rates.front(), "8.000 kHz");
    EXPECT_EQ(rates[5], "44.100 kHz");
    EXPECT_EQ(rates.back(), "384.000 kHz");

    FSharedHolder<WaveEngine> six(new WaveEngine);
    six->setMaxChannels(6);
    FSharedHolder<UView> wide(six->createOptionView(false));
    const std::vector<std::string> layouts = itemsOf(controlTagged(wide.get(), CommonEngine::channelsTag));
    ASSERT_EQ(layouts.size(), 5u);
    EXPECT_EQ(layouts[3], "6 Chan. Split");
    EXPECT_EQ(layouts[4], "6 Chan. Interleaved");

    FSharedHolder<IntegerOnlyEngine> integer(new IntegerOnlyEngine);
    FSharedHolder<UView> integerPanel(integer->createOptionView(false));
    EXPECT_EQ(itemsOf(controlTagged(integerPanel.get(), CommonEngine::resolutionTag)).size(), 3u);

    six->enableChannelItem(3, false);
    UMenu* menu = static_cast<UOptionMenu*>(controlTagged(wide.get(), CommonEngine::channelsTag))->getMenu();
    EXPECT_FALSE(menu->getItemAt(3)->isEnabled());
    EXPECT_TRUE(menu->getItemAt(4)->isEnabled());
}

TEST_F(EngineOptionsTest, ThePopupsStartOnTheSettingsAndTheirChoicesBecomeTheSettings) {
    struct Start {
        int channels;
        bool split;
        int bytes;
        std::uint32_t rate;
        int channelItem;
        int resolutionItem;
        int rateItem;
    };
    const Start starts[] {
        { 1, false, 2, 44100, 0, 1, 5 }, { 2, true, 3, 48000, 1, 2, 6 },    { 2, false, 4, 96000, 2, 3, 9 },
        { 6, true, 1, 12345, 3, 0, 0 },  { 6, false, 5, 384000, 4, 0, 13 },
    };
    for (const Start& s : starts) {
        FSharedHolder<WaveEngine> engine(new WaveEngine);
        engine->setMaxChannels(6);
        engine->setChannelCount(s.channels);
        engine->setSplit(s.split);
        engine->setSampleSize(s.bytes);
        engine->setSampleRate(s.rate);
        FSharedHolder<UView> panel(engine->createOptionView(false));
        EXPECT_EQ(shownValue(panel.get(), CommonEngine::channelsTag), s.channelItem) << s.channels << " " << s.split;
        EXPECT_EQ(shownValue(panel.get(), CommonEngine::resolutionTag), s.resolutionItem) << s.bytes;
        EXPECT_EQ(shownValue(panel.get(), CommonEngine::rateTag), s.rateItem) << s.rate;
    }

    struct Choice {
        std::int32_t tag;
        int item;
        int channels;
        bool split;
        int bytes;
        std::uint32_t rate;
    };
    const Choice choices[] {
        { CommonEngine::rateTag, 11, 2, false, 2, 192000 },     { CommonEngine::resolutionTag, 2, 2, false, 3, 192000 },
        { CommonEngine::channelsTag, 0, 1, false, 3, 192000 },  { CommonEngine::channelsTag, 1, 2, true, 3, 192000 },
        { CommonEngine::channelsTag, 4, 6, false, 3, 192000 },  { CommonEngine::channelsTag, 3, 6, true, 3, 192000 },
        { CommonEngine::resolutionTag, 3, 6, true, 4, 192000 }, { CommonEngine::rateTag, 0, 6, true, 4, 8000 },
    };
    FSharedHolder<WaveEngine> engine(new WaveEngine);
    engine->setMaxChannels(6);
    engine->setChannelCount(2);
    engine->setSplit(false);
    FSharedHolder<UView> panel(engine->createOptionView(true));
    for (const Choice& c : choices) {
        choose(panel.get(), c.tag, c.item);
        const std::string at = "tag " + std::to_string(c.tag) + " item " + std::to_string(c.item);
        EXPECT_EQ(engine->getChannelCount(), c.channels) << at;
        EXPECT_EQ(engine->isSplit(), c.split) << at;
        EXPECT_EQ(engine->getSampleSize(), c.bytes) << at;
        EXPECT_EQ(engine->getSampleRate(), c.rate) << at;
    }
}

class BroadcastOptionsTest : public EngineOptionsTest {
protected:
    void SetUp() override {
        EngineOptionsTest::SetUp();
        engine.reset(new WaveBroadcastEngine);
        engine->setDescription("Mix");
        engine->setOriginator("Studio B");
        engine->setOriginatorReference("REF1");
        engine->setTimeReference(3600.0);
        panel.reset(engine->createOptionView(true));
    }
    void TearDown() override {
        panel.reset();
        engine.reset();
        EngineOptionsTest::TearDown();
    }
    // Clicks Options and runs the script on the dialog it shows.
    void runDialog(const std::function<void(POptionDialog*)>& script) {
        ModalScript modal(controller, [&script](UWindow* front) {
            auto* dialog = dynamic_cast<POptionDialog*>(front);
            ASSERT_NE(dialog, nullptr);
            script(dialog);
        });
        choose(panel.get(), CoderEngine::optionsTag, 1);
    }
    static std::string fieldText(UTextEdit* field) {
        CmText text;
        field->getText(text);
        return text.getChars();
    }

    FSharedHolder<WaveBroadcastEngine> engine;
    FSharedHolder<UView> panel;
};

TEST_F(BroadcastOptionsTest, OptionsShowsTheTextsAndOkTakesThemAndTheTimecodeBack) {
    UControl* options = controlTagged(panel.get(), CoderEngine::optionsTag);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->getFrame().right, 407) << "at the panel's right edge";
    EXPECT_EQ(options->getFrame().getWidth(), 75);
    bool disabledWhileOpen = false;
    runDialog([&](POptionDialog* dialog) {
        EXPECT_EQ(dialog->getTitle(), "BroadCast Wave Options");
        EXPECT_EQ(engine->getOptionDialog(), dialog);
        disabledWhileOpen = !options->isEnabled();
        EXPECT_EQ(fieldText(engine->getField(WaveBroadcastEngine::authorField)), "Studio B");
        EXPECT_EQ(fieldText(engine->getField(WaveBroadcastEngine::descriptionField)), "Mix");
        EXPECT_EQ(fieldText(engine->getField(WaveBroadcastEngine::referenceField)), "REF1");
        EXPECT_EQ(fieldText(engine->getField(WaveBroadcastEngine::dateField)), engine->getOriginationDate().getChars());
        EXPECT_DOUBLE_EQ(engine->getTimecodeValue()->getTime().getValueIn(TTimeDomain::secondsDomain), 3600.0);
        engine->getField(WaveBroadcastEngine::authorField)->setText("Room 2");
        engine->getField(WaveBroadcastEngine::dateField)->setText("2026-12-24");
        engine->getTimecodeValue()->setTime(TTime(TTimeDomain::secondsDomain, 90000.0));
        controlTagged(dialog, POptionDialog::okTag)->getValueObject()->userSetValue(1);
    });
    EXPECT_TRUE(disabledWhileOpen) << "the Options button waits for the dialog";
    EXPECT_TRUE(options->isEnabled());
    EXPECT_EQ(engine->getOptionDialog(), nullptr);
    EXPECT_STREQ(engine->getOriginator().getChars(), "Room 2");
    EXPECT_STREQ(engine->getOriginationDate().getChars(), "2026-12-24");
    EXPECT_STREQ(engine->getDescription().getChars(), "Mix");
    EXPECT_DOUBLE_EQ(engine->getTimeReference(), 3600.0) << "a day or more is the next day's time";
}

// The time control over the timecode: here the one whose value is the engine's timecode.
TTimeControl* timecodeControlIn(UView* parent, const UValue* timecode) {
    for (UView* sub = parent->getFirstSubview(); sub != nullptr; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<TTimeControl*>(sub);
        if (control != nullptr && control->getValueObject() == timecode) return control;
        if (TTimeControl* inner = timecodeControlIn(sub, timecode)) return inner;
    }
    return nullptr;
}

TEST_F(BroadcastOptionsTest, TheTimecodeIsSteppedInTheTimeControl) {
    engine->setSampleRate(48000);
    runDialog([&](POptionDialog* dialog) {
        TTimeControl* control = timecodeControlIn(dialog, engine->getTimecodeValue());
        ASSERT_NE(control, nullptr) << "the timecode edits through a time control";
        EXPECT_TRUE(control->keyDown(UKeyCode(0, UKeyCode::codeUp, 0)));
        EXPECT_TRUE(control->keyDown(UKeyCode(0, UKeyCode::codeUp, 0)));
        controlTagged(dialog, POptionDialog::okTag)->getValueObject()->userSetValue(1);
    });
    EXPECT_DOUBLE_EQ(engine->getTimeReference(), 3600.0 + 2.0 / 48000.0) << "two samples up";
}

TEST_F(BroadcastOptionsTest, CancelAndASwitchedFileTypeLeaveTheSettings) {
    struct Case {
        const char* name;
        std::function<void(POptionDialog*)> end;
    };
    const Case cases[] {
        { "Cancel",
          [](POptionDialog* dialog) {
              controlTagged(dialog, POptionDialog::cancelTag)->getValueObject()->userSetValue(1);
          } },
        { "NewFileType",
          [this](POptionDialog*) {
              FSharedHolder<FMessage> message(new FMessage(CoderEngine::fileSelectorMessage));
              message->addObjectAttribute(CoderEngine::typeAttribute, new CmString(CoderEngine::newFileTypeEvent),
                                          true);
              EXPECT_EQ(engine->handleMessage(message.get()), 1);
          } },
    };
    for (const Case& c : cases) {
        bool closed = false;
        runDialog([&](POptionDialog* dialog) {
            engine->getField(WaveBroadcastEngine::authorField)->setText("Someone else");
            engine->getTimecodeValue()->setTime(TTime(TTimeDomain::secondsDomain, 10.0));
            c.end(dialog);
            closed = !controller->isInModalLoop();
        });
        EXPECT_TRUE(closed) << c.name << " closes the dialog";
        EXPECT_STREQ(engine->getOriginator().getChars(), "Studio B") << c.name;
        EXPECT_DOUBLE_EQ(engine->getTimeReference(), 3600.0) << c.name;
        EXPECT_TRUE(controlTagged(panel.get(), CoderEngine::optionsTag)->isEnabled()) << c.name;
    }
}

TEST_F(BroadcastOptionsTest, TheDialogFramesTheViewWithRoomForItsButtons) {
    FSharedHolder<UView> view(new UView(URect(0, 0, 100, 40), "Small"));
    bool confirmed = true;
    FSharedHolder<POptionDialog> dialog(new POptionDialog(view.get(), &confirmed, engine.get()));
    const int m = metric(0);
    const int b = metric(1);
    const int d = metric(2);
    const int panelWidth = std::max(100 + 2 * m, m + 2 * d);
    EXPECT_EQ(dialog->getTitle(), "Small");
    EXPECT_EQ(dialog->getWidth(), panelWidth + 2 * m);
    EXPECT_EQ(dialog->getHeight(), 40 + 2 * m + 3 * m + b);
    EXPECT_EQ(dialog->getPanel()->getFrame(), URect(m, m, m + panelWidth, m + 40 + 2 * m));
    EXPECT_EQ(view->getSuperview(), dialog->getPanel());
    EXPECT_EQ(view->getFrame().left, (dialog->getPanel()->getWidth() - 100) / 2) << "centred in the frame";
    EXPECT_NE(controlTagged(dialog.get(), POptionDialog::okTag), nullptr);
    EXPECT_NE(controlTagged(dialog.get(), POptionDialog::cancelTag), nullptr);
    dialog->close();
}

}  // namespace
