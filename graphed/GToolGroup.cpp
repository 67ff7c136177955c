#include "graphed/GToolGroup.h"

#include "collect/FClass.h"
#include "graphed/GMultiToolButton.h"
#include "graphed/GOptionToolButton.h"
#include "graphed/GTool.h"
#include "graphed/GToolButton.h"
#include "gui/controls/UControl.h"
#include "gui/values/UValue.h"

#include <cstring>

TARVEX_DEFINE_CLASS(GToolGroup, URadioGroup, 0)

GToolGroup::GToolGroup(int x) : URadioGroup(URect(x, 0, x, GToolButton::getCellHeight())), left(x) {
}

void GToolGroup::addButton(GToolButton* button) {
    const int count = getSubviewCount();
    addSubview(button);
    setFrame(URect(left, 0, left + (count + 1) * GToolButton::getCellWidth(), GToolButton::getCellHeight()), false);
}

void GToolGroup::addTool(GTool* tool) {
    addButton(new GToolButton(getSubviewCount(), tool));
}

GOptionToolButton* GToolGroup::addOptionTool(GTool* tool) {
    auto* button = new GOptionToolButton(getSubviewCount(), tool);
    addButton(button);
    return button;
}

GMultiToolButton* GToolGroup::addMultiTool(GTool* tool) {
    auto* button = new GMultiToolButton(getSubviewCount(), tool);
    addButton(button);
    return button;
}

bool GToolGroup::reselect(GToolButton* button) {
    UValue* value = button ? button->getValueObject() : nullptr;
    if (!value) return false;
    value->setValue(value->getMin());
    value->setValue(value->getMax());
    return true;
}

bool GToolGroup::selectToolByClass(const char* className) {
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) {
        auto* button = dynamic_cast<GToolButton*>(view);
        if (button && button->getTool() && std::strcmp(button->getTool()->getClassName(), className) == 0) {
            return reselect(button);
        }
    }
    return false;
}

bool GToolGroup::selectToolAt(int index) {
    return reselect(dynamic_cast<GToolButton*>(getButton(index)));
}

UControl* GToolGroup::getButton(int index) const {
    int position = 0;
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view), ++position) {
        if (position == index) return dynamic_cast<UControl*>(view);
    }
    return nullptr;
}

int GToolGroup::countToolButtons() const {
    int count = 0;
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) count += view->isKindOf("GToolButton");
    return count;
}

int GToolGroup::getSelectedToolIndex() const {
    int position = 0;
    for (UView* view = getFirstSubview(); view; view = getNextSubview(view)) {
        auto* button = dynamic_cast<GToolButton*>(view);
        if (!button) continue;
        if (button->isOn()) return position;
        ++position;
    }
    return -1;
}

UValue* GToolGroup::getButtonValue(int index) const {
    UControl* button = getButton(index);
    return button ? button->getValueObject() : nullptr;
}

UBitmap* GToolGroup::getToolIcon(int index) const {
    auto* button = dynamic_cast<GToolButton*>(getButton(index));
    return button && button->getTool() ? button->getTool()->getIcon() : nullptr;
}

bool GToolGroup::didAppear(UView* superview) {
    const bool answer = URadioGroup::didAppear(superview);
    UControl* button = getControlAt(getSelection());
    if (button && button->getValue() == button->getMin()) button->getValueObject()->userSetValue(button->getMax());
    return answer;
}
