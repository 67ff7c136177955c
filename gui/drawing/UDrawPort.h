#pragma once

// A short-lived drawing context for one drawing pass: it maps the drawer's
// coordinates to the device's, keeps drawing inside the visible part and
// forwards every call to the device. The device's clip is restored when the
// port ends.

#include "gui/drawing/UDrawDevice.h"
#include "gui/geometry/UTransform2D.h"

class UView;

class UDrawPort : public UDrawDevice {
    TARVEX_CLASS(UDrawPort)

    static constexpr int noDeviceCode { -1 };
    static constexpr const char* noDeviceMessage { "UDrawPort could not get DrawDevice" };

    // A port without a device: it draws nothing.
    UDrawPort() = default;
    // Draws a view: view client coordinates on the view's draw device,
    // within the view's visible part. Throws FException when the view has
    // no draw device.
    explicit UDrawPort(UView* view);
    // Draws through device (retained until the port ends) with port (0, 0) at
    // origin on the device, never outside visible (port coordinates) nor
    // outside the clip the device had.
    UDrawPort(UDrawDevice* device, const UPoint& origin, const URect& visible);
    ~UDrawPort() override;

    void lineTo(const UPoint& point) override;
    void moveTo(const UPoint& point) override;
    void moveBy(const UPoint& delta) override;
    // Maps the values in place: afterwards they hold device coordinates.
    void drawSegments(std::int32_t* values, int count) override;
    // Handed on whole where the port only moves coordinates; as segments where it scales them.
    void drawColumnSpans(int left, const int* tops, const int* bottoms, int count, int dy) override;
    // A view's port fills with its window's background brush.
    void eraseRect(const URect& rect) override;
    void frameRect(const URect& rect) override;
    // The frame maps as frameRect's rectangle does, the lines' ends as points.
    void drawFramedLines(const URect& frame, const UColor& frameColor, const UPenLine* lines, int count) override;
    void fillRect(const URect& rect) override;
    void fillRects(const URect* rects, int count) override;
    void invertRect(const URect& rect) override;
    void frameOval(const URect& rect) override;
    void fillOval(const URect& rect) override;
    void framePolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolygonLines(const UPolygon& polygon) override;
    void setPenColorIndex(int namedIndex) override;
    void setPen(const UPen& pen) override;
    const UPen& getPen() const override;
    void setBrushColorIndex(int namedIndex) override;
    void setBrush(const UBrush& brush) override;
    const UBrush& getBrush() const override;
    // Scaled by the vertical scale.
    void setFont(const UFont& font) override;
    const UFont& getFont() const override;
    void drawText(const char* text, const UPoint& point) override;
    void drawTextInRect(const char* text, const URect& rect, int flags, int margin) override;
    void drawChar(char character, const UPoint& point) override;
    int getTextWidth(const char* text) override;
    void getTextBounds(const char* text, URect* bounds) override;
    void getFontMetrics(UFontMetrics* metrics) override;
    void drawBitmapInRect(UBitmap* bitmap, const URect& source, const URect& destination, int mode) override;
    void drawBitmapAt(UBitmap* bitmap, const UPoint& point, int mode) override;
    void scrollRect(const URect& rect, const UPoint& delta) override;
    // Narrows drawing inside the port's clip; never widens it.
    void setClipRect(const URect& rect) override;
    void getClipRect(URect* result) override;

    virtual const UTransform2D& getTransform() const { return transform; }
    virtual void scaleBy(const UPoint& factors);
    virtual void getScale(UPoint* scale) const;
    virtual bool prepareText();
    virtual bool prepareFill();

    // Addresses the view's frame, so that a border outside the client area
    // can be drawn; nothing when already there.
    virtual void enterFrameCoordinates();
    // False when the port was not in frame coordinates.
    virtual bool leaveFrameCoordinates();
    // Back to the view's client coordinates on its current device, within its visible part.
    void reset();

    UView* getView() const { return view; }
    UDrawDevice* getDevice() const { return device; }
    // The bound of all clipping through this port, in port coordinates.
    const URect& getClip() const { return clip; }

private:
    void clipToVisiblePart();

    UView* view { nullptr };
    bool inFrameCoordinates { false };
    URect savedDeviceClip;
    URect clip;
    UTransform2D transform;
    UDrawDevice* device { nullptr };
};
