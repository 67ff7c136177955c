// Option menus and switches.

#include "gui/controls/UOptionMenu.h"
#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UBlinkSwitch.h"
#include "gui/controls/USwitch.h"
#include "gui/controls/UTextSwitch.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UMenuValue.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UModalDialog.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"

#include <string>
#include <vector>

namespace {

// Keeps each value told, whether the value was locked then, and when (ms).
class Client : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage) override {
        auto* value = static_cast<UValue*>(sender);
        told.push_back(value->getValue());
        locked.push_back(value->isUserEditLocked());
        at.push_back(UController::get()->getTickCount());
    }
    std::vector<int> told;
    std::vector<bool> locked;
    std::vector<std::uint32_t> at;
};

class OptionMenuTest : public WindowTest {
protected:
    // Keys for the popup's own loop, a little apart.
    void scriptKeys(const std::vector<int>& keys) {
        std::int64_t delay = 20 * ms;
        for (int key : keys) {
            backend->pressKey(key, 0, false, delay);
            backend->releaseKey(key, false, delay + 1 * ms);
            delay += 10 * ms;
        }
    }
    void wheel(UControl* control, int distance) {
        FMessage* message = new FMessage(UControl::wheelMessage);
        message->addIntAttribute(UControl::distanceAttribute, distance);
        control->handleMessage(message);
        message->release();
    }
    CmText textOf(const UTextDisplay* display) const {
        CmText shown;
        display->getText(shown);
        return shown;
    }
    UPoint centreOf(const UView* view) const {
        UPoint at(view->getWidth() / 2, view->getHeight() / 2);
        view->localToScreen(at);
        return at;
    }
    // Presses at the point, optionally moves elsewhere, and releases.
    void press(const UPoint& at, std::int64_t holdMs, const UPoint* releaseAt = nullptr) {
        backend->moveMouse({ at.x, at.y });
        backend->pressButton(win::MouseButton::left, 10 * ms);
        if (releaseAt) backend->moveMouse({ releaseAt->x, releaseAt->y }, (10 + holdMs / 2) * ms);
        backend->releaseButton(win::MouseButton::left, (10 + holdMs) * ms);
    }
};

TEST_F(OptionMenuTest, ChoicesBuiltFromTheValueAndReassertingTheOldOne) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* value = new UIntValue(0, 3);
    auto* menu = new UOptionMenu(URect(10, 10, 110, 30), 0, value, nullptr, -1);
    value->release();
    window->addSubview(menu);
    Client client;
    value->setClient(&client, 1);
    pump();
    scriptKeys({ win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN });
    menu->popup();
    EXPECT_EQ(value->getValue(), 2) << "the third of the four items 0..3";
    EXPECT_EQ(client.told, (std::vector<int> { 2 }));
    EXPECT_FALSE(menu->isPressed());

    client.told.clear();
    client.locked.clear();
    menu->setDisplayFlags(UOptionMenu::reassertOld);
    scriptKeys({ win::VK_DOWN, win::VK_RETURN });
    menu->popup();
    EXPECT_EQ(client.told, (std::vector<int> { 2, 0 })) << "the old choice again, then the new";
    EXPECT_EQ(client.locked, (std::vector<bool> { true, false }));

    menu->setDisplayFlags(UOptionMenu::popupBelow);
    UPoint corner(0, menu->getHeight());
    menu->localToScreen(corner);
    EXPECT_EQ(menu->getPopupPoint(), corner);
    value->setClient(nullptr, 0);
}

TEST_F(OptionMenuTest, APopupInsideAModalDialogTakesItsChoice) {
    openWindow(URect(100, 100, 500, 400));
    FSharedHolder<UModalDialog> dialog(new UModalDialog(URect(150, 150, 450, 300), 0, "Options"));
    auto* value = new UIntValue(0, 3);
    auto* menu = new UOptionMenu(URect(10, 10, 110, 30), 0, value, nullptr, -1);
    value->release();
    dialog->addSubview(menu);
    ModalScript script(controller, [&](UWindow*) {
        scriptKeys({ win::VK_DOWN, win::VK_DOWN, win::VK_RETURN });
        menu->popup();
    });
    dialog->run();
    EXPECT_EQ(value->getValue(), 1) << "the dialog disables the frame, which cannot own the popup then";
}

TEST_F(OptionMenuTest, MenusCountedByTagFindTagsInSubmenus) {
    auto* items = new UMenu("Rates");
    items->appendItem("Five", 5, nullptr);
    auto* more = new UMenu("More");
    more->appendItem("Ten", 10, nullptr);
    items->appendSubMenu(more);
    items->appendItem("~", 3, nullptr);
    auto* menu = new UOptionMenu(URect(10, 10, 110, 30), 0, items, nullptr, -1, true);
    UValue* value = menu->getValueObject();
    EXPECT_EQ(value->getMax(), 10);
    value->setValue(7);
    EXPECT_EQ(textOf(menu), "") << "no item has the tag 7";
    value->setValue(10);
    EXPECT_EQ(textOf(menu), "Ten");
    value->setValue(3);
    EXPECT_EQ(textOf(menu), " - ");
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    window->addSubview(menu);
    pump();
    scriptKeys({ win::VK_DOWN, win::VK_DOWN, win::VK_RIGHT, win::VK_RETURN });
    menu->popup();
    EXPECT_EQ(value->getValue(), 10) << "the item tagged 10 in the submenu";
    menu->setDisplayFlags(UOptionMenu::commandStyle);
    EXPECT_EQ(textOf(menu), "Rates") << "command style shows the menu's title";
}

TEST_F(OptionMenuTest, KeysAndTheWheelStepThroughTheChoices) {
    auto* value = new UIntValue(0, 4);
    auto* menu = new UOptionMenu(URect(10, 10, 110, 30), 0, value, nullptr, -1);
    value->release();
    struct Case {
        int start;
        std::uint8_t code;
        int expected;
        bool handled;
    };
    const Case cases[] {
        { 1, UKeyCode::codeEnd, 4, true },    { 3, UKeyCode::codeHome, 0, true },
        { 0, UKeyCode::codeUp, 0, true },     { 2, UKeyCode::codeUp, 1, true },
        { 4, UKeyCode::codeDown, 4, true },   { 2, UKeyCode::codePageDown, 3, true },
        { 2, UKeyCode::codeSpace, 2, false },
    };
    for (const Case& c : cases) {
        value->setValue(c.start);
        EXPECT_EQ(menu->keyDown(UKeyCode(0, c.code, 0)), c.handled) << int(c.code);
        EXPECT_EQ(value->getValue(), c.expected) << int(c.code);
    }
    value->setValue(2);
    wheel(menu, 1);
    EXPECT_EQ(value->getValue(), 1) << "a notch away from the user selects the previous choice";
    menu->release();
}

TEST_F(OptionMenuTest, SwitchModesActOnPressOrReleaseAndTellTheirClients) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    struct Case {
        std::uint16_t style;
        bool releaseOutside;
        // How many tells came while the button was still held.
        std::size_t beforeRelease;
        std::vector<int> told;
        std::vector<bool> locked;
        int finalValue;
        const char* what;
    };
    const Case cases[] {
        { 0x201, false, 1, { 1 }, { false }, 1, "toggle without tracking acts on the press" },
        { 0x001, false, 0, { 1 }, { false }, 1, "a tracked toggle acts on the release" },
        { 0x001, true, 0, {}, {}, 0, "released outside, nothing changes" },
        { 0x200, false, 1, { 1, 0 }, { false, false }, 0, "momentary: maximum on press, minimum on release" },
        { 0x000, false, 0, { 1, 0 }, { false, false }, 0, "tracked momentary tells both on release" },
        { 0x003, false, 0, { 1 }, { false }, 0, "mode 3 never tells the return" },
        { 0x301, false, 2, { 0, 1, 1 }, { true, true, false }, 1, "touch bracket: locked from press to release" },
    };
    for (const Case& c : cases) {
        auto* button = new USwitch(URect(10, 10, 60, 40), nullptr, nullptr, c.style);
        window->addSubview(button);
        pump();
        Client client;
        button->setClient(&client, 1);
        const UPoint inside = centreOf(button);
        const UPoint outside(inside.x + 200, inside.y + 200);
        const std::uint32_t released = controller->getTickCount() + 110;
        press(inside, 100, c.releaseOutside ? &outside : nullptr);
        runFor(200 * ms);
        std::size_t early = 0;
        for (std::uint32_t when : client.at) early += when < released ? 1 : 0;
        EXPECT_EQ(early, c.beforeRelease) << c.what << ": told while held";
        EXPECT_EQ(client.told, c.told) << c.what;
        EXPECT_EQ(client.locked, c.locked) << c.what;
        EXPECT_EQ(button->getValue(), c.finalValue) << c.what;
        EXPECT_FALSE(button->isHilited()) << c.what;
        button->setClient(nullptr, 0);
        window->removeSubview(button);
        button->release();
    }
}

TEST_F(OptionMenuTest, ReturnPulsesASetOnSwitchFor130Milliseconds) {
    auto* button = new USwitch(URect(10, 10, 60, 40), nullptr, nullptr, USwitch::setOn);
    Client client;
    button->setClient(&client, 1);
    EXPECT_TRUE(button->keyDown(UKeyCode('\r', UKeyCode::codeReturn, 0)));
    EXPECT_EQ(client.told, (std::vector<int> { 1, 0 }));
    ASSERT_EQ(client.at.size(), 2u);
    EXPECT_GE(client.at[1] - client.at[0], USwitch::pulseMilliseconds);
    EXPECT_FALSE(button->keyDown(UKeyCode(' ', UKeyCode::codeSpace, 0)));
    button->setClient(nullptr, 0);
    button->release();
}

TEST_F(OptionMenuTest, ABlinkSwitchBlinksWhileOnAndTheBlinkValueIsDown) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* blink = new UIntValue(0, 1);
    auto* own = new UValue;
    auto* button = new UBlinkSwitch(URect(10, 10, 60, 40), nullptr, own, blink);
    own->release();
    window->addSubview(button);
    EXPECT_FALSE(button->isBlinking());
    own->setValue(1);
    pump();
    EXPECT_TRUE(button->isBlinking());
    std::vector<bool> lit;
    const std::int64_t period = 500 * ms;
    const std::int64_t start = backend->now() - backend->now() % period + period;
    for (std::int64_t offset : { 100, 200, 300, 400, 600, 800 }) {
        runFor(start + offset * ms - backend->now());
        lit.push_back(button->isHilited());
    }
    EXPECT_EQ(lit, (std::vector<bool> { false, false, true, true, false, true }));
    blink->setValue(1);
    pump();
    EXPECT_FALSE(button->isBlinking());
    EXPECT_FALSE(button->isHilited());
    blink->release();
}

TEST_F(OptionMenuTest, ATextSwitchWithoutBitmapGrowsToItsTitleButNeverShrinks) {
    auto* narrow = new UTextSwitch(URect(0, 0, 40, 20), nullptr, "A rather long title", 0);
    EXPECT_GT(narrow->getFrame().getWidth(), 40);
    auto* wide = new UTextSwitch(URect(0, 0, 400, 20), nullptr, "OK", 0);
    EXPECT_EQ(wide->getFrame().getWidth(), 400);
    narrow->release();
    wide->release();
}

// A title right of the field shows as a label in the same place shows it: the focus mark that
// the menu draws or takes away once it has drawn stands around the title, beside the arrow
// strip, not through the title's letters ("Mode" lost a column of its d).
TEST_F(OptionMenuTest, ATitleRightOfTheFieldShowsWholeBesideTheFocusMark) {
    // The title's place is measured; the device is left as the test found it.
    const bool startedMeasuring = measureTextWidth(UFont(), "") == unmeasuredTextWidth;
    startTextMeasure();
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    const char* title = "Mode";
    auto* value = new UIntValue(0, 3);
    auto* menu = new UOptionMenu(URect(10, 10, 250, 30), UTextDisplay::framed, value, title, 150);
    value->release();
    window->addSubview(menu);
    pump();
    const int left = menu->getFrame().left + menu->getFieldRect().right + UTextDisplay::titleGap;
    const int right = menu->getFrame().right;
    window->addSubview(new ULabel(URect(left, 50, right, 70), title, ULabel::alignLeft, 0));
    pump();
    for (const bool focused : { false, true }) {
        menu->drawFocusMark(focused);
        menu->drawFocusMark(false);
        const win::SurfaceBuffer shown = pixelsOf(window);
        int differing = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = left; x < right; ++x) differing += shown.pixelAt(x, 10 + y) != shown.pixelAt(x, 50 + y);
        EXPECT_EQ(differing, 0) << (focused ? "after the mark came and went" : "as drawn");
    }
    if (startedMeasuring) stopTextMeasure();
}

}  // namespace
