#include "project/sheet/views/UScaleView.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UZoomValue.h"
#include "platform/draw/DrawPaper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

TARVEX_DEFINE_CLASS(UScaleView, UView, 0)

namespace {

// Tick steps in units with their pen colours; the tens are labelled.
struct Pass {
    int units;
    int colorIndex;
    int eighths;
};
constexpr Pass rulerPasses[] { { 1, 8, 2 }, { 5, 10, 3 }, { 10, 0, 4 } };

}  // namespace

UScaleView::UScaleView(const URect& frame, UZoomValue* zoom)
    : UView(frame, nullptr), zoom(zoom), unitFactor(DrawPaper::localeMeasuresInInches() ? inchUnitFactor : 1.0) {
    if (zoom) {
        zoom->retain();
        zoom->addDependent(this);
    }
}

UScaleView::~UScaleView() {
    setScrollValue(nullptr);
    if (zoom) {
        zoom->removeDependent(this);
        zoom->release();
    }
}

void UScaleView::update(CmObject* sender, FChangeMessage message) {
    if (sender && (sender == zoom || sender == scrollValue)) {
        invalidate();
        return;
    }
    UView::update(sender, message);
}

void UScaleView::setOrigin(int pixels) {
    if (pixels == origin) return;
    origin = pixels;
    invalidate();
}

void UScaleView::setScrollValue(UValue* value) {
    if (value == scrollValue) return;
    if (scrollValue) {
        scrollValue->removeDependent(this);
        scrollValue->release();
    }
    scrollValue = value;
    if (scrollValue) {
        scrollValue->retain();
        scrollValue->addDependent(this);
    }
}

double UScaleView::getPixelsPerUnit() const {
    return (zoom ? zoom->getZoom() : defaultZoom) * unitFactor;
}

double UScaleView::zeroPosition() const {
    return static_cast<double>(origin) - (scrollValue ? scrollValue->getValue() : 0);
}

template <class Visit>
void UScaleView::walkTicks(int left, int right, int units, Visit visit) const {
    const double pixels = getPixelsPerUnit();
    const double step = units * pixels;
    if (step <= minimumTickSpacing) return;
    const double zero = zeroPosition();
    for (int n = static_cast<int>((left - zero) / step - 1);; ++n) {
        const int x = static_cast<int>(n * step + zero);
        if (x >= right) break;
        visit(n, x);
    }
}

std::vector<UScaleView::Label> UScaleView::labelsBetween(int left, int right) const {
    std::vector<Label> labels;
    const int every = std::max(1, static_cast<int>(labelSpacing / (getPixelsPerUnit() * 10)));
    walkTicks(left, right, 10, [&](int n, int x) {
        if (n % every == 0) labels.push_back({ n, x });
    });
    return labels;
}

bool UScaleView::drawSubviews(const URect& updateRect) {
    UScheme* scheme = getScheme();
    if (!scheme) return false;
    UDrawPort port(this);
    port.setBrush(scheme->getBrush(brushIndex));
    port.fillRect(updateRect);
    port.setFont(scheme->getFont(fontIndex));
    const int height = getHeight();
    for (const Pass& pass : rulerPasses) {
        port.setPenColorIndex(pass.colorIndex);
        const int length = height / 8 * pass.eighths;
        walkTicks(updateRect.left, updateRect.right, pass.units, [&](int, int x) {
            port.moveTo(UPoint(x, 0));
            port.lineTo(UPoint(x, length));
        });
    }
    char text[32];
    for (const Label& label : labelsBetween(updateRect.left, updateRect.right)) {
        std::snprintf(text, sizeof text, labelFormat, label.number, getLabelSuffix());
        port.drawText(text, UPoint(label.x, height - 1));
    }
    return true;
}
