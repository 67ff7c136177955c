// The lock mark that the event-edit module loads for the event drawing.

#include "gui/resources/UBitmap.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "timeedit/PEventDrawing.h"
#include "timeedit/PEventEdit.h"

#include <gtest/gtest.h>

extern const UResModule tarvexProgramResourcesForTools;

namespace {

TEST(LockMarkTest, TheStartUpHookLoadsTheLockMarkAndTheShutDownReleasesIt) {
    const UResModule* saved = UResLoader::getDefault()->getModule();
    UResLoader::getDefault()->setModule(&tarvexProgramResourcesForTools);
    ASSERT_TRUE(PEventEdit::registerEventEditPreferences());
    UBitmap* mark = PEventDrawing::getLockBitmap();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark, PEventEdit::getLockBitmap());
    EXPECT_EQ(mark->getWidth(), 9) << "the resource loads";
    EXPECT_EQ(mark->getHeight(), 10);
    EXPECT_TRUE(PEventEdit::releaseEventEditResources());
    EXPECT_EQ(PEventDrawing::getLockBitmap(), nullptr);
    UResLoader::getDefault()->setModule(saved);
}

}  // namespace
