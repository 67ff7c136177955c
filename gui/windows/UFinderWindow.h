#pragma once

// A document window that shows a finder and stays open; it reopens with the
// size and place it had, kept under the finder's class name.

#include "gui/windows/UDocWindow.h"

class UFinder;
class UFinderView;

class UFinderWindow : public UDocWindow {
    TARVEX_CLASS(UFinderWindow)

    static constexpr std::uint32_t windowStyle { 251 };
    static constexpr std::uint32_t sizeGripStyle { 0x800 };
    static constexpr int sizeGripMetric { 6 };
    static constexpr int left { 150 };
    static constexpr int top { 150 };
    static constexpr int right { 500 };
    static constexpr int bottom { 400 };
    static constexpr int largestSide { 1000 };
    static constexpr int heightAllowance { 100 };
    static constexpr const char* sizeKey { "Size" };
    static constexpr const char* locationKey { "Location" };

    UFinderWindow() = default;
    UFinderWindow(UFinder* finder, int flags, const char* title);

    // Stores the size and place first.
    void destroy() override;
    // Return starts the search when Start may be pressed.
    bool keyDown(const UKeyCode& key) override;
    // 2000 and 2001 go to the current criterion.
    int handleMessage(FMessage* message) override;

    UFinderView* getFinderView() const { return finderView; }

private:
    // The client area less the size grip: the finder view's place.
    URect viewArea();
    void restorePlacement();

    UFinderView* finderView { nullptr };
    CmText placementSection;
};
