// The "Convert Options" dialog on headless windows: where it starts and what
// OK remembers.

#include "media/PPoolConvertOptionsDialog.h"

#include "collect/FFileType.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "gui/controls/UOptionMenu.h"
#include "gui/values/UValue.h"
#include "media/PConvertOptions.h"
#include "storage/FDefaultPool.h"
#include "testsupport/gui/WindowFixture.h"

namespace {

class ConvertOptionsDialogTest : public WindowTest {
protected:
    static void SetUpTestSuite() { FInitializer::runInitializers(); }
    void SetUp() override {
        WindowTest::SetUp();
        // Another version drops the section: the dialog opens for the first time.
        settings()->getSection(PConvertOptions::section, 1);
        settings()->getSection(PConvertOptions::section, 0);
    }
    static FDefaultPool* settings() { return FDefaultPool::getGlobal(); }
    static int chosen(PPoolConvertOptionsDialog* dialog, std::int32_t tag) {
        return dialog->getMenu(tag)->getValueObject()->getValue();
    }
    static void choose(UWindow* window, std::int32_t tag, int item) {
        static_cast<PPoolConvertOptionsDialog*>(window)->getMenu(tag)->getValueObject()->userSetValue(item);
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
};

}  // namespace

TEST_F(ConvertOptionsDialogTest, TheFirstTimeNothingIsChosenAndNewFilesAreMade) {
    ASSERT_NE(settings(), nullptr);
    ASSERT_FALSE(PConvertOptions::getFileTypes().empty());
    EXPECT_EQ(PConvertOptions::getFileTypes().back()->getDescriptionText(), "Broadcast Wave File");
    FSharedHolder<PPoolConvertOptionsDialog> dialog(new PPoolConvertOptionsDialog());
    EXPECT_EQ(dialog->getTitle(), "Convert Options");
    for (std::int32_t tag : { PPoolConvertOptionsDialog::fileFormatTag, PPoolConvertOptionsDialog::sampleRateTag,
                              PPoolConvertOptionsDialog::sampleWidthTag, PPoolConvertOptionsDialog::channelsTag,
                              PPoolConvertOptionsDialog::optionsTag })
        EXPECT_EQ(chosen(dialog.get(), tag), 0) << tag;
    CmText text;
    dialog->getMenu(PPoolConvertOptionsDialog::optionsTag)->getText(text);
    EXPECT_EQ(text, "New Files");
    ModalScript script(controller, [](UWindow* front) { press(front, PPoolConvertOptionsDialog::cancelTag); });
    dialog->run();
    EXPECT_TRUE(dialog->isCancelled());
    std::int32_t stored = 0;
    EXPECT_FALSE(settings()->readInt(PConvertOptions::section, PConvertOptions::replaceOptionKey, stored));
}

TEST_F(ConvertOptionsDialogTest, OkRemembersTheChoicesAndTheNextDialogStartsThere) {
    FSharedHolder<PPoolConvertOptionsDialog> dialog(new PPoolConvertOptionsDialog());
    ModalScript script(controller, [](UWindow* front) {
        choose(front, PPoolConvertOptionsDialog::sampleRateTag, 7);  // 48.000 kHz
        choose(front, PPoolConvertOptionsDialog::sampleWidthTag, 2);  // 24 Bit
        choose(front, PPoolConvertOptionsDialog::optionsTag, PConvertOptions::newAndReplaceInPool);
        press(front, PPoolConvertOptionsDialog::okTag);
    });
    dialog->run();
    EXPECT_FALSE(dialog->isCancelled());
    std::int32_t value = 0;
    double rate = 0.0;
    struct Stored {
        const char* key;
        std::int32_t value;
    };
    for (const Stored s :
         { Stored { PConvertOptions::frameFormatKey, -1 }, Stored { PConvertOptions::channelsKey, -1 },
           Stored { PConvertOptions::sampleWidthKey, 24 }, Stored { PConvertOptions::fileFormatKey, -1 },
           Stored { PConvertOptions::replaceOptionKey, 2 } }) {
        ASSERT_TRUE(settings()->readInt(PConvertOptions::section, s.key, value)) << s.key;
        EXPECT_EQ(value, s.value) << s.key;
    }
    ASSERT_TRUE(settings()->readDouble(PConvertOptions::section, PConvertOptions::sampleRateKey, rate));
    EXPECT_EQ(rate, 48000.0);
    FSharedHolder<PPoolConvertOptionsDialog> again(new PPoolConvertOptionsDialog());
    EXPECT_EQ(chosen(again.get(), PPoolConvertOptionsDialog::sampleRateTag), 7);
    EXPECT_EQ(chosen(again.get(), PPoolConvertOptionsDialog::sampleWidthTag), 2);
    EXPECT_EQ(chosen(again.get(), PPoolConvertOptionsDialog::channelsTag), 0);
    EXPECT_EQ(chosen(again.get(), PPoolConvertOptionsDialog::optionsTag), 2);
}
