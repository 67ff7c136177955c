#include "aoperator/views/AOpSurroundView.h"

#include "aoperator/AOpSurround.h"
#include "aoperator/AOpXYZ.h"
#include "aoperator/views/AOpSurroundDisplay.h"
#include "collect/CmText.h"
#include "collect/FClass.h"
#include "collect/FInitializer.h"
#include "collect/FSharedHolder.h"
#include "collect/FTerminator.h"
#include "collect/UTranslationRecord.h"
#include "devices/PChannel.h"
#include "gui/application/UController.h"
#include "gui/controls/UBitmapJoyPad.h"
#include "gui/resources/UBitmapResource.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UDesktop.h"
#include "gui/windows/UWindow.h"

#include <map>

TARVEX_DEFINE_CLASS(AOpSurroundView, UImage, 0)

namespace {

UTranslationRecord surroundPannerTitle { AOpSurroundView::pannerTitle };

const FInitializer surroundBitmapsLoad(&AOpSurroundView::loadBitmaps, AOpSurroundView::bitmapHookName);
const FTerminator surroundBitmapsRelease(&AOpSurroundView::releaseBitmaps, AOpSurroundView::bitmapHookName);

std::map<int, FSharedHolder<UBitmap>>& surroundBitmaps() {
    static std::map<int, FSharedHolder<UBitmap>> loaded;
    return loaded;
}

// The display's frame before it takes the pad's size.
const URect displayFrame(40, 40, 200, 300);

}  // namespace

UBitmap* AOpSurroundView::bitmap(int id) {
    FSharedHolder<UBitmap>& slot = surroundBitmaps()[id];
    if (!slot) slot.reset(new UBitmapResource(id, nullptr));
    return slot.get();
}

bool AOpSurroundView::loadBitmaps() {
    for (int id : { largeBackground, largeHandle, smallBackground, smallHandle }) bitmap(id);
    return true;
}

bool AOpSurroundView::releaseBitmaps() {
    surroundBitmaps().clear();
    return true;
}

AOperator* AOpSurroundView::pannerOf(const PChannel* channel) {
    return channel != nullptr ? AOpXYZ::instance().instanceOf(channel) : nullptr;
}

AOpSurroundView::AOpSurroundView(const URect& frame, PChannel* channel, bool small, UValue* x, UValue* y)
    : UImage(frame, bitmap(small ? smallBackground : largeBackground)), channel(channel), small(small) {
    if (AOperator* panner = pannerOf(channel)) setTitle(panner->getNameText().getChars());
    xValue = x != nullptr ? x : new UIntValue(0, valueMaximum);
    yValue = y != nullptr ? y : new UIntValue(0, valueMaximum);
    if (x != nullptr) x->retain();
    if (y != nullptr) y->retain();
    follow(xValue, true);
    follow(yValue, true);
    pushPosition();
    const int insetX = small ? smallInsetX : largeInset;
    const int insetY = small ? smallInsetY : largeInset;
    const URect padFrame(insetX, insetY, getFrame().getWidth() - insetX, getFrame().getHeight() - insetY);
    pad = new UBitmapJoyPad(padFrame, xValue, yValue, bitmap(small ? smallHandle : largeHandle),
                            bitmap(small ? smallBackground : largeBackground), UPoint(insetX, insetY));
    pad->setDefaults((xValue->getMax() - xValue->getMin()) / 2, 0);
    addSubview(pad);
    pushPosition();
}

AOpSurroundView::~AOpSurroundView() {
    for (UValue** value : { &xValue, &yValue }) {
        if (*value == nullptr) continue;
        follow(*value, false);
        (*value)->release();
        *value = nullptr;
    }
}

void AOpSurroundView::follow(UValue* value, bool on) {
    if (on)
        value->addDependent(this);
    else
        value->removeDependent(this);
}

void AOpSurroundView::pushPosition() {
    AOperator* panner = pannerOf(channel);
    if (panner == nullptr || xValue == nullptr || yValue == nullptr) return;
    panner->setEffectParameter(AOpSurround::parameterX, xValue->getNormalized());
    panner->setEffectParameter(AOpSurround::parameterY, yValue->getNormalized());
}

void AOpSurroundView::update(CmObject* sender, FChangeMessage message) {
    UValue** value = sender == nullptr ? nullptr : sender == xValue ? &xValue : sender == yValue ? &yValue : nullptr;
    if (value == nullptr) return UImage::update(sender, message);
    if (message == UValue::valueDestroyed) {
        // The value is going: nothing more may be asked of it, and it releases itself.
        follow(*value, false);
        *value = nullptr;
        return;
    }
    pushPosition();
}

bool AOpSurroundView::mouseDown(const UPoint& point) {
    UController* controller = UController::get();
    if (!small || controller == nullptr || !controller->isDoubleClick()) return UImage::mouseDown(point);
    openPannerWindow(channel, xValue, yValue);
    return true;
}

UWindow* AOpSurroundView::openPannerWindow(PChannel* channel, UValue* x, UValue* y) {
    AOperator* panner = pannerOf(channel);
    if (panner == nullptr) return nullptr;
    if (UWindow* open = panner->getEditorWindow()) {
        open->select();
        return open;
    }
    UWindow* window = nullptr;
    if (dynamic_cast<AOpSurround*>(panner) != nullptr) {
        window = new AOpSurroundDisplay(displayFrame, channel, x, y);
    } else {
        window = panner->createEditor();
        if (window == nullptr) return nullptr;
        CmText title(getTranslatedString(&surroundPannerTitle));
        title.append(channel->getNameText().getChars());
        window->setTitle(title.getChars());
        if (UDesktop* desktop = UDesktop::get()) desktop->addOwnedWindow(window);
    }
    panner->setEditorWindow(window);
    return window;
}
