#include "gui/drawing/UTextMeasure.h"

#include "collect/FInitializer.h"
#include "collect/FTerminator.h"
#include "gui/drawing/UBitmapDevice.h"
#include "gui/drawing/UFontMetrics.h"
#include "gui/resources/UBitmap.h"

namespace {

constexpr int measuringSize { 100 };

UBitmap* measuringBitmap { nullptr };
UBitmapDevice* measuringDevice { nullptr };

bool startMeasureHook() {
    startTextMeasure();
    return true;
}

bool stopMeasureHook() {
    stopTextMeasure();
    return true;
}

const FInitializer measureStart(&startMeasureHook, "UDrawDevice");
const FTerminator measureStop(&stopMeasureHook, "UDrawDevice");

}  // namespace

void startTextMeasure() {
    if (measuringDevice) return;
    measuringBitmap = new UBitmap(UPoint(measuringSize, measuringSize));
    measuringDevice = new UBitmapDevice(measuringBitmap);
}

void stopTextMeasure() {
    if (measuringDevice) measuringDevice->release();
    if (measuringBitmap) measuringBitmap->release();
    measuringDevice = nullptr;
    measuringBitmap = nullptr;
}

void measureTextBounds(const UFont& font, const char* text, URect* bounds) {
    *bounds = URect();
    if (!measuringDevice) return;
    measuringDevice->setFont(font);
    measuringDevice->getTextBounds(text, bounds);
}

void measureFontMetrics(const UFont& font, UFontMetrics* metrics) {
    *metrics = UFontMetrics();
    if (!measuringDevice) return;
    measuringDevice->setFont(font);
    measuringDevice->getFontMetrics(metrics);
}

int measureTextWidth(const UFont& font, const char* text) {
    if (!measuringDevice) return unmeasuredTextWidth;
    measuringDevice->setFont(font);
    return measuringDevice->getTextWidth(text);
}
