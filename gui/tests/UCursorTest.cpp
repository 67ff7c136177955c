// Cursors by number and by resource through the cache, their native cursors
// and hot spots, and views that show a cursor while the mouse is over them.

#include "gui/resources/UCursor.h"
#include "gui/resources/UCursorCache.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResModule.h"
#include "gui/views/UCursorView.h"
#include "platform/win/CursorShape.h"
#include "platform/win/Metrics.h"
#include "testsupport/TemporaryFolder.h"
#include "testsupport/gui/WindowFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using testsupport::TemporaryFolder;

extern const UResModule tarvexTestResources;

class UCursorTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        UCursorCache::releaseAll();
        savedModule = UResLoader::getDefault()->getModule();
        UResLoader::getDefault()->setModule(&tarvexTestResources);
    }

    void TearDown() override {
        controller->setCursor(nullptr, nullptr);
        UCursorCache::releaseAll();
        UResLoader::getDefault()->setModule(savedModule);
        WindowTest::TearDown();
    }

    // What the screen shows after the controller was asked to show the cursor.
    const win::CursorShape* shown(UCursor* cursor) {
        cursor->retain();
        controller->setCursor(cursor, desktop->getFrontDocumentWindow());
        return backend->getCursor();
    }

    const UResModule* savedModule { nullptr };
};

TEST_F(UCursorTest, ANumberGivesOneSharedCursorThatTheCacheHoldsUntilItLetsGo) {
    UCursor* first = getCursorForId(5);
    UCursor* second = getCursorForId(5);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->getRefCount(), 3) << "the cache and two callers";
    EXPECT_EQ(UCursorCache::getCount(), 1);
    UCursor* byResource = getCursorForResource(nullptr, 1005);
    EXPECT_NE(byResource, first) << "the resource form has keys of its own";
    EXPECT_EQ(getCursorForResource(nullptr, 1005), byResource);
    EXPECT_EQ(byResource->getRefCount(), 3);
    byResource->release();
    byResource->release();
    EXPECT_EQ(UCursorCache::getCount(), 2);
    // The test module has no cursor resource 1005: the window system's hand stands in.
    EXPECT_FALSE(first->isLoaded());
    EXPECT_EQ(first->getHandle(), system->loadCursor(win::IDC_HAND));

    UCursor* arrow = getCursorForId(0);
    EXPECT_EQ(arrow->getHandle(), system->loadCursor(win::IDC_ARROW));
    EXPECT_FALSE(arrow->isLoaded()) << "the system arrow is never freed";
    arrow->release();

    first->release();
    second->release();
    EXPECT_EQ(first->getRefCount(), 1);
    UCursorCache::releaseAll();
    EXPECT_EQ(UCursorCache::getCount(), 0);
    UCursor* again = getCursorForId(5);
    EXPECT_EQ(again->getRefCount(), 2) << "a fresh cursor once the cache let go";
    again->release();
}

TEST_F(UCursorTest, ACursorResourceBecomesANativeCursorWithItsPixelsAndHotSpot) {
    openWindow(URect(10, 10, 110, 110));
    UCursor* cursor = getCursorForId(7);
    ASSERT_TRUE(cursor->isLoaded()) << "cursor 7 is resource 1007";
    const win::CursorShape* shape = shown(cursor);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->systemCursor, 0);
    EXPECT_EQ(shape->width, 4);
    EXPECT_EQ(shape->height, 3);
    EXPECT_EQ(shape->hotX, 2);
    EXPECT_EQ(shape->hotY, 1);
    ASSERT_EQ(shape->pixels.size(), 12u);
    // Pixel (x, y) of the picture is red 40x + 10, green 60y + 20, blue 200; (3, 0) is transparent.
    EXPECT_EQ(shape->pixels[0], 0xFF0A14C8u);
    EXPECT_EQ(shape->pixels[2 * 4 + 1], 0xFF328CC8u);
    EXPECT_EQ(shape->pixels[3] >> 24, 0u);

    const win::CursorHandle handle = cursor->getHandle();
    controller->setCursor(nullptr, nullptr);
    cursor->release();
    UCursorCache::releaseAll();
    EXPECT_FALSE(system->destroyCursor(handle)) << "the last release freed the native cursor";
}

TEST_F(UCursorTest, AMissingOrUnreadableResourceGivesNoNativeCursorAndTheArrowIsShown) {
    openWindow(URect(10, 10, 110, 110));
    const unsigned char notAPicture[] { 'n', 'o', 't', ' ', 'a', ' ', 'P', 'N', 'G' };
    const UResModule::Entry entries[] { { UResLoader::kindCursor, 1, notAPicture, sizeof notAPicture } };
    const UResModule module { entries, 1 };
    UResLoader loader(&module);
    for (const int id : { 1, 2 }) {
        auto* cursor = new UCursor(&loader, id);
        EXPECT_FALSE(cursor->isLoaded()) << id;
        EXPECT_FALSE(cursor->getHandle()) << id;
        const win::CursorShape* shape = shown(cursor);
        ASSERT_NE(shape, nullptr) << "an empty cursor must not hide the pointer";
        EXPECT_EQ(shape->systemCursor, win::IDC_ARROW);
        controller->setCursor(nullptr, nullptr);
        cursor->release();
    }
}

TEST_F(UCursorTest, ACursorViewShowsItsCursorWhileTheMouseIsOverIt) {
    TestWindow* window = openWindow(URect(100, 100, 300, 300));
    UCursor* hand = getCursorForId(5);
    auto* view = new UCursorView(URect(50, 50, 150, 150), hand, "Grab");
    window->addSubview(view);
    EXPECT_EQ(hand->getRefCount(), 3) << "the cache, this test and the view";
    UPoint inside(50, 50);
    view->localToScreen(inside);
    backend->moveMouse({ inside.x, inside.y });
    runFor(30 * ms);
    EXPECT_EQ(controller->getCursor(), hand);
    EXPECT_EQ(controller->getCursorView(), view);
    ASSERT_NE(backend->getCursor(), nullptr);
    EXPECT_EQ(backend->getCursor()->systemCursor, win::IDC_HAND);
    EXPECT_EQ(hand->getRefCount(), 4) << "the controller holds one more";

    backend->moveMouse({ inside.x - 70, inside.y - 70 });
    runFor(30 * ms);
    EXPECT_NE(controller->getCursorView(), view);
    EXPECT_EQ(backend->getCursor()->systemCursor, win::IDC_ARROW);
    EXPECT_EQ(hand->getRefCount(), 3);

    UCursorView empty(URect(0, 0, 10, 10), nullptr, "None");
    EXPECT_FALSE(empty.mouseEntered(UPoint(1, 1)));
    hand->release();
}

// ImageMagick writes a picture's properties as PNG text chunks: the hot spot
// it writes is the one the cursor takes.
TEST_F(UCursorTest, PeerTheHotSpotImageMagickWritesIsTheCursorsHotSpot) {
    openWindow(URect(10, 10, 110, 110));
    const TemporaryFolder folder;
    const std::string file = folder.file("cursor.png");
    const std::string command = "convert -size 6x5 xc:'#336699' -set hotspot 4,3 png32:'" + file + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const UResModule::Entry entries[] { { UResLoader::kindCursor, 42, bytes.data(), bytes.size() } };
    const UResModule module { entries, 1 };
    UResLoader loader(&module);
    UCursor* cursor = getCursorForResource(&loader, 42);
    ASSERT_TRUE(cursor->isLoaded());
    const win::CursorShape* shape = shown(cursor);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->width, 6);
    EXPECT_EQ(shape->height, 5);
    EXPECT_EQ(shape->hotX, 4);
    EXPECT_EQ(shape->hotY, 3);
    EXPECT_EQ(shape->pixels[0], 0xFF336699u);
    controller->setCursor(nullptr, nullptr);
    cursor->release();
}
