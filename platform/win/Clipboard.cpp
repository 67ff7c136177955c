#include "platform/win/Clipboard.h"

#include "platform/win/Backend.h"

namespace win {

bool Clipboard::open(WindowHandle window) {
    if (isOpen) {
        return false;
    }
    isOpen = true;
    owner = window;
    return true;
}

bool Clipboard::close() {
    if (!isOpen) {
        return false;
    }
    isOpen = false;
    return true;
}

bool Clipboard::empty() {
    if (!isOpen) {
        return false;
    }
    backend.setClipboardText(std::string());
    return true;
}

bool Clipboard::setText(const std::string& text) {
    if (!isOpen) {
        return false;
    }
    backend.setClipboardText(text);
    return true;
}

bool Clipboard::getText(std::string& out) {
    if (!isOpen) {
        return false;
    }
    out = backend.getClipboardText();
    return true;
}

void Clipboard::forgetWindow(WindowHandle window) {
    if (owner == window) {
        owner = WindowHandle {};
    }
}

}  // namespace win
