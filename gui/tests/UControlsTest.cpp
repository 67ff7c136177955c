// The control base, text displays and edits, buttons, check boxes and radio groups, labels.

#include "collect/FMessage.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UKeyCodeEdit.h"
#include "gui/controls/URadioButton.h"
#include "gui/controls/URadioGroup.h"
#include "gui/controls/UTextButton.h"
#include "gui/controls/UTextEdit.h"
#include "gui/drawing/UScheme.h"
#include "gui/drawing/UTextMeasure.h"
#include "gui/values/UFloatValue.h"
#include "gui/values/UIntValue.h"
#include "gui/values/UStringValue.h"
#include "gui/views/UBlinkingLabel.h"
#include "gui/views/UFrame.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UModalDialog.h"
#include "platform/win/Commands.h"
#include "platform/win/Controls.h"
#include "platform/win/EditControl.h"
#include "platform/win/Keys.h"
#include "platform/win/Messages.h"
#include "testsupport/gui/WindowFixture.h"

#include <string>
#include <vector>

namespace {

// A client that keeps the values it was told, with whether the value was locked then.
class RecordingClient : public CmObject {
public:
    void update(CmObject* sender, FChangeMessage) override {
        auto* value = static_cast<UValue*>(sender);
        told.push_back(value->getValue());
        locked.push_back(value->isUserEditLocked());
    }
    std::vector<int> told;
    std::vector<bool> locked;
};

class ControlsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Titles are measured; the device is left as the test found it.
        startedMeasuring = measureTextWidth(UFont(), "") == unmeasuredTextWidth;
        startTextMeasure();
    }
    void TearDown() override {
        if (startedMeasuring) stopTextMeasure();
        WindowTest::TearDown();
    }

    void typeKey(int virtualKey, char32_t character = 0) {
        backend->pressKey(virtualKey, character);
        backend->releaseKey(virtualKey);
        pump();
    }
    void typeText(const std::u32string& text) {
        for (char32_t c : text) {
            const int key = c == U','                  ? 0xBC
                            : (c >= U'a' && c <= U'z') ? static_cast<int>(c - 32)
                                                       : static_cast<int>(c);
            typeKey(key, c);
        }
    }
    void withModifier(int modifierKey, int virtualKey, char32_t character = 0) {
        backend->pressKey(modifierKey);
        typeKey(virtualKey, character);
        backend->releaseKey(modifierKey);
        pump();
    }
    void wheel(UControl* control, int distance) {
        FMessage* message = new FMessage(UControl::wheelMessage);
        message->addIntAttribute(UControl::distanceAttribute, distance);
        lastAnswer = control->handleMessage(message);
        message->release();
    }
    // A press and release on the view, as a person clicks.
    void clickOn(const UView* view) {
        UPoint at(view->getWidth() / 2, view->getHeight() / 2);
        view->localToScreen(at);
        backend->click({ at.x, at.y }, win::MouseButton::left, 1 * ms);
        runFor(30 * ms);
    }
    CmText textOf(const UTextDisplay* display) const {
        CmText shown;
        display->getText(shown);
        return shown;
    }

    int lastAnswer { 0 };
    bool startedMeasuring { false };
};

TEST_F(ControlsTest, TheWheelStepsSmallRangesAndSlidesLargeOnes) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    struct Case {
        int min, max, start;
        std::uint32_t kind;
        bool shift, disabled;
        int distance, expected;
        const char* what;
    };
    const Case cases[] {
        { 0, 100, 0, UValue::kindNumeric, false, false, 1, 1, "range below 150 steps by one" },
        { 0, 100, 50, UValue::kindNumeric, false, false, -3, 49, "by one whatever the distance" },
        { 0, 1000, 500, UValue::kindNumeric, false, false, 1, 510, "1 % of the range" },
        { 0, 1000, 500, UValue::kindNumeric, true, false, 1, 502, "0.2 % with Shift" },
        { 0, 1000, 995, UValue::kindNumeric, false, false, 1, 1000, "stops at the maximum" },
        { 0, 1000, 1000, UValue::kindNumeric, false, false, 1, 1000, "and stays there" },
        { 0, 100, 50, UValue::kindReversed, false, false, 1, 49, "kind 4 runs the other way" },
        { 0, 100, 50, UValue::kindNumeric, false, true, 1, 50, "a disabled value ignores it" },
    };
    for (const Case& c : cases) {
        auto* control = new UControl(URect(10, 10, 50, 30), nullptr, c.start, c.min, c.max);
        window->addSubview(control);
        control->getValueObject()->setKind(c.kind);
        if (c.disabled) control->setEnabled(false);
        if (c.shift) backend->pressKey(win::VK_SHIFT);
        pump();
        wheel(control, c.distance);
        if (c.shift) backend->releaseKey(win::VK_SHIFT);
        pump();
        EXPECT_EQ(control->getValue(), c.expected) << c.what;
        EXPECT_EQ(lastAnswer, 1) << c.what << ": the wheel never reaches the superviews";
        window->removeSubview(control);
        control->release();
    }
    auto* box = new UCheckBox(URect(10, 10, 50, 30), nullptr, nullptr);
    wheel(box, 1);
    EXPECT_EQ(box->getValue(), 0) << "a boolean value ignores the wheel";
    EXPECT_EQ(lastAnswer, 1);
    box->release();
}

TEST_F(ControlsTest, AControlKeepsAValueThroughTheValuesEnd) {
    auto* plain = new UControl(URect(0, 0, 10, 10), nullptr, nullptr);
    EXPECT_EQ(std::make_pair(plain->getMin(), plain->getMax()), std::make_pair(0, 100));
    plain->setMin(5);
    plain->setMax(20);
    plain->setValue(30);
    EXPECT_EQ(plain->getValue(), 20);
    EXPECT_EQ(plain->getValueFlags(), plain->getValueObject()->getFlags());
    plain->release();

    auto* value = new UIntValue(0, 10);
    value->setValue(7);
    auto* control = new UControl(URect(0, 0, 10, 10), nullptr, value);
    // Released once too often elsewhere: the value goes while the control shows it.
    value->release();
    value->release();
    EXPECT_NE(control->getValueObject(), nullptr);
    EXPECT_EQ(control->getValue(), 0);
    EXPECT_EQ(control->getMax(), 100);
    control->setValue(3);
    EXPECT_EQ(control->getValue(), 3);
    control->release();
}

TEST_F(ControlsTest, DisablingTheFocusedControlsValueTakesTheFocusAway) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* edit = new UTextEdit(URect(10, 10, 110, 30), 0, "text", nullptr);
    window->addSubview(edit);
    controller->focusView(edit);
    pump();
    ASSERT_EQ(window->getFocusView(), edit);
    edit->getValueObject()->setEnabled(false);
    pump();
    EXPECT_EQ(window->getFocusView(), nullptr);
}

TEST_F(ControlsTest, ATextDisplayLaysOutTitleAndFieldAndShowsItsValue) {
    auto* value = new UIntValue(0, 10);
    auto* display = new UTextDisplay(URect(0, 0, 300, 20), 0, value, "Volume");
    EXPECT_EQ(display->getClientRect(), URect(0, 0, 100, 20)) << "a 100-pixel field at the left";
    auto* right = new UTextDisplay(URect(0, 0, 300, 20), UTextDisplay::titleLeft, value, "Volume");
    EXPECT_EQ(right->getClientRect(), URect(200, 0, 300, 20)) << "with 0x4 the field lies at the right end";
    const int m = UScheme::getCurrent()->getMetric(UTextDisplay::frameMetric);
    auto* column = new UTextDisplay(URect(0, 0, 300, 20),
                                    UTextDisplay::framed | UTextDisplay::titleLeft | UTextDisplay::indentIsTitle, value,
                                    "Volume", 100);
    EXPECT_EQ(column->getIndent(), 300 - 100 - 2 * m) << "the field's width becomes the title column's";
    EXPECT_EQ(column->getClientRect(), URect(m + column->getIndent(), m, 300 - m, 20 - m));

    value->setDefined(false);
    EXPECT_EQ(textOf(display), "---");
    value->setDefined(true);
    value->setValue(4);
    display->setSecondText("dB");
    value->setEnabled(false);
    EXPECT_EQ(textOf(display), "") << "a disabled value shows nothing";
    display->setDisplayFlags(UTextDisplay::showDisabledText);
    EXPECT_EQ(textOf(display), "4");
    value->setEnabled(true);
    for (UTextDisplay* d : { display, right, column }) d->release();
    value->release();
}

TEST_F(ControlsTest, EditsTakeTypedTextThroughTheValueAndTellTheClientAgainOnAModifier) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* value = new UFloatValue(0.0f, 100.0f);
    auto* edit = new UTextEdit(URect(10, 10, 110, 30), 0, value, nullptr);
    value->release();
    window->addSubview(edit);
    RecordingClient client;
    value->setClient(&client, 1);
    controller->focusView(edit);
    pump();
    ASSERT_TRUE(edit->isEditing());
    typeText(U"12,5");
    typeKey(win::VK_RETURN, '\r');
    EXPECT_FALSE(edit->isEditing());
    EXPECT_FLOAT_EQ(value->getFloat(), 12.5f);
    EXPECT_EQ(client.told.size(), 1u);

    controller->focusView(edit);
    pump();
    typeKey(win::VK_RETURN, '\r');
    EXPECT_EQ(client.told.size(), 1u) << "an unchanged edit tells nobody";
    controller->focusView(edit);
    pump();
    withModifier(win::VK_SHIFT, win::VK_RETURN, '\r');
    EXPECT_EQ(client.told.size(), 2u) << "Shift+Return tells the client again";
    value->setClient(nullptr, 0);

    // The field takes the display's background while editing.
    edit->setBackground(UBrush(UColor::fromRgb(0xC80000)));
    controller->focusView(edit);
    pump();
    ASSERT_TRUE(edit->isEditing());
    UPoint inside(edit->getWidth() - 3, edit->getHeight() / 2);
    edit->localToWindow(inside);
    EXPECT_EQ(pixelAt(window, inside.x, inside.y) & 0xFFFFFFu, 0xC80000u);
}

TEST_F(ControlsTest, AMaximumLengthKeepsTheFirstCharactersAndLongTextsComeBackWhole) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* edit = new UTextEdit(URect(10, 10, 210, 30), 0, "", nullptr);
    window->addSubview(edit);
    edit->getCell().setMaximumLength(4);
    controller->focusView(edit);
    pump();
    typeText(U"abcde");
    EXPECT_EQ(textOf(edit), "abcd") << "a fifth typed character is ignored";
    system->sendMessage(edit->getField(), win::EM_SETSEL, 0, -1);
    system->openClipboard(edit->getField());
    system->emptyClipboard();
    system->setClipboardText("wxyz0123");
    system->closeClipboard();
    withModifier(win::VK_CONTROL, 'V', 0);
    EXPECT_EQ(textOf(edit), "wxyz") << "a paste keeps its first four characters";
    typeKey(win::VK_RETURN, '\r');
    EXPECT_EQ(static_cast<UStringValue*>(edit->getValueObject())->getText(), "wxyz");

    edit->getCell().setMaximumLength(UTextEditCell::noMaximum);
    const std::string path = "/" + std::string(299, 'p');
    controller->focusView(edit);
    pump();
    system->setWindowText(edit->getField(), path.c_str());
    typeKey(win::VK_RETURN, '\r');
    EXPECT_EQ(static_cast<UStringValue*>(edit->getValueObject())->getText(), path.c_str()) << "300 characters";
}

TEST_F(ControlsTest, EscapeRestoresTheTextAndCancelsTheDialog) {
    auto* dialog = new UModalDialog(URect(100, 100, 500, 300), 0, "Edit");
    dialog->addOkCancelButtons(1, -1, nullptr);
    auto* value = new UIntValue(0, 100);
    value->setValue(42);
    auto* edit = new UTextEdit(URect(10, 10, 110, 30), 0, value, nullptr);
    value->release();
    dialog->addSubview(edit);
    dialog->setFocusView(edit);
    backend->pressKey('9', U'9', false, 50 * ms);
    backend->releaseKey('9', false, 51 * ms);
    backend->pressKey(win::VK_ESCAPE, 27, false, 60 * ms);
    backend->releaseKey(win::VK_ESCAPE, false, 61 * ms);
    dialog->run();
    EXPECT_FALSE(controller->isInModalLoop()) << "Escape went on to the dialog, which closed";
    EXPECT_EQ(value->getValue(), 42);
    EXPECT_EQ(textOf(edit), "42");
    EXPECT_TRUE(value->isEnabled());
    dialog->release();
}

TEST_F(ControlsTest, AKeyCodeEditRecordsCombinationsButLetsFocusKeysPass) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* keys = new UKeyCodeEdit(URect(10, 10, 210, 30), 0, "", nullptr);
    auto* next = new UTextEdit(URect(10, 40, 210, 60), 0, "", nullptr);
    window->addSubview(keys);
    window->addSubview(next);
    EXPECT_TRUE(keys->getDisplayFlags() & UTextDisplay::keyCodeMarker);
    controller->focusView(keys);
    pump();
    withModifier(win::VK_CONTROL, win::VK_TAB);
    EXPECT_EQ(keys->getKeyCode().getCode(), UKeyCode::codeTab);
    EXPECT_TRUE(keys->getKeyCode().hasModifier(UKeyCode::controlModifier));
    EXPECT_EQ(controller->getFocusView(), keys);
    typeKey('A', U'a');
    EXPECT_EQ(keys->getKeyCode().getCharacter(), 'A') << "letters are recorded upper case";
    EXPECT_EQ(textOf(keys), "A");
    typeKey(win::VK_TAB, '\t');
    EXPECT_EQ(controller->getFocusView(), next) << "plain Tab moves the focus";
}

TEST_F(ControlsTest, RadioGroupsKeepOneButtonOnWithAndWithoutAClient) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* group = new URadioGroup(URect(10, 10, 200, 100));
    std::vector<URadioButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(new URadioButton(URect(0, i * 25, 100, i * 25 + 20), nullptr, "Choice"));
        group->addSubview(buttons.back());
    }
    EXPECT_EQ(group->getSelectionValue()->getMax(), 3);
    RecordingClient client;
    group->setClient(&client, 7);
    window->addSubview(group);
    pump();
    clickOn(buttons[1]);
    EXPECT_EQ(buttons[1]->getValue(), 1);
    EXPECT_EQ(buttons[0]->getValue() + buttons[2]->getValue(), 0);
    EXPECT_EQ(client.told, (std::vector<int> { 1 }));
    clickOn(buttons[1]);
    EXPECT_EQ(client.told.size(), 1u) << "a click on the button that is on changes nothing";
    EXPECT_EQ(system->sendMessage(buttons[1]->getNativeWindow(), win::BM_GETCHECK, 0, 0), win::BST_CHECKED);
    buttons[1]->keyDown(UKeyCode(' ', UKeyCode::codeSpace, 0));
    pump();
    EXPECT_EQ(client.told.size(), 1u) << "its value did not change, so the group tells no one";

    group->setSelection(2);
    pump();
    EXPECT_EQ(buttons[2]->getValue(), 1);
    EXPECT_EQ(buttons[1]->getValue(), 0);
    group->setGroupEnabled(false);
    for (URadioButton* b : buttons) EXPECT_EQ(b->getValue(), 0);
    group->setGroupEnabled(true);
    EXPECT_EQ(buttons[2]->getValue(), 1);
    pump();

    group->setClient(nullptr, 0);
    group->setSelection(0);
    EXPECT_EQ(group->getSelection(), 2) << "without a client the buttons are the truth";
    group->addSubview(new ULabel(URect(0, 80, 50, 95), "Note", ULabel::alignLeft, 0));
    EXPECT_EQ(group->getSelectionValue()->getMax(), 4) << "any subview raises the maximum";
    EXPECT_EQ(group->getControlAt(3), nullptr) << "but only controls have positions";
}

TEST_F(ControlsTest, ButtonsBoxesAndLabelsTellAndFitAsAsked) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* value = new UIntValue(0, 1);
    auto* button = new UTextButton(URect(10, 10, 90, 30), 0, value, "Apply");
    value->release();
    RecordingClient client;
    button->setClient(&client, 1);
    window->addSubview(button);
    pump();
    for (int i = 0; i < 2; ++i) system->sendMessage(button->getNativeWindow(), win::BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(client.told, (std::vector<int> { 1, 1 })) << "every click, though the value already was 1";

    auto* box = new UCheckBox(URect(10, 40, 15, 60), nullptr, "Loop");
    EXPECT_GE(box->getFrame().getWidth(), 20) << "title width + 20";
    window->addSubview(box);
    pump();
    box->keyDown(UKeyCode(' ', UKeyCode::codeSpace, 0));
    EXPECT_EQ(box->getValue(), 1) << "Space toggles a check box";

    auto* label = new ULabel(URect(10, 70, 20, 90), "Short", ULabel::alignLeft, ULabel::fitWidth);
    window->addSubview(label);
    const int shortWidth = label->getFrame().getWidth();
    label->setTitle("A much longer title");
    EXPECT_GT(label->getFrame().getWidth(), shortWidth);
    EXPECT_EQ(label->getFrame().left, 10) << "left alignment keeps the left edge";
    label->setTitle("Short");
    EXPECT_EQ(label->getFrame().getWidth(), shortWidth);

    auto* titled = new UFrame(URect(0, 0, 200, 100), UFrame::groupStyle, "Group");
    EXPECT_GT(titled->getClientRect().top, 2) << "a titled group starts below its title";
    auto* untitled = new UFrame(URect(0, 0, 200, 100), UFrame::groupStyle, nullptr);
    EXPECT_EQ(untitled->getClientRect(), URect(2, 2, 198, 98));
    untitled->setClientSize(URect(0, 0, 50, 40), false);
    EXPECT_EQ(untitled->getFrame(), URect(0, 0, 54, 44));
    titled->release();
    untitled->release();
}

TEST_F(ControlsTest, ABlinkingLabelIsShownForTheSecondHalfOfEachPeriod) {
    TestWindow* window = openWindow(URect(100, 100, 500, 400));
    auto* label = new UBlinkingLabel(URect(10, 10, 100, 30), "Recording", ULabel::alignLeft, 0);
    window->addSubview(label);
    label->setBlinking(true);
    std::vector<bool> seen;
    const std::int64_t period = 500 * ms;
    const std::int64_t start = backend->now() - backend->now() % period + period;
    for (std::int64_t offset : { 100, 200, 300, 400, 600, 700, 800, 900 }) {
        runFor(start + offset * ms - backend->now());
        seen.push_back(label->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool> { false, false, true, true, false, false, true, true }))
        << "hidden for 250 ms, shown for 250 ms";
    label->setBlinking(false);
    EXPECT_TRUE(label->isVisible());
}

}  // namespace
