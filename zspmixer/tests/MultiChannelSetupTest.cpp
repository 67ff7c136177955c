// The multi-channel setup: the factory speaker presets, the rules by which typed text edits
// a speaker, the dialog on a working copy of the mixer's arrangement (OK hands a copy over,
// Cancel and OK while a field is open hand nothing), the speaker view's drawing and the
// drags that turn a speaker or change its radius, and the studio panel that opens it.

#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "devices/PStudio.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UValueBox.h"
#include "gui/grid/UColumn.h"
#include "gui/grid/UColumnList.h"
#include "gui/grid/UMatrixView.h"
#include "gui/values/UIntValue.h"
#include "platform/win/Keys.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetListValue.h"
#include "program/PPresetView.h"
#include "testsupport/gui/ControlFixture.h"
#include "zspmixer/SpeakerArrangementView.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMasterSetupPanel.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPMultiChannelSetup.h"
#include "zspmixer/ZSPSpeakerArrangement.h"
#include "zspmixer/ZSPSpeakerListDef.h"
#include "zspmixer/ZSPSpeakerPresets.h"
#include "zspmixer/ZSPSpeakerProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const ZSPSpeakerArrangement* factoryPreset(const char* name) {
    ZSPSpeakerPresets::startUp();
    const PPreset* preset = ZSPSpeakerPresets::getPresets().findPreset(name);
    return preset ? dynamic_cast<const ZSPSpeakerArrangement*>(preset->getData()) : nullptr;
}

std::string labelsOf(const ZSPSpeakerArrangement& arrangement) {
    std::string labels;
    for (int i = 0; i < arrangement.getSpeakerCount(); ++i)
        labels += (i ? " " : "") + std::string(arrangement.getSpeaker(i)->getShortName().getChars());
    return labels;
}

UTextButton* button(UWindow* window, const char* title) {
    for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view))
        if (view->isKindOf("UTextButton") && view->getTitle() == title) return static_cast<UTextButton*>(view);
    return nullptr;
}

}  // namespace

// A translation is looked up once, the first time its text is needed, and kept for the
// rest of the run: once any test of this program has built the presets (or an earlier
// repeat of this one), a forked child would find their names already looked up in English.
// The presets are therefore built in a fresh run of the program under the translator.
TEST(SpeakerPresets, PresetAndSpeakerNamesAndLabelsAreTranslatedWhenBuilt) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setTranslateFunction([](const char* key) -> const char* {
                const std::string text = key;
                return text == "Stereo" ? "Stéréo" : text == "Left" ? "Gauche" : text == "L" ? "G" : key;
            });
            ZSPSpeakerPresets::startUp();
            const PPreset* preset = ZSPSpeakerPresets::getPresets().getPresetAt(0);
            const auto* stereo = preset ? dynamic_cast<const ZSPSpeakerArrangement*>(preset->getData()) : nullptr;
            if (!stereo) std::_Exit(1);
            std::_Exit((preset->getName() == "Stéréo" ? 0 : 2) + (stereo->getName() == "Stéréo" ? 0 : 4) +
                       (stereo->getSpeaker(0)->getName() == "Gauche" ? 0 : 8) +
                       (stereo->getSpeaker(0)->getShortName() == "G" ? 0 : 16) +
                       (stereo->getSpeaker(1)->getName() == "Right" ? 0 : 32));
        },
        testing::ExitedWithCode(0), "")
        << "exit code bits: 1 no preset, 2 preset name, 4 arrangement name, 8 speaker name, 16 label, "
           "32 an untranslated name";
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(SpeakerPresets, TheTenFactoryArrangementsHoldTheirSpeakersInOrder) {
    struct Case {
        const char* name;
        const char* labels;
    };
    const Case cases[] {
        { "Stereo", "L R" },
        { "Quadro", "L R Ls Rs" },
        { "LRCS", "L R C S" },
        { "Standard 3/2", "L R Ls Rs C" },
        { "5.1 Surround", "L R Ls Rs C LFE" },
        { "5.1 SMPTE/ITU", "L R C LFE Ls Rs" },
        { "5.1 Film Alternative", "L C R Ls Rs LFE" },
        { "6.1 Surround", "L R Ls Rs C Sc LFE" },
        { "7.1 Surround", "L R Sl Sr Ls Rs C LFE" },
        { "7.1 Surround SDDS", "L Lc C Rc R LFE Ls Rs" },
    };
    ZSPSpeakerPresets::startUp();
    ZSPSpeakerPresets::startUp();
    const PPresetList& list = ZSPSpeakerPresets::getPresets();
    ASSERT_EQ(list.getCount(), static_cast<int>(ZSPSpeakerPresets::factoryCount)) << "a second start-up adds none";
    for (int index = 0; index < list.getCount(); ++index) {
        const Case& expected = cases[index];
        SCOPED_TRACE(expected.name);
        const PPreset& preset = *list.getPresetAt(index);
        EXPECT_STREQ(preset.getName().getChars(), expected.name);
        EXPECT_FALSE(preset.isUserPreset());
        const auto* arrangement = dynamic_cast<const ZSPSpeakerArrangement*>(preset.getData());
        ASSERT_NE(arrangement, nullptr);
        EXPECT_EQ(labelsOf(*arrangement), expected.labels);
        EXPECT_STREQ(arrangement->getName().getChars(), expected.name);
    }
    EXPECT_FALSE(ZSPSpeakerPresets::getPresets().removePresetAt(0)) << "factory presets stay";
}

TEST(SpeakerPresets, EachSpeakerHasItsNamePositionAndRadius) {
    struct Case {
        const char* preset;
        int speaker;
        const char* name;
        float azimuth;
        float radius;
    };
    const Case cases[] {
        { "Stereo", 0, "Left", 120.0f, 1.1547f },
        { "Quadro", 2, "Left Surround", 225.0f, 1.4142f },
        { "Quadro", 3, "Right Surround", -45.0f, 1.4142f },
        { "LRCS", 3, "Surround", 270.0f, 1.0f },
        { "Standard 3/2", 4, "Center", 90.0f, 1.0f },
        { "5.1 Surround", 5, "Subbass", 3600.0f, 0.0f },
        { "5.1 SMPTE/ITU", 3, "Subbass", 3600.0f, 0.0f },
        { "6.1 Surround", 5, "Surround Center", 270.0f, 1.0f },
        { "7.1 Surround", 2, "Side Left", 160.0f, 1.0642f },
        { "7.1 Surround", 3, "Side Right", 20.0f, 1.0642f },
        { "7.1 Surround SDDS", 1, "Left of Center", 115.0f, 1.1040f },
        { "7.1 Surround SDDS", 3, "Right of Center", 65.0f, 1.1040f },
        { "7.1 Surround SDDS", 7, "Right Surround", -20.0f, 1.0642f },
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(std::string(expected.preset) + " " + std::to_string(expected.speaker));
        const ZSPSpeakerArrangement* arrangement = factoryPreset(expected.preset);
        ASSERT_NE(arrangement, nullptr);
        const ZSPSpeakerProperties* speaker = arrangement->getSpeaker(expected.speaker);
        ASSERT_NE(speaker, nullptr);
        EXPECT_STREQ(speaker->getName().getChars(), expected.name);
        EXPECT_FLOAT_EQ(speaker->getAzimuth(false), expected.azimuth);
        EXPECT_FLOAT_EQ(speaker->getRadius(), expected.radius);
        EXPECT_FLOAT_EQ(speaker->getElevation(false), 0.0f);
    }
}

TEST(MultiChannelEdits, TypedTextFollowsTheRulesOfItsField) {
    using Setup = ZSPMultiChannelSetup;
    struct Case {
        std::int32_t tag;
        const char* text;
        float azimuth;
        float radius;
        float elevation;
        const char* shown;  // the azimuth or radius as the list shows it afterwards
    };
    // Every case starts from a speaker at 120 degrees (30 left of the front), radius 1.0642.
    const Case cases[] {
        { Setup::radiusTag, "2,5", 120.0f, 1.4142135f, 0.0f, "1.414214" },
        { Setup::radiusTag, "0,5", 120.0f, 0.5f, 0.0f, "0.500000" },
        { Setup::radiusTag, "-1", 120.0f, 0.0f, 0.0f, "0.000000" },
        { Setup::radiusTag, "far", 120.0f, 1.0642f, 0.0f, "1.064200" },
        { Setup::azimuthTag, "0", 90.0f, 1.0642f, 0.0f, "0" },
        { Setup::azimuthTag, "-30", 60.0f, 1.0642f, 0.0f, "-30" },
        { Setup::azimuthTag, "180", 270.0f, 1.0642f, 0.0f, "180" },
        { Setup::azimuthTag, "-", 1000.0f, 1.0642f, 0.0f, "-" },
        { Setup::azimuthTag, "left", 120.0f, 1.0642f, 0.0f, "30" },
        { Setup::elevationTag, "15", 120.0f, 1.0642f, 15.0f, "30" },
        { Setup::elevationTag, "up", 120.0f, 1.0642f, 0.0f, "30" },
    };
    for (const Case& edit : cases) {
        SCOPED_TRACE(std::to_string(edit.tag) + " \"" + edit.text + "\"");
        ZSPSpeakerProperties speaker;
        speaker.setAzimuth(120.0f, false);
        speaker.setRadius(1.0642f);
        EXPECT_TRUE(Setup::applyEdit(speaker, edit.tag, edit.text));
        EXPECT_FLOAT_EQ(speaker.getAzimuth(false), edit.azimuth);
        EXPECT_FLOAT_EQ(speaker.getRadius(), edit.radius);
        EXPECT_FLOAT_EQ(speaker.getElevation(false), edit.elevation);
        const CmText shown =
            edit.tag == Setup::radiusTag ? Setup::radiusText(speaker.getRadius()) : Setup::azimuthText(speaker);
        EXPECT_STREQ(shown.getChars(), edit.shown);
    }
    ZSPSpeakerProperties speaker;
    EXPECT_TRUE(Setup::applyEdit(speaker, Setup::labelTag, "Lw"));
    EXPECT_TRUE(Setup::applyEdit(speaker, Setup::nameTag, "Wide Left"));
    EXPECT_STREQ(speaker.getShortName().getChars(), "Lw");
    EXPECT_STREQ(speaker.getName().getChars(), "Wide Left");
    EXPECT_FALSE(Setup::applyEdit(speaker, 1003, "3")) << "the output is not typed";
}

namespace {

class MultiChannelSetupTest : public PressTest {
protected:
    void SetUp() override {
        PressTest::SetUp();
        ZSPMixerDevice::startUp();
        mixer = ZSPMixerDevice::global();
        mixer->addDependent(&watcher);
    }
    void TearDown() override {
        mixer->removeDependent(&watcher);
        ZSPMixerDevice::shutDown();
        PressTest::TearDown();
    }
    int speakersChangedHeard() const {
        int heard = 0;
        for (FChangeMessage message : watcher.heard) heard += message == ZSPMixerDevice::speakersChangedMessage;
        return heard;
    }

    ZSPMixerDevice* mixer { nullptr };
    ChangeWatcher watcher;
};

}  // namespace

TEST_F(MultiChannelSetupTest, TheDialogEditsAWorkingCopyWithTheCountBoxAndTheSpeakerList) {
    FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
    EXPECT_EQ(dialog->getTitle(), "ZSP Master Setup");
    EXPECT_EQ(dialog->getWidth(), ZSPMultiChannelSetup::dialogWidth);
    EXPECT_EQ(dialog->getHeight(), ZSPMultiChannelSetup::dialogHeight);
    ZSPSpeakerArrangement* working = dialog->getArrangement();
    EXPECT_NE(working, &mixer->getMasterOutputs().getSpeakerArrangement());
    EXPECT_TRUE(working->isEqual(&mixer->getMasterOutputs().getSpeakerArrangement()));

    const UColumnList* columns = dialog->getSpeakerList()->getColumnList();
    const std::pair<int, const char*> expectedColumns[] { { 16, "" },        { 35, "Label" },  { 107, "Name" },
                                                          { 50, "Azimuth" }, { 60, "Output" }, { 65, "Radius" } };
    ASSERT_EQ(columns->getColumnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(columns->getColumnAt(i)->getWidth(), expectedColumns[i].first) << i;
        EXPECT_STREQ(columns->getColumnAt(i)->getTitle().getChars(), expectedColumns[i].second) << i;
    }
    const ZSPSpeakerListDef* rows = dialog->getListDef();
    EXPECT_EQ(dialog->getSpeakerList()->getRowCount(), 2);
    const char* const firstRow[] { "1", "L", "Left", "30", "1", "1.000000" };
    for (int column = 0; column < 6; ++column) EXPECT_STREQ(rows->cellText(column, 0).getChars(), firstRow[column]);
    EXPECT_STREQ(rows->cellText(ZSPSpeakerListDef::outputColumn, 1).getChars(), "2");

    UIntValue* count = dialog->getCountValue();
    EXPECT_EQ(count->getMin(), 2);
    EXPECT_EQ(count->getMax(), 8);
    count->userSetValue(6);
    EXPECT_EQ(working->getSpeakerCount(), 6);
    EXPECT_EQ(dialog->getSpeakerList()->getRowCount(), 6) << "the list follows";
    count->userSetValue(12);
    EXPECT_EQ(working->getSpeakerCount(), 8) << "the box keeps to 2..8";
    working->assign(*factoryPreset("LRCS"));
    working->changed(1);
    EXPECT_EQ(count->getValue(), 4) << "the box shows an arrangement set as a whole";
    EXPECT_EQ(dialog->getSpeakerList()->getRowCount(), 4);
    EXPECT_EQ(mixer->getMasterOutputs().getSpeakerCount(), 2) << "the mixer keeps its own until OK";
}

TEST_F(MultiChannelSetupTest, AFieldOpenedOnACellEditsThatSpeakerThroughTheDialog) {
    FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
    URect cell;
    ASSERT_TRUE(dialog->getSpeakerList()->getCellRect(ZSPSpeakerListDef::radiusColumn, 1, cell));
    EXPECT_TRUE(dialog->getListDef()->cellClicked(nullptr, cell, ZSPSpeakerListDef::radiusColumn, 1, false));
    EXPECT_TRUE(dialog->isEditing());
    EXPECT_EQ(dialog->getEditedSpeaker(), 1);
    auto* field = dynamic_cast<UControl*>(dialog->getSpeakerList()->getEditControl());
    ASSERT_NE(field, nullptr);
    field->getValueObject()->fromString("2,5");
    field->getValueObject()->changed(UValue::valueChanged);
    EXPECT_FLOAT_EQ(dialog->getArrangement()->getSpeaker(1)->getRadius(), 1.4142135f);
    EXPECT_STREQ(dialog->getListDef()->cellText(ZSPSpeakerListDef::radiusColumn, 1).getChars(), "1.414214");
    EXPECT_FALSE(dialog->getListDef()->cellClicked(nullptr, cell, ZSPSpeakerListDef::outputColumn, 1, false))
        << "the output is not edited";
}

TEST_F(MultiChannelSetupTest, OkHandsTheMixerACopyCancelAndOkWhileEditingHandNothing) {
    const ZSPSpeakerArrangement* surround = factoryPreset("5.1 Surround");
    ASSERT_NE(surround, nullptr);
    struct Case {
        const char* pressed;
        bool editing;
        bool handed;
    };
    const Case cases[] { { "Cancel", false, false }, { "OK", true, false }, { "OK", false, true } };
    for (const Case& step : cases) {
        SCOPED_TRACE(std::string(step.pressed) + (step.editing ? " while editing" : ""));
        watcher.heard.clear();
        FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
        dialog->getArrangement()->assign(*surround);
        dialog->getArrangement()->changed(1);
        bool stayedOpen = false;
        ModalScript script(controller, [&](UWindow* front) {
            if (step.editing) {
                URect cell;
                dialog->getSpeakerList()->getCellRect(ZSPSpeakerListDef::labelColumn, 0, cell);
                dialog->beginEdit(0, ZSPMultiChannelSetup::labelTag, cell, "L");
            }
            button(front, step.pressed)->press();
            stayedOpen = !dialog->isAccepted() && front->isVisible();
            if (step.editing) {
                dialog->getSpeakerList()->setEditControl(nullptr);
                button(front, "Cancel")->press();
            }
        });
        dialog->run();
        EXPECT_EQ(dialog->isAccepted(), step.handed);
        if (step.editing) {
            EXPECT_TRUE(stayedOpen) << "OK waits while a field is open";
        }
        const ZSPMasterOutputs& outputs = mixer->getMasterOutputs();
        EXPECT_EQ(outputs.getSpeakerCount(), step.handed ? 6 : 2);
        EXPECT_EQ(speakersChangedHeard(), step.handed ? 1 : 0);
        if (!step.handed) continue;
        EXPECT_TRUE(outputs.getSpeakerArrangement().isEqual(surround));
        EXPECT_NE(&outputs.getSpeakerArrangement(), dialog->getArrangement()) << "a copy";
        EXPECT_EQ(mixer->getParameter(ZSPMixerDevice::masterFlagTag)->getValue(), 0)
            << "more than two speakers switch the stereo master off";
        dialog->getArrangement()->getSpeaker(0)->setRadius(0.25f);
        EXPECT_FLOAT_EQ(outputs.getSpeakerArrangement().getSpeaker(0)->getRadius(), 1.1547f);
    }
}

TEST_F(MultiChannelSetupTest, ThePanelRegisteredAtStartUpOpensTheDialogOnTheMixer) {
    PStudio studio;
    EXPECT_TRUE(ZSPMasterSetupPanel::startUp());
    CmText name;
    ASSERT_EQ(studio.getPanelMakerCount(), 1);
    ASSERT_TRUE(studio.getPanelMakerName(0, name));
    EXPECT_STREQ(name.getChars(), "ZSP Master Setup");
    std::string opened;
    int speakers = 0;
    ModalScript script(controller, [&](UWindow* front) {
        opened = front->getTitle().getChars();
        if (auto* setup = dynamic_cast<ZSPMultiChannelSetup*>(front)) {
            setup->getCountValue()->userSetValue(4);
            speakers = setup->getArrangement()->getSpeakerCount();
        }
        button(front, "OK")->press();
    });
    EXPECT_EQ(studio.togglePanelByName("ZSP Master Setup"), nullptr) << "the dialog ran modally and is gone";
    EXPECT_EQ(opened, "ZSP Master Setup");
    EXPECT_EQ(speakers, 4);
    EXPECT_EQ(mixer->getMasterOutputs().getSpeakerCount(), 4) << "on the program's mixer";
}

namespace {

class SpeakerViewTest : public PressTest {
protected:
    SpeakerArrangementView* showView(const ZSPSpeakerArrangement& speakers) {
        arrangement->assign(speakers);
        window = openWindow(URect(100, 100, 400, 400));
        auto* view = new SpeakerArrangementView(URect(20, 20, 220, 220), arrangement.get());
        window->addSubview(view);
        view->invalidate();
        pump();
        return view;
    }
    // Presses on a view point, moves to another and lets go, the loop running through.
    void drag(const UView* view, const UPoint& from, const UPoint& to) {
        const UPoint start = onScreen(view, from);
        const UPoint end = onScreen(view, to);
        backend->moveMouse({ start.x, start.y });
        backend->pressButton(win::MouseButton::left);
        backend->moveMouse({ end.x, end.y }, 20 * ms);
        backend->releaseButton(win::MouseButton::left, 40 * ms);
        pump();
        pump();
    }
    std::uint32_t viewPixel(const UView* view, int x, int y) const {
        UPoint point(x, y);
        view->localToWindow(point);
        return clientPixelAt(window, point.x, point.y) & 0xFFFFFF;
    }

    FSharedHolder<ZSPSpeakerArrangement> arrangement { new ZSPSpeakerArrangement };
    TestWindow* window { nullptr };
};

constexpr std::uint32_t blue { 0x0000FF };
constexpr std::uint32_t white { 0xFFFFFF };

}  // namespace

TEST_F(SpeakerViewTest, PlacedSpeakersAreDrawnWhereTheirAzimuthAndRadiusPutThem) {
    const ZSPSpeakerArrangement* quadro = factoryPreset("Quadro");
    ASSERT_NE(quadro, nullptr);
    SpeakerArrangementView* view = showView(*quadro);
    EXPECT_EQ(view->getCentre(), UPoint(100, 100));
    EXPECT_DOUBLE_EQ(view->getPlotRadius(), 70.0);
    // 1.4142 × 70 at 45 degrees: 70 pixels across and up.
    const UPoint expected[] { { 30, 30 }, { 170, 30 }, { 30, 170 }, { 170, 170 } };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        UPoint place;
        ASSERT_TRUE(view->getSpeakerPoint(*arrangement->getSpeaker(i), place));
        EXPECT_EQ(place, expected[i]);
        EXPECT_EQ(viewPixel(view, place.x + 3, place.y + 3), blue) << "inside the square";
        EXPECT_EQ(view->speakerAt(UPoint(place.x + 4, place.y - 4)), i);
        EXPECT_EQ(view->speakerAt(UPoint(place.x + 5, place.y)), -1);
    }
    EXPECT_EQ(viewPixel(view, 130, 150), white) << "inside the circle, off the axes and the speakers' lines";

    const ZSPSpeakerArrangement* surround = factoryPreset("5.1 Surround");
    view = showView(*surround);
    UPoint place;
    EXPECT_FALSE(view->getSpeakerPoint(*arrangement->getSpeaker(5), place)) << "the subbass has no place";
    ASSERT_TRUE(view->getSpeakerPoint(*arrangement->getSpeaker(4), place));
    EXPECT_EQ(place, UPoint(100, 30)) << "the centre speaker straight ahead";
}

TEST_F(SpeakerViewTest, DraggingTurnsASpeakerAndWithControlSetsItsRadius) {
    const ZSPSpeakerArrangement* quadro = factoryPreset("Quadro");
    ASSERT_NE(quadro, nullptr);
    SpeakerArrangementView* view = showView(*quadro);
    ChangeWatcher heard;
    arrangement->addDependent(&heard);

    drag(view, UPoint(170, 30), UPoint(170, 100));
    EXPECT_FLOAT_EQ(arrangement->getSpeaker(1)->getAzimuth(false), 0.0f) << "right of the listener";
    EXPECT_FLOAT_EQ(arrangement->getSpeaker(1)->getRadius(), 1.4142f) << "the radius stays";
    EXPECT_FALSE(heard.heard.empty());

    holdKey(win::VK_CONTROL, true);
    drag(view, UPoint(30, 30), UPoint(65, 65));
    holdKey(win::VK_CONTROL, false);
    EXPECT_NEAR(arrangement->getSpeaker(0)->getRadius(), std::hypot(35.0, 35.0) / 70.0, 1e-5);
    EXPECT_FLOAT_EQ(arrangement->getSpeaker(0)->getAzimuth(false), 135.0f) << "the angle stays";

    holdKey(win::VK_CONTROL, true);
    drag(view, UPoint(30, 170), UPoint(0, 199));
    holdKey(win::VK_CONTROL, false);
    EXPECT_FLOAT_EQ(arrangement->getSpeaker(2)->getRadius(), 1.4142135f) << "at most the square root of two";

    drag(view, UPoint(100, 100), UPoint(150, 150));
    EXPECT_FLOAT_EQ(arrangement->getSpeaker(3)->getAzimuth(false), -45.0f) << "a press beside every speaker";
    arrangement->removeDependent(&heard);
}

TEST_F(MultiChannelSetupTest, ThePresetChooserReplacesTheWorkingCopyInTheDialogAndItsSpeakerView) {
    const ZSPSpeakerArrangement* surround = factoryPreset("5.1 Surround");
    ASSERT_NE(surround, nullptr);
    FSharedHolder<ZSPMultiChannelSetup> dialog(new ZSPMultiChannelSetup(mixer));
    PPresetView* chooser = dialog->getPresetView();
    ASSERT_NE(chooser, nullptr);
    PPresetListValue* presets = chooser->getValue();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->getList(), &ZSPSpeakerPresets::getPresets());
    const PPresetList& list = ZSPSpeakerPresets::getPresets();
    int surroundIndex = -1;
    for (int index = 0; index < list.getCount(); ++index)
        if (list.getPresetAt(index)->getData() == surround) surroundIndex = index;
    ASSERT_GE(surroundIndex, 0);

    const ZSPSpeakerArrangement* before = dialog->getArrangement();
    presets->userSetValue(surroundIndex);
    ZSPSpeakerArrangement* chosen = dialog->getArrangement();
    EXPECT_NE(chosen, before);
    EXPECT_NE(chosen, surround) << "the dialog edits a copy of the preset";
    EXPECT_TRUE(chosen->isEqual(surround));
    EXPECT_EQ(dialog->getSpeakerView()->getArrangement(), chosen);
    EXPECT_EQ(dialog->getCountValue()->getValue(), 6);
    EXPECT_EQ(dialog->getSpeakerList()->getRowCount(), 6);
    EXPECT_EQ(mixer->getMasterOutputs().getSpeakerCount(), 2) << "the mixer keeps its own until OK";

    EXPECT_EQ(presets->removeCurrent(), -1);
    EXPECT_EQ(list.getCount(), static_cast<int>(ZSPSpeakerPresets::factoryCount)) << "factory presets stay";
    chosen->setSpeakerCount(3);
    chosen->changed(1);
    EXPECT_EQ(presets->getValue(), -1) << "an edited copy matches no preset";
    EXPECT_EQ(surround->getSpeakerCount(), 6);
}
