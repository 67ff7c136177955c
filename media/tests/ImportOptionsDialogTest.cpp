// The "Import Options" dialog on headless windows: its boxes, their rules, and
// what OK and Cancel leave behind.

#include "media/PPoolImportOptionsDialog.h"

#include "collect/FSharedHolder.h"
#include "gui/controls/UCheckBox.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "media/PImportOptions.h"
#include "media/PPool.h"
#include "testsupport/gui/WindowFixture.h"

namespace {

class ImportOptionsDialogTest : public WindowTest {
protected:
    void TearDown() override {
        PPool::setImportMode(PPool::askMode);
        WindowTest::TearDown();
    }
    static void press(UWindow* window, std::int32_t tag) {
        for (UView* view = window->getFirstSubview(); view; view = window->getNextSubview(view)) {
            auto* control = dynamic_cast<UControl*>(view);
            if (control && control->getValueObject() && control->getValueObject()->getTag() == tag) {
                control->getValueObject()->userSetValue(1);
                return;
            }
        }
        ADD_FAILURE() << "no control with tag " << tag;
    }
    static bool isOn(PPoolImportOptionsDialog* dialog, std::int32_t tag) {
        return dialog->getBox(tag)->getValueObject()->getValue() != 0;
    }
};

}  // namespace

TEST_F(ImportOptionsDialogTest, OneFileShowsItsFormatsAndBoxesFollowEachOther) {
    PImportOptions options(false, 44100.0, 48000.0, 16, 24, false);
    options.setCopy(false);
    FSharedHolder<PPoolImportOptionsDialog> dialog(new PPoolImportOptionsDialog("Import Options: Gtr", options));
    EXPECT_EQ(dialog->getTitle(), "Import Options: Gtr");
    EXPECT_EQ(dialog->getBox(PPoolImportOptionsDialog::copyTag)->getTitle(), "Copy File to Working Directory");
    EXPECT_EQ(dialog->getBox(PPoolImportOptionsDialog::rateTag)->getTitle(), "Sample Rate => 48.000 kHz to 44.100 kHz");
    EXPECT_EQ(dialog->getBox(PPoolImportOptionsDialog::sizeTag)->getTitle(), "Sample Size => 24 Bit to 16 Bit");
    bool copyFollowed = false;
    bool conversionsCleared = false;
    ModalScript script(controller, [&](UWindow* front) {
        auto* shown = static_cast<PPoolImportOptionsDialog*>(front);
        press(shown, PPoolImportOptionsDialog::rateTag);
        copyFollowed = isOn(shown, PPoolImportOptionsDialog::copyTag);
        shown->getBox(PPoolImportOptionsDialog::copyTag)->getValueObject()->userSetValue(0);
        conversionsCleared = !isOn(shown, PPoolImportOptionsDialog::rateTag);
        press(shown, PPoolImportOptionsDialog::copyTag);
        press(shown, PPoolImportOptionsDialog::doNotAskTag);
        press(shown, PPoolImportOptionsDialog::okTag);
    });
    dialog->run();
    EXPECT_TRUE(copyFollowed) << "a conversion box sets the copy box";
    EXPECT_TRUE(conversionsCleared) << "clearing the copy box clears the conversions";
    EXPECT_FALSE(dialog->isCancelled());
    EXPECT_TRUE(options.getCopy());
    EXPECT_EQ(PPool::getImportMode(), PPool::copyToProjectMode);
}

TEST_F(ImportOptionsDialogTest, AFileInPlaceWithTheProjectsFormatHasNothingToChoose) {
    PImportOptions options(true, 44100.0, 44100.0, 16, 16, false);
    FSharedHolder<PPoolImportOptionsDialog> dialog(new PPoolImportOptionsDialog("Import Options", options));
    for (std::int32_t tag :
         { PPoolImportOptionsDialog::copyTag, PPoolImportOptionsDialog::rateTag, PPoolImportOptionsDialog::sizeTag })
        EXPECT_FALSE(dialog->getBox(tag)->isEnabled()) << tag;
    EXPECT_EQ(dialog->getBox(PPoolImportOptionsDialog::rateTag)->getTitle(), "Sample Rate");
    ModalScript script(controller, [&](UWindow* front) { press(front, PPoolImportOptionsDialog::cancelTag); });
    dialog->run();
    EXPECT_TRUE(dialog->isCancelled());
    EXPECT_EQ(PPool::getImportMode(), PPool::askMode);
}

TEST_F(ImportOptionsDialogTest, ABatchHasOneConversionBox) {
    PImportOptions options(false, 0.0, 0.0, 0, 0, true);
    FSharedHolder<PPoolImportOptionsDialog> dialog(new PPoolImportOptionsDialog("Import Options", options));
    EXPECT_EQ(dialog->getBox(PPoolImportOptionsDialog::copyTag)->getTitle(), "Copy Files to Working Directory");
    EXPECT_EQ(dialog->getBox(PPoolImportOptionsDialog::rateTag)->getTitle(), "Convert and Copy to Project If Needed");
    EXPECT_EQ(dialog->getBox(PPoolImportOptionsDialog::sizeTag), nullptr);
    PImportOptions single(false, 44100.0, 48000.0, 16, 24, false);
    FSharedHolder<PPoolImportOptionsDialog> oneFile(new PPoolImportOptionsDialog("Import Options", single));
    EXPECT_EQ(dialog->getHeight() * PPoolImportOptionsDialog::fileRows,
              oneFile->getHeight() * PPoolImportOptionsDialog::batchRows)
        << "seven rows against nine";
}
