#include "gui/controls/UControl.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "gui/application/UController.h"
#include "gui/values/UIntValue.h"
#include "gui/windows/UWindow.h"

#include <algorithm>

TARVEX_DEFINE_CLASS(UControl, UView, 0)

namespace {

constexpr int freshMin = 0;
constexpr int freshMax = 100;

}  // namespace

UControl::UControl() : value(new UIntValue(freshMin, freshMax)) {
}

UControl::UControl(const URect& frame, const char* title, UValue* given) : UView(frame, title) {
    if (given) given->retain();
    follow(given ? given : new UIntValue(freshMin, freshMax));
}

UControl::UControl(const URect& frame, const char* title, int initial, int min, int max) : UView(frame, title) {
    follow(new UIntValue(min, max));
    value->setValue(initial);
}

UValue* UControl::valueOrSwitch(UValue* value) {
    return value ? value : new UValue;
}

UControl::~UControl() {
    value->removeDependent(this);
    value->release();
}

void UControl::follow(UValue* newValue) {
    value = newValue;
    value->addDependent(this);
}

void UControl::setValueObject(UValue* newValue) {
    value->removeDependent(this);
    value->release();
    if (newValue) newValue->retain();
    follow(newValue ? newValue : new UIntValue(freshMin, freshMax));
    value->changed(UValue::valueChanged);
}

void UControl::update(CmObject* sender, FChangeMessage message) {
    if (sender != value) return;
    if (message == UValue::valueDestroyed) {
        value->removeDependent(this);
        follow(new UIntValue(freshMin, freshMax));
        mirrorEnabledState();
        valueChanged();
        return;
    }
    mirrorEnabledState();
    valueChanged();
}

void UControl::mirrorEnabledState() {
    UView::setEnabled(value->isEnabled());
    if (value->isEnabled()) return;
    UWindow* window = getWindow();
    if (window && window->getFocusView() == this) window->setFocusView(nullptr);
}

void UControl::valueChanged() {
    redrawRect(URect(getWidth(), getHeight()));
}

bool UControl::isShiftHeld() {
    UController* controller = UController::get();
    return controller && (controller->pollModifiers() & UController::shiftBit);
}

int UControl::handleMessage(FMessage* message) {
    if (!message->isNamed(wheelMessage)) return 0;
    if (!value->isEnabled() || value->getKind() == UValue::kindBoolean) return 1;
    int distance = message->getIntAttribute(distanceAttribute);
    if (value->getKind() == UValue::kindReversed) distance = -distance;
    if (value->getMax() - value->getMin() < wheelStepRange) {
        if (distance < 0) {
            value->stepDown();
        } else {
            value->stepUp();
        }
        return 1;
    }
    const float step = isShiftHeld() ? fineWheelFraction : wheelFraction;
    value->setNormalized(std::clamp(value->getNormalized() + static_cast<float>(distance) * step, 0.0f, 1.0f));
    value->userSetValue(value->getValue());
    return 1;
}

bool UControl::setEnabled(bool on) {
    value->setEnabled(on);
    return UView::setEnabled(on);
}

void UControl::setValue(int newValue) {
    value->setValue(newValue);
}

int UControl::getValue() const {
    return value->getValue();
}

int UControl::getMin() const {
    return value->getMin();
}

void UControl::setMin(int newMin) {
    value->setMin(newMin);
}

int UControl::getMax() const {
    return value->getMax();
}

void UControl::setMax(int newMax) {
    value->setMax(newMax);
}

int UControl::constrain(int candidate) const {
    return value->constrain(candidate);
}

bool UControl::isEnabled() const {
    return value->isEnabled();
}

void UControl::setClient(CmObject* client, std::int32_t tag) {
    value->setClient(client, tag);
}

void UControl::setTag(std::int32_t tag) {
    value->setTag(tag);
}

std::uint32_t UControl::getValueFlags() const {
    return value->getFlags();
}
