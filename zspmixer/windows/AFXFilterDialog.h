#pragma once

// The list window of the foreign (LV2) plug-ins the host offers: each with its "Use
// Plugin" check box, the number of effect slots holding it and its library's path. One
// window at a time; an empty list shows an alert instead.

#include "gui/windows/UDocWindow.h"

#include <functional>
#include <string>

class UMatrixView;

class AFXFilterDialog : public UDocWindow {
    TARVEX_CLASS(AFXFilterDialog)

    static constexpr const char* noPluginsText = "No LV2 Plugins found.";
    static constexpr const char* titleText = "LV2 Plugins";
    static constexpr int checkColumnWidth = 17;
    static constexpr int usesColumnWidth = 20;
    static constexpr int nameColumnWidth = 140;
    static constexpr int pathColumnWidth = 350;
    static constexpr std::uint32_t gridFlags = 0xB00;
    static constexpr int rowHeight = 16;
    // Shows a message to the user; the program shows an alert.
    using Alerter = std::function<void(const std::string& text)>;

    AFXFilterDialog();
    ~AFXFilterDialog() override;

    // The window (made, or brought to the front); null after the alert when the last
    // enumeration found no plug-in.
    static AFXFilterDialog* openList();
    static AFXFilterDialog* current();
    static Alerter setAlerter(Alerter alerter);

    // The number of effects (sends, master inserts, channel inserts) holding the entry's
    // plug-in, by name without regard to case, among those of the translated kind.
    static int countUses(const std::string& name);
    // A click in the check box column: the switch flips and the manager follows.
    void flipUse(int row);
    UMatrixView* getGrid() const { return grid; }

private:
    UMatrixView* grid { nullptr };
};
