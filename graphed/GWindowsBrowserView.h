#pragma once

// The windows browser's contents: the tree of open windows and a column of
// buttons that activate, minimise, restore or close the selected windows
// (with "Cascaded" the windows they own follow), or all windows.

#include "gui/views/UView.h"

#include <cstdint>
#include <vector>

class GTreeView;
class GWindowsInformer;
class UStringListValue;
class UWindow;

class GWindowsBrowserView : public UView {
    TARVEX_CLASS(GWindowsBrowserView)

    static constexpr std::int32_t okTag { 1 };
    static constexpr std::int32_t cancelTag { -1 };
    static constexpr std::int32_t minimizeTag { 1000 };
    static constexpr std::int32_t restoreTag { 1001 };
    static constexpr std::int32_t closeTag { 1002 };
    static constexpr std::int32_t activateTag { 1004 };
    // Indices of the mode value.
    static constexpr int selectedMode { 0 };
    static constexpr int cascadedMode { 1 };
    static constexpr int allMode { 2 };
    static constexpr std::uint32_t treeOptions { 0x13A };
    static constexpr std::uint32_t treeScrollFlags { 0x13 };
    static constexpr const char* helpTopic { "window/windows" };

    GWindowsBrowserView() = default;
    // The Activate button only with activate set (the MDI dialog's).
    GWindowsBrowserView(const URect& frame, bool activate);
    ~GWindowsBrowserView() override;

    void update(CmObject* sender, FChangeMessage message) override;

    // What a button of the column does.
    void perform(std::int32_t tag);
    GWindowsInformer* getInformer() const { return informer; }
    GTreeView* getTreeView() const { return treeView; }
    UStringListValue* getMode() const { return mode; }

private:
    void addButtons(int left, int top, bool activate);
    // The windows a command reaches in the current mode.
    std::vector<UWindow*> targets(bool allOwnedByDesktop) const;
    void minimizeAll(const std::vector<UWindow*>& windows, bool minimize);
    void postClose(const std::vector<UWindow*>& windows);

    GWindowsInformer* informer { nullptr };
    GTreeView* treeView { nullptr };
    UStringListValue* mode { nullptr };
};
