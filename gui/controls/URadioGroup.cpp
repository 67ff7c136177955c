#include "gui/controls/URadioGroup.h"

#include "collect/FClass.h"
#include "gui/controls/UControl.h"
#include "gui/values/UIntValue.h"

#include <vector>

TARVEX_DEFINE_CLASS(URadioGroup, UView, 0)

namespace {

std::vector<UControl*> controlsOf(const URadioGroup& group) {
    std::vector<UControl*> controls;
    for (UView* view = group.getFirstSubview(); view; view = group.getNextSubview(view)) {
        if (view->isKindOf("UControl")) controls.push_back(static_cast<UControl*>(view));
    }
    return controls;
}

}  // namespace

URadioGroup::URadioGroup() : selection(new UIntValue(0, 1)) {
}

URadioGroup::URadioGroup(const URect& frame) : UView(frame, nullptr), selection(new UIntValue(0, 0)) {
}

URadioGroup::~URadioGroup() {
    selection->removeDependent(this);
    if (following) followControls(false);
}

bool URadioGroup::hasClient() const {
    return selection->getClient() != nullptr;
}

// A group given its client while it is built, before its window shows, follows its buttons from
// now on: a window shown later tells the views it held before nothing.
void URadioGroup::setClient(CmObject* client, std::int32_t tag) {
    selection->setClient(client, tag);
    if (!client || following) return;
    selection->addDependent(this);
    followControls(true);
}

void URadioGroup::setSelection(int position) {
    if (hasClient()) selection->setValue(position);
}

int URadioGroup::getSelection() const {
    if (hasClient()) return selection->getValue();
    const std::vector<UControl*> controls = controlsOf(*this);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->getValue() != 0) return static_cast<int>(i);
    }
    return 0;
}

UControl* URadioGroup::getControlAt(int position) const {
    const std::vector<UControl*> controls = controlsOf(*this);
    if (position < 0 || position >= static_cast<int>(controls.size())) return nullptr;
    return controls[static_cast<std::size_t>(position)];
}

void URadioGroup::followControls(bool on) {
    for (UControl* control : controlsOf(*this)) {
        if (on) {
            control->getValueObject()->addDependent(this);
        } else {
            control->getValueObject()->removeDependent(this);
        }
    }
    following = on;
}

bool URadioGroup::addSubview(UView* view) {
    selection->setMax(selection->getMax() + 1);
    if (following && view && view->isKindOf("UControl"))
        static_cast<UControl*>(view)->getValueObject()->addDependent(this);
    return UView::addSubview(view);
}

bool URadioGroup::removeSubview(UView* view) {
    selection->setMax(selection->getMax() - 1);
    if (following && view && view->isKindOf("UControl"))
        static_cast<UControl*>(view)->getValueObject()->removeDependent(this);
    return UView::removeSubview(view);
}

bool URadioGroup::didAppear(UView* superview) {
    if (!following) {
        if (hasClient()) {
            if (UControl* chosen = getControlAt(selection->getValue())) chosen->setValue(chosen->getMax());
            selection->addDependent(this);
        }
        followControls(true);
    }
    return UView::didAppear(superview);
}

bool URadioGroup::didDisappear(UView* superview) {
    if (following) {
        followControls(false);
        selection->removeDependent(this);
    }
    return UView::didDisappear(superview);
}

void URadioGroup::update(CmObject* sender, FChangeMessage message) {
    if (message != UValue::valueChanged) return;
    if (sender == selection.get()) {
        if (!selection->isEnabled() || !hasClient()) return;
        UControl* chosen = getControlAt(selection->getValue());
        if (chosen && chosen->getValue() == chosen->getMin()) chosen->getValueObject()->userSetValue(chosen->getMax());
        return;
    }
    auto* turned = static_cast<UValue*>(sender);
    if (turned->getValue() <= turned->getMin()) return;
    int position = -1;
    const std::vector<UControl*> controls = controlsOf(*this);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i]->getValueObject() == turned) {
            position = static_cast<int>(i);
        } else {
            controls[i]->setValue(controls[i]->getMin());
        }
    }
    if (position >= 0 && position != selection->getValue() && hasClient()) selection->userSetValue(position);
}

void URadioGroup::setGroupEnabled(bool on) {
    if (selection->isEnabled() == on) return;
    const std::vector<UControl*> controls = controlsOf(*this);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        controls[i]->setEnabled(on);
        const bool chosen = on && static_cast<int>(i) == selection->getValue();
        controls[i]->setValue(chosen ? controls[i]->getMax() : controls[i]->getMin());
    }
    selection->setEnabled(on);
}
