#include "gui/drawing/UScheme.h"
#include "gui/resources/UBitmapCollection.h"
#include "gui/resources/UBitmapFile.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/resources/UResLoader.h"
#include "gui/resources/UResourceRef.h"
#include "gui/tests/TestCanvas.h"
#include "platform/draw/DrawContext.h"
#include "testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

using testsupport::TemporaryFolder;

// gui/tests/resources/resources.txt, embedded at build time.
extern const UResModule tarvexTestResources;

namespace {

constexpr DrawColor magenta { 0xFF00FF };
constexpr DrawColor navy { 0x000080 };
constexpr DrawColor white { 0xFFFFFF };
constexpr int keyPicture { 1 };
constexpr int tilePicture { 2 };

Pixels frame(int x0, int y0, int x1, int y1) {
    Pixels result;
    for (int x = x0; x <= x1; ++x) {
        result.insert({ x, y0 });
        result.insert({ x, y1 });
    }
    for (int y = y0; y <= y1; ++y) {
        result.insert({ x0, y });
        result.insert({ x1, y });
    }
    return result;
}

// Makes a scheme current for one test.
struct CurrentScheme {
    UScheme scheme;
    explicit CurrentScheme(DrawColor key) {
        scheme.setTransparentColor(UColor::fromRgb(key));
        UScheme::setCurrent(&scheme);
    }
    ~CurrentScheme() { UScheme::setCurrent(nullptr); }
};

}  // namespace

TEST(UBitmap, ResourcePicturesLoadOnFirstUse) {
    UResLoader loader(&tarvexTestResources);
    auto* picture = new UBitmapResource(keyPicture, &loader);
    EXPECT_TRUE(picture->getSize().equals({ 0, 0 })) << "nothing is loaded before it is needed";
    EXPECT_EQ(picture->getWidth(), 16);
    EXPECT_TRUE(picture->getBounds().equals({ 0, 0, 16, 16 }));
    TestCanvas canvas(40, 40);
    canvas->drawBitmapAt(picture, { 2, 3 }, 0);
    EXPECT_EQ(canvas.at(2, 3), magenta);
    EXPECT_EQ(canvas.at(6, 7), navy);
    EXPECT_EQ(canvas.at(2, 18), 0xFF0000u);
    EXPECT_EQ(canvas.at(18, 3), white);
    picture->release();

    auto* tile = new UBitmapResource(tilePicture, &loader);
    EXPECT_EQ(tile->getWidth(), 3);
    EXPECT_EQ(tile->getHandle()->getColor(1, 0), 0xC00000u);
    tile->release();

    UResourceRef data(UResLoader::kindRawData, 7, &loader);
    EXPECT_EQ(data.getSize(), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.load()->data), data.getSize()), "Tarvex resource data");
    UResourceRef missing(UResLoader::kindRawData, 8, &loader);
    EXPECT_EQ(missing.getSize(), 0u);
    UResourceRef picture2(UResLoader::kindBitmap, keyPicture, &loader);
    EXPECT_EQ(picture2.getSize(), 0u);
    EXPECT_EQ(UResourceRef(UResLoader::kindBitmap, keyPicture, nullptr).load(), nullptr)
        << "the default loader has no module until the program gives it one";
}

TEST(UBitmap, MissingPicturesDrawABlackFrame) {
    UResLoader loader(&tarvexTestResources);
    auto* missing = new UBitmapResource(99, &loader);
    auto* noFile = new UBitmapFile("/nonexistent/picture.bmp");
    EXPECT_EQ(missing->getWidth(), 0);
    EXPECT_EQ(noFile->getWidth(), 0);
    EXPECT_TRUE(noFile->getBounds().equals({ 0, 0, 0, 0 }));
    for (UBitmap* bitmap : { static_cast<UBitmap*>(missing), static_cast<UBitmap*>(noFile) }) {
        TestCanvas canvas;
        canvas->setPenColorIndex(UColor::Named::red);
        canvas->drawBitmapInRect(bitmap, { 0, 0, 16, 16 }, { 4, 5, 20, 15 }, 0);
        EXPECT_EQ(canvas.other(), frame(4, 5, 19, 14));
        EXPECT_EQ(canvas.at(4, 5), 0u);
    }
    missing->release();
    noFile->release();
}

TEST(UBitmap, DamagedFilesDrawAsMissing) {
    const TemporaryFolder folder;
    const std::string file = folder.file("damaged.bmp");
    {
        std::ofstream out(file, std::ios::binary);
        out << "BM\x10\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\xFF\xFF\xFF\x7F\x01\0\0\0\x01\0\x18\0";
    }
    auto* damaged = new UBitmapFile(file.c_str());
    TestCanvas canvas;
    canvas->drawBitmapAt(damaged, { 1, 1 }, 0);
    EXPECT_EQ(damaged->getWidth(), 0);
    EXPECT_TRUE(canvas.other().empty()) << "a bitmap of unknown size frames an empty rectangle";
    canvas->drawBitmapInRect(damaged, { 0, 0, 4, 4 }, { 1, 1, 5, 5 }, 0);
    EXPECT_EQ(canvas.other(), frame(1, 1, 4, 4));
    damaged->release();

    auto* fromFile = new UBitmapFile(TARVEX_SOURCE_DIR "/gui/tests/resources/tile3x2.bmp");
    EXPECT_EQ(fromFile->getWidth(), 3);
    EXPECT_EQ(fromFile->getHandle()->getColor(2, 1), 0x00C000u);
    fromFile->release();
}

TEST(UBitmap, KeyColoursBecomeTransparency) {
    UResLoader loader(&tarvexTestResources);
    auto* own = new UBitmapResource(keyPicture, &loader);
    own->setTransparentColor(UColor::fromRgb(magenta));
    EXPECT_EQ(own->getHandle()->getPixel(0, 0), 0u) << "the key becomes alpha when the picture loads";
    TestCanvas canvas(40, 40, 0x00FF00);
    canvas->drawBitmapAt(own, { 0, 0 }, 0);
    EXPECT_EQ(canvas.at(0, 0), 0x00FF00u);
    EXPECT_EQ(canvas.at(5, 5), navy);
    own->release();

    // Mode 3 without a key of the bitmap's own leaves out the scheme's key.
    const CurrentScheme current(magenta);
    auto* plain = new UBitmapResource(keyPicture, &loader);
    TestCanvas keyed(40, 40, 0x00FF00);
    keyed->drawBitmapAt(plain, { 0, 0 }, UDrawDevice::transparentMode);
    EXPECT_EQ(keyed.at(0, 0), 0x00FF00u);
    EXPECT_EQ(keyed.at(5, 5), navy);
    EXPECT_EQ(keyed.at(0, 15), 0xFF0000u);
    keyed->drawBitmapAt(plain, { 20, 0 }, 0);
    EXPECT_EQ(keyed.at(20, 0), magenta);
    plain->release();
}

TEST(UBitmap, SmallPicturesStretchIntoLargerRectangles) {
    UResLoader loader(&tarvexTestResources);
    auto* picture = new UBitmapResource(keyPicture, &loader);
    const CurrentScheme current(magenta);
    for (int mode : { 0, UDrawDevice::transparentMode }) {
        TestCanvas canvas(40, 40, 0x00FF00);
        canvas->drawBitmapInRect(picture, { 0, 0, 16, 16 }, { 0, 0, 32, 32 }, mode);
        EXPECT_EQ(canvas.at(8, 8), navy) << mode;
        EXPECT_EQ(canvas.at(23, 23), navy) << mode;
        EXPECT_EQ(canvas.at(24, 24), mode == 0 ? magenta : 0x00FF00u) << mode;
        EXPECT_EQ(canvas.at(1, 31), 0xFF0000u) << mode;
        EXPECT_EQ(canvas.at(2, 29), mode == 0 ? magenta : 0x00FF00u) << mode;
    }
    picture->release();
}

TEST(UBitmap, CopiesAndResizing) {
    UResLoader loader(&tarvexTestResources);
    auto* source = new UBitmapResource(keyPicture, &loader);
    auto* copy = new UBitmap(UPoint(8, 8));
    copy->copyFromBitmap(source, { 4, 4, 12, 12 }, { 0, 0, 4, 4 });
    EXPECT_EQ(copy->getHandle()->getColor(3, 3), navy);
    EXPECT_EQ(copy->getHandle()->getColor(5, 5), 0u);

    TestCanvas canvas(20, 20);
    canvas->getHDC()->setOrigin(2, 2);
    canvas->drawBitmapAt(source, { 0, 0 }, 0);
    copy->copyFromDevice(canvas.device, { 4, 4, 6, 6 }, { 6, 6 });
    EXPECT_EQ(copy->getHandle()->getColor(6, 6), navy);
    EXPECT_EQ(copy->getHandle()->getColor(5, 5), 0u);

    {
        // Pixels a device draws into keep their size.
        auto* device = new UBitmapDevice(source);
        source->resize({ 4, 4 });
        EXPECT_EQ(source->getWidth(), 16);
        device->release();
    }
    source->resize({ 4, 4 });
    EXPECT_EQ(source->getWidth(), 4);
    EXPECT_EQ(source->getHandle()->getColor(0, 0), magenta);
    EXPECT_EQ(source->getHandle()->getColor(1, 1), navy);
    copy->release();
    source->release();
}

TEST(UBitmapCollection, HoldsResourcesAndSelectsTheFirst) {
    UResLoader loader(&tarvexTestResources);
    const int ids[] { 100, 101, 0 };
    auto* collection = new UBitmapCollection(ids, &loader);
    EXPECT_EQ(collection->getCount(), 2);
    EXPECT_EQ(collection->getCurrent(), collection->getBitmap(0));
    collection->select(5);
    EXPECT_EQ(collection->getCurrent(), nullptr);
    // The collection takes over the reference it is given.
    auto* extra = new UBitmap(UPoint(2, 2));
    extra->retain();
    collection->add(extra);
    EXPECT_EQ(collection->getBitmap(2), extra);
    EXPECT_EQ(extra->getRefCount(), 2);
    collection->release();
    EXPECT_EQ(extra->getRefCount(), 1);
    extra->release();

    auto* range = new UBitmapCollection(keyPicture, 2, &loader);
    EXPECT_EQ(range->getBitmap(1)->getWidth(), 3);
    range->select(1);
    EXPECT_EQ(range->getCurrent(), range->getBitmap(1));
    range->release();
}
