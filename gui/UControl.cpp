#include "gui/UControl.h"

#include "collect/FClass.h"
#include "gui/UIntValue.h"
#include "gui/UWindow.h"

TARVEX_DEFINE_CLASS(UControl, UView, 0)

UControl::UControl() : value(new UIntValue(0, defaultMaximum)) {}

UControl::UControl(const URect& frame, const char* title, UValue* given) : UView(frame, title) {
    if (given) given->retain();
    follow(given ? given : new UIntValue(0, defaultMaximum));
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
    follow(newValue ? newValue : new UIntValue(0, defaultMaximum));
    value->changed(UValue::valueChanged);
}

void UControl::update(CmObject* sender, FChangeMessage message) {
    if (sender != value) return;
    if (message == UValue::valueDestroyed) {
        // The value goes while it is shown: a fresh one takes its place.
        value->removeDependent(this);
        follow(new UIntValue(0, defaultMaximum));
    }
    refresh();
}

void UControl::refresh() {
    UView::setEnabled(value->isEnabled());
    if (!value->isEnabled()) {
        UWindow* window = getWindow();
        if (window && window->getFocusView() == this) window->setFocusView(nullptr);
    }
    redrawRect(URect(getWidth(), getHeight()));
}

void UControl::setValue(int newValue) { value->setValue(newValue); }

int UControl::getValue() const { return value->getValue(); }

int UControl::getMin() const { return value->getMin(); }

int UControl::getMax() const { return value->getMax(); }

bool UControl::setEnabled(bool enabled) {
    value->setEnabled(enabled);
    return UView::setEnabled(enabled);
}

bool UControl::isEnabled() const { return value->isEnabled(); }

void UControl::setClient(CmObject* client, std::int32_t tag) { value->setClient(client, tag); }

void UControl::setTag(std::int32_t tag) { value->setTag(tag); }
