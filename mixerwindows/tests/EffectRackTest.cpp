// The effect racks: the send, master and instrument windows with a strip per slot, the strip's
// controls by slot kind and fill, choosing a plug-in (the discard question, the send return
// level), the compact effect strip and the editor window an effect's switch opens.

#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "devices/PStudio.h"
#include "gui/controls/UBitmapSlider.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextEdit.h"
#include "gui/geometry/UPoint.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UAlert.h"
#include "mixerwindows/JQFXMulti.h"
#include "mixerwindows/JQFXRack.h"
#include "mixerwindows/JQMixerBitmaps.h"
#include "mixerwindows/ZSPFXEditor.h"
#include "mixerwindows/ZSPFXEditorWindows.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "mixerwindows/ZSPFXTypeMenu.h"
#include "mixerwindows/ZSPFXWindow.h"
#include "mixerwindows/ZSPFileMenu.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/AHostBusses.h"
#include "zspinterfaces/AMixerHostLink.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspmixer/ZSPMasterOutputs.h"
#include "zspmixer/ZSPMixerDevice.h"
#include "zspmixer/ZSPSpeakerArrangement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForMixer;

using testsupport::EngineSession;

namespace zsp::test {

namespace {

constexpr const char* rackProgramName { "Tarvex" };

class EffectRackTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexProgramResourcesForMixer);
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(rackProgramName);
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        folder->add({ "ThreeParameters", "FortyParameters", "PlainEffect" });
        manager.emplace();
        ASSERT_TRUE(ZSPMixerDevice::startUp());
        mixer = ZSPMixerDevice::global();
        createHostBusses();
        AMixerHostLink::startUp();
        ZSPFXWindow::startUp();
        ZSPFXEditorWindows::startUp();
    }
    void TearDown() override {
        for (UWindow* window : desktop->getAllWindows())
            if (dynamic_cast<ZSPFXWindow*>(window) != nullptr || dynamic_cast<ZSPFXParamEditor*>(window) != nullptr ||
                dynamic_cast<ZSPFXEditor*>(window) != nullptr)
                window->close();
        pump();
        ZSPFXEditorWindows::shutDown();
        ZSPFXWindow::shutDown();
        AMixerHostLink::shutDown();
        deleteHostBusses();
        ZSPMixerDevice::shutDown();
        manager.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        JQMixerBitmaps::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }

    ZSPFXWindow* openRack(int window) {
        auto* rack = dynamic_cast<ZSPFXWindow*>(mixer->openWindow(window));
        pump();
        return rack;
    }
    static std::vector<JQFXRack*> stripsOf(const UView& window) {
        std::vector<JQFXRack*> strips;
        for (UView* view = window.getFirstSubview(); view != nullptr; view = window.getNextSubview(view))
            if (auto* strip = dynamic_cast<JQFXRack*>(view)) strips.push_back(strip);
        return strips;
    }
    template <typename View>
    static std::vector<View*> subviewsOf(const UView& parent) {
        std::vector<View*> found;
        for (UView* view = parent.getFirstSubview(); view != nullptr; view = parent.getNextSubview(view))
            if (auto* match = dynamic_cast<View*>(view)) found.push_back(match);
        return found;
    }
    static UPoint topLeftOf(const UView& view) { return UPoint(view.getFrame().left, view.getFrame().top); }
    static int clientHeight(const UWindow& window) {
        UPoint size;
        window.getSize(size);
        return size.y;
    }
    void arrangeSpeakers(int count) {
        ZSPSpeakerArrangement arrangement;
        arrangement.setSpeakerCount(count);
        mixer->getMasterOutputs().setSpeakerArrangement(arrangement,
                                                        mixer->getParameter(ZSPMixerDevice::masterFlagTag));
    }
    UValue* typeValueOf(const JQFXRack& strip) {
        std::vector<ZSPFXTypeMenu*> menus = subviewsOf<ZSPFXTypeMenu>(strip);
        return menus.size() == 1 ? menus[0]->getValueObject() : nullptr;
    }

    EngineSession session { EngineSession::Options {} };
    std::optional<PluginFolder> folder;
    std::optional<ManagerSession> manager;
    ZSPMixerDevice* mixer { nullptr };
    const UResModule* savedModule { nullptr };
    std::string savedName;
};

}  // namespace

TEST_F(EffectRackTest, TheMixerOpensEachRackOnceWithItsClassAndTitle) {
    struct Rack {
        int window;
        const char* className;
        const char* title;
    };
    for (const Rack& rack : { Rack { ZSPMixerDevice::sendEffectsWindow, "ZSPFXWindow", "ZSP Send Effects" },
                              Rack { ZSPMixerDevice::masterEffectsWindow, "ZSPMFXWindow", "ZSP Master Effects" },
                              Rack { ZSPMixerDevice::instrumentsWindow, "ZSPSynFXWindow", "ZSP Instruments" } }) {
        ZSPFXWindow* first = openRack(rack.window);
        ASSERT_NE(first, nullptr) << rack.className;
        EXPECT_STREQ(first->getClassName(), rack.className);
        EXPECT_STREQ(first->getTitle().getChars(), rack.title);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(stripsOf(*first).size(), 8u);
        UWindow* other = openWindow(URect(500, 500, 600, 600));
        pump();
        EXPECT_EQ(openRack(rack.window), first) << "a second open raises the first";
        EXPECT_EQ(desktop->getFrontDocumentWindow(), first) << rack.className;
        other->close();
        pump();
    }
}

TEST_F(EffectRackTest, TheMasterRackHasTheMasterGainBetweenSlotsFiveAndSixAndGrowsWithAFilledSlot) {
    ZSPFXWindow* rack = openRack(ZSPMixerDevice::masterEffectsWindow);
    ASSERT_NE(rack, nullptr);
    std::vector<std::string> order;
    for (UView* view = rack->getFirstSubview(); view != nullptr; view = rack->getNextSubview(view)) {
        if (auto* strip = dynamic_cast<JQFXRack*>(view)) {
            order.push_back(std::to_string(strip->getSlot()));
        } else if (std::vector<ULabel*> labels = subviewsOf<ULabel>(*view); labels.size() == 1) {
            order.push_back(labels[0]->getTitle().getChars());
        }
    }
    EXPECT_EQ(order, (std::vector<std::string> { "0", "1", "2", "3", "4", "5", "Master Gain", "6", "7" }));
    const int pictureHeight = JQMixerBitmaps::get(ZSPFXWindow::masterGainBitmap)->getHeight();
    const int before = clientHeight(*rack);
    EXPECT_EQ(before, 8 * JQFXRack::collapsedHeight + pictureHeight);

    ASSERT_EQ(mixer->installEffect(ANEffect::slotMasterInsert, -1, 7, manager->index("ThreeParameters")), 1);
    pump();
    const std::vector<JQFXRack*> strips = stripsOf(*rack);
    EXPECT_EQ(strips[7]->getFrame().getHeight(), JQFXRack::expandedHeight);
    EXPECT_EQ(strips[7]->getFrame().top, 7 * JQFXRack::collapsedHeight + pictureHeight) << "restacked below";
    EXPECT_EQ(strips[6]->getFrame().getHeight(), JQFXRack::collapsedHeight);
    EXPECT_EQ(clientHeight(*rack), before + JQFXRack::expandedHeight - JQFXRack::collapsedHeight);
}

TEST_F(EffectRackTest, AnEmptyStripBuiltExpandedShowsOnlyItsNumberAndMenuTwentyTwoHigh) {
    JQFXRack strip(URect(0, 0, JQFXRack::width, JQFXRack::collapsedHeight), ANEffect::slotSend, nullptr, 2);
    strip.build(true);
    EXPECT_EQ(strip.getFrame().getHeight(), JQFXRack::collapsedHeight);
    EXPECT_EQ(strip.getShownBitmap(), JQMixerBitmaps::get(JQFXRack::expandedSendBitmap)) << "the expanded picture";
    EXPECT_EQ(strip.getSubviewCount(), 3) << "shadow, number and plug-in menu";
    const std::vector<ULabel*> numbers = subviewsOf<ULabel>(strip);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_STREQ(numbers[1]->getTitle().getChars(), "3");
    EXPECT_EQ(topLeftOf(*numbers[0]), UPoint(7, 7)) << "the shadow";
    EXPECT_EQ(topLeftOf(*numbers[1]), UPoint(6, 6));
    ASSERT_NE(typeValueOf(strip), nullptr);
    EXPECT_EQ(typeValueOf(strip)->getValue(), 0);
    EXPECT_EQ(strip.getOnValue(), nullptr);
}

TEST_F(EffectRackTest, AFilledSendStripShowsItsControlsWithReturnLevelAndOutput) {
    ASSERT_EQ(mixer->installEffect(ANEffect::slotSend, -1, 1, manager->index("FortyParameters")), 1);
    JQFXRack strip(URect(0, 0, JQFXRack::width, JQFXRack::collapsedHeight), ANEffect::slotSend, nullptr, 1);
    strip.build(true);
    EXPECT_EQ(strip.getFrame().getHeight(), JQFXRack::expandedHeight);
    ASSERT_NE(typeValueOf(strip), nullptr);
    EXPECT_EQ(typeValueOf(strip)->getValue(), manager->index("FortyParameters") + 1);
    EXPECT_EQ(typeValueOf(strip)->getMax(), (*manager)->getFoundCount());
    const std::vector<USwitch*> switches = subviewsOf<USwitch>(strip);
    ASSERT_EQ(switches.size(), 2u) << "on switch and editor button";
    EXPECT_EQ(topLeftOf(*switches[0]), UPoint(15, 5));
    EXPECT_EQ(switches[0]->getValueObject(), strip.getOnValue());
    EXPECT_EQ(topLeftOf(*switches[1]), UPoint(66, 4));
    const std::vector<UBitmapSlider*> sliders = subviewsOf<UBitmapSlider>(strip);
    ASSERT_EQ(sliders.size(), 1u);
    EXPECT_EQ(sliders[0]->getValueObject(), mixer->getParameter(ZSPMixerDevice::sendEffectInputLevelFirstTag + 1));
    const std::vector<ZSPFileMenu*> files = subviewsOf<ZSPFileMenu>(strip);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(topLeftOf(*files[0]), UPoint(235, 5));
    bool outputMenu = false;
    for (UOptionMenu* menu : subviewsOf<UOptionMenu>(strip))
        outputMenu |= menu->getValueObject() == mixer->getParameter(ZSPMixerDevice::sendEffectOutputBusFirstTag + 1);
    EXPECT_TRUE(outputMenu);
}

TEST_F(EffectRackTest, AMasterInsertMovesItsOnSwitchFromTwoSpeakersOn) {
    ASSERT_EQ(mixer->installEffect(ANEffect::slotMasterInsert, -1, 0, manager->index("ThreeParameters")), 1);
    struct Case {
        int speakers;
        UPoint onSwitch;
    };
    for (const Case& c : { Case { 1, UPoint(15, 5) }, Case { 2, UPoint(264, 23) }, Case { 6, UPoint(264, 23) } }) {
        arrangeSpeakers(c.speakers);
        JQFXRack strip(URect(0, 0, JQFXRack::width, JQFXRack::collapsedHeight), ANEffect::slotMasterInsert, nullptr, 0);
        strip.build(true);
        const std::vector<USwitch*> switches = subviewsOf<USwitch>(strip);
        ASSERT_FALSE(switches.empty());
        EXPECT_EQ(topLeftOf(*switches[0]), c.onSwitch) << c.speakers << " speakers";
        EXPECT_EQ(switches[0]->getValueObject(), strip.getOnValue());
    }
}

TEST_F(EffectRackTest, ChoosingAPluginLoadsItSwitchesItOnAndResetsASendsReturnLevel) {
    ZSPFXWindow* rack = openRack(ZSPMixerDevice::sendEffectsWindow);
    ASSERT_NE(rack, nullptr);
    UValue* level = mixer->getParameter(ZSPMixerDevice::sendEffectInputLevelFirstTag + 4);
    level->setValue(0);
    UValue* type = typeValueOf(*stripsOf(*rack)[4]);
    ASSERT_NE(type, nullptr);
    type->userSetValue(manager->index("ThreeParameters") + 1);
    pump();
    const ANEffect* effect = (*manager)->getSendEffect(4);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getName(), "ThreeParameters");
    EXPECT_TRUE(effect->isActive());
    EXPECT_EQ(level->getValue(), JQFXRack::returnLevelReset);
    EXPECT_EQ(stripsOf(*rack)[4]->getFrame().getHeight(), JQFXRack::expandedHeight) << "the window rebuilt it";

    typeValueOf(*stripsOf(*rack)[4])->userSetValue(0);
    pump();
    EXPECT_EQ((*manager)->getSendEffect(4), nullptr) << "0 empties the slot";
    EXPECT_EQ(stripsOf(*rack)[4]->getFrame().getHeight(), JQFXRack::collapsedHeight);
}

TEST_F(EffectRackTest, AChangedEffectAsksBeforeItIsReplacedAndKeepChangesNothing) {
    ASSERT_EQ(mixer->installEffect(ANEffect::slotSend, -1, 0, manager->index("ThreeParameters")), 1);
    ANEffect* effect = (*manager)->getSendEffect(0);
    effect->setParameter(1, 0.75f);
    ASSERT_TRUE(effect->isChanged());
    JQFXRack strip(URect(0, 0, JQFXRack::width, JQFXRack::collapsedHeight), ANEffect::slotSend, nullptr, 0);
    strip.build(true);
    UValue* type = typeValueOf(strip);
    const int kept = type->getValue();
    struct Case {
        int button;
        const char* plugin;
    };
    for (const Case& c : { Case { 2, "ThreeParameters" }, Case { 1, "FortyParameters" } }) {
        std::vector<std::string> alerts;
        {
            ModalScript script(controller, [&alerts, &c](UWindow* front) {
                if (auto* alert = dynamic_cast<UAlert*>(front)) {
                    alerts.emplace_back(alert->getText().getChars());
                    alert->getButton(c.button)->getValueObject()->userSetValue(1);
                }
            });
            type->userSetValue(manager->index("FortyParameters") + 1);
        }
        EXPECT_EQ(alerts, std::vector<std::string> { "Discard all changes to ThreeParameters?" }) << c.button;
        ASSERT_NE((*manager)->getSendEffect(0), nullptr);
        EXPECT_EQ((*manager)->getSendEffect(0)->getName(), c.plugin) << c.button;
        if (c.button == 2) {
            EXPECT_EQ(type->getValue(), kept) << "Keep sets the menu back";
        }
    }
}

TEST_F(EffectRackTest, TheRackKeepsItsPlacePerKind) {
    ZSPFXWindow* rack = openRack(ZSPMixerDevice::instrumentsWindow);
    ASSERT_NE(rack, nullptr);
    UPoint first;
    rack->getLocation(first);
    EXPECT_EQ(first, UPoint(400, 300)) << "the start-up hook's first place";
    rack->setLocation(UPoint(123, 211));
    pump();
    rack->close();
    pump();
    rack = openRack(ZSPMixerDevice::instrumentsWindow);
    UPoint again;
    rack->getLocation(again);
    EXPECT_EQ(again, UPoint(123, 211));
    auto* stored = dynamic_cast<UPoint*>(defaults->getObject("SFXWindow", "Location", "UPoint"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, UPoint(123, 211));
}

TEST_F(EffectRackTest, TheCompactStripShowsTheEffectAndItsButtonOpensTheGenericEditor) {
    ASSERT_EQ(mixer->installEffect(ANEffect::slotSend, -1, 2, manager->index("FortyParameters")), 1);
    ANEffect* effect = (*manager)->getSendEffect(2);
    ASSERT_TRUE(effect->setProgram(2));
    auto* strip = new JQFXMulti(effect);
    EXPECT_EQ(strip->getFrame(), URect(0, 0, 285, 42));
    ASSERT_NE(strip->getProgramLabel(), nullptr);
    EXPECT_STREQ(strip->getProgramLabel()->getTitle().getChars(), "Prog 3");
    EXPECT_EQ(subviewsOf<USwitch>(*strip).size(), 2u) << "on switch and editor button";
    EXPECT_EQ(subviewsOf<ZSPFileMenu>(*strip).size(), 1u);

    strip->getEditorButtonValue()->userSetValue(1);
    pump();
    auto* editor = dynamic_cast<ZSPFXParamEditor*>(effect->getEditorWindow());
    ASSERT_NE(editor, nullptr) << "the generic editor";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(effect->getParameterValues()->getValue(ZSPContainerValue::editorTag)->getValue(), 1);

    // The strip's file menu keeps the instance it names until the strip goes.
    mixer->installEffect(ANEffect::slotSend, -1, 2, -1);
    pump();
    strip->release();
}

TEST_F(EffectRackTest, AnEditorWindowForAPluginWithoutItsOwnEditorShowsTheCompactStrip) {
    ASSERT_EQ(mixer->installEffect(ANEffect::slotSend, -1, 5, manager->index("PlainEffect")), 1);
    ANEffect* effect = (*manager)->getSendEffect(5);
    ASSERT_FALSE(effect->hasOwnEditor());
    auto* window = new ZSPFXEditor(URect(30, 30, 90, 90), effect->getName().c_str(), effect, nullptr, 0);
    window->show();
    pump();
    EXPECT_TRUE(window->hasGenericContent());
    auto* strip = dynamic_cast<JQFXMulti*>(window->getContent());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getEffect(), effect);
    UPoint size;
    window->getSize(size);
    EXPECT_EQ(size, UPoint(285, 42)) << "sized to the strip";
    window->close();
    pump();
}

TEST_F(EffectRackTest, TheEditorSwitchOpensTheEditorAndOffClosesIt) {
    ASSERT_EQ(mixer->installEffect(ANEffect::slotMasterInsert, -1, 3, manager->index("ThreeParameters")), 1);
    ANEffect* effect = (*manager)->getMasterEffect(3);
    UValue* editorSwitch = effect->getParameterValues()->getValue(ZSPContainerValue::editorTag);
    editorSwitch->userSetValue(1);
    pump();
    UWindow* window = effect->getEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    editorSwitch->userSetValue(1);
    pump();
    EXPECT_EQ(effect->getEditorWindow(), window) << "one window per effect";
    editorSwitch->userSetValue(0);
    pump();
    EXPECT_EQ(effect->getEditorWindow(), nullptr);
    EXPECT_EQ(editorSwitch->getValue(), 0);
}

}  // namespace zsp::test
