// The Quantize Setup panel on the headless window system: opened by
// "Setup..." and the MIDI setup, its controls following the current
// quantize, "Apply" and "Auto" executing the MIDI menu's commands, the bar
// picture's zones and the layout factory.

#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/FStreamArchive.h"
#include "graphed/GAction.h"
#include "graphed/GCommandManager.h"
#include "gui/controls/UTextButton.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/values/UIntValue.h"
#include "midi/MGridQuantize.h"
#include "midi/MQuantDlgPresetValue.h"
#include "midi/MQuantizePattern.h"
#include "midi/MQuantizePresetValue.h"
#include "midi/MQuantizePresets.h"
#include "midi/PMidiSetup.h"
#include "midi/editors/MTupletValue.h"
#include "midi/editors/PMidiQuantizePanel.h"
#include "midi/editors/PMidiQuantizePanelFactory.h"
#include "midi/editors/PQuantizeDisplay.h"
#include "program/PPreset.h"
#include "program/PPresetList.h"
#include "program/PPresetListValue.h"
#include "program/PPresetPool.h"
#include "program/PPresetView.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TSignatureTrack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the MIDI commands submitted to the command table's targets.
class CommandRecorder : public CmObject {
public:
    int handleMessage(FMessage* message) override {
        if (!message->isId(GAction::submitMessage)) return 0;
        const auto* action = static_cast<GAction*>(message->getObjectAttribute(GAction::actionAttribute));
        if (!action || action->getCategory() != "MIDI") return 0;
        names.push_back(action->getName().getChars());
        return 1;
    }
    std::vector<std::string> take() { return std::exchange(names, {}); }

    std::vector<std::string> names;
};

class QuantizePanelTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        MQuantizePresets::reset();
        PMidiSetup::startUp();
        PMidiQuantizePanelFactory::startUp();
        GCommandManager::getGlobal()->addCommandTarget(&recorder);
    }
    void TearDown() override {
        GCommandManager::getGlobal()->removeCommandTarget(&recorder);
        desktop->closeAllWindows();
        pump();
        PMidiSetup::setPanelOpener(nullptr);
        PMidiSetup::shutDown();
        MQuantizePresets::reset();
        WindowTest::TearDown();
    }
    PMidiQuantizePanel* openPanel() {
        PMidiSetup::showQuantizePanel();
        pump();
        return static_cast<PMidiQuantizePanel*>(desktop->findWindow("PMidiQuantizePanel", nullptr));
    }
    static MGridQuantize* grid() { return static_cast<MGridQuantize*>(PMidiSetup::getSetup()->getQuantize()); }

    CommandRecorder recorder;
};

}  // namespace

TEST_F(QuantizePanelTest, SetupOpensOnePanelAndLeavesTheQuantize) {
    MQuantizePresetValue toolBar;
    MMidiQuantize* before = PMidiSetup::getSetup()->getQuantize();
    toolBar.setValue(toolBar.getMax());
    pump();
    auto* panel = static_cast<PMidiQuantizePanel*>(desktop->findWindow("PMidiQuantizePanel", nullptr));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PMidiSetup::getSetup()->getQuantize(), before);
    EXPECT_EQ(toolBar.getValue(), 4);
    EXPECT_EQ(panel->getWidth(), PMidiQuantizePanel::panelWidth);

    GAction setupItem(PMidiSetup::midiCategory, PMidiSetup::quantizeSetupCommand);
    EXPECT_EQ(PMidiSetup::getSetup()->handleMidiCommand(&setupItem, false), 1);
    pump();
    std::vector<UWindow*> panels;
    for (UWindow* window : desktop->getAllWindows())
        if (window->isClass("PMidiQuantizePanel")) panels.push_back(window);
    EXPECT_EQ(panels.size(), 1u);
}

TEST_F(QuantizePanelTest, TheControlsEditTheCurrentQuantizeAndFollowIt) {
    PMidiQuantizePanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getGridValue()->getValue(), 4);
    panel->getGridValue()->userSetValue(3);
    EXPECT_EQ(grid()->getGrid(), 3);
    panel->getSwingValue()->userSetValue(50);
    EXPECT_DOUBLE_EQ(grid()->getSwing(), 0.5);
    panel->getMagneticValue()->userSetValue(30);
    EXPECT_DOUBLE_EQ(grid()->getMagneticArea(), 0.3);

    struct Case {
        int type;
        int tuplet;
        bool swingEnabled;
    };
    for (const Case& c : { Case { 1, 1, false }, Case { 2, 1, false }, Case { 0, 3, false }, Case { 0, 1, true } }) {
        SCOPED_TRACE(c.type * 10 + c.tuplet);
        panel->getTypeValue()->userSetValue(c.type);
        panel->getTupletValue()->userSetValue(c.tuplet);
        EXPECT_EQ(grid()->getType(), c.type);
        EXPECT_EQ(panel->getSwingValue()->isEnabled(), c.swingEnabled);
        EXPECT_DOUBLE_EQ(grid()->getSwing(), 0.5) << "the stored swing stays";
    }

    panel->getPresetValue()->userSetValue(8);
    EXPECT_EQ(grid()->getType(), MGridQuantize::triplet) << "a preset replaces the current quantize";
    EXPECT_EQ(panel->getTypeValue()->getValue(), 1);
    EXPECT_EQ(panel->getGridValue()->getValue(), 3);
    EXPECT_EQ(panel->getSwingValue()->getValue(), 0);
}

TEST_F(QuantizePanelTest, APatternDisablesTheGridControlsOnly) {
    PMidiQuantizePanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    auto* pattern = new MQuantizePattern;
    pattern->insert(0.0);
    PMidiSetup::getSetup()->setQuantize(pattern);
    pattern->release();
    for (UIntValue* value : { panel->getGridValue(), panel->getTypeValue(), panel->getSwingValue(),
                              panel->getMagneticValue(), panel->getTupletValue() })
        EXPECT_FALSE(value->isEnabled());
    EXPECT_TRUE(panel->getNonQuantizeValue()->isEnabled());
    panel->getNonQuantizeValue()->userSetValue(15);
    EXPECT_EQ(PMidiSetup::getSetup()->nonQuantize, 15);
    panel->getPresetValue()->userSetValue(0);
    EXPECT_TRUE(panel->getGridValue()->isEnabled());
    EXPECT_EQ(panel->getGridValue()->getValue(), 0);
}

TEST_F(QuantizePanelTest, ApplyAndAutoExecuteTheMidiCommands) {
    PMidiQuantizePanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->getGridValue()->userSetValue(2);
    EXPECT_TRUE(recorder.take().empty()) << "Auto is off when the panel opens";

    panel->getAutoValue()->userSetValue(1);
    EXPECT_EQ(recorder.take(), (std::vector<std::string> { "Auto Quantize" }));
    panel->getGridValue()->userSetValue(3);
    EXPECT_EQ(recorder.take(), (std::vector<std::string> { "Auto Quantize" }));
    panel->getRandomQuantizeValue()->userSetValue(12);
    EXPECT_TRUE(recorder.take().empty()) << "a random change does not apply";
    EXPECT_EQ(PMidiSetup::getSetup()->randomQuantize, 12);
    panel->getNonQuantizeValue()->userSetValue(20);
    EXPECT_EQ(recorder.take(), (std::vector<std::string> { "Auto Quantize" }));
    panel->getAutoValue()->userSetValue(0);
    EXPECT_TRUE(recorder.take().empty());

    UTextButton* apply = nullptr;
    for (UView* view = panel->getFirstSubview(); view; view = panel->getNextSubview(view))
        if (view->isKindOf("UTextButton") && static_cast<UTextButton*>(view)->getTitle() == "Apply")
            apply = static_cast<UTextButton*>(view);
    ASSERT_NE(apply, nullptr);
    apply->press();
    pump();
    EXPECT_EQ(recorder.take(), (std::vector<std::string> { "Quantize" }));
}

TEST_F(QuantizePanelTest, TheBarPictureShowsTheZonesAroundTheLines) {
    EXPECT_EQ(PQuantizeDisplay::gridLines().size(), 17u) << "1/16: sixteen lines and the bar end";
    EXPECT_TRUE(PQuantizeDisplay::nonQuantizeSpans(320).empty());
    EXPECT_TRUE(PQuantizeDisplay::magneticSpans(320).empty());

    PMidiSetup::getSetup()->nonQuantize = 240;
    const std::vector<PQuantizeDisplay::Span> zones = PQuantizeDisplay::nonQuantizeSpans(320);
    ASSERT_EQ(zones.size(), 17u);
    double covered = 0.0;
    for (const PQuantizeDisplay::Span& zone : zones) {
        EXPECT_LE(zone.left, covered) << "no gap";
        covered = std::max(covered, zone.right);
    }
    EXPECT_GE(covered, 320.0);
    EXPECT_LE(zones.front().left, 0.0);

    grid()->setMagneticArea(0.25);
    const std::vector<PQuantizeDisplay::Span> magnetic = PQuantizeDisplay::magneticSpans(320);
    ASSERT_EQ(magnetic.size(), 17u);
    EXPECT_DOUBLE_EQ(magnetic[1].left, (120.0 - 30.0) / 6.0);
    EXPECT_DOUBLE_EQ(magnetic[1].right, (120.0 + 30.0) / 6.0);

    PMidiQuantizePanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    pump();
    EXPECT_EQ(panel->getDisplay()->getHeight(), PMidiQuantizePanel::displayHeight);
}

TEST_F(QuantizePanelTest, TheFactoryKeepsThePanelInLayouts) {
    PMidiQuantizePanelFactory factory;
    PMidiQuantizePanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    CmText key;
    EXPECT_TRUE(factory.describeWindow(panel, key));
    EXPECT_STREQ(key.getChars(), "PMidiQuantizePanel");
    EXPECT_TRUE(factory.matchesName("PMidiQuantizePanel"));
    EXPECT_FALSE(factory.matchesName("PMidiQuantize"));
    EXPECT_TRUE(factory.isInScope(panel, nullptr));
    EXPECT_EQ(factory.createWindow(nullptr), panel) << "the open panel is reused";
    UWindowManager::getInstance()->removeFactory(&factory);
}

TEST(MTupletValue, BelowTwoReadsOff) {
    MTupletValue value;
    CmText text;
    value.toString(text);
    EXPECT_STREQ(text.getChars(), "Off");
    value.fromString("5");
    value.toString(text);
    EXPECT_STREQ(text.getChars(), "5");
    value.fromString("x");
    EXPECT_EQ(value.getValue(), 1);
}

TEST_F(QuantizePanelTest, ThePresetViewStoresTheQuantizeAndAChosenPresetReachesThePanel) {
    PMidiQuantizePanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    PPresetView* view = nullptr;
    for (int at = 0; at < panel->getSubviews()->getCount() && !view; ++at)
        view = dynamic_cast<PPresetView*>(panel->getSubviews()->at(at));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getValue(), panel->getPresetValue());

    panel->getSwingValue()->userSetValue(30);
    pump();
    EXPECT_EQ(panel->getPresetValue()->getValue(), -1);
    view->store();
    const PPresetList& list = MQuantizePresets::getQuantizePresets();
    ASSERT_EQ(list.getCount(), 17);
    EXPECT_STREQ(list.getPresetAt(16)->getName().getChars(), "1/16 Sw-30%");
    EXPECT_EQ(panel->getPresetValue()->getValue(), 16);
    EXPECT_NEAR(grid()->getSwing(), 0.3, 1e-6);

    panel->getPresetValue()->userSetValue(2);
    pump();
    EXPECT_EQ(panel->getGridValue()->getValue(), 2) << "the panel shows the chosen preset";
    EXPECT_EQ(panel->getSwingValue()->getValue(), 0);
    panel->getPresetValue()->userSetValue(16);
    view->remove();
    EXPECT_EQ(list.getCount(), 16);
    EXPECT_EQ(panel->getPresetValue()->getValue(), -1);
}

TEST_F(QuantizePanelTest, AStoredPatternPresetIsChosenInTheSetupAndQuantizesToItsPositions) {
    // A groove of its own: four uneven places in each bar.
    const std::vector<double> places { 0.0, 300.0, 480.0, 1200.0 };
    auto* pattern = new MQuantizePattern;
    for (const double place : places) pattern->insert(place);
    // The preset takes over the pattern's creation reference.
    MQuantizePresets::getQuantizePresets().addPreset(std::make_unique<PPreset>(pattern, ""));
    // The presets as the program stores them at its end and reads them at its next start.
    FMemoryStream stream;
    {
        FStreamArchive writer(&stream, true);
        ASSERT_TRUE(PPresetPool::get().writeTo(&writer));
    }
    MQuantizePresets::getQuantizePresets().clear();
    stream.rewind();
    {
        FStreamArchive reader(&stream, false);
        ASSERT_TRUE(PPresetPool::get().readFrom(&reader));
    }
    MQuantizePresets::renameAutomatic();
    const PPresetList& presets = MQuantizePresets::getQuantizePresets();
    ASSERT_EQ(presets.getCount(), MQuantizePresets::defaultCount + 1);
    EXPECT_EQ(std::string(presets.getPresetAt(MQuantizePresets::defaultCount)->getName().getChars()), "Pattern");

    PMidiQuantizePanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->getPresetValue()->userSetValue(MQuantizePresets::defaultCount);
    pump();
    auto* current = dynamic_cast<MQuantizePattern*>(PMidiSetup::getSetup()->getQuantize());
    ASSERT_NE(current, nullptr) << "the chosen preset is the current quantize";
    EXPECT_EQ(current->getPositions(), places);
    EXPECT_FALSE(panel->getGridValue()->isEnabled());
    EXPECT_EQ(PQuantizeDisplay::gridLines(), places) << "the bar picture draws the pattern's places";
    FSharedHolder<TSignatureTrack> signatures(new TSignatureTrack());
    struct Case {
        double position;
        double quantized;
    };
    // Third bar (3840 on): each position goes to the nearer place of its bar.
    for (const Case& c : { Case { 3840.0 + 130.0, 3840.0 }, Case { 3840.0 + 160.0, 4140.0 },
                           Case { 3840.0 + 420.0, 4320.0 }, Case { 3840.0 + 900.0, 5040.0 } })
        EXPECT_DOUBLE_EQ(current->quantize(c.position, signatures.get(), 0), c.quantized) << c.position;
}
