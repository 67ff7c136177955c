// The transport panel on the headless window system: the sizes of its three
// layouts, the parts menu's rules, the parts kept in window layouts and the
// defaults, the marker buttons, the input commands and the device's "Panel".

#include "sync/TransportWindow.h"
#include "collect/CmLinkedList.h"
#include "collect/CmText.h"
#include "collect/FMemoryStream.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "collect/UTranslationRecord.h"
#include "graphed/GAction.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/layouts/UWindowManager.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/values/UValue.h"
#include "storage/FDefaultPool.h"
#include "sync/TransportWindowBuilder.h"
#include "sync/TransportWindowFactory.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TMarkerTarget.h"
#include "transport/TTime.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeDomain.h"
#include "transport/TTimeValue.h"
#include "transport/TransportDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

extern const UResModule tarvexProgramResourcesForSync;

namespace {

// Records what the panel asks of the marker device.
class RecordingMarkers : public TMarkerTarget {
public:
    void setMarker(int number, const TTime& time) override {
        calls.push_back("set " + std::to_string(number) + " at " +
                        std::to_string(time.getValueIn(TTimeDomain::secondsDomain)));
    }
    void locateToMarker(int number) override { calls.push_back("locate " + std::to_string(number)); }
    void locateNextMarker(const TTime&) override { }
    void locatePreviousMarker(const TTime&) override { }
    bool findNextMarker(const TTime&, TTime&) override { return false; }
    void insertMarker(const TTime&) override { }
    std::vector<std::string> calls;
};

UControl* panelControl(UView* parent, std::int32_t tag) {
    for (UView* sub = parent->getFirstSubview(); sub; sub = parent->getNextSubview(sub)) {
        auto* control = dynamic_cast<UControl*>(sub);
        if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) return control;
        if (UControl* inner = panelControl(sub, tag)) return inner;
    }
    return nullptr;
}

FSharedHolder<FMessage> inputAction(const char* name) {
    FSharedHolder<FMessage> message(new FMessage(GAction::submitMessage));
    message->addObjectAttribute(GAction::actionAttribute, new GAction(TransportDevice::commandCategory, name), true);
    return message;
}

class TransportWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        defaults->clear();
        transport = std::make_unique<TGTransport>();
        device = new TransportDevice;
    }
    void TearDown() override {
        while (UWindow* open = desktop->findWindow(TransportDevice::panelClassName, nullptr)) open->close();
        device->setMarkerTarget(nullptr);
        device->release();
        transport.reset();
        WindowTest::TearDown();
    }
    // A panel showing the parts, the way the device opens it.
    TransportWindow* openPanel(std::int32_t parts) {
        defaults->setInt(TransportWindow::defaultsSection, TransportWindow::visiblePartsKey, parts);
        auto* panel = static_cast<TransportWindow*>(device->openWindow(0));
        desktop->addOwnedWindow(panel);
        panel->show();
        pump();
        return panel;
    }
    static UPoint clientSize(const TransportWindow* panel) {
        const URect& client = panel->getClientRect();
        return UPoint(client.getWidth(), client.getHeight());
    }

    std::unique_ptr<TGTransport> transport;
    TransportDevice* device { nullptr };
};

TEST_F(TransportWindowTest, EachLayoutSizesThePanelToItsContent) {
    struct Case {
        const char* layout;
        std::int32_t parts;
        UPoint size;
    };
    // The sections lie side by side between the two edges of the background;
    // "Buttons Only" is one row of seven switches inside a small margin.
    const Case cases[] = {
        { "Show All", TransportWindow::showAll, UPoint(600, 60) },
        { "Buttons Only", TransportWindow::buttonsOnly, UPoint(7 * 24 + 2 * 2, 16 + 2 * 2) },
        { "Time Display Only", TransportWindow::timeDisplayOnly, UPoint(383 - 199, 29 - 2) },
        { "Main Transport alone", 1 << TransportWindow::mainTransport, UPoint(4 + 208 + 6, 60) },
        { "Locators and Marker", (1 << TransportWindow::locators) | (1 << TransportWindow::marker),
          UPoint(4 + 135 + 106 + 6, 60) },
    };
    for (const Case& entry : cases) {
        TransportWindow* panel = openPanel(entry.parts);
        EXPECT_EQ(clientSize(panel), entry.size) << entry.layout;
        EXPECT_EQ(panel->getPositionDisplay() != nullptr, entry.parts != TransportWindow::buttonsOnly &&
                                                              (entry.parts == TransportWindow::timeDisplayOnly ||
                                                               (entry.parts & (1 << TransportWindow::mainTransport))))
            << entry.layout;
        panel->close();
    }
}

TEST_F(TransportWindowTest, AFreshPanelShowsAllFiveSectionsAndButtonsOnlyShrinksIt) {
    auto* panel = static_cast<TransportWindow*>(device->openWindow(0));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getVisibleParts(), TransportWindow::showAll);
    for (int part = 0; part < TransportWindow::partCount; ++part) EXPECT_TRUE(panel->isPartVisible(part)) << part;
    ASSERT_NE(panelControl(panel, TransportWindow::firstMarkerTag), nullptr);
    panel->choosePartsItem(TransportWindow::buttonsOnlyItem);
    EXPECT_EQ(panel->getVisibleParts(), TransportWindow::buttonsOnly);
    EXPECT_EQ(panelControl(panel, TransportWindow::firstMarkerTag), nullptr) << "the marker buttons went";
    EXPECT_NE(panelControl(panel, TransportWindow::returnToZeroTag), nullptr);
    EXPECT_EQ(clientSize(panel), UPoint(172, 20));
    panel->release();
}

TEST_F(TransportWindowTest, ThePartsMenuKeepsOneSectionAndStartsOverFromASpecialLayout) {
    TransportWindow* panel = openPanel(1 << TransportWindow::locators);
    panel->choosePartsItem(TransportWindow::locators + 1);
    EXPECT_EQ(panel->getVisibleParts(), 1 << TransportWindow::locators) << "the last section cannot be hidden";
    panel->setPartVisible(TransportWindow::locators, false);
    EXPECT_EQ(panel->getVisibleParts(), 1 << TransportWindow::locators);

    panel->choosePartsItem(TransportWindow::prePostRoll + 1);
    panel->choosePartsItem(TransportWindow::locators + 1);
    EXPECT_EQ(panel->getVisibleParts(), 1 << TransportWindow::prePostRoll) << "with another shown it can";

    panel->choosePartsItem(TransportWindow::timeDisplayOnlyItem);
    panel->choosePartsItem(TransportWindow::marker + 1);
    EXPECT_EQ(panel->getVisibleParts(), 1 << TransportWindow::marker) << "Marker alone after the time display";
    EXPECT_EQ(clientSize(panel), UPoint(4 + 106 + 6, 60));

    panel->choosePartsItem(TransportWindow::showAllItem);
    EXPECT_EQ(panel->getVisibleParts(), TransportWindow::showAll);
    panel->close();
}

TEST_F(TransportWindowTest, ThePartsMenuChecksTheShownSectionsAndShowAllOnlyWhenSomethingIsHidden) {
    TransportWindow* panel = openPanel(TransportWindow::showAll);
    struct Case {
        const char* state;
        std::int32_t parts;
        std::vector<bool> checked;
        bool showAllEnabled;
    };
    const Case cases[] = {
        { "all shown", TransportWindow::showAll, { true, true, true, true, true }, false },
        { "two shown", 0b10100, { false, false, true, false, true }, true },
        { "buttons only", TransportWindow::buttonsOnly, { false, false, false, false, false }, true },
        { "time display only", TransportWindow::timeDisplayOnly, { false, false, false, false, false }, true },
    };
    for (const Case& entry : cases) {
        panel->setVisibleParts(entry.parts);
        UMenu menu;
        panel->fillPartsMenu(menu);
        ASSERT_EQ(menu.getItemCount(), 9) << entry.state;
        for (int part = 0; part < TransportWindow::partCount; ++part)
            EXPECT_EQ(menu.findItemByTag(part + 1)->isChecked(), entry.checked[static_cast<std::size_t>(part)])
                << entry.state << " part " << part;
        EXPECT_TRUE(menu.getItemAt(5)->isSeparator());
        EXPECT_EQ(menu.findItemByTag(TransportWindow::showAllItem)->isEnabled(), entry.showAllEnabled) << entry.state;
    }
    panel->close();
}

TEST_F(TransportWindowTest, ALayoutKeepsThePartsBehindItsMarkAndOneWithoutTheMarkKeepsTheSections) {
    TransportWindow* stored = openPanel(0b00101);
    FMemoryStream withMark;
    ASSERT_TRUE(stored->storeGeometry(&withMark));
    stored->close();

    TransportWindow* restored = openPanel(TransportWindow::showAll);
    withMark.rewind();
    ASSERT_TRUE(restored->restoreGeometry(&withMark));
    EXPECT_EQ(restored->getVisibleParts(), 0b00101);
    EXPECT_EQ(clientSize(restored), UPoint(4 + 135 + 208 + 6, 60)) << "rebuilt for the stored parts";

    // An older layout: the geometry alone, then something other than the mark.
    FMemoryStream withoutMark;
    restored->UPanel::storeGeometry(&withoutMark);
    withoutMark.writeInt32(0);
    withoutMark.writeInt32(TransportWindow::buttonsOnly);
    restored->setVisibleParts(0b11000);
    withoutMark.rewind();
    ASSERT_TRUE(restored->restoreGeometry(&withoutMark));
    EXPECT_EQ(restored->getVisibleParts(), 0b11000) << "the sections shown stay";
    restored->close();
}

TEST_F(TransportWindowTest, ClosingStoresThePartsInTheDefaultsForTheNextPanel) {
    TransportWindow* panel = openPanel(TransportWindow::showAll);
    panel->choosePartsItem(TransportWindow::timeDisplayOnlyItem);
    panel->close();
    pump();
    std::int32_t stored = 0;
    ASSERT_TRUE(defaults->readInt(TransportWindow::defaultsSection, TransportWindow::visiblePartsKey, stored));
    EXPECT_EQ(stored, TransportWindow::timeDisplayOnly);
    FSharedHolder<TransportWindow> next(static_cast<TransportWindow*>(device->openWindow(0)));
    EXPECT_EQ(next->getVisibleParts(), TransportWindow::timeDisplayOnly);
}

TEST_F(TransportWindowTest, AltClickOnAMarkerButtonStoresItAndAPlainClickLocates) {
    RecordingMarkers markers;
    device->setMarkerTarget(&markers);
    static_cast<TTimeValue*>(device->getParameter(TransportDevice::tagPosition))
        ->setTime(TTime(TTimeDomain::secondsDomain, 12.0));
    TransportWindow* panel = openPanel(TransportWindow::showAll);
    UControl* third = panelControl(panel, TransportWindow::firstMarkerTag + 2);
    ASSERT_NE(third, nullptr);

    controller->setModifierFlag(UController::altBit, true);
    third->getValueObject()->userSetValue(1);
    third->getValueObject()->userSetValue(0);
    controller->setModifierFlag(UController::altBit, false);
    third->getValueObject()->userSetValue(1);
    third->getValueObject()->userSetValue(0);
    controller->setModifierFlag(UController::altBit | UController::shiftBit, true);
    third->getValueObject()->userSetValue(1);
    controller->setModifierFlag(UController::altBit | UController::shiftBit, false);

    const std::vector<std::string> expected { "set 3 at 12.000000", "locate 3", "locate 3" };
    EXPECT_EQ(markers.calls, expected) << "only Alt alone stores; releases do nothing";
    panel->close();
}

TEST_F(TransportWindowTest, TheInputCommandsFocusTheirDisplayWhenTheLayoutHasIt) {
    TransportWindow* panel = openPanel(TransportWindow::showAll);
    struct Case {
        const char* command;
        TTimeControl* display;
    };
    const Case cases[] = {
        { "Input Left Locator", panel->getLeftLocatorDisplay() },
        { "Input Position", panel->getPositionDisplay() },
        { "Input Right Locator", panel->getRightLocatorDisplay() },
    };
    for (const Case& entry : cases) {
        ASSERT_NE(entry.display, nullptr) << entry.command;
        EXPECT_EQ(panel->handleMessage(inputAction(entry.command).get()), 1) << entry.command;
        EXPECT_EQ(controller->getFocusView(), entry.display) << entry.command;
    }
    EXPECT_EQ(panel->handleMessage(inputAction("Start").get()), 0) << "other commands are not the panel's";

    // Through the device, as the key command arrives; a layout without the
    // locators still takes the command.
    panel->setVisibleParts(TransportWindow::timeDisplayOnly);
    controller->focusView(nullptr);
    EXPECT_EQ(device->handleMessage(inputAction("Input Position").get()), 1);
    EXPECT_EQ(controller->getFocusView(), panel->getPositionDisplay());
    EXPECT_EQ(device->handleMessage(inputAction("Input Left Locator").get()), 1);
    EXPECT_EQ(controller->getFocusView(), panel->getPositionDisplay());
    panel->close();
}

TEST_F(TransportWindowTest, ThePanelCommandOpensThePanelAndClosesAnOpenOne) {
    EXPECT_EQ(device->findPanel(), nullptr);
    EXPECT_EQ(device->handleMessage(inputAction("Panel").get()), 1);
    pump();
    UWindow* panel = device->findPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isKindOf("TransportWindow"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(device->handleMessage(inputAction("Panel").get()), 1);
    pump();
    EXPECT_EQ(device->findPanel(), nullptr);
}

TEST_F(TransportWindowTest, TheBitmapsComeFromTheResourcesAndTheFirstPanelIsPlacedOnce) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForSync);
    TransportWindow::releaseBitmaps();
    ASSERT_TRUE(TransportWindow::loadBitmaps());
    UResLoader::getDefault()->setModule(saved);
    const int ids[] = { 17100, 17101, 17102, 17103, 17111, 17112, 17113, 17114, 17115, 17116,
                        17117, 17118, 17119, 17120, 17121, 17122, 17123, 17124, 17125 };
    for (const int id : ids) EXPECT_NE(TransportWindow::getBitmap(id), nullptr) << id;
    ASSERT_NE(TransportWindow::getBitmap(TransportWindowBuilder::background), nullptr);
    EXPECT_EQ(TransportWindow::getBitmap(TransportWindowBuilder::background)->getSize(), UPoint(600, 60))
        << "the cuts fit the background";
    EXPECT_EQ(TransportWindow::getBitmap(TransportWindowBuilder::startFace)->getSize(), UPoint(24, 64));
    EXPECT_NE(defaults->getObject(TransportWindow::defaultsSection, TransportWindow::locationKey, "UPoint"), nullptr);
    TransportWindow::releaseBitmaps();
}

TEST_F(TransportWindowTest, ActivationOpensThePanelUnlessTheDefaultsSayNot) {
    struct Case {
        const char* stored;
        std::int32_t value;
        bool opens;
    };
    const Case cases[] { { "nothing stored", -1, true }, { "PanelOpen 0", 0, false }, { "PanelOpen 1", 1, true } };
    for (const Case& entry : cases) {
        defaults->clear();
        if (entry.value >= 0)
            defaults->setInt(TransportDevice::defaultsSection, TransportDevice::panelOpenKey, entry.value);
        ASSERT_TRUE(device->activate()) << entry.stored;
        pump();
        EXPECT_EQ(device->findPanel() != nullptr, entry.opens) << entry.stored;
        device->deactivate();
        if (UWindow* open = device->findPanel()) open->close();
        pump();
    }
}

TEST_F(TransportWindowTest, TheFactoryKeepsThePanelUnderItsNameAndBringsUpAnOpenOne) {
    TransportWindowFactory factory;
    EXPECT_TRUE(factory.matchesName("TransportWindow"));
    EXPECT_FALSE(factory.matchesName("TimeDisplayWindow"));
    UWindow* made = factory.createWindow(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isKindOf("TransportWindow")) << "the device opens a new panel";
    desktop->addOwnedWindow(made);
    made->show();
    pump();
    CmText key;
    ASSERT_TRUE(factory.describeWindow(made, key));
    EXPECT_EQ(key, CmText("TransportWindow"));
    EXPECT_TRUE(factory.isInScope(made, nullptr));
    EXPECT_EQ(factory.createWindow(nullptr), made) << "an open panel is brought up, not a second made";
    TestWindow* other = openWindow(URect(0, 0, 100, 100));
    EXPECT_FALSE(factory.handlesWindow(other));
    made->close();
    UWindowManager::getInstance()->removeFactory(&factory);
}

}  // namespace

namespace {

UTextDisplay* displayOf(UView* root, const UValue* value) {
    if (auto* display = dynamic_cast<UTextDisplay*>(root); display && display->getValueObject() == value)
        return display;
    const CmLinkedList* subviews = root->getSubviews();
    for (int i = 0; subviews && i < subviews->getCount(); ++i)
        if (UTextDisplay* found = displayOf(static_cast<UView*>(subviews->at(i)), value)) return found;
    return nullptr;
}

}  // namespace

// The status field is small: each status the device shows there, Record waiting for the sync
// source among them, is measured with the field's font and fits it whole.
TEST_F(TransportWindowTest, TheStatusFieldShowsEachOfTheDevicesStatusTextsWhole) {
    const bool startedMeasuring = measureTextWidth(UFont(), "") == unmeasuredTextWidth;
    startTextMeasure();
    TransportWindow* panel = openPanel(TransportWindow::showAll);
    UTextDisplay* status = displayOf(panel, device->getParameter(TransportDevice::tagStatus));
    ASSERT_NE(status, nullptr);
    const int room = status->getClientRect().getWidth() - 2 * UTextDisplay::textMargin;
    CmText offline;
    status->getText(offline);
    for (const char* text : { offline.getChars(), getTranslatedString(&TransportDevice::waitingForSyncText),
                              getTranslatedString(&TransportDevice::noSyncSourceStatusText) }) {
        EXPECT_LE(measureTextWidth(status->getFont(), text), room) << text;
        EXPECT_GT(measureTextWidth(status->getFont(), text), 0) << text;
    }
    panel->close();
    if (startedMeasuring) stopTextMeasure();
}
