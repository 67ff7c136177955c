#include "gui/drawing/UDrawPort.h"

#include "collect/FClass.h"
#include "collect/FException.h"
#include "gui/drawing/UBrush.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/drawing/UPen.h"
#include "gui/drawing/UPhysicalDrawDevice.h"
#include "gui/geometry/UPolygon.h"
#include "gui/views/UView.h"

#include "gui/windows/UWindow.h"

#include <vector>

TARVEX_DEFINE_CLASS(UDrawPort, UDrawDevice, 0)

namespace {

// What a port without a device answers for its attributes.
const UPen& noPen() {
    static const UPen pen;
    return pen;
}
const UBrush& noBrush() {
    static const UBrush brush;
    return brush;
}
const UFont& noFont() {
    static const UFont font;
    return font;
}

}  // namespace

UDrawPort::UDrawPort(UDrawDevice* device, const UPoint& origin, const URect& visible)
    : transform(origin), device(device) {
    if (!device) return;
    device->retain();
    device->getClipRect(&savedDeviceClip);
    clip = savedDeviceClip;
    clip.offset(-origin.x, -origin.y);
    clip.intersect(visible);
    setClipRect(clip);
}

UDrawPort::UDrawPort(UView* view) : view(view) {
    UPoint offset;
    if (view) {
        view->getWindowOffset(offset);
        device = view->getDrawDevice();
    }
    if (!device) throw FException(noDeviceCode, noDeviceMessage);
    transform = UTransform2D(offset);
    device->getClipRect(&savedDeviceClip);
    clipToVisiblePart();
}

// The device's clip as the port found it, in the port's coordinates, within
// the visible part of the view's client area or frame.
void UDrawPort::clipToVisiblePart() {
    const UPoint origin = transform.getOffset();
    clip = savedDeviceClip;
    clip.offset(-origin.x, -origin.y);
    URect visible;
    if (inFrameCoordinates) {
        view->getVisibleFrameRect(visible);
    } else {
        view->getVisibleClientRect(visible);
    }
    clip.intersect(visible);
    setClipRect(clip);
}

void UDrawPort::reset() {
    if (!view) return;
    inFrameCoordinates = false;
    UPoint offset;
    view->getWindowOffset(offset);
    transform = UTransform2D(offset);
    if (device) device->release();
    device = view->getDrawDevice();
    view->getVisibleClientRect(clip);
    setClipRect(clip);
}

void UDrawPort::enterFrameCoordinates() {
    if (inFrameCoordinates || !view) return;
    inFrameCoordinates = true;
    const URect& client = view->getClientRect();
    transform.moveOffset(-client.left, -client.top);
    clipToVisiblePart();
}

bool UDrawPort::leaveFrameCoordinates() {
    if (!inFrameCoordinates || !view) return false;
    inFrameCoordinates = false;
    const URect& client = view->getClientRect();
    transform.moveOffset(client.left, client.top);
    clipToVisiblePart();
    return true;
}

UDrawPort::~UDrawPort() {
    if (!device) return;
    device->setClipRect(savedDeviceClip);
    device->release();
}

void UDrawPort::lineTo(const UPoint& point) {
    if (device) device->lineTo(transform.toDevice(point));
}

void UDrawPort::moveTo(const UPoint& point) {
    if (device) device->moveTo(transform.toDevice(point));
}

// A distance is scaled, not moved by the offset.
void UDrawPort::moveBy(const UPoint& delta) {
    if (device) device->moveBy({ delta.x * transform.getScaleX(), delta.y * transform.getScaleY() });
}

void UDrawPort::drawSegments(std::int32_t* values, int count) {
    if (!device || !values) return;
    for (int i = 0; i + 1 < count; i += 2) {
        values[i] = transform.toDeviceX(values[i]);
        values[i + 1] = transform.toDeviceY(values[i + 1]);
    }
    device->drawSegments(values, count);
}

void UDrawPort::drawColumnSpans(int left, const int* tops, const int* bottoms, int count, int dy) {
    if (!device || !tops || !bottoms || count <= 0) return;
    if (transform.getScaleX() != 1 || transform.getScaleY() != 1) {
        UDrawDevice::drawColumnSpans(left, tops, bottoms, count, dy);
        return;
    }
    // Unscaled, the port only moves the rows: the device takes the run as it is with the move.
    device->drawColumnSpans(transform.toDeviceX(left), tops, bottoms, count, transform.toDeviceY(dy));
}

void UDrawPort::eraseRect(const URect& rect) {
    if (!device) return;
    const UWindow* window = view ? view->getWindow() : nullptr;
    if (!window) {
        device->eraseRect(transform.toDevice(rect));
        return;
    }
    device->setBrush(window->getWindowBackground());
    fillRect(rect);
}

void UDrawPort::frameRect(const URect& rect) {
    if (device) device->frameRect(transform.toDevice(rect));
}

void UDrawPort::drawFramedLines(const URect& frame, const UColor& frameColor, const UPenLine* lines, int count) {
    if (!device) return;
    if (!lines || count <= 0) {
        device->drawFramedLines(transform.toDevice(frame), frameColor, nullptr, 0);
        return;
    }
    // Every event box hands over its frame and bevel: the buffer stays between calls.
    thread_local std::vector<UPenLine> mapped;
    mapped.clear();
    for (int i = 0; i < count; ++i)
        mapped.push_back({ transform.toDevice(lines[i].from), transform.toDevice(lines[i].to), lines[i].color });
    device->drawFramedLines(transform.toDevice(frame), frameColor, mapped.data(), count);
}

void UDrawPort::fillRect(const URect& rect) {
    if (device) device->fillRect(transform.toDevice(rect));
}

void UDrawPort::fillRects(const URect* rects, int count) {
    if (!device || count <= 0) return;
    thread_local std::vector<URect> mapped;
    mapped.clear();
    for (int i = 0; i < count; ++i) mapped.push_back(transform.toDevice(rects[i]));
    device->fillRects(mapped.data(), count);
}

void UDrawPort::invertRect(const URect& rect) {
    if (device) device->invertRect(transform.toDevice(rect));
}

void UDrawPort::frameOval(const URect& rect) {
    if (device) device->frameOval(transform.toDevice(rect));
}

void UDrawPort::fillOval(const URect& rect) {
    if (device) device->fillOval(transform.toDevice(rect));
}

namespace {

UPolygon mapped(const UPolygon& polygon, const UTransform2D& transform) {
    UPolygon copy(polygon);
    std::int32_t* values = copy.getValues();
    for (int i = 0; i + 1 < copy.getCount(); i += 2) {
        values[i] = transform.toDeviceX(values[i]);
        values[i + 1] = transform.toDeviceY(values[i + 1]);
    }
    return copy;
}

}  // namespace

void UDrawPort::framePolygon(const UPolygon& polygon) {
    if (device) device->framePolygon(mapped(polygon, transform));
}

void UDrawPort::fillPolygon(const UPolygon& polygon) {
    if (device) device->fillPolygon(mapped(polygon, transform));
}

void UDrawPort::drawPolygonLines(const UPolygon& polygon) {
    if (device) device->drawPolygonLines(mapped(polygon, transform));
}

void UDrawPort::setPenColorIndex(int namedIndex) {
    if (device) device->setPenColorIndex(namedIndex);
}

void UDrawPort::setPen(const UPen& pen) {
    if (device) device->setPen(pen);
}

const UPen& UDrawPort::getPen() const {
    return device ? device->getPen() : noPen();
}

void UDrawPort::setBrushColorIndex(int namedIndex) {
    if (device) device->setBrushColorIndex(namedIndex);
}

void UDrawPort::setBrush(const UBrush& brush) {
    if (device) device->setBrush(brush);
}

const UBrush& UDrawPort::getBrush() const {
    return device ? device->getBrush() : noBrush();
}

void UDrawPort::setFont(const UFont& font) {
    if (!device) return;
    UFont scaled(font);
    if (transform.getScaleY() != 1) scaled.setSize(font.getSize() * transform.getScaleY());
    device->setFont(scaled);
}

const UFont& UDrawPort::getFont() const {
    return device ? device->getFont() : noFont();
}

void UDrawPort::drawText(const char* text, const UPoint& point) {
    if (device) device->drawText(text, transform.toDevice(point));
}

void UDrawPort::drawTextInRect(const char* text, const URect& rect, int flags, int margin) {
    if (device) device->drawTextInRect(text, transform.toDevice(rect), flags, margin);
}

void UDrawPort::drawChar(char character, const UPoint& point) {
    if (device) device->drawChar(character, transform.toDevice(point));
}

int UDrawPort::getTextWidth(const char* text) {
    return device ? device->getTextWidth(text) : 0;
}

void UDrawPort::getTextBounds(const char* text, URect* bounds) {
    if (device) {
        device->getTextBounds(text, bounds);
    } else {
        *bounds = URect();
    }
}

void UDrawPort::getFontMetrics(UFontMetrics* metrics) {
    if (device) {
        device->getFontMetrics(metrics);
    } else {
        *metrics = UFontMetrics();
    }
}

void UDrawPort::drawBitmapInRect(UBitmap* bitmap, const URect& source, const URect& destination, int mode) {
    if (device) device->drawBitmapInRect(bitmap, source, transform.toDevice(destination), mode);
}

void UDrawPort::drawBitmapAt(UBitmap* bitmap, const UPoint& point, int mode) {
    if (device) device->drawBitmapAt(bitmap, transform.toDevice(point), mode);
}

void UDrawPort::scrollRect(const URect& rect, const UPoint& delta) {
    if (device) device->scrollRect(transform.toDevice(rect), delta);
}

void UDrawPort::setClipRect(const URect& rect) {
    if (!device) return;
    URect narrowed = rect;
    narrowed.intersect(clip);
    device->setClipRect(transform.toDevice(narrowed));
}

void UDrawPort::getClipRect(URect* result) {
    if (!device) {
        *result = URect();
        return;
    }
    URect deviceClip;
    device->getClipRect(&deviceClip);
    *result = transform.fromDevice(deviceClip);
}

void UDrawPort::scaleBy(const UPoint& factors) {
    transform.setScale(transform.getScaleX() * factors.x, transform.getScaleY() * factors.y);
}

void UDrawPort::getScale(UPoint* scale) const {
    *scale = UPoint(transform.getScaleX(), transform.getScaleY());
}

bool UDrawPort::prepareText() {
    if (device && device->isKindOf("UPhysicalDrawDevice"))
        return static_cast<UPhysicalDrawDevice*>(device)->prepareText();
    if (device && device->isKindOf("UDrawPort")) return static_cast<UDrawPort*>(device)->prepareText();
    return false;
}

bool UDrawPort::prepareFill() {
    if (device && device->isKindOf("UPhysicalDrawDevice"))
        return static_cast<UPhysicalDrawDevice*>(device)->prepareFill();
    if (device && device->isKindOf("UDrawPort")) return static_cast<UDrawPort*>(device)->prepareFill();
    return false;
}
