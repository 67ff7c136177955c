#include "mixerwindows/JQFXConnectionView.h"

#include "collect/FClass.h"
#include "gui/drawing/UColor.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/drawing/UFont.h"
#include "gui/drawing/UOffscreen.h"
#include "gui/drawing/UScheme.h"
#include "gui/values/UValue.h"
#include "gui/views/UImage.h"
#include "gui/views/ULabel.h"
#include "gui/windows/UWindow.h"
#include "mixerwindows/JQFXBufferedRedraw.h"
#include "mixerwindows/JQFXPatchEdit.h"
#include "mixerwindows/JQMixerBitmaps.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(JQFXConnectionView, UView, 0)

namespace {

using B = JQMixerBitmaps;

}  // namespace

JQFXConnectionView::JQFXConnectionView(const URect& frame, JQFXPatchEdit* owner, UValue* const* flags, int channels,
                                       int step, const char* label, const UPoint& origin)
    : UView(frame, nullptr),
      owner(owner),
      channelCount(std::clamp(channels, 0, maxChannels)),
      step(step),
      origin(origin) {
    for (int i = 0; i < channelCount; ++i) {
        throughFlags[i] = flags[i];
        throughFlags[i]->retain();
        throughFlags[i]->addDependent(this);
    }
    auto* background = new UImage(URect(0, 0, 0, 0), B::get(B::patchConnectionRow));
    addSubview(background);
    auto* name = new ULabel(URect(0, 0, frame.getWidth(), frame.getHeight()), label, 0, ULabel::fitWidth);
    UFont font;
    if (const UScheme* scheme = UScheme::getCurrent()) font = scheme->getFont(labelFont);
    font.setStyle(static_cast<std::int16_t>(font.getStyle() | UFont::styleBold));
    font.setColor(UColor(labelColor));
    name->setFont(font);
    background->addSubview(name);
}

JQFXConnectionView::~JQFXConnectionView() {
    for (int i = 0; i < channelCount; ++i) {
        throughFlags[i]->removeDependent(this);
        throughFlags[i]->release();
    }
}

void JQFXConnectionView::update(CmObject* sender, FChangeMessage message) {
    if (message == UValue::valueDestroyed) return;
    if (dynamic_cast<UValue*>(sender) != nullptr) {
        invalidate();
        return;
    }
    UView::update(sender, message);
}

bool JQFXConnectionView::drawSubviews(const URect& updateRect) {
    UView::drawSubviews(updateRect);
    UDrawPort port(this);
    UBitmap* mark = B::get(B::patchBrokenMark);
    for (int i = 0; i < channelCount; ++i)
        if (throughFlags[i]->getValue() == 0) port.drawBitmapAt(mark, UPoint(origin.x + i * step, origin.y), markMode);
    return true;
}

bool JQFXConnectionView::redrawRect(const URect& rect) {
    bool drawn = false;
    const bool answer = redrawThroughBuffer(this, rect, drawn);
    return drawn ? answer : UView::redrawRect(rect);
}

int JQFXConnectionView::channelAt(int x) const {
    const int offset = x - markWidth / 2 - origin.x;
    for (int i = 0; i < channelCount; ++i) {
        const int distance = offset - i * step;
        if (-reach < distance && distance < reach) return i;
    }
    return noChannel;
}

bool JQFXConnectionView::mouseDown(const UPoint& point) {
    const int channel = channelAt(point.x);
    if (channel == noChannel) return true;
    throughFlags[channel]->setValue(throughFlags[channel]->getValue() != 0 ? 0 : 1);
    if (owner != nullptr) owner->pinsChanged();
    return true;
}
