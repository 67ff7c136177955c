// The time entry control: its fields per format, stepping with carry and the
// day's wrap, digits shifting into a field, leaving with and without commit,
// the offset popup, and the same across two controls sharing the selection.

#include "collect/FSharedHolder.h"
#include "gui/application/UKeyCode.h"
#include "gui/controls/UTextEditCell.h"
#include "gui/resources/UCursor.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "platform/win/Keys.h"
#include "testsupport/gui/WindowFixture.h"
#include "transport/TGTransport.h"
#include "transport/TTimeControl.h"
#include "transport/TTimeText.h"
#include "transport/TTimeValue.h"

#include <gtest/gtest.h>

#include <string>

extern const UResModule tarvexProgramResourcesForTransport;

namespace {

// Counts what the value's client hears.
class TimeClient : public CmObject {
public:
    void update(CmObject*, FChangeMessage) override { ++updates; }
    int updates { 0 };
};

UKeyCode characterKey(char c) {
    return UKeyCode(c, 0, 0);
}
UKeyCode codeKey(std::uint8_t code, std::uint8_t modifiers = 0) {
    return UKeyCode(0, code, modifiers);
}

std::string editTextOf(const TTimeControl& control) {
    const char* chars = control.getEditText().getChars();
    return chars ? chars : "";
}

class TimeControlTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        savedOptions = TTimeText::getOptions();
        TTimeText::setOptions(0);
        window = openWindow(URect(100, 100, 500, 300));
    }
    void TearDown() override {
        TTimeText::setOptions(savedOptions);
        WindowTest::TearDown();
    }

    // A control over a value in the domain, placed in the test window and focused.
    TTimeControl* controlFor(TTimeValue* value) {
        auto* control = new TTimeControl(URect(10, 10, 210, 40), 0, value);
        window->addSubview(control);
        value->setClient(&client, 7);
        return control;
    }
    void focus(TTimeControl* control) {
        controller->focusView(control);
        pump();
    }

    TestWindow* window { nullptr };
    TimeClient client;
    std::uint32_t savedOptions { 0 };
};

TEST_F(TimeControlTest, EachFormatHasItsFieldsAndTimecodeHidesItsSubframes) {
    struct Case {
        int kind;
        std::uint32_t options;
        int fields;
    };
    const Case cases[] {
        { TTimeDomain::musical, 0, 4 },      { TTimeDomain::seconds, 0, 4 },
        { TTimeDomain::frames25, 0, 4 },     { TTimeDomain::frames25, TTimeText::subframesOption, 5 },
        { TTimeDomain::dropFrames30, 0, 4 }, { TTimeDomain::film16mm, 0, 2 },
        { TTimeDomain::film35mm, 0, 3 },     { TTimeDomain::samples, 0, 1 },
    };
    for (const Case& c : cases) {
        TTimeText::setOptions(c.options);
        EXPECT_EQ(TTimeControl::getFieldCount(c.kind), c.fields) << "kind " << c.kind;
    }
    TTimeText::setOptions(0);

    // At 25 fps without subframes, selecting a fifth field stays on the frames.
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain(TTimeDomain::frames25, 1.0), false));
    TTimeControl* control = controlFor(value.get());
    focus(control);
    control->selectField(4);
    EXPECT_EQ(TTimeControl::getSelectedField(), 3);
    int start = 0;
    int end = 0;
    ASSERT_TRUE(control->fieldRange("00:00:01:00", 3, start, end));
    EXPECT_EQ(start, 9);
    EXPECT_EQ(end, 11);
    ASSERT_TRUE(control->fieldRange("-00:00:01:00", 1, start, end));
    EXPECT_EQ(start, 4) << "a leading minus shifts every field";
    EXPECT_FALSE(control->fieldRange("00:00:01:00", 4, start, end));
    value->setClient(nullptr, 0);
}

TEST_F(TimeControlTest, SteppingCarriesWrapsTheDayAndGrowsNegativeTimes) {
    TGTransport transport;
    struct Case {
        const char* name;
        int kind;
        double start;
        bool negatives;
        bool absolute;
        int field;
        int step;
        const char* text;
    };
    // A display origin of 0: nothing wraps, and the bounds hold.
    const Case cases[] {
        { "minutes carry into the hours", TTimeDomain::seconds, 59 * 60.0, false, false, 1, 1, "01:00:00.000" },
        { "a step below the lower bound stops there", TTimeDomain::seconds, 0.0, false, false, 2, -1, "00:00:00.000" },
        { "frames carry at 25", TTimeDomain::frames25, 24.0, false, false, 3, 1, "00:00:01:00" },
        { "samples do not wrap", TTimeDomain::samples, 0.0, true, false, 0, -1, "-00000001" },
        { "up on a negative time grows it", TTimeDomain::seconds, -5.0, true, true, 2, 1, "-00:00:04.000" },
    };
    for (const Case& c : cases) {
        FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain(c.kind, 48000.0), c.negatives));
        value->setAbsolute(c.absolute);
        value->setRawValue(c.start);
        TTimeControl* control = controlFor(value.get());
        focus(control);
        client.updates = 0;
        control->stepField(c.field, c.step, true);
        EXPECT_EQ(value->getText(), c.text) << c.name;
        EXPECT_EQ(client.updates, 1) << c.name << ": the step commits";
        if (control->isEditing()) {
            EXPECT_EQ(editTextOf(*control), c.text) << c.name;
        }
        value->setClient(nullptr, 0);
        window->removeSubview(control);
        control->release();
    }
}

TEST_F(TimeControlTest, TheDisplayOriginIsTakenOffBeforeTheWrap) {
    TGTransport transport;
    transport.setStartTime(TTime(TTimeDomain::secondsDomain, 3600.0));
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain::secondsDomain, false));
    TTimeControl* control = controlFor(value.get());
    focus(control);
    EXPECT_EQ(editTextOf(*control), "01:00:00.000");
    control->selectField(0);
    control->keyDown(codeKey(UKeyCode::codeDown));
    EXPECT_EQ(value->getText(), "00:00:00.000");
    EXPECT_EQ(value->getTime().getValue(), 86400.0 - 3600.0) << "an hour before the start is the day before";
    value->setClient(nullptr, 0);
}

TEST_F(TimeControlTest, DigitsShiftInAndOnlyReturnCommitsThem) {
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain::secondsDomain, false));
    TTimeControl* control = controlFor(value.get());
    focus(control);
    ASSERT_TRUE(control->isEditing());
    control->selectField(1);
    client.updates = 0;
    control->keyDown(characterKey('1'));
    EXPECT_EQ(editTextOf(*control), "00:01:00.000");
    EXPECT_EQ(TTimeControl::getSelectedField(), 1);
    control->keyDown(characterKey('2'));
    EXPECT_EQ(editTextOf(*control), "00:12:00.000");
    EXPECT_EQ(TTimeControl::getSelectedField(), 2) << "a full field moves on";
    control->keyDown(codeKey(UKeyCode::codePad0 + 5));
    EXPECT_EQ(editTextOf(*control), "00:12:05.000");
    control->keyDown(codeKey(UKeyCode::codeBack));
    EXPECT_EQ(editTextOf(*control), "00:12:00.000");
    EXPECT_EQ(value->getTime().getValue(), 0.0) << "nothing before the commit";
    EXPECT_EQ(client.updates, 0);

    control->keyDown(codeKey(UKeyCode::codeEscape));
    EXPECT_FALSE(control->isEditing());
    EXPECT_EQ(value->getTime().getValue(), 0.0) << "Esc keeps the value";
    EXPECT_EQ(client.updates, 0);
    EXPECT_TRUE(value->isEnabled());

    focus(control);
    ASSERT_TRUE(control->isEditing());
    control->selectField(1);
    control->keyDown(characterKey('1'));
    control->keyDown(characterKey('2'));
    control->keyDown(codeKey(UKeyCode::codeReturn));
    EXPECT_FALSE(control->isEditing());
    EXPECT_EQ(value->getTime().getValue(), 720.0) << "Return commits";
    EXPECT_EQ(client.updates, 1);
    value->setClient(nullptr, 0);
}

TEST_F(TimeControlTest, ATextTypedAsTheControlShowsItSetsThatTime) {
    TGTransport transport;
    const TTimeDomain bars(transport.getTempoTrack(), transport.getSignatureTrack());
    struct Case {
        TTimeDomain domain;
        const char* typed;
        double seconds;
        const char* shown;
    };
    // Each key as typed, separators too; 120 beats a minute in 4/4, no display origin.
    const Case cases[] {
        { TTimeDomain::secondsDomain, "00:00:04.000", 4.0, "00:00:04.000" },
        { TTimeDomain::secondsDomain, "01:02:03.500", 3723.5, "01:02:03.500" },
        { TTimeDomain::secondsDomain, "00:00:04", 4.0, "00:00:04.000" },
        { TTimeDomain(TTimeDomain::frames24, 1.0), "00:00:01:12", 1.5, "00:00:01:12" },
        { TTimeDomain(TTimeDomain::frames25, 1.0), "00:00:04:00", 4.0, "00:00:04:00" },
        { TTimeDomain(TTimeDomain::frames25, 1.0), "00:01:00:12", 60.48, "00:01:00:12" },
        { TTimeDomain(TTimeDomain::frames30, 1.0), "00:00:02:15", 2.5, "00:00:02:15" },
        { bars, "0003.01.01.000", 4.0, "0003.01.01.000" },
        { bars, "0001.03.01.000", 1.0, "0001.03.01.000" },
        { TTimeDomain(TTimeDomain::frames2997, 1.0), "00:00:01:15", 45.0 / 29.97, "00:00:01:15" },
        { TTimeDomain(TTimeDomain::dropFrames2997, 1.0), "00:00:01:15", 45.0 / 29.97, "00:00:01;15" },
        { TTimeDomain(TTimeDomain::dropFrames30, 1.0), "00:00:02:15", 2.5, "00:00:02;15" },
        { TTimeDomain(TTimeDomain::film16mm, 1.0), "000001'08", 2.0, "000001'08" },
        { TTimeDomain(TTimeDomain::film16mm, 1.0), "1'08", 2.0, "000001'08" },
        { TTimeDomain(TTimeDomain::film35mm, 1.0), "000001'08:0", 1.0, "000001'08:0" },
        { TTimeDomain(TTimeDomain::film35mm, 1.0), "000002'00:2", (128.0 + 2.0) / 96, "000002'00:2" },
    };
    for (const Case& c : cases) {
        FSharedHolder<TTimeValue> value(new TTimeValue(c.domain, false));
        TTimeControl* control = controlFor(value.get());
        focus(control);
        ASSERT_TRUE(control->isEditing()) << c.typed;
        control->selectField(0);
        for (const char* key = c.typed; *key; ++key) {
            // A keyboard sends Shift as a key of its own before a ':'.
            if (*key == ':') control->keyDown(codeKey(UKeyCode::codeShift, UKeyCode::shiftModifier));
            control->keyDown(characterKey(*key));
        }
        control->keyDown(codeKey(UKeyCode::codeReturn));
        EXPECT_NEAR(value->getTime().getValueIn(TTimeDomain::secondsDomain), c.seconds, 1e-9)
            << c.typed << " in " << TTimeDomain::getKindName(c.domain.getKind());
        EXPECT_EQ(value->getText(), c.shown) << c.typed;
        value->setClient(nullptr, 0);
        window->removeSubview(control);
        control->release();
    }
}

TEST_F(TimeControlTest, TheSelectedFieldFollowsTheFocusToAnotherControl) {
    FSharedHolder<TTimeValue> first(new TTimeValue(TTimeDomain::secondsDomain, false));
    FSharedHolder<TTimeValue> second(new TTimeValue(TTimeDomain::secondsDomain, false));
    TTimeControl* a = controlFor(first.get());
    auto* b = new TTimeControl(URect(10, 50, 210, 80), 0, second.get());
    window->addSubview(b);
    focus(a);
    a->selectField(2);
    a->keyDown(codeKey(UKeyCode::codeRight));
    focus(b);
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    b->keyDown(codeKey(UKeyCode::codeUp));
    EXPECT_EQ(second->getText(), "00:00:00.001") << "the milliseconds stay selected";
    first->setClient(nullptr, 0);
}

TEST_F(TimeControlTest, APressInTheUpperOrLowerQuarterStepsTheFieldUnderIt) {
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain::secondsDomain, false));
    value->setRawValue(7200.0);
    TTimeControl* control = controlFor(value.get());
    pump();
    struct Case {
        int y;
        double expected;
    };
    // The hours field lies at the left edge; the quarters of a 30-pixel control are 7 pixels.
    for (const Case& c : { Case { 1, 10800.0 }, Case { 28, 7200.0 }, Case { 15, 7200.0 } }) {
        client.updates = 0;
        UPoint point(1, c.y);
        control->localToScreen(point);
        clickAt(point);
        EXPECT_EQ(value->getTime().getValue(), c.expected) << "at y " << c.y;
        EXPECT_EQ(client.updates, c.y == 15 ? 0 : 1) << "one commit after the release, at y " << c.y;
    }
    value->setClient(nullptr, 0);
}

// Over the upper quarter the arrow with a plus (cursor resource 1020), over the
// lower quarter the one with a minus (1019), in between the standard arrow; a
// disabled value changes nothing.
TEST_F(TimeControlTest, TheStepQuartersShowTheirStepCursors) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForTransport);
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain::secondsDomain, false));
    TTimeControl* control = controlFor(value.get());
    pump();
    struct Case {
        int y;
        int resource;
    };
    for (const Case& c :
         { Case { 2, TTimeControl::stepUpCursor }, Case { 15, 0 }, Case { 28, TTimeControl::stepDownCursor } }) {
        UPoint point(30, c.y);
        control->localToScreen(point);
        controller->trackMouseHover(point);
        UCursor* shown = controller->getCursor();
        if (c.resource == 0) {
            EXPECT_EQ(shown, nullptr) << "at y " << c.y;
            continue;
        }
        ASSERT_NE(shown, nullptr) << "at y " << c.y;
        EXPECT_EQ(shown->getResource().getId(), c.resource) << "at y " << c.y;
        EXPECT_TRUE(shown->isLoaded()) << "the program's own picture, at y " << c.y;
        EXPECT_EQ(controller->getCursorView(), control);
    }
    value->setEnabled(false);
    UPoint middle(30, 15);
    control->localToScreen(middle);
    controller->trackMouseHover(middle);
    UPoint upper(30, 2);
    control->localToScreen(upper);
    controller->trackMouseHover(upper);
    EXPECT_EQ(controller->getCursor(), nullptr) << "a disabled value keeps the arrow";
    value->setClient(nullptr, 0);
    UResLoader::getDefault()->setModule(saved);
}

TEST_F(TimeControlTest, ASingleFieldFormatIsTypedWholeInPlace) {
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain(TTimeDomain::samples, 48000.0), false));
    TTimeControl* control = controlFor(value.get());
    focus(control);
    EXPECT_FALSE(control->isEditing());
    ASSERT_NE(control->getInlineEdit(), nullptr);
    EXPECT_TRUE(control->getInlineEdit()->isEditing());
    value->setClient(nullptr, 0);
}

// A samples time typed and confirmed in place, then the format changed under the focused
// control: the next time is typed field by field, not into the ended in-place field.
TEST_F(TimeControlTest, AfterAnInPlaceEditEndsTheControlTakesDigitsAgain) {
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain(TTimeDomain::samples, 48000.0), false));
    TTimeControl* control = controlFor(value.get());
    focus(control);
    ASSERT_NE(control->getInlineEdit(), nullptr);
    control->keyDown(codeKey(UKeyCode::codeReturn));
    value->setDomain(TTimeDomain::secondsDomain);
    focus(control);
    control->selectField(2);
    for (const char key : std::string("07")) control->keyDown(characterKey(key));
    control->keyDown(codeKey(UKeyCode::codeReturn));
    EXPECT_EQ(value->getTime().getValueIn(TTimeDomain::secondsDomain), 7.0);
    EXPECT_EQ(control->getInlineEdit(), nullptr);
    value->setClient(nullptr, 0);
}

TEST_F(TimeControlTest, ADisabledValueIgnoresStepsAndDigits) {
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain::secondsDomain, false));
    TTimeControl* control = controlFor(value.get());
    value->setEnabled(false);
    focus(control);
    EXPECT_FALSE(control->isEditing());
    control->stepField(2, 1, true);
    EXPECT_EQ(value->getTime().getValue(), 0.0);
    value->setClient(nullptr, 0);
}

TEST_F(TimeControlTest, PadPlusAddsTheTypedOffsetAndClosesOnce) {
    FSharedHolder<TTimeValue> value(new TTimeValue(TTimeDomain::secondsDomain, false));
    value->setRawValue(10.0);
    TTimeControl* control = controlFor(value.get());
    focus(control);
    control->selectField(2);
    // In the popup: "2" into the seconds (selected for all controls), then Return.
    backend->pressKey('2', '2', false, 50 * ms);
    backend->pressKey(win::VK_RETURN, '\r', false, 80 * ms);
    client.updates = 0;
    EXPECT_TRUE(control->keyDown(codeKey(TTimeControl::codePadPlus)));
    EXPECT_EQ(TTimeControl::getOffsetPopup(), nullptr) << "the popup is gone after its run";
    EXPECT_EQ(value->getTime().getValue(), 12.0);
    EXPECT_EQ(client.updates, 1) << "added once";
    EXPECT_FALSE(controller->isInModalLoop());
    value->setClient(nullptr, 0);
}

}  // namespace
