#pragma once

// The framework's windows and their views as lines of text, for a test that asks the
// running program what it shows (the test build's probe, win::ProbeChannel): an alert's
// message and buttons, a dialog's fields, where each view stands on the screen.
//
// Lines hold fields separated by tabs, texts written as win::probeText writes them:
//   "uwindow", the native handle, the class, v when visible, the title
//   "view", the depth below the window (1: its own subviews), the class, v when visible,
//   the rectangle on the screen (left,top,right,bottom), the title, and for a control the
//   text its value gives (what a menu control shows, On or Off for a switch)

#include <cstdint>
#include <string>

class UWindowReport {
public:
    // Every window of the desktop, a line each.
    static std::string describeWindows();
    // The views of the window of that native handle, depth first; empty when none is.
    static std::string describeViews(std::uint32_t nativeHandle);
};
