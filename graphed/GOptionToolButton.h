#pragma once

// A tool button with options that configure its tool: pressed while on, it
// offers them in a popup, and the chosen one reaches the editor as
// "ToolConfigure".

#include "collect/CmText.h"
#include "graphed/GToolButton.h"

#include <cstdint>
#include <vector>

class GOptionToolButton : public GToolButton {
    TARVEX_CLASS(GOptionToolButton)

    static constexpr const char* configureMessage { "ToolConfigure" };
    static constexpr const char* optionTagAttribute { "OptionTag" };
    static constexpr const char* toolAttribute { "Tool" };

    GOptionToolButton() = default;
    GOptionToolButton(int index, GTool* tool);

    bool mouseDown(const UPoint& point) override;

    void addOption(const char* title, std::int32_t value);
    // With notify the editor is asked first; a refusal keeps the current option.
    void selectOption(int index, bool notify);
    int getCurrentOption() const { return current; }
    int getOptionCount() const { return static_cast<int>(options.size()); }

private:
    struct Option {
        CmText title;
        std::int32_t value { 0 };
    };

    std::vector<Option> options;
    int current { 0 };
};
