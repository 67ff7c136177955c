// The event-edit settings, the lock value and the Repeat and Lock dialogs on
// headless windows.

#include "timeedit/MLockValue.h"
#include "timeedit/PEventEdit.h"
#include "timeedit/PParamDialog.h"

#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FDependencies.h"
#include "collect/FSharedHolder.h"
#include "engine/MEvent.h"
#include "engine/MPartEvent.h"
#include "engine/tests/TestTree.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UValueBox.h"
#include "gui/values/UValue.h"
#include "gui/views/UView.h"
#include "gui/windows/UCommonDialog.h"
#include "testsupport/ColourContrast.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

class ChangeCounter : public CmObject {
public:
    void update(CmObject*, FChangeMessage message) override {
        if (message == UValue::valueChanged) ++count;
    }
    int count { 0 };
};

std::string textOf(int bits) {
    MLockValue value(true);
    value.setValue(bits);
    CmText text;
    value.toString(text);
    return text.getChars();
}

TEST(MLockValueTest, ShowsTheLockedAttributesInOrder) {
    const struct {
        int bits;
        const char* text;
    } cases[] {
        { 0x0, " - " },   { 0x1, "Position" },         { 0x2, "Size" },
        { 0x4, "Other" }, { 0x5, "Position + Other" }, { 0x7, "Position + Size + Other" },
    };
    for (const auto& each : cases) EXPECT_EQ(textOf(each.bits), each.text) << each.bits;
}

TEST(MLockValueTest, KeepsWithinItsRangeAndAnnouncesOnlyChanges) {
    MLockValue some(false);
    EXPECT_EQ(some.getMin(), 1);
    EXPECT_EQ(some.getMax(), 7);
    some.setValue(0);
    EXPECT_EQ(some.getValue(), 1) << "no lock is refused";
    some.setValue(12);
    EXPECT_EQ(some.getValue(), 7);

    FSharedHolder<MLockValue> value(new MLockValue(true));
    ChangeCounter counter;
    value->setImmediateNotify(true);
    FDependencies::getGlobal()->addDependent(value.get(), &counter);
    value->setValue(3);
    value->setValue(3);
    value->setValue(-4);
    EXPECT_EQ(value->getValue(), 0);
    EXPECT_EQ(counter.count, 2) << "a repeated value is not announced";
    FDependencies::getGlobal()->removeDependent(value.get(), &counter);
}

TEST(MLockValueTest, TheClassFactoryAllowsNoLockAndFlagsMapToBits) {
    CmObject* made = MLockValue::classRecord()->getFactory()();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<MLockValue*>(made)->getMin(), 0);
    made->release();

    FSharedHolder<MPartEvent> event(newEvent(0.0));
    event->setFlag(MEvent::positionLockedFlag | MEvent::lockedForOthersFlag, true);
    MLockValue value(true);
    value.setFromEventFlags(event.get());
    EXPECT_EQ(value.getValue(), 0x5);
    EXPECT_EQ(MLockValue::toEventFlags(0x2), MEvent::sizeLockedFlag);
    EXPECT_EQ(MLockValue::toEventFlags(0x7), MEvent::lockFlagsMask);
}

class EventEditTest : public WindowTest {
protected:
    void TearDown() override {
        PEventEdit::setStandardLock(MLockValue::allLocks);
        PEventEdit::setDeleteOverlaps(false);
        PEventEdit::setAllowMultipleEditors(false);
        WindowTest::TearDown();
    }
    template <class Control>
    static std::vector<Control*> controlsIn(UView* view) {
        std::vector<Control*> found;
        for (UView* each = view->getFirstSubview(); each; each = view->getNextSubview(each)) {
            if (auto* control = dynamic_cast<Control*>(each)) found.push_back(control);
            for (Control* inner : controlsIn<Control>(each)) found.push_back(inner);
        }
        return found;
    }
    static void press(UWindow* window, std::int32_t tag) {
        for (UControl* control : controlsIn<UControl>(window))
            if (control->getValueObject() && control->getValueObject()->getTag() == tag &&
                control->getValueObject()->getClient() == window) {
                control->getValueObject()->userSetValue(1);
                return;
            }
        ADD_FAILURE() << "no button with tag " << tag;
    }
    static bool ticked(UCheckBox* box) { return box->getValueObject()->getValue() != 0; }
};

TEST_F(EventEditTest, TheSettingsHaveTheirDefaultsAndTheStandardLockIsNeverNone) {
    EXPECT_FALSE(PEventEdit::isDeleteOverlapsOn());
    EXPECT_FALSE(PEventEdit::allowsMultipleEditors());
    EXPECT_EQ(PEventEdit::getStandardLock(), 7);
    PEventEdit::setDeleteOverlaps(true);
    EXPECT_TRUE(PEventEdit::isDeleteOverlapsOn());
    PEventEdit::setStandardLock(0);
    EXPECT_EQ(PEventEdit::getStandardLock(), 1);
    PEventEdit::setStandardLock(2);
    EXPECT_EQ(PEventEdit::getStandardLock(), 2);
}

TEST_F(EventEditTest, TheRepeatDialogStartsAtOneUnsharedAndAnswersOk) {
    int startCount = -1;
    bool startShared = true;
    std::string title;
    ModalScript script(controller, [&](UWindow* front) {
        title = front->getTitle().getChars();
        auto boxes = controlsIn<UValueBox>(front);
        auto checks = controlsIn<UCheckBox>(front);
        ASSERT_EQ(boxes.size(), 1u);
        ASSERT_EQ(checks.size(), 1u);
        startCount = boxes[0]->getValueObject()->getValue();
        startShared = ticked(checks[0]);
        EXPECT_EQ(boxes[0]->getValueObject()->getMax(), 100);
        boxes[0]->getValueObject()->userSetValue(4);
        checks[0]->getValueObject()->userSetValue(1);
        press(front, PParamDialog::okTag);
    });
    int count = -1;
    bool shared = false;
    EXPECT_TRUE(PEventEdit::askRepeatEvents(count, shared));
    EXPECT_EQ(title, "Repeat Events");
    EXPECT_EQ(startCount, 1);
    EXPECT_FALSE(startShared);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(shared);
}

// A count typed above the maximum of 100 is set to 100, and the dialog says so before it
// repeats: OK then shows an alert and leaves the dialog open with 100 in the box; OK again
// answers 100 copies. A count within the range answers at once.
TEST_F(EventEditTest, ACountTypedAboveTheMaximumIsSetToItAndTheDialogSaysSo) {
    const struct {
        const char* typed;
        int copies;
        bool told;
    } cases[] { { "300", 100, true }, { "100", 100, false }, { "7", 7, false }, { "20*", 20, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string alerted;
        int shownAfterAlert = -1;
        bool openAfterAlert = false;
        ModalScript script(controller, [&](UWindow* front) {
            auto boxes = controlsIn<UValueBox>(front);
            ASSERT_EQ(boxes.size(), 1u);
            boxes[0]->setText(c.typed);
            // The alert, if one comes, runs inside the press: read its message and close it.
            ModalScript alert(controller, [&](UWindow* shown) {
                for (UView* view : controlsIn<UView>(shown))
                    if (std::string(view->getTitle().getChars()).find("at most") != std::string::npos)
                        alerted = view->getTitle().getChars();
            });
            press(front, PParamDialog::okTag);
            auto* dialog = dynamic_cast<PParamDialog*>(front);
            ASSERT_NE(dialog, nullptr);
            if (dialog->isConfirmed()) return;
            openAfterAlert = true;
            shownAfterAlert = boxes[0]->getValueObject()->getValue();
            press(front, PParamDialog::okTag);
        });
        int copies = -1;
        bool shared = true;
        EXPECT_TRUE(PEventEdit::askRepeatEvents(copies, shared));
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(!alerted.empty(), c.told) << alerted;
        EXPECT_EQ(openAfterAlert, c.told) << "the dialog stays open after the alert";
        if (c.told) {
            EXPECT_EQ(shownAfterAlert, 100) << "the box shows the count set";
            EXPECT_NE(alerted.find("100"), std::string::npos) << alerted;
        }
    }
}

// The count box's title "Count" shows left of its field inside the dialog, in both count dialogs.
TEST_F(EventEditTest, TheCountDialogsShowTheCountTitleBesideTheField) {
    const std::function<void()> runs[] {
        [] {
            int count = 0;
            bool shared = false;
            PEventEdit::askRepeatEvents(count, shared);
        },
        [] { askValue("Repeat", PEventEdit::getCountTitle(), 2, 1, PEventEdit::repeatCountMaximum); },
    };
    for (const auto& run : runs) {
        int ink = -1;
        ModalScript script(controller, [&](UWindow* front) {
            pump();
            auto boxes = controlsIn<UValueBox>(front);
            ASSERT_EQ(boxes.size(), 1u);
            UValueBox* box = boxes[0];
            EXPECT_STREQ(box->getTitle().getChars(), "Count");
            const URect client = box->getClientRect();
            const URect field = box->getFieldRect();
            std::map<std::uint32_t, int> counts;
            for (int y = 0; y < box->getFrame().getHeight(); ++y) {
                for (int x = 0; x < field.left; ++x) {
                    UPoint point(x - client.left, y - client.top);
                    box->localToWindow(point);
                    if (point.x < 0 || point.x >= front->getWidth()) continue;
                    ++counts[clientPixelAt(front, point.x, point.y) & 0xFFFFFFu];
                }
            }
            ink = testsupport::readableInk(counts);
            press(front, UCommonDialog::cancelTag);
        });
        run();
        EXPECT_GT(ink, 20) << "the title left of the field, inside the dialog";
    }
}

TEST_F(EventEditTest, CancellingTheRepeatDialogLeavesNothing) {
    ModalScript script(controller, [&](UWindow* front) {
        controlsIn<UCheckBox>(front)[0]->getValueObject()->userSetValue(1);
        press(front, PParamDialog::cancelTag);
    });
    int count = 9;
    bool shared = true;
    EXPECT_FALSE(PEventEdit::askRepeatEvents(count, shared));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(shared);
}

TEST_F(EventEditTest, LockWithoutBitsTakesTheStandardLockWithoutADialog) {
    int bits = 0;
    EXPECT_TRUE(PEventEdit::askLockEvents(bits));
    EXPECT_EQ(bits, 7);
    PEventEdit::setStandardLock(MLockValue::sizeLock);
    bits = 0;
    EXPECT_TRUE(PEventEdit::askLockEvents(bits));
    EXPECT_EQ(bits, MLockValue::sizeLock);
}

TEST_F(EventEditTest, TheLockDialogShowsTheBitsAndReturnsTheTickedBoxes) {
    std::vector<bool> shown;
    std::string title;
    bool boxesInColumn = false;
    ModalScript script(controller, [&](UWindow* front) {
        title = front->getTitle().getChars();
        auto checks = controlsIn<UCheckBox>(front);
        ASSERT_EQ(checks.size(), 3u);
        for (UCheckBox* box : checks) shown.push_back(ticked(box));
        boxesInColumn = checks[0]->getFrame().top < checks[1]->getFrame().top &&
                        checks[1]->getFrame().top < checks[2]->getFrame().top &&
                        checks[2]->getFrame().bottom < front->getHeight();
        checks[1]->getValueObject()->userSetValue(0);
        checks[2]->getValueObject()->userSetValue(1);
        press(front, PParamDialog::okTag);
    });
    int bits = MLockValue::positionLock | MLockValue::sizeLock;
    EXPECT_TRUE(PEventEdit::askLockEvents(bits));
    EXPECT_EQ(title, "Lock Event Attributes");
    EXPECT_EQ(shown, std::vector<bool>({ true, true, false }));
    EXPECT_TRUE(boxesInColumn) << "the dialog grows to hold its boxes and buttons";
    EXPECT_EQ(bits, MLockValue::positionLock | MLockValue::otherLock);
}

TEST_F(EventEditTest, CancellingTheLockDialogKeepsTheBits) {
    ModalScript script(controller, [&](UWindow* front) {
        controlsIn<UCheckBox>(front)[2]->getValueObject()->userSetValue(1);
        press(front, PParamDialog::cancelTag);
    });
    int bits = MLockValue::sizeLock;
    EXPECT_FALSE(PEventEdit::askLockEvents(bits));
    EXPECT_EQ(bits, MLockValue::sizeLock);
}

TEST_F(EventEditTest, NoEditorForAMissingOrSwitchedOffEvent) {
    EXPECT_FALSE(PEventEdit::canOpenEditorFor(nullptr));
    FSharedHolder<MPartEvent> event(newEvent(0.0));
    event->setDisabled(true);
    EXPECT_FALSE(PEventEdit::canOpenEditorFor(event.get()));
    event->setDisabled(false);
    EXPECT_TRUE(PEventEdit::canOpenEditorFor(event.get())) << "no editor shows it";
}

}  // namespace
