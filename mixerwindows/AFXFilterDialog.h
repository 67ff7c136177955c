#pragma once

// The list window of the foreign (LV2) plug-ins the host offers: each with its "Use
// Plugin" check box, the number of effect slots holding it and its library's path. One
// window at a time; an empty list shows an alert instead.

#include "gui/windows/UDocWindow.h"

#include <functional>
#include <string>

class AFXFilterView;
class UMatrixView;

class AFXFilterDialog : public UDocWindow {
    TARVEX_CLASS(AFXFilterDialog)

    static constexpr const char* noPluginsText = "No LV2 Plugins found.";
    static constexpr const char* titleText = "LV2 Plugins";
    // The studio's panel (the Devices menu's entry) that opens the list.
    static constexpr const char* panelName = "LV2 Plugins";
    static constexpr const char* startUpHookName = "AFXFilterDialog";
    // The first place and client size; later ones are those the window last had.
    static constexpr int firstLeft = 200;
    static constexpr int firstTop = 200;
    static constexpr int firstWidth = 300;
    static constexpr int firstHeight = 400;
    // The window is never shorter than this many rows (or the whole list, when shorter).
    static constexpr int minimumRows = 8;
    // Shows a message to the user; the program shows an alert.
    using Alerter = std::function<void(const std::string& text)>;

    AFXFilterDialog();
    ~AFXFilterDialog() override;

    // The window (made, or brought to the front); null after the alert when the last
    // enumeration found no plug-in.
    static AFXFilterDialog* openList();
    static AFXFilterDialog* current();
    static Alerter setAlerter(Alerter alerter);
    // The start-up hook: the panel in the studio's Devices menu, after the plug-in information.
    static bool startUp();

    AFXFilterView* getListView() const { return listView; }
    // The outer top-left corner and the client size the next window opens with.
    static void getStoredPlace(UPoint& location, UPoint& size);

    bool close() override;
    void frameMoved() override;
    bool layoutSubviews(const URect& oldClientRect) override;

private:
    void limitToRows();
    void storePlace() const;

    AFXFilterView* listView { nullptr };
};
