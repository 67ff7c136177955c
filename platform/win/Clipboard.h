#pragma once

// The clipboard as the window system offers it: text only, opened by one
// window at a time, its contents kept by the backend.

#include "platform/win/Handle.h"

#include <string>

namespace win {

class Backend;

class Clipboard {
public:
    explicit Clipboard(Backend& backend) : backend(backend) { }

    // Fails while the clipboard is open; the other calls fail while it is closed.
    bool open(WindowHandle window);
    bool close();
    bool empty();
    bool setText(const std::string& text);
    bool getText(std::string& out);
    // A window that goes owns the clipboard no more.
    void forgetWindow(WindowHandle window);

private:
    Backend& backend;
    WindowHandle owner;
    bool isOpen { false };
};

}  // namespace win
