// The console's menu controls and its boxless text edit.

#include "collect/CmText.h"
#include "ds2416/DS2416BitmapMenuControl.h"
#include "ds2416/DS2416MenuControl.h"
#include "ds2416/DS2416TextEdit.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/menus/UMenu.h"
#include "gui/menus/UMenuItem.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "platform/draw/DrawSurface.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DrawColor boxColor { 0x204060 };
constexpr DrawColor backdropColor { 0x30A030 };

// Names its codes "A", "B", ... with an empty text for code 2.
class LetterValue : public UIntValue {
public:
    LetterValue(int min, int max) : UIntValue(min, max) { }
    void toString(CmText& out) const override {
        const int code = getValue();
        out.assign(code == 2 ? "" : std::string(1, static_cast<char>('A' + code)).c_str());
    }
};

// Each value told, and whether the value was locked then.
class EditClient : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage) override {
        auto* value = static_cast<UValue*>(sender);
        told.push_back(value->getValue());
        locked.push_back(value->isUserEditLocked());
    }
    std::vector<int> told;
    std::vector<bool> locked;
};

UBitmap* filledBitmap(int width, int height, DrawColor color) {
    auto* bitmap = new UBitmap(UPoint(width, height));
    EXPECT_TRUE(bitmap->createCompatible());
    DrawSurface* pixels = bitmap->getHandle();
    pixels->beginDirectAccess();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels->setPixel(x, y, drawOpaque(color));
    pixels->endDirectAccess(pixels->getBounds());
    return bitmap;
}

class MenuControlTest : public WindowTest {
protected:
    void scriptKeys(const std::vector<int>& keys) {
        std::int64_t delay = 20 * ms;
        for (int key : keys) {
            backend->pressKey(key, 0, false, delay);
            backend->releaseKey(key, false, delay + 1 * ms);
            delay += 10 * ms;
        }
    }
    // Pixels of the view's rectangle (window coordinates) that differ from the colour.
    int pixelsOtherThan(const UWindow* window, const UView* view, DrawColor color) const {
        UPoint origin(0, 0);
        view->localToWindow(origin);
        int count = 0;
        for (int y = 0; y < view->getHeight(); ++y)
            for (int x = 0; x < view->getWidth(); ++x)
                if (clientPixelAt(window, origin.x + x, origin.y + y) != drawOpaque(color)) ++count;
        return count;
    }
    // The view's pixels other than the colour, row by row.
    std::vector<std::uint32_t> inkOf(const UWindow* window, const UView* view, DrawColor color) const {
        UPoint origin(0, 0);
        view->localToWindow(origin);
        std::vector<std::uint32_t> ink;
        for (int y = 0; y < view->getHeight(); ++y)
            for (int x = 0; x < view->getWidth(); ++x) {
                const std::uint32_t pixel = clientPixelAt(window, origin.x + x, origin.y + y);
                if (pixel != drawOpaque(color)) ink.push_back(pixel);
            }
        return ink;
    }
    UFont whiteFont() const {
        UFont font;
        font.setColor(UColor(0xFFFF, 0xFFFF, 0xFFFF));
        return font;
    }
};

TEST_F(MenuControlTest, ThePopupListsEachCodesOwnTextInOrder) {
    auto* value = new LetterValue(0, 4);
    value->setValue(3);
    FSharedHolder<DS2416MenuControl> control(new DS2416MenuControl(URect(0, 0, 40, 16), value, nullptr, URect()));
    value->release();
    ChangeWatcher watcher;
    value->addDependent(&watcher);
    int remembered = -1;
    int min = -1;
    UMenu* menu = control->buildChoices(remembered, min);
    std::vector<std::string> items;
    for (int i = 0; i < menu->getItemCount(); ++i) items.emplace_back(menu->getItemAt(i)->getText().getChars());
    EXPECT_STREQ(menu->getTitle().getChars(), "No Title");
    menu->release();
    EXPECT_EQ(items, (std::vector<std::string> { "A", "B", "", "D", "E" })) << "an empty text stays an empty item";
    EXPECT_EQ(remembered, 3);
    EXPECT_EQ(value->getValue(), 3);
    pump();
    EXPECT_TRUE(watcher.heard.empty()) << "walking the range is never heard";
    value->removeDependent(&watcher);
}

// The five steps of a choice: the old value and the choice under the lock, then the value unlocked.
TEST_F(MenuControlTest, AChoiceIsAFiveStepUserEditAndADismissalChangesNothing) {
    struct Case {
        const char* name;
        int min, max, start;
        std::vector<int> keys;
        std::vector<int> told;
        std::vector<bool> locked;
        int end;
    };
    const std::vector<Case> cases {
        { "a one-item range still edits",
          5,
          5,
          5,
          { win::VK_DOWN, win::VK_RETURN },
          { 5, 5, 5 },
          { true, true, false },
          5 },
        { "the third item of 0..3",
          0,
          3,
          0,
          { win::VK_DOWN, win::VK_DOWN, win::VK_DOWN, win::VK_RETURN },
          { 0, 2, 2 },
          { true, true, false },
          2 },
        { "dismissed", 0, 3, 1, { win::VK_ESCAPE }, {}, {}, 1 },
    };
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    for (const Case& c : cases) {
        auto* value = new UIntValue(c.min, c.max);
        value->setValue(c.start);
        auto* control = new DS2416MenuControl(URect(10, 10, 60, 26), value, nullptr, URect(0, 0, 50, 16));
        value->release();
        window->addSubview(control);
        pump();
        EditClient client;
        value->setClient(&client, 1);
        ChangeWatcher watcher;
        value->addDependent(&watcher);
        scriptKeys(c.keys);
        control->mouseDown(UPoint(2, 2));
        EXPECT_EQ(client.told, c.told) << c.name;
        EXPECT_EQ(client.locked, c.locked) << c.name;
        EXPECT_EQ(value->getValue(), c.end) << c.name;
        pump();
        if (c.told.empty()) {
            EXPECT_TRUE(watcher.heard.empty()) << c.name << ": no notification";
        }
        value->removeDependent(&watcher);
        value->setClient(nullptr, 0);
        window->removeSubview(control);
        control->release();
    }
}

TEST_F(MenuControlTest, TheBitmapKindDrawsNoText) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    FSharedHolder<UBitmap> box(filledBitmap(60, 20, boxColor));
    auto* value = new UIntValue(0, 9);
    value->setValue(8);
    auto* texted = new DS2416MenuControl(URect(10, 10, 70, 30), value, box.get(), URect(0, 0, 60, 20));
    auto* plain = new DS2416BitmapMenuControl(URect(10, 40, 70, 60), value, box.get());
    value->release();
    texted->setFont(whiteFont());
    plain->setFont(whiteFont());
    window->addSubview(texted);
    window->addSubview(plain);
    pump();
    EXPECT_GT(pixelsOtherThan(window, texted, boxColor), 0) << "\"8\" on the box";
    EXPECT_EQ(pixelsOtherThan(window, plain, boxColor), 0) << "only the box";
    EXPECT_TRUE(plain->getTextRect().isEmpty());
    window->close();
    pump();
}

TEST_F(MenuControlTest, TheTextEditShortensLongTextsInTheMiddle) {
    struct Case {
        const char* text;
        int width;
        std::string shown;
    };
    const std::vector<Case> cases {
        { "Vocal Left Microphone", 60, "" },  // shortened: checked by shape below
        { "Keyboar", 10, "Keyboar" },  // seven characters stay whole
        { "Bass", 200, "Bass" },
    };
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    for (const Case& c : cases) {
        auto* value = new UStringValue(c.text);
        auto* edit = new DS2416TextEdit(URect(10, 10, 10 + c.width, 26), value, nullptr, UPoint(0, 0));
        value->release();
        window->addSubview(edit);
        UDrawPort port(edit);
        CmText shown;
        edit->getDrawnText(port, shown);
        const std::string text = shown.getChars();
        if (c.shown.empty()) {
            EXPECT_LT(text.size(), std::string(c.text).size()) << text;
            EXPECT_EQ(text.substr(0, 2), "Vo") << text;
            EXPECT_EQ(text.substr(text.size() - 4), "..ne") << "the ellipsis and the last two characters";
        } else {
            EXPECT_EQ(text, c.shown);
        }
        window->removeSubview(edit);
        edit->release();
    }
}

TEST_F(MenuControlTest, TheTextEditRedrawsOnItsPieceOfTheBackdrop) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    FSharedHolder<UBitmap> backdrop(filledBitmap(200, 100, backdropColor));
    auto* value = new UStringValue("");
    auto* edit = new DS2416TextEdit(URect(20, 20, 100, 40), value, backdrop.get(), UPoint(20, 20));
    value->release();
    window->addSubview(edit);
    pump();
    edit->redrawRect(URect(2, 2, 4, 4));
    EXPECT_EQ(pixelsOtherThan(window, edit, backdropColor), 0) << "the whole field from the backdrop, no box";

    value->setText("Drums");
    edit->redrawRect(URect(edit->getWidth(), edit->getHeight()));
    const std::vector<std::uint32_t> enabled = inkOf(window, edit, backdropColor);
    EXPECT_FALSE(enabled.empty());

    value->setEnabled(false);
    edit->redrawRect(URect(edit->getWidth(), edit->getHeight()));
    const std::vector<std::uint32_t> disabled = inkOf(window, edit, backdropColor);
    EXPECT_FALSE(disabled.empty()) << "the old text erased, the new drawn";
    EXPECT_NE(disabled, enabled) << "a disabled value's text in the scheme's colour 16";
    window->close();
    pump();
}

}  // namespace
