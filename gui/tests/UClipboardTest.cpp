// The clipboard on the headless backend: the package of copied objects and
// the text it leaves on the system clipboard.

#include "testsupport/gui/WindowFixture.h"

#include "gui/dragdrop/UClipboard.h"

#include "collect/CmString.h"
#include "collect/FInitializer.h"
#include "storage/FNPath.h"

namespace {

class UClipboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        FInitializer::runInitializers();
        clipboard = UClipboard::getInstance();
        clipboard->removeAll();
    }
    void TearDown() override {
        clipboard->removeAll();
        WindowTest::TearDown();
    }

    UClipboard* clipboard { nullptr };
};

}  // namespace

TEST_F(UClipboardTest, CopiedTextGoesToTheSystemClipboardAndObjectsStayInThePackage) {
    auto* take = new CmString("Take 3 \xE2\x80\x93 bar 17");
    EXPECT_TRUE(clipboard->addObject(take));
    take->release();
    EXPECT_EQ(backend->getClipboard(), "Take 3 \xE2\x80\x93 bar 17");

    // An object without a text rendering leaves the system clipboard as it was.
    auto* path = new FNPath("/media/takes/take 3.wav", FNPath::fileKind);
    EXPECT_TRUE(clipboard->addObject(path));
    path->release();
    EXPECT_EQ(backend->getClipboard(), "Take 3 \xE2\x80\x93 bar 17");
    EXPECT_EQ(clipboard->getCount(), 2);
    EXPECT_EQ(clipboard->getObjectAs(1, "FNPath"), path);
    EXPECT_TRUE(clipboard->canProvide(0, "CmString"));

    // Each text replaces the one before.
    auto* second = new CmString("second");
    clipboard->addObject(second);
    second->release();
    EXPECT_EQ(backend->getClipboard(), "second");
}

TEST_F(UClipboardTest, EmptyingEmptiesTheSystemClipboardEvenWhenNothingWasCopied) {
    backend->setClipboardText("put there by another program");
    EXPECT_EQ(clipboard->getCount(), 0) << "the system clipboard is never read back";
    EXPECT_FALSE(clipboard->canProvide(0, "CmString"));
    clipboard->removeAll();
    EXPECT_EQ(backend->getClipboard(), "");

    auto* take = new CmString("take");
    clipboard->addObject(take);
    take->release();
    clipboard->removeAll();
    EXPECT_EQ(clipboard->getCount(), 0);
    EXPECT_EQ(backend->getClipboard(), "");
}
