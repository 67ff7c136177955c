#include "graphed/GOptionToolButton.h"

#include "collect/FClass.h"
#include "collect/FMessage.h"
#include "graphed/GEditor.h"

TARVEX_DEFINE_CLASS(GOptionToolButton, GToolButton, 0)

GOptionToolButton::GOptionToolButton(int index, GTool* tool)
    : GToolButton(index, tool, getOptionFrame() ? getOptionFrame() : getButtonFrame()) {
}

void GOptionToolButton::addOption(const char* title, std::int32_t value) {
    options.push_back({ CmText(title), value });
}

void GOptionToolButton::selectOption(int index, bool notify) {
    if (index < 0 || index >= getOptionCount()) return;
    GEditor* editor = notify ? getEditor() : nullptr;
    if (editor) {
        FMessage message(configureMessage);
        message.addIntAttribute(optionTagAttribute, options[static_cast<std::size_t>(index)].value);
        message.addObjectAttribute(toolAttribute, getTool(), false);
        if (editor->handleMessage(&message) <= 0) return;
    }
    current = index;
}

// A first press only selects the tool (and applies its current option);
// a press while on offers the options.
bool GOptionToolButton::mouseDown(const UPoint& point) {
    if (!isOn()) {
        if (!pressSwitch(point)) return false;
        if (isOn()) selectOption(current, true);
        return true;
    }
    if (options.empty()) return true;
    if (current >= getOptionCount()) current = 0;
    std::vector<const char*> titles;
    for (const Option& option : options) titles.push_back(option.title.getChars());
    const int chosen = popupBelow(titles, current);
    if (chosen >= 0 && chosen != current) selectOption(chosen, true);
    return true;
}
