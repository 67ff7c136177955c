#include "graphed/GMultiToolButton.h"

#include "collect/FClass.h"
#include "gui/values/UValue.h"

TARVEX_DEFINE_CLASS(GMultiToolButton, GToolButton, 0)

GMultiToolButton::GMultiToolButton(int index, GTool* tool)
    : GToolButton(index, tool, getOptionFrame() ? getOptionFrame() : getButtonFrame()) {
    if (!tool) return;
    tool->retain();
    tools.emplace_back(tool);
}

void GMultiToolButton::addTool(GTool* tool) {
    if (tool) tools.emplace_back(tool);
}

GTool* GMultiToolButton::getToolAt(int index) const {
    return index >= 0 && index < getToolCount() ? tools[static_cast<std::size_t>(index)].get() : nullptr;
}

bool GMultiToolButton::mouseDown(const UPoint& point) {
    if (!isOn()) return pressSwitch(point);
    if (tools.empty()) return true;
    std::vector<const char*> titles;
    int carried = -1;
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const char* name = tools[i]->getName();
        titles.push_back(name ? name : untitledToolText);
        if (tools[i].get() == getTool()) carried = static_cast<int>(i);
    }
    const int chosen = popupBelow(titles, carried);
    if (chosen < 0 || chosen == carried) return true;
    carryTool(tools[static_cast<std::size_t>(chosen)].get());
    update(getValueObject(), UValue::valueChanged);
    return true;
}
