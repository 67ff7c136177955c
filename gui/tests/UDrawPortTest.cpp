#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/geometry/UPolygon.h"
#include "gui/geometry/UTransform.h"
#include "gui/tests/TestCanvas.h"

#include <gtest/gtest.h>

#include <utility>

TEST(UDrawPort, MapsToTheDeviceByItsOrigin) {
    TestCanvas canvas;
    {
        UDrawPort port(canvas.device, { 5, 7 }, { 0, 0, 100, 100 });
        EXPECT_EQ(canvas.device->getRefCount(), 2);
        port.setBrushColorIndex(UColor::Named::red);
        port.fillRect({ 0, 0, 10, 10 });
        port.moveTo({ 0, 12 });
        port.moveBy({ 2, 0 });
        port.lineTo({ 4, 12 });
    }
    EXPECT_EQ(canvas.device->getRefCount(), 1);
    Pixels expected = box(5, 7, 14, 16);
    expected.insert({ 7, 19 });
    expected.insert({ 8, 19 });
    expected.insert({ 9, 19 });
    EXPECT_EQ(canvas.other(), expected);
}

TEST(UDrawPort, ClipsToTheVisiblePartAndRestoresTheDeviceClip) {
    TestCanvas canvas;
    canvas->setClipRect({ 0, 0, 30, 30 });
    {
        UDrawPort port(canvas.device, { 10, 10 }, { -5, -5, 8, 6 });
        URect clip;
        port.getClipRect(&clip);
        EXPECT_TRUE(clip.equals({ -5, -5, 8, 6 }));
        // Clipping through the port narrows, never widens.
        port.setClipRect({ -100, -100, 100, 100 });
        port.getClipRect(&clip);
        EXPECT_TRUE(clip.equals({ -5, -5, 8, 6 }));
        port.setBrushColorIndex(UColor::Named::black);
        port.fillRect({ -50, -50, 50, 50 });
        {
            // A nested port saves the outer clip and gives it back.
            UDrawPort inner(&port, { 2, 2 }, { 0, 0, 3, 3 });
            inner.setBrushColorIndex(UColor::Named::red);
            inner.fillRect({ -50, -50, 50, 50 });
        }
        port.getClipRect(&clip);
        EXPECT_TRUE(clip.equals({ -5, -5, 8, 6 }));
    }
    URect restored;
    canvas->getClipRect(&restored);
    EXPECT_TRUE(restored.equals({ 0, 0, 30, 30 }));
    EXPECT_EQ(canvas.other(), box(5, 5, 17, 15));
    Pixels red;
    for (auto [x, y] : canvas.other())
        if (canvas.at(x, y) == 0xFF0000u) red.insert({ x, y });
    EXPECT_EQ(red, box(12, 12, 14, 14));
}

TEST(UDrawPort, EmptyVisiblePartDrawsNothing) {
    TestCanvas canvas;
    UDrawPort port(canvas.device, { 3, 3 }, { 5, 5, 5, 20 });
    port.fillRect({ 0, 0, 40, 30 });
    port.setBrushColorIndex(UColor::Named::black);
    port.fillRect({ 0, 0, 40, 30 });
    port.moveTo({ 0, 0 });
    port.lineTo({ 20, 20 });
    port.drawText("Tarvex", { 0, 20 });
    EXPECT_TRUE(canvas.other().empty());
}

TEST(UDrawPort, SegmentsPolygonsAndBitmapsAreMapped) {
    TestCanvas canvas;
    UDrawPort port(canvas.device, { 5, 7 }, { -100, -100, 100, 100 });
    std::int32_t values[] { 0, 0, 4, 0, 0, 2, 0, 5 };
    port.drawSegments(values, 8);
    const std::int32_t device[] { 5, 7, 9, 7, 5, 9, 5, 12 };
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values[i], device[i]) << i;
    Pixels expected;
    for (int x = 5; x < 9; ++x) expected.insert({ x, 7 });
    for (int y = 9; y < 12; ++y) expected.insert({ 5, y });
    EXPECT_EQ(canvas.other(), expected);

    TestCanvas shapes;
    UDrawPort shapesPort(shapes.device, { 5, 7 }, { -100, -100, 100, 100 });
    UPolygon square;
    square.addRect({ 0, 0, 3, 2 });
    shapesPort.setBrushColorIndex(UColor::Named::red);
    shapesPort.fillPolygon(square);
    EXPECT_EQ(shapes.other(), box(5, 7, 7, 8));
    EXPECT_TRUE(square.getPoint(0).equals({ 0, 0 })) << "the caller's polygon is not changed";

    auto* picture = new UBitmap(UPoint(2, 2));
    picture->getHandle()->fill(drawOpaque(0x0000FF));
    TestCanvas drawn;
    UDrawPort drawnPort(drawn.device, { 5, 7 }, { -100, -100, 100, 100 });
    drawnPort.drawBitmapInRect(picture, { 0, 0, 2, 2 }, { 0, 0, 4, 4 }, 0);
    drawnPort.drawBitmapAt(picture, { 10, 0 }, 0);
    picture->release();
    Pixels blue = box(5, 7, 8, 10);
    for (auto pixel : box(15, 7, 16, 8)) blue.insert(pixel);
    EXPECT_EQ(drawn.other(), blue);
}

TEST(UDrawPort, ScaleMultipliesCoordinatesAndFontSizes) {
    TestCanvas canvas;
    UDrawPort port(canvas.device, { 1, 1 }, { -100, -100, 100, 100 });
    port.scaleBy({ 2, 2 });
    UPoint scale;
    port.getScale(&scale);
    EXPECT_TRUE(scale.equals({ 2, 2 }));
    port.setFont(UFont(1, 12, 0, 0));
    EXPECT_EQ(canvas->getFont().getSize(), 24);
    EXPECT_EQ(port.getFont().getSize(), 24);
    port.setBrushColorIndex(UColor::Named::black);
    port.fillRect({ 1, 1, 3, 2 });
    EXPECT_EQ(canvas.other(), box(3, 3, 6, 4));
    URect clip;
    port.getClipRect(&clip);
    EXPECT_TRUE(clip.equals({ -50, -50, 50, 50 }));
    EXPECT_TRUE(port.getTransform().fromDevice(UPoint(-4, 6)).equals({ -2, 2 }));
}

TEST(UDrawPort, TextAndAttributesGoToTheDevice) {
    TestCanvas canvas(80, 30);
    UDrawPort port(canvas.device, { 10, 0 }, { -100, -100, 100, 100 });
    port.setFont(UFont(1, 12, 0, 0));
    EXPECT_EQ(port.getTextWidth("Tarvex"), 36);
    UFontMetrics metrics;
    port.getFontMetrics(&metrics);
    EXPECT_EQ(metrics.ascent, 11);
    EXPECT_TRUE(port.prepareText());
    port.setPenColorIndex(UColor::Named::red);
    EXPECT_EQ(canvas->getPen().getColor().getRgb(), 0xFF0000u);
    port.drawText("Tarvex", { 0, 20 });
    int left = 1000;
    for (auto [x, y] : canvas.other()) left = std::min(left, x);
    EXPECT_GE(left, 10);
    EXPECT_LE(left, 11);

    UDrawPort empty;
    empty.fillRect({ 0, 0, 10, 10 });
    EXPECT_EQ(empty.getTextWidth("Tarvex"), 0);
    EXPECT_FALSE(empty.prepareFill());
}

TEST(UTransform, IdentityThroughTheIntegerMapping) {
    const UTransform identity;
    EXPECT_EQ(identity.transform(-7), -7);
    EXPECT_EQ(identity.transformFloat(-2.9f), -2.0f);
    EXPECT_EQ(identity.transformFloat(3.7f), 3.0f);
}

// Column spans light what the segments from each column's top to its bottom
// light, through a port that moves coordinates (spans handed on whole) and
// one that scales them (segments); a column whose bottom lies above its top
// is left out.
TEST(UDrawPort, ColumnSpansLightWhatTheirSegmentsLight) {
    const int tops[] { 0, 3, 5, 2, 9, 4 };
    const int bottoms[] { 6, 3, 12, 1, 10, 8 };
    for (const auto& [scale, dy] :
         { std::pair { 1, 0 }, std::pair { 2, 0 }, std::pair { 1, 3 }, std::pair { 2, -2 } }) {
        TestCanvas spans;
        TestCanvas segments;
        UDrawPort spansPort(spans.device, { 5, 7 }, { -100, -100, 100, 100 });
        UDrawPort segmentsPort(segments.device, { 5, 7 }, { -100, -100, 100, 100 });
        for (UDrawPort* port : { &spansPort, &segmentsPort }) {
            port->scaleBy({ scale, scale });
            port->setPenColorIndex(UColor::Named::red);
        }
        spansPort.drawColumnSpans(3, tops, bottoms, 6, dy);
        for (int i = 0; i < 6; ++i) {
            if (bottoms[i] < tops[i]) continue;
            std::int32_t values[] { 3 + i, tops[i] + dy, 3 + i, bottoms[i] + dy };
            segmentsPort.drawSegments(values, 4);
        }
        EXPECT_EQ(spans.other(), segments.other()) << "scale " << scale << ", moved by " << dy;
        EXPECT_FALSE(spans.other().empty());
        for (const auto& [x, y] : spans.other()) EXPECT_NE(x, 6 * scale + 5) << "the column left out, scale " << scale;
    }
}
