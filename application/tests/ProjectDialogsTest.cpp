// The program's progress dialogs for the project files on the headless window
// system: an abortable operation's dialog shows only once the operation has run
// longer than a moment, and its Abort button is what progressAborted answers.

#include "testsupport/gui/WindowFixture.h"

#include "application/PProjectDialogs.h"
#include "collect/CmText.h"
#include "gui/application/UProgressPump.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"
#include "gui/windows/UProgressDialog.h"

namespace {

using ProjectDialogsTest = WindowTest;

UProgressDialog* shownProgress() {
    return dynamic_cast<UProgressDialog*>(UProgressPump::getDialog());
}

TEST_F(ProjectDialogsTest, AnAbortableProgressShowsOnlyAfterTheDelayAndAnswersItsAbortButton) {
    PProjectDialogs dialogs;
    constexpr std::int64_t delay { PProjectDialogs::abortableProgressDelay * ms };
    // A short operation shows nothing.
    dialogs.beginAbortableProgress("Import MIDI", "short.mid", 1000);
    dialogs.setProgress(500);
    backend->advance(delay - ms);
    dialogs.setProgress(900);
    EXPECT_EQ(shownProgress(), nullptr);
    dialogs.endProgress();

    dialogs.beginAbortableProgress("Import MIDI", "long.mid", 2000);
    dialogs.setProgress(100);
    EXPECT_EQ(shownProgress(), nullptr);
    backend->advance(delay + ms);
    dialogs.setProgress(1000);
    UProgressDialog* dialog = shownProgress();
    ASSERT_NE(dialog, nullptr) << "shown once the operation ran longer than the delay";
    CmText text;
    dialog->getMessageText(text);
    EXPECT_EQ(text, "long.mid");
    EXPECT_EQ(dialog->getProgress(), 500) << "half the range";
    EXPECT_FALSE(dialogs.progressAborted());
    ASSERT_NE(dialog->getAbortButton(), nullptr);
    dialog->getAbortButton()->getValueObject()->userSetValue(1);
    EXPECT_TRUE(dialogs.progressAborted());
    dialogs.endProgress();
    EXPECT_EQ(shownProgress(), nullptr);
    EXPECT_FALSE(dialogs.progressAborted()) << "the next operation starts afresh";

    // A long read's dialog shows at once, without Abort.
    dialogs.beginProgress("Reading Project File...", "big.tpr", 10);
    dialog = shownProgress();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getAbortButton(), nullptr);
    dialogs.endProgress();
}

}  // namespace
