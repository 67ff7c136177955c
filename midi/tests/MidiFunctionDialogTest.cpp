// The settings dialogs of the note functions on headless windows: what they
// load, how their controls keep each other consistent, and what OK and Cancel
// leave in the defaults store.

#include "collect/CmText.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UControl.h"
#include "gui/controls/UTextDisplay.h"
#include "gui/values/UValue.h"
#include "midi/PMidiTransposeCommand.h"
#include "midi/PMidiVelocityCommand.h"
#include "midi/PRemoveNotesCommand.h"
#include "midi/PRemoveNotesSetupDialog.h"
#include "midi/PTransposeSetupDialog.h"
#include "midi/PVelocitySetupDialog.h"
#include "program/texts/PStdString.h"
#include "storage/FDefaultPool.h"
#include "testsupport/ColourContrast.h"
#include "testsupport/gui/WindowFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

class MidiFunctionDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FDefaultPool::getGlobal()->clear();
        PStdString::startUp();
        PMidiTransposeCommand::registerDefaults();
        PMidiVelocityCommand::registerDefaults();
        PRemoveNotesCommand::registerDefaults();
    }
    void TearDown() override {
        WindowTest::TearDown();
        FDefaultPool::getGlobal()->clear();
    }
    static int stored(const char* section, const char* key) {
        std::int32_t value = -999;
        FDefaultPool::getGlobal()->readInt(section, key, value);
        return value;
    }
    static void edit(PMidiFunctionDialog* dialog, std::int32_t tag, int value) {
        dialog->getValue(tag)->userSetValue(value);
    }
    static int valueOf(PMidiFunctionDialog* dialog, std::int32_t tag) { return dialog->getValue(tag)->getValue(); }
    static bool enabled(PMidiFunctionDialog* dialog, std::int32_t tag) { return dialog->getControl(tag)->isEnabled(); }
    // Runs the dialog through its runner with the action on the shown dialog.
    bool runWith(bool (*runner)(), const std::function<void(PMidiFunctionDialog*)>& action) {
        ModalScript script(controller, [&](UWindow* front) { action(static_cast<PMidiFunctionDialog*>(front)); });
        return runner();
    }
    // The text the control's field shows, without its unit.
    static std::string shownText(PMidiFunctionDialog* dialog, std::int32_t tag) {
        CmText text;
        if (auto* box = dynamic_cast<UTextDisplay*>(dialog->getControl(tag))) box->getText(text);
        return text.getChars();
    }
    static std::string unitOf(PMidiFunctionDialog* dialog, std::int32_t tag) {
        auto* box = dynamic_cast<UTextDisplay*>(dialog->getControl(tag));
        return box ? box->getSecondText().getChars() : "(no field)";
    }
    static void press(PMidiFunctionDialog* dialog, std::int32_t tag) {
        for (UView* view = dialog->getFirstSubview(); view; view = dialog->getNextSubview(view)) {
            auto* control = dynamic_cast<UControl*>(view);
            if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) {
                control->getValueObject()->userSetValue(1);
                return;
            }
        }
        ADD_FAILURE() << "no button with tag " << tag;
    }
};

}  // namespace

TEST_F(MidiFunctionDialogTest, TransposeKeepsItsBarriersInOrderAndStoresOnOk) {
    FDefaultPool::getGlobal()->setInt(PMidiTransposeCommand::section, PMidiTransposeCommand::amountKey, 7);
    bool rangeFollowsSwitch = false;
    const bool accepted = runWith(&runTransposeDialog, [&](PMidiFunctionDialog* dialog) {
        EXPECT_EQ(dialog->getTitle(), "Transpose");
        EXPECT_EQ(dialog->getDefaultButton(), nullptr) << "Return must not close the dialog";
        EXPECT_EQ(valueOf(dialog, PTransposeSetupDialog::amountTag), 7);
        EXPECT_EQ(valueOf(dialog, PTransposeSetupDialog::topTag), 127);
        rangeFollowsSwitch =
            !enabled(dialog, PTransposeSetupDialog::topTag) && !enabled(dialog, PTransposeSetupDialog::bottomTag);
        EXPECT_EQ(shownText(dialog, PTransposeSetupDialog::topTag), "G8") << "a switched-off barrier shows its note";
        EXPECT_EQ(shownText(dialog, PTransposeSetupDialog::bottomTag), "C-2");
        edit(dialog, PTransposeSetupDialog::useRangeTag, 1);
        rangeFollowsSwitch = rangeFollowsSwitch && enabled(dialog, PTransposeSetupDialog::topTag) &&
                             enabled(dialog, PTransposeSetupDialog::bottomTag);
        edit(dialog, PTransposeSetupDialog::bottomTag, 60);
        edit(dialog, PTransposeSetupDialog::topTag, 48);
        EXPECT_EQ(valueOf(dialog, PTransposeSetupDialog::bottomTag), 48) << "a lower top pulls the bottom";
        edit(dialog, PTransposeSetupDialog::bottomTag, 72);
        EXPECT_EQ(valueOf(dialog, PTransposeSetupDialog::topTag), 72) << "a higher bottom pushes the top";
        press(dialog, PMidiFunctionDialog::okTag);
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(rangeFollowsSwitch);
    EXPECT_EQ(stored(PMidiTransposeCommand::section, PMidiTransposeCommand::useRangeKey), 1);
    EXPECT_EQ(stored(PMidiTransposeCommand::section, PMidiTransposeCommand::topKey), 72);
    EXPECT_EQ(stored(PMidiTransposeCommand::section, PMidiTransposeCommand::bottomKey), 72);
}

TEST_F(MidiFunctionDialogTest, CancelAndTheCloseBoxStoreNothing) {
    const bool cancelled = runWith(&runTransposeDialog, [&](PMidiFunctionDialog* dialog) {
        edit(dialog, PTransposeSetupDialog::amountTag, 12);
        press(dialog, PMidiFunctionDialog::cancelTag);
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(stored(PMidiTransposeCommand::section, PMidiTransposeCommand::amountKey), 0);
    const bool closed = runWith(
        &runVelocityDialog, [&](PMidiFunctionDialog* dialog) { edit(dialog, PVelocitySetupDialog::value1Tag, 12); });
    EXPECT_FALSE(closed) << "the script closes the dialog by its close box";
    EXPECT_EQ(stored(PMidiVelocityCommand::section, PMidiVelocityCommand::value1Key), 0);
}

TEST_F(MidiFunctionDialogTest, VelocityShapesItsValuesByType) {
    struct Case {
        int type, minimum, maximum;
        const char* title;
        const char* unit;
        bool secondEnabled;
    };
    const Case cases[] = {
        { PMidiVelocityCommand::scaleType, 0, 300, "Ratio", "%", false },
        { PMidiVelocityCommand::addType, -127, 127, "Amount", "", false },
        { PMidiVelocityCommand::scaleType, 0, 300, "Ratio", "%", false },
        { PMidiVelocityCommand::limitType, 0, 127, "Upper", "", true },
    };
    FSharedHolder<PVelocitySetupDialog> dialog(new PVelocitySetupDialog());
    EXPECT_EQ(dialog->getTitle(), "Velocity");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        edit(dialog.get(), PVelocitySetupDialog::typeTag, c.type);
        const UValue* value1 = dialog->getValue(PVelocitySetupDialog::value1Tag);
        EXPECT_EQ(value1->getMin(), c.minimum);
        EXPECT_EQ(value1->getMax(), c.maximum);
        EXPECT_EQ(dialog->getControl(PVelocitySetupDialog::value1Tag)->getTitle(), c.title);
        EXPECT_EQ(unitOf(dialog.get(), PVelocitySetupDialog::value1Tag), c.unit);
        EXPECT_EQ(enabled(dialog.get(), PVelocitySetupDialog::value2Tag), c.secondEnabled);
    }
    edit(dialog.get(), PVelocitySetupDialog::value1Tag, 100);
    edit(dialog.get(), PVelocitySetupDialog::value2Tag, 110);
    EXPECT_EQ(valueOf(dialog.get(), PVelocitySetupDialog::value1Tag), 110) << "the lower limit pushes the upper";
    edit(dialog.get(), PVelocitySetupDialog::value1Tag, 20);
    EXPECT_EQ(valueOf(dialog.get(), PVelocitySetupDialog::value2Tag), 20) << "the upper limit pulls the lower";
}

TEST_F(MidiFunctionDialogTest, DeleteNotesAlwaysKeepsOneCriterion) {
    bool combinationFollows = false;
    const bool accepted = runWith(&runRemoveNotesDialog, [&](PMidiFunctionDialog* dialog) {
        EXPECT_EQ(dialog->getTitle(), "Delete Notes");
        combinationFollows = enabled(dialog, PRemoveNotesSetupDialog::combinationTag);
        edit(dialog, PRemoveNotesSetupDialog::useVelocityTag, 0);
        combinationFollows = combinationFollows && !enabled(dialog, PRemoveNotesSetupDialog::combinationTag) &&
                             !enabled(dialog, PRemoveNotesSetupDialog::minimumVelocityTag);
        edit(dialog, PRemoveNotesSetupDialog::useTicksTag, 0);
        EXPECT_EQ(valueOf(dialog, PRemoveNotesSetupDialog::useVelocityTag), 1) << "unchecking the last criterion";
        EXPECT_TRUE(enabled(dialog, PRemoveNotesSetupDialog::minimumVelocityTag));
        EXPECT_FALSE(enabled(dialog, PRemoveNotesSetupDialog::minimumTicksTag));
        edit(dialog, PRemoveNotesSetupDialog::minimumVelocityTag, 35);
        edit(dialog, PRemoveNotesSetupDialog::combinationTag, PRemoveNotesCommand::eitherCriterion);
        press(dialog, PMidiFunctionDialog::okTag);
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(combinationFollows);
    const PRemoveNotesCommand::Settings settings = PRemoveNotesCommand::readSettings();
    EXPECT_FALSE(settings.useTicks);
    EXPECT_TRUE(settings.useVelocity);
    EXPECT_EQ(settings.minimumVelocity, 35);
    EXPECT_EQ(settings.minimumTicks, 120);
    EXPECT_EQ(settings.combination, PRemoveNotesCommand::eitherCriterion);
}

// Every titled field shows its title inside the dialog: readable ink right of the field, within
// the dialog's client area (the velocity dialog's second value has no title until "Limit", so
// it has two).
TEST_F(MidiFunctionDialogTest, EveryFieldShowsItsTitleInsideTheDialog) {
    const std::function<PMidiFunctionDialog*()> makers[] {
        [] { return new PTransposeSetupDialog(); },
        [] { return new PVelocitySetupDialog(); },
        [] { return new PRemoveNotesSetupDialog(); },
    };
    for (const auto& make : makers) {
        FSharedHolder<PMidiFunctionDialog> dialog(make());
        SCOPED_TRACE(dialog->getTitle().getChars());
        dialog->show();
        pump();
        int titled = 0;
        for (UView* view = dialog->getFirstSubview(); view; view = dialog->getNextSubview(view)) {
            auto* field = dynamic_cast<UTextDisplay*>(view);
            if (!field || field->getTitle().isEmpty()) continue;
            SCOPED_TRACE(field->getTitle().getChars());
            ++titled;
            const URect frame = field->getFrame();
            const URect box = field->getFieldRect();
            std::map<std::uint32_t, int> counts;
            for (int y = frame.top; y < frame.bottom; ++y)
                for (int x = frame.left + box.right + 1; x < std::min(frame.right, dialog->getWidth()); ++x)
                    ++counts[clientPixelAt(dialog.get(), x, y) & 0xFFFFFFu];
            // A disabled field's title is drawn in the grey of disabled text: any ink counts.
            std::uint32_t ground = 0;
            testsupport::readableInk(counts, &ground);
            int ink = 0;
            for (const auto& [colour, count] : counts)
                if (colour != ground) ink += count;
            EXPECT_GT(ink, 20) << "the title beside the field";
        }
        EXPECT_GE(titled, 2);
        dialog->close();
        pump();
    }
}
