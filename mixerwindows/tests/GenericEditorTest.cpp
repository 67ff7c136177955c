// The generic parameter editor: rows by parameter, visible rows kept per slot, value boxes
// where the plug-in reads text, colours by slot kind, and what closing tells the effect and
// the control that opened it.

#include "testsupport/gui/WindowFixture.h"
#include "zspinterfaces/tests/PluginTestSupport.h"

#include "collect/CmText.h"
#include "collect/FMessage.h"
#include "collect/FMessenger.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/controls/UValueBox.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "gui/views/ULabel.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "mixerwindows/ZSPFXEditorWindows.h"
#include "mixerwindows/ZSPFXHeaderView.h"
#include "mixerwindows/ZSPFXParam.h"
#include "mixerwindows/ZSPFXParamEditor.h"
#include "mixerwindows/ZSPFXParamEditorView.h"
#include "storage/FSpecialFolders.h"
#include "testsupport/engine/EngineSession.h"
#include "zspinterfaces/AFxManager.h"
#include "zspinterfaces/ANEffect.h"
#include "zspinterfaces/values/ZSPContainerValue.h"
#include "zspinterfaces/values/ZSPParamValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>

using testsupport::EngineSession;

namespace zsp::test {

namespace {

// The application whose data folder PluginFolder fills.
constexpr const char* genericProgramName { "Tarvex" };

constexpr int rowHeight { ZSPFXParam::height };
constexpr int headerHeight { ZSPFXHeaderView::oneRowHeight };

class GenericEditorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The plug-in folder is the program's, named after the application: a suite on the
        // screen before this one may have left another name.
        savedName = FSpecialFolders::getApplicationName();
        FSpecialFolders::setApplicationName(genericProgramName);
        // A manager a suite before this one left would stand for this suite's own.
        if (AFxManager::global() != nullptr) deleteEffectManager();
        folder.emplace();
        folder->add({ "ThreeParameters", "FortyParameters" });
        manager.emplace(&mixer);
    }
    void TearDown() override {
        desktop->destroyWindowsOfClass("ZSPFXParamEditor");
        pump();
        manager.reset();
        folder.reset();
        FSpecialFolders::setApplicationName(savedName.c_str());
        WindowTest::TearDown();
    }

    ANEffect* send(const char* plugin, int slot = 0) {
        EXPECT_EQ((*manager)->setSendEffect(slot, manager->index(plugin)), 1);
        return (*manager)->getSendEffect(slot);
    }
    ANEffect* insert(const char* plugin, int channel = 0, int slot = 0) {
        EXPECT_EQ((*manager)->setInsertEffect(channel, slot, manager->index(plugin)), 1);
        return (*manager)->getInsertEffect(channel, slot);
    }
    ZSPFXParamEditor* open(ANEffect* effect, UValue* owner = nullptr) {
        auto* window = new ZSPFXParamEditor(URect(40, 40, 100, 100), effect->getName().c_str(), effect, owner);
        window->show();
        pump();
        return window;
    }
    static int clientHeight(const UWindow* window) { return window->getClientRect().getHeight(); }

    EngineSession session { EngineSession::Options {} };
    std::optional<PluginFolder> folder;
    RecordingMixer mixer;
    std::optional<ManagerSession> manager;
    std::string savedName;
};

}  // namespace

TEST_F(GenericEditorTest, ThreeParametersShowThreeRowsAndTheWindowCannotGrowPastThem) {
    ZSPFXParamEditor* window = open(send("ThreeParameters"));
    ZSPFXParamEditorView* view = window->getView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getRows().size(), 3u);
    EXPECT_EQ(view->getHeaderHeight(), headerHeight);
    EXPECT_EQ(view->getVisibleRows(), 3) << "the stored count 8 is cut to the parameters";
    EXPECT_EQ(view->getFrame().getHeight(), headerHeight + 3 * rowHeight);
    URect limits;
    view->getSizeLimits(limits);
    EXPECT_EQ(limits.top, headerHeight + rowHeight);
    EXPECT_EQ(limits.bottom, headerHeight + 3 * rowHeight);
    EXPECT_EQ(limits.left, limits.right) << "one width only";

    window->setSize(UPoint(view->getFrame().getWidth(), 1000));
    pump();
    EXPECT_EQ(clientHeight(window), headerHeight + 3 * rowHeight) << "no growth past the last row";
    EXPECT_EQ(view->getVisibleRows(), 3);
}

TEST_F(GenericEditorTest, FortyParametersShowEightRowsScrollByRowsAndKeepTheCountAfterAResize) {
    ANEffect* effect = send("FortyParameters", 1);
    ZSPFXParamEditor* window = open(effect);
    ZSPFXParamEditorView* view = window->getView();
    EXPECT_EQ(view->getRows().size(), 40u);
    EXPECT_EQ(view->getVisibleRows(), 8);
    EXPECT_EQ(clientHeight(window), headerHeight + 8 * rowHeight);
    EXPECT_EQ(view->getColumn()->getFrame().getHeight(), 40 * rowHeight);

    UScrollView* scroller = view->getScrollView();
    UValue* position = scroller->getVerticalScrollValue();
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->getMax(), 40 - 8) << "one step per row";
    for (int step : { 1, 5, 32 }) {
        position->setValue(step);
        pump();
        EXPECT_EQ(view->getColumn()->getFrame().top, -step * rowHeight) << step;
    }

    // A height between five and six rows, nearer five.
    window->setSize(UPoint(view->getFrame().getWidth(), headerHeight + 5 * rowHeight + 10));
    pump();
    EXPECT_EQ(view->getVisibleRows(), 5);
    window->close();
    pump();
    std::int32_t stored = 0;
    ASSERT_TRUE(defaults->readInt("ZSPFXParamEditor 0 1", ZSPFXParamEditor::rowsKey, stored))
        << "a send keeps its state by kind and slot";
    EXPECT_EQ(stored, 5);

    ZSPFXParamEditor* again = open(effect);
    EXPECT_EQ(again->getView()->getVisibleRows(), 5);
    EXPECT_EQ(clientHeight(again), headerHeight + 5 * rowHeight);
}

TEST_F(GenericEditorTest, ValueBoxesOnlyWhereThePluginReadsTextAndRowsShowTrimmedNamesAndUnits) {
    ANEffect* effect = send("FortyParameters");
    folder->clearCalls();
    ZSPFXParamEditor* window = open(effect);
    const auto& rows = window->getView()->getRows();
    ASSERT_EQ(rows.size(), 40u);
    for (int n : { 0, 1, 2, 7, 38, 39 }) {
        const ZSPFXParam* row = rows[static_cast<std::size_t>(n)];
        const bool box = dynamic_cast<UValueBox*>(row->getValueView()) != nullptr;
        EXPECT_EQ(box, n % 2 == 0) << "the fixture reads text for its even parameters: " << n;
        EXPECT_NE(row->getValueView(), nullptr);
        EXPECT_EQ(std::string(row->getNameLabel()->getTitle().getChars()), "Param " + std::to_string(n));
        EXPECT_EQ(std::string(row->getUnitLabel()->getTitle().getChars()), "%");
    }
    const std::vector<std::string> calls = folder->calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "27 39 0"), calls.end()) << "asked once per parameter";
}

TEST_F(GenericEditorTest, RowTextsAreLightRedForInsertsAndLightBlueForSends) {
    const struct {
        ANEffect* effect;
        int colour;
    } cases[] {
        { send("ThreeParameters"), UColor::Named::lightBlue },
        { insert("ThreeParameters"), UColor::Named::lightRed },
    };
    for (const auto& c : cases) {
        ZSPFXParamEditor* window = open(c.effect);
        for (const ZSPFXParam* row : window->getView()->getRows()) {
            const UColor wanted(c.colour);
            EXPECT_TRUE(row->getNameLabel()->getFont().getColor().equals(wanted)) << c.colour;
            EXPECT_TRUE(row->getUnitLabel()->getFont().getColor().equals(wanted)) << c.colour;
            EXPECT_TRUE(row->getValueView()->getFont().getColor().equals(wanted)) << c.colour;
        }
    }
    EXPECT_EQ(ZSPFXParam::textColorFor(ANEffect::slotMasterInsert), UColor::Named::lightYellow);
    EXPECT_EQ(ZSPFXParam::textColorFor(ANEffect::slotInstrument), UColor::Named::lightGreen);
}

TEST_F(GenericEditorTest, ClosingStoresThePlaceAndSetsTheOwnerAndEditorValueToZero) {
    ANEffect* effect = insert("ThreeParameters", 0, 2);
    FSharedHolder<UValue> owner(new UValue);
    owner->setValue(1);
    ZSPFXParamEditor* window = open(effect, owner.get());
    EXPECT_EQ(effect->getEditorWindow(), window);
    EXPECT_TRUE(effect->isEditorShown());
    window->setLocation(UPoint(123, 77));
    window->close();
    pump();
    EXPECT_EQ(owner->getValue(), 0);
    EXPECT_EQ(effect->getEditorWindow(), nullptr);
    EXPECT_FALSE(effect->isEditorShown());
    auto* place =
        dynamic_cast<UPoint*>(defaults->getObject("ZSPFXParamEditor ThreeParameters 2", "Location", "UPoint"));
    ASSERT_NE(place, nullptr) << "an insert keeps its state by plug-in name and slot";

    ZSPFXParamEditor* again = open(effect);
    UPoint location;
    again->getLocation(location);
    EXPECT_EQ(location.x, place->x);
    EXPECT_EQ(location.y, place->y);
}

TEST_F(GenericEditorTest, TheOwnerGoingClosesTheWindowAndUpdatesWaitOnePerView) {
    ANEffect* effect = send("ThreeParameters");
    auto* owner = new UValue;
    ZSPFXParamEditor* window = open(effect, owner);
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    FSharedHolder<FMessage> update(new FMessage(ZSPFXParamEditorView::updateParameterMessage));
    window->handleMessage(update.get());
    window->handleMessage(update.get());
    EXPECT_TRUE(messenger->isPending(window->getView()));
    effect->setParameter(1, 0.75f);
    pump();
    EXPECT_FALSE(messenger->isPending(window->getView()));
    EXPECT_FLOAT_EQ(effect->getParameterValues()->findParameter(1)->getFloat(), 0.75f);

    owner->release();
    pump();
    EXPECT_EQ(desktop->findWindow("ZSPFXParamEditor", nullptr), nullptr);
    EXPECT_EQ(effect->getEditorWindow(), nullptr);
}

}  // namespace zsp::test

namespace zsp::test {

// A surface's control moves a parameter (the effect's automation value in parameter
// mode), automation read moves another from the transport's thread, and a surface chooses
// another program: the open editor's rows show the plug-in's values and its header the
// program's name. The change off the GUI thread waits for the GUI thread's idle tick.
TEST_F(GenericEditorTest, TheOpenEditorFollowsParametersAndProgramsMovedElsewhere) {
    // The program's start-up hook of the editor windows.
    ZSPFXEditorWindows::startUp();
    ANEffect* effect = send("ThreeParameters");
    effect->setProgram(2);
    effect->setProgramName("Bright");
    effect->setProgram(0);
    ZSPFXParamEditor* window = open(effect);
    ZSPFXParamEditorView* view = window->getView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getRows().size(), 3u);
    ZSPContainerValue* values = effect->getParameterValues();
    const auto rowValue = [&](int parameter) { return values->findParameter(parameter)->getFloat(); };
    const auto rowText = [&](int parameter) {
        CmText text;
        view->getRows()[static_cast<std::size_t>(parameter)]->getValueView()->getText(text);
        return std::string(text.getChars());
    };
    const auto programShown = [&] {
        CmText text;
        values->getValue(ZSPContainerValue::programNameTag)->toString(text);
        return std::string(text.getChars());
    };

    effect->setAutomationMode(ANEffect::modeParameter);
    effect->selectParameter(1);
    effect->setAutomatedValue(0.6f);
    pump();
    EXPECT_FLOAT_EQ(rowValue(1), 0.6f) << "the surface's parameter";
    EXPECT_NE(rowText(1).find("60 %"), std::string::npos) << rowText(1);

    std::thread reader([&] { effect->setParameter(2, 0.9f); });
    reader.join();
    pump();
    EXPECT_NE(rowValue(2), 0.9f) << "the transport's thread tells no window";
    AFxManager::global()->deliverEditorNotices();
    pump();
    EXPECT_FLOAT_EQ(rowValue(2), 0.9f) << "the idle tick told the editor";

    effect->setAutomationMode(ANEffect::modeProgram);
    effect->setAutomatedValue(2.0f / static_cast<float>(effect->getRecord()->numPrograms - 1));
    pump();
    ASSERT_EQ(effect->getProgram(), 2);
    EXPECT_EQ(programShown(), "Bright");
    EXPECT_FLOAT_EQ(rowValue(1), effect->getParameter(1)) << "the program's own value";
    EXPECT_NE(rowValue(1), 0.6f);
    ZSPFXEditorWindows::shutDown();
}

}  // namespace zsp::test
