#include "mixerwindows/PTrackMixerWindow.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "collect/UTranslationRecord.h"
#include "gui/drawing/UScheme.h"
#include "gui/geometry/UPoint.h"
#include "gui/values/UValue.h"
#include "gui/views/URowColumn.h"
#include "gui/views/UScrollView.h"
#include "gui/windows/UDesktop.h"
#include "mixerwindows/PTrackMixerControlStrip.h"
#include "mixerwindows/PTrackMixerDevice.h"
#include "storage/FDefaultPool.h"

TARVEX_DEFINE_CLASS(PTrackMixerWindow, PMixerWindow, 0)

namespace {

UTranslationRecord trackMixerTitle { "Track Mixer" };

}  // namespace

int PTrackMixerWindow::scrollBarHeight() {
    UScheme* scheme = UScheme::getCurrent();
    return scheme != nullptr ? scheme->getMetric(scrollBarMetric) : 0;
}

PTrackMixerWindow::PTrackMixerWindow(PTrackMixerDevice* device)
    : PMixerWindow(URect(left, top, right, top + stripHeight + scrollBarHeight()), windowStyle, device) {
    // Its caption says which mixer it is: GEditor gives a window none of its own.
    setTitle(getTranslatedString(&trackMixerTitle));
    auto* strip = new PTrackMixerControlStrip(this, device);
    const URect client = getClientRect();
    getScrollView()->setFrame(URect(strip->getFrame().right, 0, client.right, client.bottom), true);
    addSubview(strip);
    // The row starts empty: without channels the window is as wide as the control strip.
    getRow()->setFrame(URect(0, 0, 0, getRow()->getFrame().getHeight()), false);
    PMixerWindow::update(device, UValue::valueChanged);
    fitToStrips();
    takePlacement();
}

void PTrackMixerWindow::takePlacement() {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    if (!defaults) return;
    if (auto* location = static_cast<UPoint*>(defaults->getObject(placementSection, locationKey, "UPoint")))
        setLocation(*location);
    if (auto* size = static_cast<UPoint*>(defaults->getObject(placementSection, sizeKey, "UPoint"))) {
        UPoint current;
        getSize(current);
        setSize(UPoint(size->x, current.y));
    }
}

void PTrackMixerWindow::destroy() {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        auto* location = new UPoint;
        getLocation(*location);
        defaults->setObject(placementSection, locationKey, location);
        auto* size = new UPoint;
        getSize(*size);
        defaults->setObject(placementSection, sizeKey, size);
    }
    PMixerWindow::destroy();
}

bool PTrackMixerWindow::isWindowFor(CmObject* model) const {
    return model == getDevice();
}

// The desktop's search by model asks each window whether it shows the model.
int PTrackMixerWindow::handleMessage(FMessage* message) {
    if (message->isNamed(UDesktop::modelCompareMessage))
        return isWindowFor(message->getObjectAttribute(UDesktop::modelAttribute)) ? 1 : 0;
    return PMixerWindow::handleMessage(message);
}
