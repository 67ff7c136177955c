#include "mixerwindows/JQInsertOnSwitch.h"

#include "collect/FClass.h"
#include "gui/drawing/UDrawPort.h"
#include "gui/resources/UBitmap.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(JQInsertOnSwitch, USwitch, 0)

JQInsertOnSwitch::JQInsertOnSwitch(const URect& frame, UBitmap* bitmap, UBitmap* heldOffBitmap)
    : USwitch(frame, nullptr, bitmap, USwitch::toggle), heldOff(heldOffBitmap) {
    if (heldOff != nullptr) heldOff->retain();
}

JQInsertOnSwitch::~JQInsertOnSwitch() {
    setPluginValue(nullptr);
    if (heldOff != nullptr) heldOff->release();
}

void JQInsertOnSwitch::setPluginValue(UValue* value) {
    if (value == plugin) return;
    if (plugin != nullptr) {
        plugin->removeDependent(this);
        plugin->release();
    }
    plugin = value;
    if (plugin != nullptr) {
        plugin->retain();
        plugin->addDependent(this);
    }
    redrawRect(URect(getWidth(), getHeight()));
}

bool JQInsertOnSwitch::showsHeldOff() const {
    return heldOff != nullptr && plugin != nullptr && plugin->getValue() > 0 && !isAtMaximum();
}

bool JQInsertOnSwitch::drawSubviews(const URect& updateRect) {
    if (!showsHeldOff()) return USwitch::drawSubviews(updateRect);
    // The held-off strip has the frames of the plain one: the off frames differ.
    UDrawPort port(this);
    const int top = getFrameIndex() * getFrameHeight();
    port.drawBitmapInRect(heldOff, URect(0, top, getWidth(), top + getHeight()), URect(getWidth(), getHeight()),
                          bitmapCopyMode);
    if (hasFocus()) drawFocusMark(true);
    return true;
}

void JQInsertOnSwitch::update(CmObject* sender, FChangeMessage message) {
    if (sender == plugin && plugin != nullptr) {
        if (message == UValue::valueDestroyed) {
            plugin->removeDependent(this);
            plugin->release();
            plugin = nullptr;
        }
        redrawRect(URect(getWidth(), getHeight()));
        return;
    }
    USwitch::update(sender, message);
}
